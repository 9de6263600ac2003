/*
 * Start-up tests for App, run against a sandboxed file tree plus the fake dialogs, desktop and
 * command runner that the ShellTest fixture supplies. Each test builds an App, drives
 * Event_Opening, StartUp or Run, then checks what the fakes recorded: boxes shown, quit codes
 * asked for, command lines run and waited on, and which menu items are visible. Dialog onShow
 * hooks take a snapshot of state when a box appears, which is how the tests prove order, such as a
 * quit request coming only after its message or the window appearing only after the opening work.
 * The OpeningReads fixture runs one start-up twice, with commands answered at start and only when
 * waited for, and requires the same outcome.
 */
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPushButton>
#include <algorithm>

#include "platform/gui/HostGuiServices.h"
#include "profiles/ProfileReader.h"
#include "shell/App.h"
#include "shell/ShellFixture.h"

using shelltest::ShellTest;

namespace {
// Exact texts the boxes must show; whole strings are compared, so any change of wording in App
// must be made here too.
const QString kFirefoxMissing = QStringLiteral("Firefox n'est pas installé sur ce Mac. L'application va se fermer.");
const QString kNoProfile = QStringLiteral("Erreur : Impossible de trouver le profil Firefox actif.");
}  // namespace

using StartUp = ShellTest;

// App registers itself as the one instance for its lifetime and clears it when destroyed, which
// the check after the inner scope relies on.
TEST_F(StartUp, AppHoldsTheVersionDataAndTheSharedMenuBar) {
    {
        App app;
        EXPECT_EQ(App::Instance(), &app);
        EXPECT_EQ(app.MajorVersion, 1);
        EXPECT_EQ(app.MinorVersion, 1);
        EXPECT_EQ(app.BugVersion, 0);
        EXPECT_EQ(app.NonReleaseVersion, 0);
        EXPECT_EQ(app.StageCode, 0);
        EXPECT_EQ(app.ShortVersion, QStringLiteral("1.1"));
        EXPECT_EQ(app.PackageInfo, QStringLiteral("Duradavud Azirora"));
        EXPECT_EQ(app.LongVersion, QStringLiteral("© 2024-2026 Duradavud Azirora. Tous droits réservés."));
        EXPECT_TRUE(app.FirefoxProfileFolder.isNull());
        EXPECT_EQ(app.MenuBar(), MainMenuBar::Instance());

        // Both lists are sorted so the comparison ignores binding order; each bound name must also
        // resolve to a real item in the shared menu bar.
        QStringList bound = app.BoundItemNames();
        bound.sort();
        QStringList expected = {"mnuCheckUpdate", "AboutItem",          "DebugItem",    "SearchPrefItem",
                                "mnuDonate",      "InitIPrefsItem",     "CenterWindowItem",
                                "LoadNewProfileItem", "SafeModeItem",   "OpenFirefoxItem"};
        expected.sort();
        EXPECT_EQ(bound, expected);
        for (const QString& name : expected) EXPECT_NE(MainMenuBar::Instance()->Item(name), nullptr) << name.toStdString();
        // FileQuit is not among the bound names, so App reports it as not handled.
        EXPECT_FALSE(app.RunMenuCommand(QStringLiteral("FileQuit")));
    }
    EXPECT_EQ(App::Instance(), nullptr);
}

TEST_F(StartUp, ChoosingDebugItemRunsItsCommandOnce) {
    // The toolkit's own flip of the check mark must not add to what the command does.
    App app;
    QAction* item = DebugItem();
    // Both starting states are tried: the direct call's result is recorded, the mark is reset, and
    // then a triggered action, where the toolkit flips the check first, must end in the same
    // state.
    for (bool before : {false, true}) {
        item->setChecked(before);
        app.DebugItem_Action();
        const bool byCommand = item->isChecked();
        item->setChecked(before);
        item->trigger();
        EXPECT_EQ(item->isChecked(), byCommand) << "starting " << before;
    }
}

TEST_F(StartUp, FirefoxMissingGivesItsMessageAQuitRequestAndNothingMore) {
    // An installs file is present but no bundle under Applications, so only the missing-browser
    // path runs.
    fakes::Sandbox::writeFile(installsIni(), "[308046B0AF4A39CB]\nDefault=Profiles/x.default\nLocked=1\n");
    App app;
    QList<qsizetype> quitsAtEachBox;
    // Records how many quit requests existed as each box showed; a result of {0} proves the
    // message comes before the quit.
    sandbox.dialogs->onShow = [&] { quitsAtEachBox.append(sandbox.desktop->quitCodes.size()); };
    app.Event_Opening();
    EXPECT_EQ(sandbox.dialogs->boxes, QStringList({kFirefoxMissing}));
    EXPECT_EQ(quitsAtEachBox, QList<qsizetype>({0}));
    EXPECT_EQ(sandbox.desktop->quitCodes, QList<int>({0}));
    // No command runs and no profile folder is taken once the browser is missing.
    EXPECT_TRUE(sandbox.commands->lines.isEmpty());
    EXPECT_TRUE(app.FirefoxProfileFolder.isNull());
}

