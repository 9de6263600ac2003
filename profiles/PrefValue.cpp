#include "profiles/PrefValue.h"

#include <QLocale>

bool IsNumericText(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && text[i] == QLatin1Char('-')) ++i;
    const qsizetype intStart = i;
    while (i < n && text[i].unicode() >= '0' && text[i].unicode() <= '9') ++i;
    if (i == intStart) return false;
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        const qsizetype fracStart = i;
        while (i < n && text[i].unicode() >= '0' && text[i].unicode() <= '9') ++i;
        if (i == fracStart) return false;
    }
    return i == n;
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
