#include "shell/App.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QTimer>

#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/gui/GuiServices.h"
#include "profiles/ProfileReader.h"
#include "shell/MainMenuBar.h"
#include "shell/QtTranslation.h"
#include "shell/Window1.h"

namespace {
App*& registered() {
    static App* app = nullptr;
    return app;
}

// Makes the item's submenu the application's Windows menu, which the system then manages.
void AddMacOSWindowMenu(QAction* item) { platform::desktop().setWindowsMenu(item ? item->menu() : nullptr); }
}  // namespace

App::App() {
    // Before any window, so that Qt's own captions are French from the first one on.
    LoadQtFrenchTranslation();
    QCoreApplication::setApplicationName(QStringLiteral("Vantirel"));
    QCoreApplication::setApplicationVersion(ShortVersion);
    menuBar_ = MainMenuBar::Instance();
    registered() = this;
    BindMenuHandlers();
}

App::~App() {
    if (registered() == this) registered() = nullptr;
}

App* App::Instance() { return registered(); }

void App::BindMenuHandlers() {
    const QList<QPair<QString, std::function<bool()>>> bindings = {
        {QStringLiteral("mnuCheckUpdate"), [this] { return _mnuCheckUpdate_Action(); }},
        {QStringLiteral("AboutItem"), [this] { return AboutItem_Action(); }},
        {QStringLiteral("DebugItem"), [this] { return DebugItem_Action(); }},
        {QStringLiteral("SearchPrefItem"), [this] { return SearchPrefItem_Action(); }},
        {QStringLiteral("mnuDonate"), [this] { return _mnuDonate_Action(); }},
        {QStringLiteral("InitIPrefsItem"), [this] { return InitIPrefsItem_Action(); }},
        {QStringLiteral("CenterWindowItem"), [this] { return CenterWindowItem_Action(); }},
        {QStringLiteral("LoadNewProfileItem"), [this] { return LoadNewProfileItem_Action(); }},
        {QStringLiteral("SafeModeItem"), [this] { return SafeModeItem_Action(); }},
        {QStringLiteral("OpenFirefoxItem"), [this] { return OpenFirefoxItem_Action(); }},
    };
    for (const auto& [name, handler] : bindings) {
        handlers_.insert(name, handler);
        QAction* item = menuBar_->Item(name);
        if (!item) continue;
        connect(item, &QAction::triggered, this, [this, item, name = name] {
            // Qt flips a checkable item's mark before it reports the choice; the mark is the
            // command's to set, so the flip is undone first.
            if (item->isCheckable()) item->setChecked(!item->isChecked());
            RunMenuCommand(name);
        });
    }
}

bool App::RunMenuCommand(const QString& itemName) {
    // A command acts on what the user typed: an edit still open in the list counts first.
    if (Window1* window = Window1::Existing()) window->ListBox1()->CommitOpenEdit();
    auto it = handlers_.constFind(itemName);
    return it != handlers_.constEnd() && (*it)();
}

int App::Run() {
    // Inside the loop, a quit requested by the opening work ends the loop; one requested before
    // exec() would be forgotten by it.
    QTimer::singleShot(0, this, [this] { StartUp(); });
    return QCoreApplication::exec();
}

void App::StartUp() {
    if (!Event_Opening()) return;
    // The opening reload reads Firefox's version once the window is built. When the reload is
    // bound to get that far without asking anything (a profile and its user.js), the read
    // starts now and runs while the window is built.
    if (!Window1::Existing() && !FirefoxProfileFolder.isNull() &&
        FirefoxProfileFolder.child(QStringLiteral("user.js")).exists()) {
        versionRead_ = platform::commands().start(Window1::FirefoxVersionCommandLine());
    }
    Window1::Instance();
    versionRead_.reset();
    FinishReadingDebugLinesSetting();
}

bool App::Event_Opening() {
    if (!platform::firefoxInstalled()) {
        platform::dialogs().messageBox(
            QStringLiteral("Firefox n'est pas installé sur ce Mac. L'application va se fermer."));
        // The quit takes effect only when the event loop next runs; the message promised it, so
        // nothing else of start-up runs meanwhile (the window's reload would write user.js).
        platform::desktop().quit(0);
        return false;
    }
    if (platform::desktop().osVersion().major >= 15) {
        AddMacOSWindowMenu(WindowMenu());
        CenterWindowItem()->setVisible(false);
        Separator2()->setVisible(false);
    }
    StartReadingDebugLinesSetting();
    // Empty when no profile is found, when a profile file cannot be read, or when the name would
    // not be a folder inside Profiles: the user then gets the message.
    const QString name = FirefoxProfileReader::GetActiveFirefoxProfile();
    if (!name.isEmpty()) {
        FirefoxProfileFolder = platform::firefoxDataFolder().child(QStringLiteral("Profiles")).child(name);
    } else {
        FirefoxProfileFolder = platform::FolderItem();
        platform::dialogs().messageBox(QStringLiteral("Erreur : Impossible de trouver le profil Firefox actif."));
    }
    return true;
}
