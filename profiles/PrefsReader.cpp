#include "shell/Window1.h"

// Placeholder until this part lands.
TextMap Window1::LoadPrefsIntoDictionary() { return {}; }
OptionalPrefValue Window1::GetFirefoxPreference(const QString&) { return std::nullopt; }
PrefValue Window1::ReadFirefoxConfigJS(const QString&, const QString&) { return QString(); }
