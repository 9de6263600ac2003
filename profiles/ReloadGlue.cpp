// Glue of the profile reload: creates a missing user.js with the header of profiles/UserJsFormat.h,
// reads the Firefox version and prefs.js (profiles/PrefsReaderGlue.cpp), and shows the first page.
#include "catalogue/Catalogue.h"
#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/gui/GuiServices.h"
#include "profiles/UserJsContent.h"
#include "profiles/UserJsFormat.h"
#include "shell/App.h"
#include "shell/Window1.h"

namespace {
// Creates the profile's missing user.js; false when the reload must stop here.
bool EnsureUserJs(App& app) {
    const platform::FolderItem userJs = app.FirefoxProfileFolder.child(QStringLiteral("user.js"));
    if (userJs.exists()) return true;
    try {
        userJs.createText(UserJs::HeaderAndEmptyLine());
        platform::dialogs().messageBox(
            QStringLiteral("Le fichier 'user.js' a été créé dans votre dossier de profil Firefox."));
        return true;
    } catch (const platform::FileError&) {
    }

    if (app.CheckFullDiskAccessPermission()) {
        platform::dialogs().messageBox(
            QStringLiteral("Erreur inconnue : impossible de créer le fichier 'user.js' dans le dossier de profil Firefox."));
        return true;
    }
    const platform::MessageDialog dialog{
        .icon = platform::DialogIcon::Caution,
        .message = QStringLiteral("L'application nécessite un accès complet au disque."),
        .explanation = QStringLiteral(
            "Cet accès est requis pour créer automatiquement le fichier 'user.js' dans votre dossier de profil Firefox."),
        .actionCaption = QStringLiteral("Ouvrir les Préférences Système"),
        .cancelVisible = true,
        .cancelCaption = QStringLiteral("Plus tard...")};
    if (platform::dialogs().messageDialog(dialog) == platform::DialogButton::Action) {
        platform::desktop().openUrl(
            QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles"));
        return false;
    }
    // The quit request does not end the reload; the platform decides when the process ends.
    platform::desktop().quit(0);
    return true;
}
}  // namespace

void Window1::ReloadFirefoxProfile() {
    // An edit still open belongs to the state the reload replaces: it is committed there first,
    // with its refusal if any, rather than into the new state by the page switch's emptying.
    ListBox1()->CommitOpenEdit();
    App* app = App::Instance();
    if (!app || app->FirefoxProfileFolder.isNull()) {
        platform::dialogs().messageBox(QStringLiteral("Erreur : Dossier de profil Firefox non défini."));
        return;
    }
    if (!EnsureUserJs(*app)) return;

    TextMap sections;
    for (const Catalogue::Page& page : Catalogue::CategoryPages()) sections.insert(page.loaderName, page.sectionName);
    functionSections = sections;

    GetFirefoxVersion();

    initialStates = TextMap();
    modifiedPrefs = QStringList();
    // What an earlier Apply wrote and Firefox has not read yet is what Firefox starts with next:
    // the rows show it, and it is the value they are first seen with.
    nextStartValues = UserJs::NextStartValuesAtReload(
        LoadPrefsIntoDictionary(), UserJs::ReadFile(app->FirefoxProfileFolder.child(QStringLiteral("user.js"))));
    prefsDict = nextStartValues;

    // The page switch empties the list first.
    ActivateToolbarItem(QStringLiteral("ToolbarItemSecure"));
}

QString Window1::FirefoxVersionCommandLine() {
    return QStringLiteral("defaults read ") +
           platform::shellQuote(platform::firefoxAppPath() + QStringLiteral("/Contents/Info")) +
           QStringLiteral(" CFBundleShortVersionString");
}

void Window1::GetFirefoxVersion() {
    App* app = App::Instance();
    const std::unique_ptr<platform::PendingCommand> started = app ? app->TakeFirefoxVersionRead() : nullptr;
    const platform::CommandResult result =
        started ? started->result() : platform::commands().run(FirefoxVersionCommandLine());
    if (result.exitCode == 0) {
        FirefoxVersion = result.output.trimmed();
        return;
    }
    platform::dialogs().messageBox(QStringLiteral("Erreur de lecture du fichier Info.plist de Firefox.\n"
                                                  "Vérifiez que Firefox est bien installé dans le dossier /Applications.\n"
                                                  "Code d'erreur : ") +
                                   QString::number(result.exitCode));
}

QString Window1::GetFirefoxProfileFilePath() {
    const platform::FolderItem profile = ActiveProfileFolder();
    if (profile.exists()) return profile.nativePath();
    return QStringLiteral("Erreur : Dossier de profil Firefox introuvable");
}
