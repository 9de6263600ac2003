#include "BenchInputs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <fcntl.h>
#include <random>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "catalogue/Catalogue.h"
#include "profiles/UserJsFormat.h"

namespace bench {

namespace {

using Random = std::mt19937;

int pick(Random& random, int lowest, int highest) {
    return std::uniform_int_distribution<int>(lowest, highest)(random);
}

template <typename T, std::size_t N>
const T& pickFrom(Random& random, const T (&items)[N]) {
    return items[pick(random, 0, int(N) - 1)];
}

const char* const kRoots[] = {"browser", "dom", "extensions", "media", "network", "privacy", "security",
                              "services.sync", "toolkit.telemetry", "app.update", "gfx", "layout", "devtools",
                              "datareporting.policy", "signon", "places", "font.name", "intl", "javascript.options",
                              "widget", "ui", "print.printer_Brother_HL", "pdfjs", "identity.fxaccounts", "webgl",
                              "permissions", "image", "accessibility", "general", "editor", "sidebar", "nimbus"};
const char* const kMiddles[] = {"cache", "content", "tabs", "sessionstore", "startup", "download", "history",
                                "search", "urlbar", "newtabpage.activity-stream", "toolbar", "theme", "engine",
                                "storage", "timers", "ssl", "tls", "cookie", "proxy", "http", "dns", "webrtc",
                                "autoplay", "fullscreen", "layers", "zoom", "migration", "uiCustomization",
                                "pageActions", "contentblocking", "region", "laterrun", "shell", "experiments"};
const char* const kLeaves[] = {"enabled", "lastUpdateTime", "count", "version", "interval", "max_entries", "url",
                               "id", "timestamp", "migrated", "state", "size", "ms", "seen", "hash", "path", "locale",
                               "mode", "level", "lastCheck", "disabled", "prompt", "expiration", "retries"};
const char* const kWords[] = {"default", "strict", "system", "fr-FR", "fr, fr-FR, en-US, en", "unknown", "release",
                              "stable", "dark", "auto", "none", "compact", "Helvetica Neue", "Menlo", "always"};

// One value text as Firefox writes it: a boolean, an integer, or a string literal with its
// quotes and backslash escapes.
std::string makeValue(Random& random) {
    const int kind = pick(random, 0, 99);
    if (kind < 30) return pick(random, 0, 1) ? "true" : "false";
    if (kind < 45) return std::to_string(pick(random, -1, 200));
    if (kind < 60) return std::to_string(pick(random, 1600000000, 1760000000));
    if (kind < 72) return std::string("\"") + pickFrom(random, kWords) + "\"";
    if (kind < 82)
        return "\"https://www.site" + std::to_string(pick(random, 1, 99999)) + ".fr/chemin/page.html?id=" +
               std::to_string(pick(random, 1, 1000000)) + "&lang=fr\"";
    if (kind < 92)
        return "\"{\\\"id\\\":\\\"" + std::to_string(pick(random, 1, 99999999)) + "\\\",\\\"ts\\\":" +
               std::to_string(pick(random, 1600000000, 1760000000)) + ",\\\"ok\\\":true}\"";
    if (kind < 97)
        return "\"/Users/élodie/Library/Application Support/Téléchargements/" + std::to_string(pick(random, 1, 9999)) +
               "\"";
    char uuid[48];
    std::snprintf(uuid, sizeof uuid, "\"{%08x-%04x-%04x-%04x-%08x%04x}\"", unsigned(random()),
                  unsigned(random() & 0xffff), unsigned(random() & 0xffff), unsigned(random() & 0xffff),
                  unsigned(random()), unsigned(random() & 0xffff));
    return uuid;
}

// Catalogue defaults, as a profile that changed a few of them would hold.
std::string catalogueValue(const QString& text, Random& random) {
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return pick(random, 0, 3) ? "true" : "false";
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return pick(random, 0, 3) ? "false" : "true";
    bool number = false;
    text.toLongLong(&number);
    if (number) return text.toStdString();
    std::string out = "\"";
    for (char c : text.toUtf8().toStdString()) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

void makeExecutable(const QString& path) {
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                    QFileDevice::ExeOther);
}

void exec(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "sqlite error";
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

// A profile-group store with its Profiles table, as Firefox lays it out.
void makeStore(const QString& path, const std::vector<std::pair<std::string, std::string>>& profiles) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot create " + path.toStdString());
    }
    try {
        exec(db, "CREATE TABLE Profiles (id INTEGER PRIMARY KEY, path TEXT NOT NULL UNIQUE, name TEXT NOT NULL, "
                 "avatar TEXT, themeId TEXT NOT NULL, themeFg TEXT NOT NULL, themeBg TEXT NOT NULL);"
                 "CREATE TABLE SharedPrefs (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, value NONE, "
                 "isBoolean INTEGER);");
        for (const auto& [profilePath, name] : profiles)
            exec(db, "INSERT INTO Profiles (path, name, avatar, themeId, themeFg, themeBg) VALUES ('" + profilePath +
                         "', '" + name + "', 'book', 'default-theme@mozilla.org', '#15141a', '#f9f9fb');");
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    sqlite3_close(db);
}

// Empty files with the lengths of real cache entries, without writing their bytes: the
// measurements read only each entry's metadata.
void makeCacheEntries(const QString& folder, int count, Random& random) {
    QDir().mkpath(folder);
    std::lognormal_distribution<double> size(8.5, 1.8);  // median about 5 KB, a long tail
    char name[48];
    for (int i = 0; i < count; ++i) {
        std::snprintf(name, sizeof name, "%08X%08X%08X%08X%08X", unsigned(random()), unsigned(random()),
                      unsigned(random()), unsigned(random()), unsigned(i));
        const QByteArray path = QFile::encodeName(folder) + '/' + name;
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) throw std::runtime_error("cannot create " + path.toStdString());
        const off_t length = off_t(std::min(size(random), 8.0e6));
        const bool sized = ::ftruncate(fd, length) == 0;
        ::close(fd);
        if (!sized) throw std::runtime_error("cannot size " + path.toStdString());
    }
}

}  // namespace