// Installation is judged by whether the bundle path resolves to something: folders, plain files
// and links to existing targets count, while nothing at all or a dangling link does not.
TEST_F(StartUp, AnythingAtTheFirefoxPathCountsAsInstalled) {
    struct Case {
        const char* what;
        std::function<void(const QString& path, const QString& elsewhere)> make;
        bool installed;
    } cases[] = {
        {"nothing", [](const QString&, const QString&) {}, false},
        {"a bundle folder", [](const QString& p, const QString&) { QDir().mkpath(p); }, true},
        {"a link to a bundle elsewhere",
         [](const QString& p, const QString& e) {
             QDir().mkpath(e);
             QFile::link(e, p);
         },
         true},
        {"a plain file", [](const QString& p, const QString&) { fakes::Sandbox::writeFile(p, "x"); }, true},
        {"a link to nothing", [](const QString& p, const QString& e) { QFile::link(e + "-gone", p); }, false},
    };
    // The counter gives each case a link target of its own name.
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets its own sandbox, so paths made by one case are not seen by the next.
        fakes::Sandbox box;
        QDir().mkpath(box.root() + QStringLiteral("/Applications"));
        c.make(box.root() + QStringLiteral("/Applications/Firefox.app"),
               box.home() + QStringLiteral("/Elsewhere/Firefox") + QString::number(++n) + QStringLiteral(".app"));
        App app;
        app.Event_Opening();
        EXPECT_EQ(box.dialogs->boxes.contains(kFirefoxMissing), !c.installed) << c.what;
        EXPECT_EQ(box.desktop->quitCodes, c.installed ? QList<int>() : QList<int>({0})) << c.what;
    }
}

// The cases straddle 15.0: below it the app keeps its own centre item and separator, from it on
// the Window menu is handed to the system through the desktop fake.
TEST_F(StartUp, WindowMenuBecomesTheSystemsFromMacOS15On) {
    struct Case {
        int major, minor;
        bool systemMenu;
    } cases[] = {{10, 15, false}, {14, 7, false}, {15, 0, true}, {26, 0, true}};
    sandbox.installFirefoxApp();
    for (const Case& c : cases) {
        // The shell and the recorded menus are reset each round so one App's menu changes do not
        // carry into the next.
        shelltest::resetShell();
        sandbox.desktop->windowsMenus.clear();
        sandbox.desktop->version = {c.major, c.minor, 0};
        App app;
        app.Event_Opening();
        const QString label = QStringLiteral("macOS %1.%2").arg(c.major).arg(c.minor);
        EXPECT_EQ(sandbox.desktop->windowsMenus,
                  c.systemMenu ? QList<QMenu*>({MainMenuBar::Instance()->Menu(QStringLiteral("WindowMenu"))})
                               : QList<QMenu*>())
            << label.toStdString();
        EXPECT_EQ(CenterWindowItem()->isVisible(), !c.systemMenu) << label.toStdString();
        EXPECT_EQ(Separator2()->isVisible(), !c.systemMenu) << label.toStdString();
        // The Window menu itself stays visible in every case.
        EXPECT_TRUE(WindowMenu()->isVisible());
    }
}

