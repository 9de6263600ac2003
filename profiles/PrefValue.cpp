#include "profiles/PrefValue.h"

#include <QLocale>

#include "profiles/Ascii.h"

bool IsNumericText(const QString& text) {
    const auto* units = text.utf16();
    return Ascii::isDecimal(units, units + text.size());
}

bool IsBooleanText(QStringView text) {
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
           text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0;
}

QString PrefValueToText(const PrefValue& value) {
    if (const bool* b = std::get_if<bool>(&value)) return *b ? QStringLiteral("true") : QStringLiteral("false");
    if (const QString* s = std::get_if<QString>(&value)) return *s;
    if (const qint64* i = std::get_if<qint64>(&value)) return QString::number(*i);
    return QString::number(std::get<double>(value), 'g', QLocale::FloatingPointShortest);
}
