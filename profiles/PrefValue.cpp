#include "profiles/PrefValue.h"

#include <QLocale>

#include "profiles/Ascii.h"

bool IsNumericText(const QString& text) {
    const auto* units = text.utf16();
    return Ascii::isDecimal(units, units + text.size());
}

namespace {
bool equalsAsciiIgnoringCase(QStringView text, QLatin1StringView word) {
    if (text.size() != word.size()) return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t c = text[i].unicode();
        if (c >= u'A' && c <= u'Z') c += u'a' - u'A';
        if (c != char16_t(word[i].unicode())) return false;
    }
    return true;
}
}  // namespace

bool IsBooleanText(QStringView text) {
    return IsTrueText(text) || equalsAsciiIgnoringCase(text, QLatin1StringView("false"));
}

bool IsTrueText(QStringView text) { return equalsAsciiIgnoringCase(text, QLatin1StringView("true")); }

QString PrefValueToText(const PrefValue& value) {
    if (const bool* b = std::get_if<bool>(&value)) return *b ? QStringLiteral("true") : QStringLiteral("false");
    if (const QString* s = std::get_if<QString>(&value)) return *s;
    if (const qint64* i = std::get_if<qint64>(&value)) return QString::number(*i);
    return QString::number(std::get<double>(value), 'g', QLocale::FloatingPointShortest);
}
