#pragma once
#include <QString>
#include <optional>

// What Firefox holds a preference as, and how a value's text fits each kind. A line of user.js
// that gives a value of another kind is dropped by Firefox, so each typed value is fitted to its
// preference's kind or refused.
enum class PrefKind { Boolean, Integer, Text };

namespace PrefKinds {

// "true" or "false" in any ASCII letter case: the Boolean values of prefs.js, the list's check
// boxes and the bare values of the pending-change lines. Unicode case folding is not used: it
// would take "falſe" (long s) for a keyword Firefox rejects.
bool IsBooleanText(QStringView text);
// "true" in any ASCII letter case.
bool IsTrueText(QStringView text);

// Text that reads as a number as a whole: an optional leading minus sign, decimal digits and
// optionally a "." followed by more digits.
bool IsNumericText(QStringView text);

// The kind a default gives its preference: "true"/"false" a Boolean, an integer numeral an
// integer, anything else (the empty text included) a text.
PrefKind OfDefault(const QString& defaultValue);

// The form a typed value takes bare in a preference line: "true"/"false" in lower case for a
// Boolean typed in any ASCII letter case; for an integer typed as Firefox reads one (blanks
// around it, one leading "+" or "-", ASCII digits) within its signed 32-bit range, the plain
// decimal digits ("+5" and " 05 " give 5, "-0" gives 0). nullopt when the value does not fit the
// kind, and always for a text, which is quoted.
std::optional<QString> BareForm(const QString& typed, PrefKind kind);

// Whether a preference of that kind can take the typed value: a Boolean or an integer in a form
// BareForm knows, a text without a NUL or half of a surrogate pair (Firefox drops a string
// literal that holds either).
bool Takes(const QString& typed, PrefKind kind);

// The message that refuses a value the row's preference cannot take.
QString RefusalMessage(const QString& rowLabel, const QString& typed, PrefKind kind);

}  // namespace PrefKinds
