/*
 * Checks how the main window is built, how long the shared instance lives, the profiles submenu,
 * and keyboard focus order. Every test uses the ShellTest fixture, which deletes leftover windows
 * and resets the app-wide menu bar before and after each test. Each test therefore starts with no
 * window and with all menu items visible and unchecked. Window1::Instance() builds and shows a new
 * window whenever none is open, and its opening work hides or fills LoadNewProfileItem. Existing()
 * only looks the window up. There is one menu bar for the whole run: it moves to each new window
 * and is left without a parent once the last window is deleted.
 */
#include <QCheckBox>
#include <QKeyEvent>
#include <QHeaderView>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QDir>
#include <QFileInfo>
#include <sqlite3.h>

#include "shell/App.h"
#include "shell/ShellFixture.h"

using shelltest::ShellTest;
using MainWindow = ShellTest;

namespace {
// The item is looked up by object name in the shared menu bar, so it is the same action whichever
// window is open.
QAction* loadNewProfileItem() { return MainMenuBar::Instance()->Item(QStringLiteral("LoadNewProfileItem")); }

// The widgets that take focus by tab, in the window's focus chain from the first control on.
QStringList tabOrder(QWidget* first, const QList<QWidget*>& among) {
    // Walks nextInFocusChain from first until the chain wraps back to it, keeping the names of
    // widgets that are in among, in order. The null check stops a chain that ends before wrapping.
    QStringList order;
    QWidget* w = first;
    do {
        if (among.contains(w)) order << w->objectName();
        w = w->nextInFocusChain();
    } while (w && w != first);
    return order;
}

// Presses a key where the keyboard focus is and returns the name of the control that has it next.
QString pressAtFocus(QWidget* window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    // Sent to the current focus widget, the way a real key press is routed. Tab handling moves the
    // focus before sendEvent returns, so the next line reads the new holder.
    QApplication::sendEvent(window->focusWidget(), &event);
    return window->focusWidget()->objectName();
}
}  // namespace