// Each case leaves the profile unfindable in a different way; all must clear a preset folder, show
// the single profile error and not quit.
TEST_F(StartUp, WithoutAProfileTheFolderIsClearedAndTheAppGoesOn) {
    struct Case {
        const char* what;
        std::function<void(const QString& installs)> make;
    } cases[] = {
        {"installs.ini missing", [](const QString&) {}},
        {"no Default= line",
         [](const QString& p) { fakes::Sandbox::writeFile(p, "[ABC]\nLocked=1\nPath=Profiles/x.default\n"); }},
        // The profile reader takes an installs.ini it cannot read for a missing one.
        {"installs.ini unreadable", [](const QString& p) { QDir().mkpath(p); }},
        {"a name that leaves Profiles", [](const QString& p) { fakes::Sandbox::writeFile(p, "[ABC]\nDefault=Profiles/..\n"); }},
    };
    for (const Case& c : cases) {
        fakes::Sandbox box;
        box.installFirefoxApp();
        c.make(box.firefoxData() + QStringLiteral("/installs.ini"));
        App app;
        // Preset to a real folder so the test can see Event_Opening clear it.
        app.FirefoxProfileFolder = platform::FolderItem(box.home());
        QList<bool> folderClearedAtBox;
        // The folder must already be null when the error shows, not cleared afterwards.
        box.dialogs->onShow = [&] { folderClearedAtBox.append(app.FirefoxProfileFolder.isNull()); };
        app.Event_Opening();
        EXPECT_TRUE(app.FirefoxProfileFolder.isNull()) << c.what;
        EXPECT_EQ(box.dialogs->boxes, QStringList({kNoProfile})) << c.what;
        EXPECT_EQ(folderClearedAtBox, QList<bool>({true})) << c.what;
        EXPECT_TRUE(box.desktop->quitCodes.isEmpty()) << c.what;

        // StartUp still builds the main window after the error; the shell is reset so the next
        // case starts without it.
        app.StartUp();
        EXPECT_NE(Window1::Existing(), nullptr) << c.what;
        shelltest::resetShell();
    }
}

// The Default entry is joined under the data folder as it stands: the folder is not created and no
// box is shown even though it is absent.
TEST_F(StartUp, ProfileFolderIsTakenWithoutCheckingThatItExists) {
    sandbox.installFirefoxApp();
    fakes::Sandbox::writeFile(installsIni(), "[308046B0AF4A39CB]\nDefault=Profiles/test.default\nLocked=1\n");
    App app;
    app.Event_Opening();
    EXPECT_EQ(app.FirefoxProfileFolder.nativePath(), sandbox.firefoxData() + QStringLiteral("/Profiles/test.default"));
    EXPECT_FALSE(app.FirefoxProfileFolder.exists());
    EXPECT_TRUE(sandbox.dialogs->boxes.isEmpty());
}

// With 15.1 and no installs file, StartUp must hand over the Window menu and show the profile
// error before it creates the window.
TEST_F(StartUp, OpeningWorkEndsBeforeTheMainWindowIsCreated) {
    sandbox.installFirefoxApp();
    sandbox.desktop->version = {15, 1, 0};
    App app;
    QList<bool> windowAtBox;
    QList<qsizetype> windowsMenusAtBox;
    sandbox.dialogs->onShow = [&] {
        windowAtBox.append(Window1::Existing() != nullptr);
        windowsMenusAtBox.append(sandbox.desktop->windowsMenus.size());
    };
    // Made visible first so the test can see the window's own opening hide it.
    MainMenuBar::Instance()->Item(QStringLiteral("LoadNewProfileItem"))->setVisible(true);
    app.StartUp();

    // The Window menu, then the profile message, both before the window.
    ASSERT_GE(sandbox.dialogs->boxes.size(), 1);
    EXPECT_EQ(sandbox.dialogs->boxes.first(), kNoProfile);
    EXPECT_EQ(windowAtBox.first(), false);
    EXPECT_EQ(windowsMenusAtBox.first(), 1);
    // Late start-up then created the window, which ran its own opening work.
    ASSERT_EQ(shelltest::mainWindows().size(), 1);
    EXPECT_EQ(Window1::Existing(), shelltest::mainWindows().first());
    EXPECT_TRUE(Window1::Existing()->isVisible());
    EXPECT_FALSE(MainMenuBar::Instance()->Item(QStringLiteral("LoadNewProfileItem"))->isVisible());
}

namespace {
// Every file and folder under a folder, with its size and time of change.
QStringList filesUnder(const QString& folder) {
    QStringList out;
    // Hidden and system entries are listed too, and each line carries size and change time in
    // milliseconds, so a write that keeps the size still changes the list.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        out.append(info.filePath() + QLatin1Char(' ') + QString::number(info.size()) + QLatin1Char(' ') +
                   QString::number(info.lastModified().toMSecsSinceEpoch()));
    }
    // Sorted so the order the file system walks in does not matter.
    out.sort();
    return out;
}
}  // namespace

