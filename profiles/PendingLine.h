#pragma once
#include <QString>
#include <optional>

// A pending-change line of the editing store:
//   user_pref('<name>', <value>); // Section: <section>
// with the value bare ("true"/"false" in any case, or numeric text without ".") or between
// double quotes, as typed.
namespace PendingLine {

inline const QString Marker = QStringLiteral("// Section: ");

// Whether a value is written bare rather than between double quotes.
bool IsBare(const QString& value);
QString Make(const QString& name, const QString& value, const QString& section);
// The text every line of that preference begins with: "user_pref('<name>', ".
QString PrefixFor(const QString& name);

struct Parsed {
    QString name;
    QString value;       // as typed: without the enclosing double quotes of a quoted value
    bool bare = false;
    bool hasMarker = false;
    QString section;     // trimmed; empty without a marker
};
// Splits a line the store built; nullopt when it does not have the store's shape.
std::optional<Parsed> Parse(const QString& line);

}  // namespace PendingLine
