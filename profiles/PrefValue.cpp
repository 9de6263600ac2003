#include "profiles/PrefValue.h"

#include <QLocale>

QString PrefValueToText(const PrefValue& value) {
    if (const bool* b = std::get_if<bool>(&value)) return *b ? QStringLiteral("true") : QStringLiteral("false");
    if (const QString* s = std::get_if<QString>(&value)) return *s;
    if (const qint64* i = std::get_if<qint64>(&value)) return QString::number(*i);
    return QString::number(std::get<double>(value), 'g', QLocale::FloatingPointShortest);
}
