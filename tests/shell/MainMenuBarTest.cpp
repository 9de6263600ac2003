/*
 * Checks the shared MainMenuBar against a fixed table of items. It has five top-level menus, and
 * each item is checked for its object name, text, shortcut, menu role, enabled state and checkable
 * state. The Edit commands must follow the focused text field. Instance() returns one bar used by
 * every App. Item() and Menu() look actions up by object name, for items and top-level menus
 * alike. The ShellTest fixture provides the sandbox the tests read back.
 */
#include <QClipboard>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

#include "shell/App.h"
#include "shell/ShellFixture.h"

using shelltest::ShellTest;
using MenuBar = ShellTest;

namespace {
// One expected item per row, in menu order; the text "-" marks a separator.
struct ItemRow {
    const char* menu;
    const char* name;
    const char* text;
    const char* shortcut;  // as Qt writes it; empty for none
    QAction::MenuRole role;
};

// Short aliases keep each table row on one line.
constexpr auto No = QAction::NoRole;
constexpr auto AppMenu = QAction::ApplicationSpecificRole;

// 26 items: 10 in File, 8 in Edit, 6 in Options and 2 in Window; Help has none.
const ItemRow kItems[] = {
    {"FileMenu", "SearchPrefItem", "Rechercher une préférence...", "", No},
    {"FileMenu", "UntitledSeparator2", "-", "", No},
    {"FileMenu", "LoadNewProfileItem", "Charger un nouveau profil Firefox", "", No},
    {"FileMenu", "AboutItem", "À propos de Vantirel", "Ctrl+I", QAction::AboutRole},
    {"FileMenu", "Separator0", "-", "", AppMenu},
    {"FileMenu", "mnuDonate", "Faire un don...", "", AppMenu},
    {"FileMenu", "UntitledSeparator1", "-", "", AppMenu},
    {"FileMenu", "mnuCheckUpdate", "Rechercher les mises à jour...", "", AppMenu},
    {"FileMenu", "UntitledSeparator", "-", "", No},
    {"FileMenu", "FileQuit", "&Quit", "Ctrl+Q", QAction::QuitRole},
    {"EditMenu", "EditUndo", "Ann&uler", "Ctrl+Z", No},
    {"EditMenu", "EditSeparator1", "-", "", No},
    {"EditMenu", "EditCut", "Couper", "Ctrl+X", No},
    {"EditMenu", "EditCopy", "&Copier", "Ctrl+C", No},
    {"EditMenu", "EditPaste", "Coller", "Ctrl+V", No},
    {"EditMenu", "EditClear", "&Delete", "", No},
    {"EditMenu", "EditSeparator2", "-", "", No},
    {"EditMenu", "EditSelectAll", "Tout sélectionner", "Ctrl+A", No},
    {"OptionsMenu", "DebugItem", "Inclure les lignes de diagnostic", "", No},
    {"OptionsMenu", "UntitledSeparator0", "-", "", No},
    {"OptionsMenu", "InitIPrefsItem", "Réinitialiser les préférences...", "", No},
    {"OptionsMenu", "SafeModeItem", "Ouvrir Firefox en mode dépannage...", "", No},
    {"OptionsMenu", "UntitledSeparator3", "-", "", No},
    {"OptionsMenu", "OpenFirefoxItem", "Ouvrir Firefox...", "", No},
    {"WindowMenu", "CenterWindowItem", "Centrer", "", No},
    {"WindowMenu", "Separator2", "-", "", No},
};
}  // namespace

TEST_F(MenuBar, FiveMenusInOrderWithTheirTexts) {
    MainMenuBar* bar = MainMenuBar::Instance();
    QStringList names, texts;
    // Every top-level action must carry a submenu.
    for (QAction* menu : bar->actions()) {
        names << menu->objectName();
        texts << menu->text();
        EXPECT_NE(menu->menu(), nullptr);
    }
    EXPECT_EQ(names, QStringList({"FileMenu", "EditMenu", "OptionsMenu", "WindowMenu", "HelpMenu"}));
    EXPECT_EQ(texts, QStringList({"&Fichier", "&Édition", "&Options", "Fenêtre", "&Aide"}));
    EXPECT_TRUE(bar->Menu(QStringLiteral("HelpMenu"))->actions().isEmpty());
}

