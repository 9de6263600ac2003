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
    // and a press that fails part-way leaves user.js as it found it.
    const platform::FolderItem profile = ActiveProfileFolder();
    const platform::FolderItem userJs = profile.child(QStringLiteral("user.js"));
    const std::optional<UserJs::Snapshot> before = UserJs::TakeSnapshot(userJs);
    QList<UserJs::OwnLine> waiting;
    if (before && !before->ownLines.isEmpty()) waiting = UserJs::Waiting(before->ownLines, LoadPrefsIntoDictionary());
    const auto putBack = [&userJs, &before] {
        if (!before) return;
        try {
            UserJs::PutBack(userJs, *before);
        } catch (const platform::FileError& e) {
            platform::log().write(QStringLiteral("Impossible de remettre user.js dans son état précédent : ") + e.message());
        }
    };

    platform::FolderItem backup;
    if (!CleanUserJS(&backup)) {
        putBack();
        platform::dialogs().messageBox(QStringLiteral("Erreur : Impossible de préparer le fichier user.js."));
        return;
    }

    const QAction* debug = DebugItem();
    const UserJsWriter::Result result =
        UserJsWriter::AppendToUserJs(profile, modifiedPrefs, debug && debug->isChecked(), backup, waiting);
    if (result.outcome == UserJsWriter::Outcome::WriteError) putBack();
    if (!result.message.isEmpty()) platform::dialogs().messageBox(result.message);
    if (result.outcome == UserJsWriter::Outcome::Refused) return;
    if (result.outcome == UserJsWriter::Outcome::Written) {
        modifiedPrefs.clear();
        appliedValues.unite(result.body.written);
        platform::dialogs().messageBox(UserJsWriter::CountMessage(result.body.count, result.body.kept) +
                                       UserJs::CopyNote(backup));
    }

    platform::log().write(RestartFirefox() ? QStringLiteral("Firefox a redémarré avec succès")
                                           : QStringLiteral("Échec du redémarrage de Firefox"));
}
