#include "info/NumberPattern.h"

#include <algorithm>
#include <cmath>

namespace info {

namespace {
struct Pattern {
    bool grouped = false;
    int minIntegerDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
};

Pattern parse(const QString& pattern) {
    Pattern p;
    bool afterPoint = false;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('.')) {
            afterPoint = true;
        } else if (c == QLatin1Char(',')) {
            if (!afterPoint) p.grouped = true;
        } else if (c == QLatin1Char('0')) {
            if (afterPoint) {
                // A "0" after a "#" still forces every decimal before it.
                p.minDecimals = ++p.maxDecimals;
            } else {
                ++p.minIntegerDigits;
            }
        } else if (c == QLatin1Char('#')) {
            if (afterPoint) ++p.maxDecimals;
        }
    }
    return p;
}
}  // namespace

QString FormatNumber(double value, const QString& pattern, const QLocale& locale) {
    if (!std::isfinite(value)) return locale.toString(value);
    const Pattern p = parse(pattern);

    // Correctly rounded digits in the C locale; separators are put in below.
    const QString plain = QString::number(std::fabs(value), 'f', p.maxDecimals);
    const qsizetype point = plain.indexOf(QLatin1Char('.'));
    QString integer = point < 0 ? plain : plain.left(point);
    QString decimals = point < 0 ? QString() : plain.mid(point + 1);
    const bool roundsToZero =
        std::none_of(plain.cbegin(), plain.cend(), [](QChar c) { return c >= QLatin1Char('1') && c <= QLatin1Char('9'); });

    while (decimals.size() > p.minDecimals && decimals.endsWith(QLatin1Char('0'))) decimals.chop(1);
    while (!integer.isEmpty() && integer.front() == QLatin1Char('0')) integer.remove(0, 1);
    if (integer.size() < p.minIntegerDigits) integer.prepend(QString(p.minIntegerDigits - integer.size(), QLatin1Char('0')));

    if (p.grouped) {
        const QString separator = locale.groupSeparator();
        for (qsizetype at = integer.size() - 3; at > 0; at -= 3) integer.insert(at, separator);
    }

    QString out;
    if (value < 0 && !roundsToZero) out += locale.negativeSign();
    out += integer;
    if (!decimals.isEmpty()) out += locale.decimalPoint() + decimals;
    return out;
}

}  // namespace info