TEST_F(MainWindow, AttributesControlsAndEmptyEditingState) {
    auto* window = new Window1();
    window->show();
    QWidget* content = window->centralWidget();

    EXPECT_EQ(window->windowTitle(), QStringLiteral("Vantirel 🦊"));
    // The content is 830x640, and because the minimum size equals the maximum, the window cannot
    // be resized.
    EXPECT_EQ(content->size(), QSize(830, 640));
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowFullscreenButtonHint);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Centred to within the frame's few pixels, which the platform adds once the window shows.
    EXPECT_LE((window->frameGeometry().center() - screen.center()).manhattanLength(), 6);
    // The menu bar, debug item and profiles item are the shared objects, not copies made per
    // window.
    EXPECT_EQ(window->menuBar(), MainMenuBar::Instance());
    EXPECT_EQ(window->DebugItem(), DebugItem());
    EXPECT_EQ(window->LoadNewProfileItem(), loadNewProfileItem());
    EXPECT_EQ(window->toolBarArea(window->Toolbar11()), Qt::TopToolBarArea);
    EXPECT_EQ(window->Toolbar11()->objectName(), QStringLiteral("Toolbar11"));

    struct Control {
        QWidget* widget;
        const char* name;
        QRect geometry;
    } controls[] = {
        {window->Btn_Apply(), "Btn_Apply", QRect(690, 603, 120, 20)},
        {window->Separator1(), "Separator1", QRect(20, 571, 790, 20)},
        {window->ListBox1(), "ListBox1", QRect(20, 20, 790, 539)},
        {window->cb_ShowModifiedOnly(), "cb_ShowModifiedOnly", QRect(20, 592, 332, 20)},
    };
    // Each control sits directly on the central widget at fixed coordinates. For example, the list
    // at x 20 with width 790 ends at 810, which leaves 20 pixels on each side of the 830 width.
    for (const Control& c : controls) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.widget->objectName(), QString::fromUtf8(c.name));
        EXPECT_EQ(c.widget->parentWidget(), content);
        EXPECT_EQ(c.widget->geometry(), c.geometry);
        EXPECT_TRUE(c.widget->isEnabled());
        EXPECT_TRUE(c.widget->isVisible());
        EXPECT_TRUE(c.widget->toolTip().isEmpty());
    }
    EXPECT_EQ(window->Btn_Apply()->text(), QStringLiteral("Appliquer"));
    EXPECT_TRUE(window->Btn_Apply()->isDefault());
    EXPECT_EQ(window->Separator1()->frameShape(), QFrame::HLine);
    EXPECT_EQ(window->cb_ShowModifiedOnly()->text(), QStringLiteral("Afficher uniquement les préférences modifiées"));
    EXPECT_FALSE(window->cb_ShowModifiedOnly()->isChecked());
    // Only the three controls listed are kept, and every other widget in the chain is skipped.
    EXPECT_EQ(tabOrder(window->Btn_Apply(), {window->Btn_Apply(), window->ListBox1(), window->cb_ShowModifiedOnly()}),
              QStringList({"Btn_Apply", "ListBox1", "cb_ShowModifiedOnly"}));

    ListBox1* list = window->ListBox1();
    EXPECT_EQ(list->columnCount(), 3);
    EXPECT_EQ(list->RowCount(), 0);
    // The widths are given as one string, and the shares add up to 70 + 15 + 15 = 100 percent.
    EXPECT_EQ(list->ColumnWidths(), QStringLiteral("70%, 15%, 15%"));
    EXPECT_EQ(QStringList({list->HeaderAt(0), list->HeaderAt(1), list->HeaderAt(2)}),
              QStringList({"Intitulé", "Valeur par défaut", "Valeur actuelle"}));
    EXPECT_TRUE(list->ColumnsResizable());
    EXPECT_FALSE(list->showGrid());
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(list->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);

    // Absent maps are not empty ones.
    EXPECT_FALSE(window->prefsDict.has_value());
    EXPECT_FALSE(window->functionSections.has_value());
    EXPECT_FALSE(window->initialStates.has_value());
    EXPECT_TRUE(window->modifiedPrefs.isEmpty());
    EXPECT_TRUE(window->FirefoxVersion.isEmpty());
    EXPECT_TRUE(window->CurrentSection.isEmpty());
    delete window;
}

TEST_F(MainWindow, SharedInstanceIsTheSameWindowDuringItsOwnOpeningWork) {
    App app;
    // Made visible first, so that the opening work hiding it fires a changed signal.
    loadNewProfileItem()->setVisible(true);
    QList<Window1*> seenDuringOpening;
    // Hiding the profiles item is a step of the opening work: look the shared instance up there.
    QObject::connect(loadNewProfileItem(), &QAction::changed, &app,
                     [&] { seenDuringOpening.append(Window1::Instance()); });
    // The changed handler calls Instance() while this first call is still running. It must get
    // back the window being built and not build a second one, so exactly one window is recorded.
    Window1* window = Window1::Instance();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(seenDuringOpening, QList<Window1*>({window}));
    EXPECT_FALSE(loadNewProfileItem()->isVisible());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(Window1::Instance(), window);
    EXPECT_EQ(Window1::Existing(), window);
    EXPECT_EQ(shelltest::mainWindows(), QList<Window1*>({window}));
}

