#include "info/NumberPattern.h"

#include <cmath>

namespace info {

QString FormatNumber(double value, const QString& pattern, const QLocale& locale) {
    if (!std::isfinite(value)) return locale.toString(value);
    const qsizetype point = pattern.indexOf(u'.');
    const QStringView integerPattern = QStringView(pattern).first(point < 0 ? pattern.size() : point);
    const QStringView decimalPattern = QStringView(pattern).sliced(integerPattern.size());
    const auto digits = [](QStringView part) { return int(part.count(u'#') + part.count(u'0')); };
    const int maxDecimals = digits(decimalPattern);
    // A "0" after a "#" still forces every decimal before it.
    const int minDecimals = digits(decimalPattern.first(decimalPattern.lastIndexOf(u'0') + 1));
    const int minIntegerDigits = int(integerPattern.count(u'0'));

    // ASCII digits grouped by thousands, the separators put in below: the locale's own grouping
    // would follow its rules (none under 10,000 in Spanish, by lakh in Hindi, Arabic digits).
    QLocale c = QLocale::c();
    c.setNumberOptions(integerPattern.contains(u',') ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
    QString text = c.toString(std::fabs(value), 'f', maxDecimals);
    const bool roundsToZero = c.toDouble(text) == 0;
    for (int decimals = maxDecimals; decimals > minDecimals && text.endsWith(u'0'); --decimals) text.chop(1);
    if (text.endsWith(u'.')) text.chop(1);
    if (minIntegerDigits == 0 && text.startsWith(u'0')) text.remove(0, 1);
    const qsizetype integerDigits = text.contains(u'.') ? text.indexOf(u'.') : text.size();
    if (integerDigits < minIntegerDigits) text.prepend(QString(minIntegerDigits - integerDigits, u'0'));

    QString out = value < 0 && !roundsToZero ? locale.negativeSign() : QString();
    for (const QChar ch : text) out += ch == u',' ? locale.groupSeparator() : ch == u'.' ? locale.decimalPoint() : QString(ch);
    return out;
}

}  // namespace info