QByteArray MakePrefsJs(int lines, unsigned seed) {
    Random random(seed);
    const QByteArray header =
        "// Mozilla User Preferences\n"
        "\n"
        "// DO NOT EDIT THIS FILE.\n"
        "//\n"
        "// If you make changes to this file while the application is running,\n"
        "// the changes will be overwritten when the application exits.\n"
        "//\n"
        "// To change a preference value, you can either:\n"
        "// - modify it via the UI (e.g. via about:config in the browser); or\n"
        "// - set it within a user.js file in your profile.\n"
        "\n";
    const int prefs = std::max(0, lines - int(header.count('\n')));

    std::vector<std::pair<std::string, std::string>> entries;
    entries.reserve(std::size_t(prefs));
    QSet<QString> taken;
    const auto add = [&](const QString& name, std::string value) {
        if (int(entries.size()) >= prefs || taken.contains(name.toCaseFolded())) return;
        taken.insert(name.toCaseFolded());
        entries.emplace_back(name.toStdString(), std::move(value));
    };
    for (const auto* table : {&Catalogue::SecurityRows(), &Catalogue::PrivacyRows(), &Catalogue::ZenRows(),
                              &Catalogue::NetworkRows(), &Catalogue::SystemRows(), &Catalogue::PerformanceRows()}) {
        for (const CatalogueRow& row : *table)
            for (qsizetype i = 0; i < row.names.size(); ++i)
                add(row.names[i], catalogueValue(row.defaults.value(i), random));
    }
    for (int serial = 0; int(entries.size()) < prefs; ++serial) {
        const QString name = QString::asprintf("%s.%s.p%d.%s", pickFrom(random, kRoots), pickFrom(random, kMiddles),
                                               serial, pickFrom(random, kLeaves));
        add(name, makeValue(random));
    }
    std::sort(entries.begin(), entries.end());

    QByteArray out = header;
    out.reserve(header.size() + qsizetype(entries.size()) * 90);
    for (const auto& [name, value] : entries) {
        out += "user_pref(\"";
        out += name;
        out += "\", ";
        out += value;
        out += ");\n";
    }
    return out;
}

QString ProfilePath(const QString& home) {
    return home + QStringLiteral("/Library/Application Support/Firefox/Profiles/") + kProfileName;
}

QString CacheEntriesPath(const QString& home) {
    return home + QStringLiteral("/Library/Caches/Firefox/Profiles/") + kProfileName + QStringLiteral("/cache2/entries");
}

