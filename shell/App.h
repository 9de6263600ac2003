#pragma once
#include <QHash>
#include <QObject>
#include <functional>
#include <memory>

#include "platform/FolderItem.h"
#include "platform/Platform.h"
#include "profiles/Maker.h"

class MainMenuBar;

// The application object: one per run, created after the toolkit's QApplication.
// Holds the active profile folder, the version data and the shared menu bar, and carries the
// menu command handlers.
class App : public QObject {
    Q_OBJECT
public:
    // ---- shell/App.cpp: start-up and the menu bindings
    App();
    ~App() override;

    // The registered application object (the last one created), or null.
    static App* Instance();

    // The active Firefox profile folder; a null item when none is set.
    platform::FolderItem FirefoxProfileFolder;

    // Version data, from the generated profiles/Maker.h; the long version is the About window's
    // copyright on one line. NonReleaseVersion, StageCode, LongVersion and PackageInfo, like
    // MenuBar() and BoundItemNames(), have no caller in the program: part of the object's
    // interface, and tested.
    const int MajorVersion = Maker::MajorVersion;
    const int MinorVersion = Maker::MinorVersion;
    const int BugVersion = Maker::BugVersion;
    const int NonReleaseVersion = 0;
    const int StageCode = 0;
    const QString LongVersion = Maker::Copyright().replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString ShortVersion = QLatin1String(Maker::ShortVersion);
    const QString PackageInfo = Maker::Name();

    MainMenuBar* MenuBar() const { return menuBar_; }

    // Hands the opening work and the main window to the event loop, runs the loop and returns
    // the exit status.
    int Run();
    // The opening work, then late start-up: the main window, created only once the opening work
    // has ended.
    void StartUp();
    // False when the application is closing for want of Firefox: start-up then goes no further.
    bool Event_Opening();
    // Binds the ten command handlers to their item names in the menu bar.
    void BindMenuHandlers();
    // Runs the handler bound to an item name; false when none is bound.
    bool RunMenuCommand(const QString& itemName);
    // The item names that carry a handler.
    QStringList BoundItemNames() const { return handlers_.keys(); }
    // The version read started for the opening reload, if any; the reload takes it over.
    std::unique_ptr<platform::PendingCommand> TakeFirefoxVersionRead() { return std::move(versionRead_); }

    // Menu commands each return whether the command was handled.
    // ---- shell/Commands.cpp
    bool AboutItem_Action();
    bool SearchPrefItem_Action();
    bool _mnuDonate_Action();
    bool CenterWindowItem_Action();
    bool LoadNewProfileItem_Action();
    bool SafeModeItem_Action();
    bool OpenFirefoxItem_Action();
    QString GetMinimumMacOSVersion();
    // ---- shell/ResetCommand.cpp
    bool InitIPrefsItem_Action();
    // ---- shell/DebugSetting.cpp
    bool DebugItem_Action();
    QString GetApplicationBundleID();
    // The check mark of DebugItem from the persisted setting. No caller in the program: part of the
    // object's interface, and tested.
    void ReadDebugLinesSetting();
    // The same in two steps, so that the rest of start-up runs while the setting is read; the
    // mark is set by the second, which waits for the read.
    void StartReadingDebugLinesSetting();
    void FinishReadingDebugLinesSetting();
    // ---- shell/UpdateCheck.cpp
    bool _mnuCheckUpdate_Action();
    bool CheckUpdate();
    void DockTileBadge();
    // Address of the version file; tests point it at a local server.
    QString UpdateUrl = QLatin1String(Maker::UpdateHost) + QLatin1String(Maker::UpdatePath);
    // ---- shell/FullDiskAccess.cpp
    bool CheckFullDiskAccessPermission();

private:
    MainMenuBar* menuBar_ = nullptr;
    QHash<QString, std::function<bool()>> handlers_;
    std::unique_ptr<platform::PendingCommand> debugLinesRead_;
    std::unique_ptr<platform::PendingCommand> versionRead_;
};

// The active profile folder as the application object holds it now; a null item when there is
// no application object or no folder. Read afresh by each operation on a profile file.
inline platform::FolderItem ActiveProfileFolder() {
    const App* app = App::Instance();
    return app ? app->FirefoxProfileFolder : platform::FolderItem();
}
