#pragma once
#include <QCheckBox>
#include <QFrame>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QVariantMap>
#include <optional>

#include "profiles/PrefValue.h"
#include "profiles/TextMap.h"
#include "shell/ListBox1.h"
#include "shell/Toolbar1.h"

class CellSurface;
namespace platform {
class FolderItem;
}

// The main window. Declared once here; each subsystem defines its own members in its folder, in
// glue files (names ending in Glue) that call that folder's logic.
class Window1 : public QMainWindow {
    Q_OBJECT
public:
    // ---- shell/Window1.cpp: creation, frame and controls, opening
    // The shared instance: the open main window, or a new one (which then runs its opening work).
    static Window1* Instance();
    // The open main window, or null; never creates one.
    static Window1* Existing();

    Window1();
    ~Window1() override;
    Toolbar1* Toolbar11() const { return toolbar_; }
    ::ListBox1* ListBox1() const { return list_; }
    QCheckBox* cb_ShowModifiedOnly() const { return showModifiedOnly_; }
    QPushButton* Btn_Apply() const { return apply_; }
    QFrame* Separator1() const { return separator_; }
    // Menu items found by name in this window's menu bar.
    QAction* DebugItem() const;
    QAction* LoadNewProfileItem() const;

    void Event_Opening();
    void Toolbar11_Pressed(QAction* item);

    // ---- Editing state. An absent map (nullopt) is not an empty one.
    // What Firefox holds at its next start without a pending line: set by the reload
    // (UserJs::NextStartValuesAtReload), and by each completed write of user.js from prefs.js and
    // what it wrote (UserJs::NextStartValuesAfterWrite).
    TextMap nextStartValues;
    // What the rows show: nextStartValues as the last reload or write found them, with every edit
    // since.
    std::optional<TextMap> prefsDict;
    QStringList modifiedPrefs;
    QString FirefoxVersion;
    QString CurrentSection;
    std::optional<TextMap> functionSections;
    std::optional<TextMap> initialStates;

    // ---- profiles/PrefsReaderGlue.cpp
    TextMap LoadPrefsIntoDictionary();
    OptionalPrefValue GetFirefoxPreference(const QString& name);
    // No caller in the program: part of the window's interface; the tests check the reader it calls.
    PrefValue ReadFirefoxConfigJS(const QString& fileName, const QString& key);
    // ---- profiles/ReloadGlue.cpp
    void ReloadFirefoxProfile();
    void GetFirefoxVersion();
    // The command line that reads the installed Firefox's version.
    static QString FirefoxVersionCommandLine();
    // No caller in the program: part of the window's interface, and tested.
    QString GetFirefoxProfileFilePath();
    // ---- profiles/UserJsGlue.cpp
    QString GetUserJSHeader();
    // What comes before user.js is rewritten: the checks, and a copy of a user.js that holds lines
    // of the user's own, which `backup` receives (a null item when none was needed).
    bool PrepareUserJS(platform::FolderItem* backup);
    // No caller in the program: part of the window's interface, and tested. The Apply writes
    // user.js whole instead of cutting it back first.
    bool CleanUserJS();
    // No caller in the program: part of the window's interface, and tested.
    bool InitUserJSFile(bool allowDesktopFallback);
    // ---- profiles/ApplyGlue.cpp, profiles/RestartGlue.cpp
    void Btn_Apply_Pressed();
    bool RestartFirefox();
    // ---- profiles/ProfileGroupsGlue.cpp
    qint64 HasCustomFirefoxProfiles();
    void LoadFirefoxProfilesIntoMenu(QAction* parent);
    bool ProfileMenuItemSelected(QAction* item);
    void UpdateProfileMenuChecks(QAction* selected, QAction* parent);

    // ---- catalogue/RowsGlue.cpp
    void AddPrefToListBox(const QString& label, const QStringList& names, const QStringList& defaults);
    void UpdateRowDisplay(int row);
    // Shows each listed row's value as prefsDict now holds it, and its mark.
    void ShowCurrentValues();
    // No caller in the program: part of the window's interface, and tested.
    bool IsPrefModified(const QString& name) const;
    bool ListBox1_PaintCellBackground(CellSurface& surface, int row, int column);
    void ListBox1_CellAction(int row, int column);
    void LoadSecurityOptions();
    void LoadPrivacyOptions();
    void LoadZenOptions();
    void LoadNetworkOptions();
    void LoadParamSystemOptions();
    void LoadPerformanceOptions();
    // ---- catalogue/PageSwitchGlue.cpp
    // The member that adds a page's rows, by the loader name of Catalogue::Pages; null for a name
    // it does not know.
    using PageLoader = void (Window1::*)();
    static PageLoader LoaderOf(const QString& loaderName);
    void ActivateToolbarItem(const QString& itemName);
    void ListBoxHeader();
    void cb_ShowModifiedOnly_ValueChanged();
    void FilterListBoxByModifiedPrefs();

    // ---- info/InfoPageGlue.cpp
    void InfosListBoxHeader();
    void LoadInformationOptions();
    QVariantMap GetPrefsFileInfo();
    QVariantMap ObtenirInfosCacheFirefox();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // shell/Window1.cpp
    void Layout();
    void CreateControls();
    void CreateControls0();

    Toolbar1* toolbar_ = nullptr;
    ::ListBox1* list_ = nullptr;
    QCheckBox* showModifiedOnly_ = nullptr;
    QPushButton* apply_ = nullptr;
    QFrame* separator_ = nullptr;
};
