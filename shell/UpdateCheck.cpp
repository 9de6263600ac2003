#include <QRegularExpression>
#include <QVersionNumber>

#include "platform/gui/GuiServices.h"
#include "profiles/Maker.h"
#include "shell/App.h"

namespace {

void showNetworkError(const platform::NetworkError& error) {
    QString title = QStringLiteral("Erreur de connexion");
    QString explanation;
    switch (error.code()) {
    case -1003:
        explanation = QStringLiteral("Vérifiez que le serveur est en ligne ou réessayez ultérieurement.");
        break;
    case -1004:
        explanation = QStringLiteral("Essayez de fermer puis rouvrir l'application ou redémarrez l'appareil.");
        break;
    case -1009:
        explanation = QStringLiteral("Vérifiez votre connexion filaire ou Wi-Fi\n"
                                     "Vérifiez les paramètres de votre pare-feu.");
        break;
    default:
        title = QStringLiteral("Erreur ") + QString::number(error.code());
        break;
    }
    platform::dialogs().messageDialog(platform::MessageDialog{.icon = platform::DialogIcon::Caution,
                                                              .title = title,
                                                              .message = error.message(),
                                                              .explanation = explanation,
                                                              .actionCaption = QStringLiteral("OK")});
}

// The answer as a version: dot-separated decimal numbers and nothing else. A short error text of
// a server or a portal ("Not Found") is no version, whatever it sorts after.
QVersionNumber versionOf(const QString& answer) {
    static const QRegularExpression numbers(QStringLiteral("^[0-9]+(\\.[0-9]+)*$"));
    if (!numbers.match(answer).hasMatch()) return {};
    qsizetype end = 0;
    const QVersionNumber version = QVersionNumber::fromString(answer, &end);
    return end == answer.size() ? version : QVersionNumber();  // null when a number overflows
}

}  // namespace

bool App::CheckUpdate() {
    const QVersionNumber installed(MajorVersion, MinorVersion, BugVersion);
    // Whatever the status, the body is what gets judged.
    const QString answer = platform::guiServices().http->get(UpdateUrl, 10).trimmed();
    if (answer.isEmpty()) throw platform::NetworkError(0, QStringLiteral("Aucune réponse du serveur"));
    const QVersionNumber offered = versionOf(answer);
    if (answer.size() > 10 || offered.isNull())
        throw platform::NetworkError(0, QStringLiteral("Réponse du serveur non reconnue"));
    // Number by number, trailing zeros aside: 1.10.0 is after 1.9.0, and 1.1 is 1.1.0.
    if (QVersionNumber::compare(offered.normalized(), installed.normalized()) <= 0) return false;

    DockTileBadge();
    const platform::MessageDialog dialog{
        .message = QStringLiteral("Une version plus récente (") + answer + QStringLiteral(") est disponible."),
        .explanation = QStringLiteral("Vous utilisez actuellement la version ") + installed.toString() + QLatin1Char('.'),
        .actionCaption = QStringLiteral("Visiter le site"),
        .cancelVisible = true};
    if (platform::dialogs().messageDialog(dialog) == platform::DialogButton::Action)
        platform::desktop().openUrl(QLatin1String(Maker::WebSite));
    return true;
}

bool App::_mnuCheckUpdate_Action() {
    try {
        if (!CheckUpdate()) {
            platform::dialogs().messageDialog(platform::MessageDialog{
                .icon = platform::DialogIcon::Note,
                .title = QStringLiteral("Votre logiciel est à jour"),
                .message = QStringLiteral("Vous utilisez la dernière version actuellement disponible."),
                .actionCaption = QStringLiteral("OK")});
        }
    } catch (const platform::NetworkError& error) {
        showNetworkError(error);
    }
    return true;
}

void App::DockTileBadge() { platform::desktop().setDockBadge(QStringLiteral("1")); }
