#pragma once
// Generated inputs for the benchmarks: a Mac-like home and root with a Firefox profile.

#include <QByteArray>
#include <QString>

namespace bench {

struct SandboxShape {
    int prefsLines = 3000;   // lines of prefs.js, header included
    int cacheEntries = 0;    // files in the profile's cache2/entries
    int stores = 3;          // profile-group stores listed in profiles.ini
};

// The active profile's folder name in every generated sandbox.
inline const QString kProfileName = QStringLiteral("k3x9vq2d.default-release");
// The Firefox version the generated Info.plist and `defaults` stand-in report.
inline const QString kFirefoxVersion = QStringLiteral("140.0.4");

// A prefs.js as Firefox writes it: its comment header, then one user_pref line per preference,
// sorted by name, every catalogue preference among generated ones. Same seed, same bytes.
QByteArray MakePrefsJs(int lines, unsigned seed);

// Lays out <home> (profiles.ini, installs.ini, the profile with prefs.js, user.js and
// places.sqlite, the profile-group stores, the disk cache) and <root>/Applications/Firefox.app,
// plus an executable `defaults` stand-in in <bin>. Throws std::runtime_error on a failure.
void MakeSandbox(const QString& home, const QString& root, const QString& bin, const SandboxShape& shape);

// The profile folder of a generated sandbox.
QString ProfilePath(const QString& home);
// Its cache2/entries folder.
QString CacheEntriesPath(const QString& home);

}  // namespace bench