TEST_F(MainWindow, ClosingAsksNothingAndTheNextUseOpensANewWindowWithTheSameMenuBar) {
    App app;
    MainMenuBar* bar = MainMenuBar::Instance();
    QPointer<Window1> first = Window1::Instance();
    // Adds a pending change: closing must still ask nothing.
    first->modifiedPrefs << QStringLiteral("user_pref('a.b', true); // Section: Zen");
    const QStringList shownBefore = sandbox.dialogs->shown;

    EXPECT_TRUE(first->close());
    // No new dialog appeared.
    EXPECT_EQ(sandbox.dialogs->shown, shownBefore);
    // Closed but not yet deleted: already no longer the shared instance.
    ASSERT_FALSE(first.isNull());
    // Existing() is already null after close(), before the deferred deletion runs.
    EXPECT_EQ(Window1::Existing(), nullptr);

    // Made visible again so that the next opening work can be seen hiding it.
    loadNewProfileItem()->setVisible(true);
    Window1* second = Window1::Instance();
    EXPECT_NE(second, first.data());
    EXPECT_TRUE(second->modifiedPrefs.isEmpty());
    EXPECT_FALSE(loadNewProfileItem()->isVisible());  // its opening work ran again
    // Runs the closed window's deferred delete, after which the QPointer reads null.
    shelltest::deletePendingWidgets();
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(Window1::Instance(), second);

    // The one menu bar moved to the new window, whole.
    EXPECT_EQ(MainMenuBar::Instance(), bar);
    EXPECT_EQ(second->menuBar(), bar);
    // All five top-level menus moved with the bar.
    EXPECT_EQ(bar->actions().size(), 5);
    EXPECT_NE(bar->Item(QStringLiteral("FileQuit")), nullptr);

    // And outlives the last window.
    delete second;
    // Deleting the last window leaves the bar alive with no parent.
    EXPECT_EQ(bar->parent(), nullptr);
    EXPECT_EQ(MainMenuBar::Instance(), bar);
    // OptionsMenu still holds its six items.
    EXPECT_EQ(bar->Menu(QStringLiteral("OptionsMenu"))->actions().size(), 6);
}

TEST_F(MainWindow, ProfilesItemIsShownAndFilledForTwoProfiles) {
    App app;
    sandbox.installFirefoxApp();
    // profiles.ini lists one profile, whose StoreID names the store file built below.
    fakes::Sandbox::writeFile(sandbox.firefoxData() + QStringLiteral("/profiles.ini"),
                              "[Profile0]\nName=a\nStoreID=store1\nPath=Profiles/a.default\n");
    // Two profiles listed by one profile-groups store.
    const QString store = sandbox.firefoxData() + QStringLiteral("/Profile Groups/store1.sqlite");
    // sqlite3_open creates the file but not its folder, so the folder is made first.
    QDir().mkpath(QFileInfo(store).absolutePath());
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(store.toUtf8().constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TABLE Profiles (id INTEGER PRIMARY KEY, path TEXT, name TEXT);"
                               "INSERT INTO Profiles (path, name) VALUES ('Profiles/a.default', 'Perso'),"
                               " ('Profiles/b.work', 'Travail');",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        // Closed before the window opens, so that the store is complete on disk.
        sqlite3_close(db);
    }
    // Hidden first, so that its being shown afterwards can only come from the window's opening
    // work.
    loadNewProfileItem()->setVisible(false);
    Window1::Instance();
    EXPECT_TRUE(loadNewProfileItem()->isVisible());
    QStringList texts;
    for (QAction* a : loadNewProfileItem()->menu()->actions()) texts << a->text();
    // The submenu items carry the store's profile names, in row order.
    EXPECT_EQ(texts, QStringList({"Perso", "Travail"}));
}

// The list is one stop of the focus, however many rows and cells it holds.
TEST_F(MainWindow, TabAndShiftTabStopOnceAtTheList) {
    auto* window = new Window1();
    window->show();
    ListBox1* list = window->ListBox1();
    // Three rows, yet the list must still be a single focus stop.
    for (int r = 0; r < 3; ++r) list->AddRow({QStringLiteral("ligne"), QStringLiteral("1"), QStringLiteral("2")});
    list->setFocus(Qt::TabFocusReason);

    QStringList forward;
    for (int press = 0; press < 3; ++press) forward << pressAtFocus(window, Qt::Key_Tab);
    // From the list, Tab visits the checkbox, then the apply button, then wraps back to the list.
    EXPECT_EQ(forward, QStringList({"cb_ShowModifiedOnly", "Btn_Apply", "ListBox1"}));
    QStringList backward;
    for (int press = 0; press < 3; ++press) backward << pressAtFocus(window, Qt::Key_Backtab, Qt::ShiftModifier);
    // Shift-Tab walks the same three stops in reverse.
    EXPECT_EQ(backward, QStringList({"Btn_Apply", "cb_ShowModifiedOnly", "ListBox1"}));
    delete window;
}