void MakeSandbox(const QString& home, const QString& root, const QString& bin, const SandboxShape& shape) {
    Random random(20240611u + unsigned(shape.prefsLines));
    const QString data = home + QStringLiteral("/Library/Application Support/Firefox");
    const QString profile = ProfilePath(home);

    writeFile(data + QStringLiteral("/installs.ini"),
              "[2656FF1E876E9973]\nDefault=Profiles/" + kProfileName.toUtf8() + "\nLocked=1\n\n");
    const char* const others[] = {"m7c2pw8e.travail", "t4n6bz1r.essais"};
    QByteArray ini = "[Profile0]\nName=default-release\nIsRelative=1\nPath=Profiles/" + kProfileName.toUtf8() +
                     "\nDefault=1\n";
    QStringList storeIds;
    for (int i = 0; i < shape.stores; ++i) storeIds.append(QString::asprintf("%08x", unsigned(random())));
    if (!storeIds.isEmpty()) ini += "StoreID=" + storeIds[0].toUtf8() + "\n";
    for (int i = 0; i < 2; ++i) {
        ini += "\n[Profile" + QByteArray::number(i + 1) + "]\nName=" + QByteArray(others[i]).split('.').last() +
               "\nIsRelative=1\nPath=Profiles/" + others[i] + "\n";
        if (i + 1 < storeIds.size()) ini += "StoreID=" + storeIds[i + 1].toUtf8() + "\n";
    }
    ini += "\n[General]\nStartWithLastProfile=1\nVersion=2\n\n[Install2656FF1E876E9973]\nDefault=Profiles/" +
           kProfileName.toUtf8() + "\nLocked=1\n";
    writeFile(data + QStringLiteral("/profiles.ini"), ini);
    for (int i = 0; i < shape.stores; ++i) {
        makeStore(data + QStringLiteral("/Profile Groups/") + storeIds[i] + QStringLiteral(".sqlite"),
                  {{"Profiles/" + kProfileName.toStdString(), "Principal"},
                   {"Profiles/groupe" + std::to_string(i) + ".perso", "Perso " + std::to_string(i + 1)},
                   {"Profiles/groupe" + std::to_string(i) + ".pro", "Pro " + std::to_string(i + 1)}});
    }

    writeFile(profile + QStringLiteral("/prefs.js"), MakePrefsJs(shape.prefsLines, 7u + unsigned(shape.prefsLines)));
    writeFile(profile + QStringLiteral("/user.js"), (UserJs::Header() + QLatin1Char('\n')).toUtf8());
    writeFile(profile + QStringLiteral("/places.sqlite"), QByteArray());
    if (!QFile::resize(profile + QStringLiteral("/places.sqlite"), 12 * 1024 * 1024))
        throw std::runtime_error("cannot size places.sqlite");
    for (const char* other : others) QDir().mkpath(data + QStringLiteral("/Profiles/") + QLatin1String(other));
    makeCacheEntries(CacheEntriesPath(home), shape.cacheEntries, random);

    const QString app = root + QStringLiteral("/Applications/Firefox.app/Contents");
    writeFile(app + QStringLiteral("/Info.plist"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
              "\t<key>CFBundleIdentifier</key>\n\t<string>org.mozilla.firefox</string>\n"
              "\t<key>CFBundleShortVersionString</key>\n\t<string>" +
                  kFirefoxVersion.toUtf8() + "</string>\n</dict>\n</plist>\n");
    writeFile(app + QStringLiteral("/MacOS/firefox"), "#!/bin/sh\nexec sleep 86400\n");
    makeExecutable(app + QStringLiteral("/MacOS/firefox"));

    // `defaults read <plist> <key>`: the key's string from the plist, shell built-ins only; any
    // other key does not exist, as for a setting never written. Not tools/bin/defaults: the
    // start-up waits for these reads, and that stand-in's bash and awk would add some 20 ms of
    // their own to what is measured.
    writeFile(bin + QStringLiteral("/defaults"),
              "#!/bin/sh\n"
              "[ \"$1\" = read ] && [ -f \"$2.plist\" ] || exit 1\n"
              "found=\n"
              "while IFS= read -r line; do\n"
              "  case $line in\n"
              "    *\"<key>$3</key>\"*) found=1 ;;\n"
              "    *\"<string>\"*) if [ -n \"$found\" ]; then line=${line#*<string>}; echo \"${line%%</string>*}\"; "
              "exit 0; fi ;;\n"
              "  esac\n"
              "done < \"$2.plist\"\n"
              "exit 1\n");
    makeExecutable(bin + QStringLiteral("/defaults"));
}

}  // namespace bench
