#pragma once
#include <QString>
#include <optional>
#include <variant>

// A typed preference value as a look-up in prefs.js gives it.
using PrefValue = std::variant<bool, QString, double, qint64>;
using OptionalPrefValue = std::optional<PrefValue>;

// Text that reads as a number as a whole: an optional leading minus sign, decimal digits and
// optionally a "." followed by more digits. One rule for the prefs.js reader and the search
// dialog.
bool IsNumericText(const QString& text);

// "true" or "false" in any ASCII letter case: the Boolean values of prefs.js, the list's check
// boxes, the bare values of the pending-change lines and the search dialog's headings. Unicode
// case folding is not used: it would take "falſe" (long s) for a keyword Firefox rejects.
bool IsBooleanText(QStringView text);
// "true" in any ASCII letter case.
bool IsTrueText(QStringView text);

// A typed value as text: "true"/"false", the text itself, or the number in plain decimal.
QString PrefValueToText(const PrefValue& value);
