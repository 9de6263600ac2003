#pragma once
#include <QString>

#include "platform/FolderItem.h"
#include "profiles/PrefValue.h"
#include "profiles/TextMap.h"

// The readers of a profile's prefs.js (and of another file of the profile folder), each locating
// its file afresh in the folder it is given, a null item when no profile is set. They only read,
// and report trouble only as lines in the system log.
namespace ProfilePrefs {

// Every "user_pref(" line of prefs.js, a later line replacing an earlier one for the same name.
// A read error keeps the preferences of the lines read before it.
TextMap LoadPrefsIntoDictionary(const platform::FolderItem& profile);
// The typed value of one preference of prefs.js; none when it is not there or cannot be read.
OptionalPrefValue GetFirefoxPreference(const platform::FolderItem& profile, const QString& name);
// The value of a key in a file of the profile folder itself, or an error text.
PrefValue ReadFirefoxConfigJS(const platform::FolderItem& profile, const QString& fileName, const QString& key);

}  // namespace ProfilePrefs