// The host desktop replaces the fake so the quit goes through the real event loop; Run must then
// return 0 with nothing written after the message.
TEST_F(StartUp, WithoutFirefoxRunEndsWithZeroAndWritesNothingAfterTheMessage) {
    // A profile that start-up would otherwise list, and give a user.js.
    const QByteArray prefs = "user_pref(\"signon.rememberSignons\", false);\n";
    const QString profile = sandbox.makeProfile(QStringLiteral("x.default"), &prefs);
    fakes::Sandbox::writeFile(installsIni(), "[308046B0AF4A39CB]\nDefault=Profiles/x.default\nLocked=1\n");
    // The real quit request, with the box spinning the event loop as a modal box does.
    platform::guiServices().desktop = std::make_unique<platform::HostDesktop>();
    // The fake no longer backs the services, so no quit codes are read from it here.
    sandbox.desktop = nullptr;
    QStringList filesAtTheMessage;
    sandbox.dialogs->onShow = [&] {
        // The snapshot is taken before the spin, so a write made while the box is up or after it
        // shows up as a difference.
        filesAtTheMessage = filesUnder(sandbox.home()) + filesUnder(sandbox.root());
        shelltest::spinLikeAModalBox();
    };
    App app;
    const int status = shelltest::runEventLoop([&] { return app.Run(); });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(sandbox.dialogs->boxes, QStringList({kFirefoxMissing}));
    // Guards against a hook that never ran, which would make the later equality hold trivially.
    EXPECT_FALSE(filesAtTheMessage.isEmpty());
    EXPECT_EQ(filesUnder(sandbox.home()) + filesUnder(sandbox.root()), filesAtTheMessage);
    EXPECT_FALSE(QFile::exists(profile + QStringLiteral("/user.js")));
    EXPECT_EQ(Window1::Existing(), nullptr);
    EXPECT_TRUE(sandbox.commands->lines.isEmpty());
}

// Qt's own captions are French from the start; the application's own texts keep their wording.
TEST_F(StartUp, ToolkitTextsAreFrenchAndTheAppsOwnKeepTheirWording) {
    App app;
    QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Annuler"));
    EXPECT_EQ(MainMenuBar::Instance()->Item(QStringLiteral("FileQuit"))->text(), QStringLiteral("&Quit"));
    EXPECT_EQ(MainMenuBar::Instance()->Item(QStringLiteral("EditClear"))->text(), QStringLiteral("&Delete"));
}

namespace {
// Exact command lines the fake runner is matched against.
const QString kDebugRead =
    QStringLiteral("defaults read fr.torvik.Vantirel DebugLinesEnabled 2>/dev/null || echo 'false'");
const QString kUserJsCreated = QStringLiteral("Le fichier 'user.js' a été créé dans votre dossier de profil Firefox.");
}  // namespace

// The opening's two reads, answered by the fakes when they start or only when their result is
// asked for, as commands still running in the background are.
class OpeningReads : public ShellTest {
protected:
    // Each test starts with the bundle installed, a profile with one pref, an installs file naming
    // it, and answers where the debug read gives 1 and the version read gives 128.0.
    void SetUp() override {
        ShellTest::SetUp();
        sandbox.installFirefoxApp();
        const QByteArray prefs = "user_pref(\"signon.rememberSignons\", false);\n";
        profile = sandbox.makeProfile(QStringLiteral("x.default"), &prefs);
        fakes::Sandbox::writeFile(installsIni(), "[308046B0AF4A39CB]\nDefault=Profiles/x.default\nLocked=1\n");
        versionRead = Window1::FirefoxVersionCommandLine();
        answer(0, QStringLiteral("128.0\n"));
    }
    // Every line other than the debug read gets the given version answer, so any unexpected
    // command would receive it too.
    void answer(int versionExit, const QString& versionOutput) {
        sandbox.commands->answer = [=](const QString& line) {
            if (line == kDebugRead) return platform::CommandResult{0, QStringLiteral("1\n")};
            return platform::CommandResult{versionExit, versionOutput};
        };
    }
    // What start-up leaves, for one way of answering.
    struct Outcome {
        QStringList lines;
        QStringList shown;
        QString version;
        bool debugMark = false;
        int rows = 0;
    };
    // Shell and fake records are reset so two calls in one test compare only their own runs; with
    // background true the fake answers only when the result is waited for.
    Outcome startUp(bool background) {
        shelltest::resetShell();
        sandbox.commands->background = background;
        sandbox.commands->lines.clear();
        sandbox.commands->waited.clear();
        sandbox.dialogs->shown.clear();
        App app;
        app.StartUp();
        // Version and row count stay empty when no main window was created.
        Outcome o{sandbox.commands->lines, sandbox.dialogs->shown, QString(), DebugItem()->isChecked(), 0};
        if (Window1* w = Window1::Existing()) {
            o.version = w->FirefoxVersion;
            o.rows = w->ListBox1()->RowCount();
        }
        return o;
    }
    static void expectSame(const Outcome& a, const Outcome& b, const char* what) {
        EXPECT_EQ(a.lines, b.lines) << what;
        EXPECT_EQ(a.shown, b.shown) << what;
        EXPECT_EQ(a.version, b.version) << what;
        EXPECT_EQ(a.debugMark, b.debugMark) << what;
        EXPECT_EQ(a.rows, b.rows) << what;
    }

