#include "shell/App.h"

#include "platform/Paths.h"
#include "platform/Platform.h"
#include "profiles/ProfileReader.h"
#include "shell/MainMenuBar.h"

namespace {
App*& registered() {
    static App* app = nullptr;
    return app;
}
}  // namespace

App::App()
    : LongVersion(QStringLiteral("© 2024-2026 Duradavud Azirora. Tous droits réservés.")),
      ShortVersion(QStringLiteral("1.1")),
      PackageInfo(QStringLiteral("Duradavud Azirora")),
      UpdateUrl(QLatin1String(Maker::UpdateHost) + QLatin1String(Maker::UpdatePath)) {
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
        if (QAction* item = menuBar_->Item(name)) {
            connect(item, &QAction::triggered, this, [this, name = name] { RunMenuCommand(name); });
        }
    }
}

bool App::RunMenuCommand(const QString& itemName) {
    auto it = handlers_.constFind(itemName);
    return it != handlers_.constEnd() && (*it)();
}

void App::Event_Opening() {
    if (!platform::FolderItem(platform::firefoxAppPath()).exists()) {
        platform::dialogs().messageBox(
            QStringLiteral("Firefox n'est pas installé sur ce Mac. L'application va se fermer."));
        platform::desktop().quit(0);
    }
    if (platform::desktop().osVersion().major >= 15) {
        platform::desktop().setWindowsMenu(WindowMenu()->menu());
        CenterWindowItem()->setVisible(false);
        Separator2()->setVisible(false);
    }
    ReadDebugLinesSetting();
    const QString name = FirefoxProfileReader::GetActiveFirefoxProfile();
    if (!name.isEmpty()) {
        FirefoxProfileFolder = platform::libraryFolder()
                                   .child(QStringLiteral("Application Support"))
                                   .child(QStringLiteral("Firefox"))
                                   .child(QStringLiteral("Profiles"))
                                   .child(name);
    } else {
        FirefoxProfileFolder = platform::FolderItem();
        platform::dialogs().messageBox(QStringLiteral("Erreur : Impossible de trouver le profil Firefox actif."));
    }
}
