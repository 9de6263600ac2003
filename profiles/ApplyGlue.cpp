// Glue of the Apply button: the pending lines go through profiles/UserJsWriter.h into the active
// profile's user.js, then Firefox is restarted (profiles/RestartGlue.cpp).
#include "platform/Platform.h"
#include "platform/gui/GuiServices.h"
#include "profiles/UserJsBackup.h"
#include "profiles/UserJsContent.h"
#include "profiles/UserJsWriter.h"
#include "shell/App.h"
#include "shell/Window1.h"

void Window1::Btn_Apply_Pressed() {
    const platform::MessageDialog confirm{
        .icon = platform::DialogIcon::Caution,
        .message = QStringLiteral("Souhaitez-vous enregistrer les modifications ?"),
        .explanation = QStringLiteral("Ces modifications remplaceront les réglages définis dans Firefox."),
        .actionCaption = QStringLiteral("Appliquer"),
        .cancelVisible = true,
        .cancelCaption = QStringLiteral("Annuler")};
    if (platform::dialogs().messageDialog(confirm) == platform::DialogButton::Cancel) return;

    QStringList kept;
    for (const QString& line : std::as_const(modifiedPrefs)) {
        if (!line.trimmed().isEmpty()) kept.append(line);
    }
    modifiedPrefs = kept;
    if (modifiedPrefs.isEmpty()) {
        platform::dialogs().messageBox(QStringLiteral("Aucune modification à enregistrer."));
        return;
    }

    // Read before the rewrite: the lines of earlier presses that Firefox has not read yet go back in.
    const platform::FolderItem profile = ActiveProfileFolder();
    const std::optional<UserJs::Content> before = UserJs::ReadFile(profile.child(QStringLiteral("user.js")));
    const TextMap prefsJs = LoadPrefsIntoDictionary();
    const QList<UserJs::OwnLine> waiting = before ? UserJs::Waiting(*before, prefsJs) : QList<UserJs::OwnLine>();

    platform::FolderItem backup;
    if (!PrepareUserJS(&backup)) {
        platform::dialogs().messageBox(QStringLiteral("Erreur : Impossible de préparer le fichier user.js."));
        return;
    }

    const QAction* debug = DebugItem();
    const UserJsWriter::Result result =
        UserJsWriter::WriteUserJs(profile, modifiedPrefs, debug && debug->isChecked(), backup, waiting);
    if (!result.message.isEmpty()) platform::dialogs().messageBox(result.message);
    if (result.outcome == UserJsWriter::Outcome::Refused) return;
    if (result.outcome == UserJsWriter::Outcome::Written) {
        modifiedPrefs.clear();
        // Firefox starts next with prefs.js and the user.js just written: a value the rows showed
        // that the write did not carry gives way to what Firefox has.
        nextStartValues =
            UserJs::NextStartValuesAfterWrite(prefsJs, result.body.written, nextStartValues, FirefoxVersion);
        prefsDict = nextStartValues;
        ShowCurrentValues();
        platform::dialogs().messageBox(UserJsWriter::CountMessage(result.body.count, result.body.kept) +
                                       UserJs::CopyNote(backup));
    }

    platform::log().write(RestartFirefox() ? QStringLiteral("Firefox a redémarré avec succès")
                                           : QStringLiteral("Échec du redémarrage de Firefox"));
}
