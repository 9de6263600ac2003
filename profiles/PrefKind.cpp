#include "profiles/PrefKind.h"

#include "profiles/PrefValue.h"

namespace PrefKinds {

namespace {
std::optional<qint32> int32Of(const QString& typed) {
    // Only a minus sign and ASCII digits: toInt alone would also take "+5" or " 5".
    if (!IsNumericText(typed) || typed.contains(QLatin1Char('.'))) return std::nullopt;
    bool ok = false;
    const qint32 value = typed.toInt(&ok);
    return ok ? std::optional<qint32>(value) : std::nullopt;
}

// A huge value would make the message box unreadable; its beginning is enough to recognise it.
QString quoted(const QString& typed) {
    constexpr qsizetype kShown = 80;
    const QString shown = typed.size() > kShown ? typed.left(kShown) + QChar(0x2026) : typed;
    return QLatin1Char('"') + shown + QLatin1Char('"');
}
}  // namespace

PrefKind OfDefault(const QString& defaultValue) {
    if (BareForm(defaultValue, PrefKind::Boolean)) return PrefKind::Boolean;
    if (BareForm(defaultValue, PrefKind::Integer)) return PrefKind::Integer;
    return PrefKind::Text;
}

std::optional<QString> BareForm(const QString& typed, PrefKind kind) {
    switch (kind) {
        case PrefKind::Boolean:
            if (!IsBooleanText(typed)) return std::nullopt;
            return IsTrueText(typed) ? QStringLiteral("true") : QStringLiteral("false");
        case PrefKind::Integer:
            if (const auto value = int32Of(typed)) return QString::number(*value);
            return std::nullopt;
        case PrefKind::Text:
            return std::nullopt;
    }
    return std::nullopt;
}

QString RefusalMessage(const QString& rowLabel, const QString& typed, PrefKind kind) {
    const QString accepted = kind == PrefKind::Integer
                                 ? QStringLiteral("un nombre entier entre -2147483648 et 2147483647")
                                 : QStringLiteral("true ou false");
    return QStringLiteral("Valeur refusée pour « ") + rowLabel + QStringLiteral(" » : ") + quoted(typed) +
           QStringLiteral(". Cette préférence attend ") + accepted + QLatin1Char('.');
}

}  // namespace PrefKinds
