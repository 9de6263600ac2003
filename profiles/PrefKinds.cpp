#include "profiles/PrefKinds.h"

#include <algorithm>

namespace PrefKinds {

namespace {
// The blanks Firefox skips around a value.
bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }
// One or more ASCII digits: QChar::isDigit would also take the digits of other scripts.
bool isDigits(QStringView text) {
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool equalsAsciiIgnoringCase(QStringView text, QLatin1StringView word) {
    if (text.size() != word.size()) return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t c = text[i].unicode();
        if (c >= u'A' && c <= u'Z') c += u'a' - u'A';
        if (c != char16_t(word[i].unicode())) return false;
    }
    return true;
}

// An integer as Firefox reads one: blanks around it, one sign, ASCII digits. toInt alone would
// also take other white space, or digits of other scripts.
std::optional<qint32> int32Of(const QString& typed) {
    QStringView number(typed);
    while (!number.isEmpty() && isBlank(number.front())) number = number.sliced(1);
    while (!number.isEmpty() && isBlank(number.back())) number.chop(1);
    QStringView digits = number;
    if (!digits.isEmpty() && (digits.front() == u'+' || digits.front() == u'-')) digits = digits.sliced(1);
    if (!isDigits(digits)) return std::nullopt;
    bool ok = false;
    const qint32 value = number.toInt(&ok);
    return ok ? std::optional<qint32>(value) : std::nullopt;
}

// A text Firefox can read back from a string literal: no NUL, no half of a surrogate pair.
bool isReadableText(const QString& typed) { return !typed.contains(QChar(0)) && typed.isValidUtf16(); }

// A huge value would make the message box unreadable; its beginning is enough to recognise it.
// A NUL or a half pair, which a message box cannot draw, is shown by its symbol.
QString quoted(const QString& typed) {
    constexpr qsizetype kShown = 80;
    QString shown = typed.left(kShown);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (shown[i].isHighSurrogate() && i + 1 < typed.size() && typed[i + 1].isLowSurrogate()) {
            if (i + 1 == shown.size()) shown.append(typed[i + 1]);  // a pair is never cut in two
            ++i;
        } else if (shown[i].isSurrogate()) {
            shown[i] = QChar::ReplacementCharacter;
        } else if (shown[i] == QChar(0)) {
            shown[i] = QChar(0x2400);
        }
    }
    if (typed.size() > shown.size()) shown += QChar(0x2026);
    return QStringLiteral("« ") + shown + QStringLiteral(" »");
}
}  // namespace

bool IsBooleanText(QStringView text) {
    return IsTrueText(text) || equalsAsciiIgnoringCase(text, QLatin1StringView("false"));
}

bool IsTrueText(QStringView text) { return equalsAsciiIgnoringCase(text, QLatin1StringView("true")); }

bool IsNumericText(QStringView text) {
    if (text.startsWith(u'-')) text = text.sliced(1);
    const qsizetype point = text.indexOf(u'.');
    return point < 0 ? isDigits(text) : isDigits(text.left(point)) && isDigits(text.sliced(point + 1));
}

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

bool Takes(const QString& typed, PrefKind kind) {
    return kind == PrefKind::Text ? isReadableText(typed) : BareForm(typed, kind).has_value();
}

QString RefusalMessage(const QString& rowLabel, const QString& typed, PrefKind kind) {
    QString accepted;
    switch (kind) {
        case PrefKind::Integer:
            // Grouped by thousands with narrow no-break spaces, as French writes numbers: the
            // message box never breaks a line inside one.
            accepted = QStringLiteral("un nombre entier entre -2\u202F147\u202F483\u202F648 et 2\u202F147\u202F483\u202F647");
            break;
        case PrefKind::Boolean:
            accepted = QStringLiteral("true ou false");
            break;
        case PrefKind::Text:
            accepted = QStringLiteral("un texte sans caractère nul ni caractère Unicode incomplet");
            break;
    }
    return QStringLiteral("Valeur refusée pour « ") + rowLabel + QStringLiteral(" » : ") + quoted(typed) +
           QStringLiteral(". Cette préférence attend ") + accepted + QLatin1Char('.');
}

}  // namespace PrefKinds
