#include "platform/FolderItem.h"
#include "platform/gui/GuiServices.h"
#include "profiles/UserJsBackup.h"
#include "shell/App.h"

bool App::InitIPrefsItem_Action() {
    const platform::MessageDialog confirm{
        .message = QStringLiteral("Réinitialiser les préférences de Firefox ?"),
        .explanation = QStringLiteral(
            "Cette action peut-être utile pour identifier et régler les problèmes que vous rencontrez avec Firefox."),
        .actionCaption = QStringLiteral("Réinitialiser"),
        .cancelVisible = true};
    if (platform::dialogs().messageDialog(confirm) != platform::DialogButton::Action) return true;

    platform::Dialogs& dialogs = platform::dialogs();
    if (FirefoxProfileFolder.isNull()) {
        dialogs.messageBox(QStringLiteral("Erreur : Dossier de profil Firefox non défini."));
        return false;
    }
    const platform::FolderItem userJs = FirefoxProfileFolder.child(QStringLiteral("user.js"));
    platform::FolderItem prefsJs = FirefoxProfileFolder.child(QStringLiteral("prefs.js"));
    const platform::FolderItem prefsJsOld = FirefoxProfileFolder.child(QStringLiteral("prefs.js-old"));

    if (prefsJsOld.exists()) {
        try {
            prefsJsOld.remove();
        } catch (const platform::FileError& error) {
            dialogs.messageBox(QStringLiteral("Erreur lors de la suppression de prefs.js-old : ") + error.message());
            return false;
        }
    }

    if (prefsJs.exists()) {
        try {
            prefsJs.renameTo(QStringLiteral("prefs.js-old"));
        } catch (const platform::FileError& error) {
            dialogs.messageBox(QStringLiteral("Erreur lors du renommage de prefs.js : ") + error.message());
            return false;
        }
        dialogs.messageBox(QStringLiteral("Le fichier prefs.js a été renommé en prefs.js-old."));
    } else {
        dialogs.messageBox(QStringLiteral("Le fichier prefs.js n'a pas été trouvé."));
    }

    if (userJs.exists()) {
        // Lines the user wrote there are kept in a copy first, as before an Apply; without the
        // copy user.js stays.
        platform::FolderItem copy;
        try {
            copy = UserJs::BackUpForeignLines(userJs, UserJs::Before::Deleting);
            userJs.remove();
            dialogs.messageBox(QStringLiteral("Le fichier user.js a été supprimé avec succès.") + UserJs::CopyNote(copy));
        } catch (const platform::FileError& error) {
            dialogs.messageBox(QStringLiteral("Erreur lors de la suppression de user.js : ") + error.message() +
                               UserJs::CopyNote(copy));
        }
    } else {
        dialogs.messageBox(QStringLiteral("Le fichier user.js n'a pas été trouvé."));
    }
    return true;
}
