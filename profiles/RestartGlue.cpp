// Glue of Firefox's restart: the process listing, the quit event and the launch through the
// platform's command runner and Apple events, with the window's dialogs.
#include <QCoreApplication>
#include <QGuiApplication>

#include "platform/Platform.h"
#include "platform/gui/GuiServices.h"
#include "shell/Window1.h"

namespace {
const QString kFirefoxListing =
    QStringLiteral("ps -axo pid,command | grep '[F]irefox.app/Contents/MacOS/firefox' | awk '{print $1}'");
constexpr int kQuitChecks = 10;
constexpr int kCheckPauseMs = 500;

bool FirefoxIsRunning() { return !platform::commands().run(kFirefoxListing).output.trimmed().isEmpty(); }

// The busy cursor for as long as it lives, whichever way the wait ends.
class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// The windows keep painting between the checks; the user's clicks and keys wait for the end.
void KeepWindowsPainted() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

void ShowError(const QString& message, const QString& explanation) {
    platform::dialogs().messageDialog(platform::MessageDialog{.title = QStringLiteral("Erreur"),
                                                              .message = message,
                                                              .explanation = explanation,
                                                              .actionCaption = QStringLiteral("OK")});
}
}  // namespace

bool Window1::RestartFirefox() {
    const platform::MessageDialog confirm{
        .title = QStringLiteral("Redémarrage de Firefox"),
        .message = QStringLiteral("Firefox doit être relancé pour prendre en compte les modifications de la configuration."),
        .explanation = QStringLiteral(
            "Le programme va vérifier si Firefox est en cours d'exécution, le fermer si nécessaire, puis le relancer."),
        .actionCaption = QStringLiteral("Continuer"),
        .cancelVisible = true};
    if (platform::dialogs().messageDialog(confirm) == platform::DialogButton::Cancel) return false;

    if (FirefoxIsRunning()) {
        bool closed = false;
        {
            const BusyCursor busy;
            // Whether the event was delivered does not matter: only the listing tells whether it quit.
            platform::services().appleEvents->sendQuit(QStringLiteral("org.mozilla.firefox"));
            for (int check = 0; check < kQuitChecks && !closed; ++check) {
                closed = !FirefoxIsRunning();
                if (closed) break;
                KeepWindowsPainted();
                platform::desktop().sleepMs(kCheckPauseMs);
            }
        }
        if (!closed) {
            ShowError(QStringLiteral("Impossible de fermer Firefox."),
                      QStringLiteral("Veuillez fermer Firefox manuellement et réessayer."));
            return false;
        }
    }

    try {
        platform::commands().run(QStringLiteral("open -a Firefox"));
        platform::log().write(QStringLiteral("Firefox a été relancé avec succès."));
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("Impossible de lancer Firefox."), QStringLiteral("Erreur: ") + QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}
