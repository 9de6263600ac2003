#include "profiles/ProfilePrefs.h"

#include "platform/Platform.h"
#include "profiles/PrefsJs.h"

namespace ProfilePrefs {

namespace {
const QString kPrefsJs = QStringLiteral("prefs.js");
const QString kReadError = QStringLiteral("Erreur lecture prefs.js : ");
}  // namespace

TextMap LoadPrefsIntoDictionary(const platform::FolderItem& profile) {
    TextMap prefs;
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
        file.read([&prefs](QIODevice& device) { PrefsJs::ReadInto(prefs, device); });
    } catch (const platform::FileError& e) {
        // The preferences of the lines read before the error are kept.
        platform::log().write(kReadError + e.message());
    }
    return prefs;
}

OptionalPrefValue GetFirefoxPreference(const platform::FolderItem& profile, const QString& name) {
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
        return PrefsJs::FindPreference(file.readText(), name);
    } catch (const platform::FileError& e) {
        // Answered like a preference that is not there; the log keeps the cause.
        platform::log().write(kReadError + e.message());
        return std::nullopt;
    }
}

PrefValue ReadFirefoxConfigJS(const platform::FolderItem& profile, const QString& fileName, const QString& key) {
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

}  // namespace ProfilePrefs
