// Glue of prefs.js reading: the window's readers take the active profile folder to the readers of
// profiles/ProfilePrefs.h.
#include "profiles/ProfilePrefs.h"
#include "shell/App.h"
#include "shell/Window1.h"

TextMap Window1::LoadPrefsIntoDictionary() { return ProfilePrefs::LoadPrefsIntoDictionary(ActiveProfileFolder()); }

OptionalPrefValue Window1::GetFirefoxPreference(const QString& name) {
    return ProfilePrefs::GetFirefoxPreference(ActiveProfileFolder(), name);
}

PrefValue Window1::ReadFirefoxConfigJS(const QString& fileName, const QString& key) {
    return ProfilePrefs::ReadFirefoxConfigJS(ActiveProfileFolder(), fileName, key);
}