TEST_F(MenuBar, ItemsWithTheirNamesTextsShortcutsAndRoles) {
    MainMenuBar* bar = MainMenuBar::Instance();
    QSet<QString> seen;
    // seen starts with the 5 menu names, so an item named like a menu counts as a duplicate.
    for (QAction* menu : bar->actions()) seen.insert(menu->objectName());
    for (const char* menuName : {"FileMenu", "EditMenu", "OptionsMenu", "WindowMenu"}) {
        QStringList expected;
        for (const ItemRow& row : kItems)
            if (QLatin1String(row.menu) == QLatin1String(menuName)) expected << QString::fromUtf8(row.name);
        QStringList actual;
        for (QAction* a : bar->Menu(QString::fromUtf8(menuName))->actions()) actual << a->objectName();
        EXPECT_EQ(actual, expected) << menuName;
    }
    for (const ItemRow& row : kItems) {
        const QString name = QString::fromUtf8(row.name);
        SCOPED_TRACE(row.name);
        QAction* item = bar->Item(name);
        ASSERT_NE(item, nullptr);
        EXPECT_FALSE(seen.contains(name));
        seen.insert(name);
        EXPECT_EQ(item->text(), QString::fromUtf8(row.text));
        EXPECT_EQ(item->isSeparator(), QLatin1String(row.text) == QLatin1String("-"));
        // An empty shortcut string gives an empty QKeySequence, meaning no shortcut.
        EXPECT_EQ(item->shortcut(), QKeySequence(QString::fromUtf8(row.shortcut)));
        EXPECT_EQ(item->menuRole(), row.role);
        EXPECT_TRUE(item->isVisible());
        // The Edit commands have nothing to act on without a focused text field.
        const bool editCommand = QLatin1String(row.menu) == QLatin1String("EditMenu") && !item->isSeparator();
        EXPECT_EQ(item->isEnabled(), !editCommand);
        EXPECT_FALSE(item->isChecked());
        EXPECT_EQ(item->isCheckable(), name == QLatin1String("DebugItem"));
    }
    // 5 menu names plus 26 items make 31; a duplicated or extra name would change this count.
    EXPECT_EQ(seen.size(), 31);
    // An unknown name gives nullptr, not a failure.
    EXPECT_EQ(bar->Item(QStringLiteral("NoSuchItem")), nullptr);
    // The profiles submenu hangs under its item, empty until the main window fills it.
    QMenu* profiles = bar->Item(QStringLiteral("LoadNewProfileItem"))->menu();
    ASSERT_NE(profiles, nullptr);
    EXPECT_TRUE(profiles->actions().isEmpty());
}

TEST_F(MenuBar, OneSharedInstanceBuiltOnce) {
    MainMenuBar* bar = MainMenuBar::Instance();
    {
        // Creating and destroying two App objects leaves the same bar with its 5 menus and 10 File
        // items, so an App neither rebuilds it nor adds to it.
        App first;
        App second;
        EXPECT_EQ(first.MenuBar(), bar);
        EXPECT_EQ(second.MenuBar(), bar);
    }
    EXPECT_EQ(MainMenuBar::Instance(), bar);
    EXPECT_EQ(bar->actions().size(), 5);
    EXPECT_EQ(bar->Menu(QStringLiteral("FileMenu"))->actions().size(), 10);
    // The free functions DebugItem() and WindowMenu() return the same actions the lookup by name
    // finds.
    EXPECT_EQ(DebugItem(), bar->Item(QStringLiteral("DebugItem")));
    EXPECT_EQ(WindowMenu(), bar->Item(QStringLiteral("WindowMenu")));
}

