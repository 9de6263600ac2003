#pragma once
#include <QString>
#include <optional>
#include <utility>

#include "profiles/PrefValue.h"
#include "profiles/TextMap.h"

class QIODevice;

// Reading the "user_pref(" lines of prefs.js (and of other files written the same way).
namespace PrefsJs {

// The name and value text of one line as the prefs map keeps them; nullopt for a line that is
// not such a call (no "user_pref(" at its start, no ", " after the name).
std::optional<std::pair<QString, QString>> ParseLine(QStringView line);

// Every "user_pref(" line of a UTF-8 prefs.js, read from the open device to its end, parsed by
// ParseLine into the map; a later line for a name replaces an earlier one. Lines end at LF or CR.
// A read error throws platform::FileError with the device's message, the lines read before it
// left in the map.
void ReadInto(TextMap& map, QIODevice& device);

// Numeric text in the one form the application keeps numbers in: plain decimal, no exponent,
// integral values as plain digits (1.0 -> 1), others in the shortest form that reads back as
// the same double. Other text, and a number a double cannot hold, comes back unchanged.
QString NormalisedNumber(const QString& text);

// The typed value of a preference in a prefs.js content, the name matched literally and
// ignoring letter case; nullopt when no line sets it.
OptionalPrefValue FindPreference(const QString& content, const QString& name);

// The typed value of a key in a file written like prefs.js, read the looser way of the
// configuration look-up; nullopt when no line sets it.
OptionalPrefValue FindConfigValue(const QString& content, const QString& key);

}  // namespace PrefsJs
