#pragma once
#include <QLocale>
#include <QString>

namespace info {

// Formats a number with a pattern made of these characters:
//   a leading "-"  writes the locale's minus sign before a negative value (a negative value
//                  that does not round to zero always gets it, so no figure is misread);
//   "#"            a digit written only when significant;
//   "0"            a digit always written;
//   ","            thousands grouping of the integer part;
//   "."            the decimal separator; the "#" and "0" after it give the decimals,
//                  to which the value is rounded ("0" always written, "#" only when not zero).
// Separators are the locale's; the default locale follows the user's number settings.
// Other characters are ignored.
QString FormatNumber(double value, const QString& pattern, const QLocale& locale = QLocale());

}  // namespace info