TEST_F(MenuBar, QuitItemEndsTheEventLoopWithZero) {
    App app;
    QAction* quit = MainMenuBar::Instance()->Item(QStringLiteral("FileQuit"));
    // The zero-delay timer fires only once exec() is running, so quitting ends the real loop,
    // whose status is returned.
    const int status = shelltest::runEventLoop([&] {
        QTimer::singleShot(0, quit, &QAction::trigger);
        return QCoreApplication::exec();
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(sandbox.dialogs->shown.isEmpty());
    EXPECT_TRUE(sandbox.commands->lines.isEmpty());
}

namespace {
// Separators are left out: only the six commands.
const QStringList kEditCommands = {"EditUndo", "EditCut", "EditCopy", "EditPaste", "EditClear", "EditSelectAll"};

// Names are returned in kEditCommands order, so comparisons also check the order.
QStringList enabledEditCommands() {
    QStringList enabled;
    for (const QString& name : kEditCommands)
        if (MainMenuBar::Instance()->Item(name)->isEnabled()) enabled << name;
    return enabled;
}

void choose(const char* name) { MainMenuBar::Instance()->Item(QString::fromUtf8(name))->trigger(); }
}  // namespace

// The Edit commands act on the focused text field, here the list's cell editor, and are enabled
// only while there is something there for them to do.
TEST_F(MenuBar, EditCommandsFollowTheFocusedTextField) {
    QWidget window;
    auto* list = new ListBox1(&window);
    auto* button = new QPushButton(QStringLiteral("Appliquer"), &window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(list);
    layout->addWidget(button);
    list->SetColumnCount(1);
    list->AddRow({QStringLiteral("25")});
    list->SetCellTypeAt(0, 0, ListBox1::CellType::TextField);
    window.show();
    // The window is made active so focus changes take effect; the empty clipboard keeps Paste
    // disabled at first.
    QApplication::setActiveWindow(&window);
    QGuiApplication::clipboard()->clear();

    // A focused button is not a text field, so every command is disabled.
    button->setFocus();
    EXPECT_EQ(enabledEditCommands(), QStringList());

    list->setCurrentCell(0, 0);
    list->edit(list->currentIndex());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    // The editor opens on its whole text, selected, with nothing to undo.
    EXPECT_EQ(enabledEditCommands(), QStringList({"EditCut", "EditCopy", "EditClear", "EditSelectAll"}));

    // Typing replaces the selected "25" with "7". With no selection left, Cut, Copy and Delete
    // turn off. Undo turns on, and Paste stays off with the clipboard empty.
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
    QApplication::sendEvent(editor, &typed);
    EXPECT_EQ(editor->text(), QStringLiteral("7"));
    EXPECT_EQ(enabledEditCommands(), QStringList({"EditUndo", "EditSelectAll"}));

    // Undo restores "25". Select All and Cut then empty the field and put "25" on the clipboard.
    choose("EditUndo");
    EXPECT_EQ(editor->text(), QStringLiteral("25"));
    choose("EditSelectAll");
    choose("EditCut");
    EXPECT_EQ(editor->text(), QString());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("25"));
    // With the field empty, Select All has nothing to act on; the clipboard text turns Paste on.
    EXPECT_EQ(enabledEditCommands(), QStringList({"EditUndo", "EditPaste"}));
    choose("EditPaste");
    choose("EditPaste");
    EXPECT_EQ(editor->text(), QStringLiteral("2525"));
    choose("EditSelectAll");
    choose("EditClear");
    EXPECT_EQ(editor->text(), QString());
    // Undoing Delete brings "2525" back, and Copy leaves the field's text unchanged.
    choose("EditUndo");
    choose("EditSelectAll");
    choose("EditCopy");
    EXPECT_EQ(editor->text(), QStringLiteral("2525"));

    // The field loses the focus: nothing to act on any more, the clipboard's text included.
    button->setFocus();
    EXPECT_EQ(enabledEditCommands(), QStringList());
    // Clearing the clipboard leaves it empty for later tests.
    QGuiApplication::clipboard()->clear();
}
