#include "profiles/PrefKind.h"

#include <limits>

#include "profiles/PrefValue.h"

namespace PrefKinds {

namespace {
std::optional<qint32> int32Of(const QString& typed) {
    QStringView digits(typed);
    const bool negative = digits.startsWith(QLatin1Char('-'));
    if (negative) digits = digits.sliced(1);
    if (digits.isEmpty()) return std::nullopt;
    qint64 value = 0;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        // One past the largest magnitude already rules the value out, whatever digits follow.
        if (value > qint64(std::numeric_limits<qint32>::max()) + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<qint32>::max()) return std::nullopt;
    return qint32(value);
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
