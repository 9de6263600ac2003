// Glue of prefs.js reading: the window's dictionary, look-up and config reading from the active
// profile folder through the readers of profiles/PrefsJs.h.
#include "platform/Platform.h"
#include "profiles/PrefsJs.h"
#include "shell/App.h"
#include "shell/Window1.h"

namespace {
const QString kPrefsJs = QStringLiteral("prefs.js");
const QString kReadError = QStringLiteral("Erreur lecture prefs.js : ");
}  // namespace

TextMap Window1::LoadPrefsIntoDictionary() {
    TextMap prefs;
    const platform::FolderItem profile = ActiveProfileFolder();
    if (profile.isNull()) {
        platform::log().write(QStringLiteral("Erreur : Dossier de profil Firefox non défini."));
        return prefs;
    }
    const platform::FolderItem file = profile.child(kPrefsJs);
    if (!file.exists()) {
        platform::log().write(QStringLiteral("Fichier prefs.js introuvable dans : ") + profile.nativePath());
        return prefs;
    }
    try {
        // Lines of prefs.js take some 70 bytes, of which the name and value text some 50: with
        // room for a key per 64 bytes and for as much text as the file has, the map starts at the
        // size it ends with for a usual file instead of growing to it step by step. (Room it
        // does not use costs no memory; past 64 MiB, an unusual file, it grows as it goes.)
        const qint64 length = qMin<qint64>(file.length(), qint64(64) << 20);
        prefs.reserve(qsizetype(length / 64), qsizetype(length));
        PrefsJs::Reader reader(prefs);
        file.readBlocks([&reader](QByteArrayView block) { reader.feed(block); });
        reader.finish();
    } catch (const platform::FileError& e) {
        platform::log().write(kReadError + e.message());
        // A file that cannot be read to its end gives no preferences, not some of them.
        prefs.clear();
    }
    return prefs;
}

OptionalPrefValue Window1::GetFirefoxPreference(const QString& name) {
    const platform::FolderItem profile = ActiveProfileFolder();
    if (profile.isNull()) {
        platform::log().write(QStringLiteral("Erreur : le dossier de profil Firefox n'est pas défini."));
        return std::nullopt;
    }
    const platform::FolderItem file = profile.child(kPrefsJs);
    if (!file.exists()) {
        platform::log().write(QStringLiteral("Erreur : Fichier prefs.js non trouvé dans le dossier de profil : ") +
                              file.nativePath());
        return std::nullopt;
    }
    try {
        // Read block by block; only a content that needs it is read again whole.
        PrefsJs::PreferenceSearch search(name);
        if (!search.needsWholeContent()) file.readBlocks([&search](QByteArrayView block) { search.feed(block); });
        if (!search.needsWholeContent()) return search.finish();
        return PrefsJs::FindPreference(file.readText(), name);
    } catch (const platform::FileError& e) {
        // Answered like a preference that is not there; the log keeps the cause.
        platform::log().write(kReadError + e.message());
        return std::nullopt;
    }
}

PrefValue Window1::ReadFirefoxConfigJS(const QString& fileName, const QString& key) {
    const platform::FolderItem profile = ActiveProfileFolder();
    if (profile.isNull()) return QStringLiteral("Erreur : Dossier de profil Firefox non défini");
    const QString missing = QStringLiteral("Erreur : ") + fileName + QStringLiteral(" introuvable");
    // Only a file of the profile folder itself can be read.
    if (!platform::FolderItem::isPlainName(fileName)) return missing;
    const platform::FolderItem file = profile.child(fileName);
    if (!file.exists()) return missing;
    QString content;
    try {
        content = file.readText();
    } catch (const platform::FileError&) {
        return QStringLiteral("Erreur : Impossible de lire ") + fileName;
    }
    if (auto value = PrefsJs::FindConfigValue(content, key)) return *value;
    return QStringLiteral("Erreur : Clé ") + key + QStringLiteral(" introuvable dans ") + fileName;
}
