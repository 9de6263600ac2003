// Glue of user.js preparation: keeps the user's lines in a copy, writes the header of
// profiles/UserJsFormat.h into the active profile's user.js (or onto the Desktop) and reports
// through the window's dialogs.
#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/gui/GuiServices.h"
#include "profiles/UserJsBackup.h"
#include "profiles/UserJsFormat.h"
#include "shell/App.h"
#include "shell/Window1.h"

namespace {
const QString kUserJs = QStringLiteral("user.js");
const QString kNoProfile = QStringLiteral("Erreur : le dossier de profil Firefox n'est pas défini.");

// Before user.js is rewritten: the copy of what the user wrote there, named in the system log.
platform::FolderItem keepUsersLines(const platform::FolderItem& userJs) {
    // When nothing was copied, the returned item is false in a boolean test, so the log line is
    // written only for a real copy. The item is still returned so that callers can name it.
    const platform::FolderItem copy = UserJs::BackUpForeignLines(userJs, UserJs::Before::Rewriting);
    if (copy) platform::log().write(QStringLiteral("Copie de sauvegarde de user.js : ") + copy.nativePath());
    return copy;
}
}  // namespace

QString Window1::GetUserJSHeader() { return UserJs::Header(); }

// On any refusal it shows a message and returns false, leaving *backup untouched. requirePlainFile
// throws FileError for anything but a plain file, so the copy is made only of a plain user.js.
bool Window1::PrepareUserJS(platform::FolderItem* backup) {
    const platform::FolderItem profile = ActiveProfileFolder();
    if (profile.isNull()) {
        platform::dialogs().messageBox(kNoProfile);
        return false;
    }
    const platform::FolderItem file = profile.child(kUserJs);
    if (!file.exists()) {
        platform::dialogs().messageBox(QStringLiteral("Le fichier user.js n'existe pas."));
        return false;
    }
    try {
        file.requirePlainFile();
        *backup = keepUsersLines(file);
        return true;
    } catch (const platform::FileError& e) {
        platform::dialogs().messageBox(QStringLiteral("Erreur : ") + e.message());
        return false;
    }
}

// The copy is made before the rewrite. The file is then replaced by the header and its empty line,
// which drops every own line and the mark. A failed write names the copy through CopyNote.
bool Window1::CleanUserJS() {
    platform::FolderItem copy;
    if (!PrepareUserJS(&copy)) return false;
    try {
        ActiveProfileFolder().child(kUserJs).replaceText(UserJs::HeaderAndEmptyLine());
        platform::log().write(QStringLiteral("Nettoyage du fichier user.js terminé et en-tête réécrit."));
        return true;
    } catch (const platform::FileError& e) {
        platform::dialogs().messageBox(QStringLiteral("Erreur : ") + e.message() + UserJs::CopyNote(copy));
        return false;
    }
}

// An existing user.js keeps its copy and then gets the header alone, with no empty line. A missing
// one returns false silently unless the Desktop fallback is allowed.
bool Window1::InitUserJSFile(bool allowDesktopFallback) {
    const platform::FolderItem profile = ActiveProfileFolder();
    if (profile.isNull()) {
        platform::dialogs().messageBox(kNoProfile);
        return false;
    }
    try {
        const platform::FolderItem file = profile.child(kUserJs);
        if (file.exists()) {
            keepUsersLines(file);
            file.replaceText(GetUserJSHeader());
            return true;
        }
        if (!allowDesktopFallback) return false;
        platform::homeFolder().child(QStringLiteral("Desktop")).child(kUserJs).replaceText(GetUserJSHeader());
        // The path is shell-quoted so that blanks in the profile path do not split the command.
        if (profile.exists()) platform::commands().run(QStringLiteral("open ") + platform::shellQuote(profile.nativePath()));
        platform::dialogs().messageBox(QStringLiteral(
            "Le fichier 'user.js' a été créé sur le Bureau. Veuillez le déplacer manuellement dans votre dossier de "
            "profil Firefox."));
        // It returns true even though the file landed on the Desktop, not in the profile.
        return true;
    } catch (const platform::FileError& e) {
        platform::dialogs().messageBox(QStringLiteral("Erreur lors de l'initialisation de user.js : ") + e.message());
        return false;
    }
}