    QString profile;
    QString versionRead;
};

TEST_F(OpeningReads, RunWhileTheWindowIsBuiltWithTheSameLinesAndResults) {
    // An empty user.js already exists, so the reload reads the version without first creating the
    // file.
    fakes::Sandbox::writeFile(profile + QStringLiteral("/user.js"), "");
    const Outcome waiting = startUp(false);
    EXPECT_EQ(waiting.lines, QStringList({kDebugRead, versionRead}));
    EXPECT_TRUE(waiting.shown.isEmpty());
    EXPECT_EQ(waiting.version, QStringLiteral("128.0"));
    EXPECT_TRUE(waiting.debugMark);
    EXPECT_GT(waiting.rows, 0);

    QList<bool> windowAtStart;
    QStringList windowStateAtWait;
    // The hooks record whether the window existed at each start and how far it was built at each
    // wait.
    sandbox.commands->onStart = [&](const QString&) { windowAtStart.append(Window1::Existing() != nullptr); };
    sandbox.commands->onWait = [&](const QString& line) {
        const Window1* w = Window1::Existing();
        windowStateAtWait.append(line == kDebugRead && w && w->ListBox1()->RowCount() > 0 ? QStringLiteral("listed")
                                 : w                                                  ? QStringLiteral("built")
                                                                                      : QStringLiteral("none"));
    };
    const Outcome overlapped = startUp(true);
    expectSame(overlapped, waiting, "background");
    // Both started before the window was built; the version is waited for by the reload that
    // needs it, the setting only once the page is listed.
    EXPECT_EQ(windowAtStart, QList<bool>({false, false}));
    EXPECT_EQ(sandbox.commands->waited, QStringList({versionRead, kDebugRead}));
    EXPECT_EQ(windowStateAtWait, QStringList({QStringLiteral("built"), QStringLiteral("listed")}));
}

// Exit codes 1 and 127 give the same message ending in the code, in both answering modes.
TEST_F(OpeningReads, FailingVersionReadGivesTheSameMessage) {
    fakes::Sandbox::writeFile(profile + QStringLiteral("/user.js"), "");
    for (int code : {1, 127}) {
        answer(code, QString());
        const Outcome waiting = startUp(false);
        EXPECT_EQ(waiting.shown, QStringList({QStringLiteral("Erreur de lecture du fichier Info.plist de Firefox.\n"
                                                             "Vérifiez que Firefox est bien installé dans le dossier "
                                                             "/Applications.\nCode d'erreur : ") +
                                              QString::number(code)}));
        expectSame(startUp(true), waiting, "background");
    }
}

TEST_F(OpeningReads, WithoutUserJsTheVersionIsReadOnlyAfterItsCreation) {
    // The reload may stop or ask before reading the version: the read is not started early.
    QStringList linesAtBox;
    sandbox.dialogs->onShow = [&] { linesAtBox = sandbox.commands->lines; };
    sandbox.commands->background = true;
    sandbox.commands->lines.clear();
    App app;
    app.StartUp();
    EXPECT_EQ(sandbox.dialogs->shown, QStringList({kUserJsCreated}));
    // When the box showed only the debug read had started; the version read follows once the file
    // exists.
    EXPECT_EQ(linesAtBox, QStringList({kDebugRead}));
    EXPECT_EQ(sandbox.commands->lines, QStringList({kDebugRead, versionRead}));
    ASSERT_NE(Window1::Existing(), nullptr);
    EXPECT_EQ(Window1::Existing()->FirefoxVersion, QStringLiteral("128.0"));
}

// With no installs file no profile is found, so only the debug read starts and is waited for.
TEST_F(OpeningReads, WithoutAProfileTheVersionIsNeverRead) {
    QFile::remove(installsIni());
    sandbox.commands->background = true;
    sandbox.commands->lines.clear();
    App app;
    app.StartUp();
    EXPECT_EQ(sandbox.commands->lines, QStringList({kDebugRead}));
    EXPECT_EQ(sandbox.commands->waited, QStringList({kDebugRead}));
}
