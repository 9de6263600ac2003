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

    // Read before the cut: the lines of earlier presses that Firefox has not read yet go back in,
    // and a press that fails part-way leaves user.js as Firefox last saw it.
    const platform::FolderItem profile = ActiveProfileFolder();
    const platform::FolderItem userJs = profile.child(QStringLiteral("user.js"));
    const std::optional<UserJs::Snapshot> before = UserJs::TakeSnapshot(userJs);
    QList<UserJs::OwnLine> waiting;
    if (before && !before->ownLines.isEmpty()) waiting = UserJs::Waiting(*before, LoadPrefsIntoDictionary());
    // The sentence the failure message ends with when user.js could not be put back.
    const auto putBack = [&userJs, &before]() -> QString {
        if (!before) return {};
        try {
            UserJs::PutBack(userJs, *before);
            return {};
        } catch (const platform::FileError& e) {
            const QString failure = QStringLiteral("Impossible de remettre user.js dans son état précédent : ") + e.message();
            platform::log().write(failure);
            return QLatin1Char('\n') + failure;
        }
    };

    platform::FolderItem backup;
    if (!CleanUserJS(&backup)) {
        const QString notPutBack = putBack();
        platform::dialogs().messageBox(QStringLiteral("Erreur : Impossible de préparer le fichier user.js.") + notPutBack);
        return;
    }

    const QAction* debug = DebugItem();
    const UserJsWriter::Result result =
        UserJsWriter::AppendToUserJs(profile, modifiedPrefs, debug && debug->isChecked(), backup, waiting);
    const QString notPutBack = result.outcome == UserJsWriter::Outcome::WriteError ? putBack() : QString();
    if (!result.message.isEmpty()) platform::dialogs().messageBox(result.message + notPutBack);
    if (result.outcome == UserJsWriter::Outcome::Refused) return;
    if (result.outcome == UserJsWriter::Outcome::Written) {
        modifiedPrefs.clear();
        nextStartValues.unite(result.body.written);
        platform::dialogs().messageBox(UserJsWriter::CountMessage(result.body.count, result.body.kept) +
                                       UserJs::CopyNote(backup));
    }

    platform::log().write(RestartFirefox() ? QStringLiteral("Firefox a redémarré avec succès")
                                           : QStringLiteral("Échec du redémarrage de Firefox"));
}
