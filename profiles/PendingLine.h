#pragma once
#include <QString>
#include <optional>

#include "profiles/PrefKinds.h"

// A pending-change line of the editing store:
//   user_pref('<name>', <value>); // Section: <section>
// with the value bare (a Boolean or integer preference's value in the form Firefox reads) or, for
// a text preference, between double quotes as typed.
namespace PendingLine {

inline const QString Marker = QStringLiteral("// Section: ");

// How a value stands bare in a line: as it fits a Boolean or an integer preference (lower-case
// keyword, plain decimal); nullopt when it fits neither.
std::optional<QString> BareForm(const QString& value);
bool IsBare(const QString& value);
// A value that does not fit a Boolean or integer kind is quoted; the edit refuses such values
// before any line is made.
QString Make(const QString& name, const QString& value, PrefKind kind, const QString& section);
// The text every line of that preference begins with: "user_pref('<name>', ".
QString PrefixFor(const QString& name);

struct Parsed {
    QString name;
    QString value;       // as typed: without the enclosing double quotes of a quoted value
    bool bare = false;   // then `value` fits a Boolean or an integer
    bool hasMarker = false;
    QString section;     // trimmed; empty without a marker
};
// Splits a line the store built; nullopt when it does not have the store's shape.
std::optional<Parsed> Parse(const QString& line);

}  // namespace PendingLine
