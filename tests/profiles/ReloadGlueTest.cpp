/*
 * Drives the main window's profile reload through WindowTest, whose sandbox fakes dialogs, shell
 * commands and the desktop. Most tests seed an editing state, call ReloadFirefoxProfile, and then
 * check either that the state was rebuilt (expectFreshState) or left alone
 * (expectSeededStateUntouched). The scenarios cover an existing or missing user.js, an unset
 * profile folder, the full-disk-access prompt with both answers, and a failing version read.
 * Further tests check the page the reload ends on, the shell quoting of the version command, and
 * the profile path getter.
 */
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "platform/Paths.h"
#include "profiles/UserJsFormat.h"
#include "support/WindowFixture.h"

namespace {
// Turns UTF-8 literals into QString so the accented messages compare exactly.
QString S(const char* utf8) { return QString::fromUtf8(utf8); }
const QString kFdaUrl = S("x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles");
const QString kUnknownError = S("Erreur inconnue : impossible de créer le fichier 'user.js' dans le dossier de profil Firefox.");
}  // namespace

class ReloadTest : public WindowTest {
protected:
    // Builds the exact line the window should run: defaults read on Firefox's Info under the
    // sandbox root, with that path passed through platform::shellQuote.
    QString versionCommand() const {
        return S("defaults read ") + platform::shellQuote(sandbox.root() + S("/Applications/Firefox.app/Contents/Info")) +
               S(" CFBundleShortVersionString");
    }
    // Every later command gets this same exit code and output, whatever its text, so a test
    // scripts only the version read.
    void answerVersion(int exitCode, const QString& output) {
        sandbox.commands->answer = [exitCode, output](const QString&) { return platform::CommandResult{exitCode, output}; };
    }
    // A state left by an earlier profile, to see what a reload keeps or replaces.
    void seedEditingState() {
        // These three values are what expectSeededStateUntouched looks for after a reload that
        // stops early.
        w.modifiedPrefs = {S("user_pref('a.b', 2); // Section: Zen")};
        w.FirefoxVersion = S("115.0");
        w.ListBox1()->AddRow({S("ancienne ligne"), S("1"), S("2")});
    }
    // Holds when the reload stopped before loading: the seeded values stay, and prefsDict,
    // initialStates and functionSections are never filled.
    void expectSeededStateUntouched() {
        EXPECT_EQ(w.modifiedPrefs, QStringList({S("user_pref('a.b', 2); // Section: Zen")}));
        EXPECT_EQ(w.FirefoxVersion, S("115.0"));
        EXPECT_FALSE(w.prefsDict.has_value());
        EXPECT_FALSE(w.initialStates.has_value());
        EXPECT_FALSE(w.functionSections.has_value());
        ASSERT_EQ(w.ListBox1()->RowCount(), 1);
        EXPECT_EQ(w.ListBox1()->CellTextAt(0, 0), S("ancienne ligne"));
    }
    // Holds after a full reload. functionSections maps six loader names to UserJs::SectionNames()
    // by position. modifiedPrefs is cleared and initialStates is set. prefsDict equals a fresh
    // LoadPrefsIntoDictionary() result, and the seeded row is gone from ListBox1.
    void expectFreshState() {
        ASSERT_TRUE(w.functionSections.has_value());
        const QStringList loaders = {S("LoadSecurityOptions"), S("LoadPrivacyOptions"), S("LoadZenOptions"),
                                     S("LoadNetworkOptions"), S("LoadParamSystemOptions"), S("LoadPerformanceOptions")};
        EXPECT_EQ(w.functionSections->size(), loaders.size());
        // Position i in loaders must match position i in SectionNames, so reordering either list
        // breaks this check.
        for (qsizetype i = 0; i < loaders.size(); ++i)
            EXPECT_EQ(w.functionSections->value(loaders[i]), UserJs::SectionNames()[i]) << loaders[i].toStdString();
        EXPECT_TRUE(w.modifiedPrefs.isEmpty());
        EXPECT_TRUE(w.initialStates.has_value());
        ASSERT_TRUE(w.prefsDict.has_value());
        const TextMap loaded = w.LoadPrefsIntoDictionary();
        EXPECT_TRUE(*w.prefsDict == loaded);
        for (int row = 0; row < w.ListBox1()->RowCount(); ++row)
            EXPECT_NE(w.ListBox1()->CellTextAt(row, 0), S("ancienne ligne"));
    }
};

// A hand-written user.js must be kept byte for byte with no dialog shown. The version output "
// 128.0.3\n" must be trimmed to "128.0.3".
TEST_F(ReloadTest, ExistingUserJsIsLeftAndTheStateIsRebuilt) {
    const QString folder = useProfile(S("abc.default-release"));
    const QByteArray handWritten = "// mine\nuser_pref(\"x\", 1);";
    fakes::Sandbox::writeFile(folder + S("/user.js"), handWritten);
    seedEditingState();
    answerVersion(0, S("  128.0.3\n"));

    w.ReloadFirefoxProfile();
    EXPECT_EQ(fakes::Sandbox::readFile(folder + S("/user.js")), handWritten);
    EXPECT_TRUE(sandbox.dialogs->shown.isEmpty());
    // The version read is the only command a successful reload runs.
    EXPECT_EQ(sandbox.commands->lines, QStringList({versionCommand()}));
    EXPECT_EQ(w.FirefoxVersion, S("128.0.3"));
    expectFreshState();
}

// Without user.js, the reload writes UserJs::Header() plus one newline and reports the creation in
// a single dialog.
TEST_F(ReloadTest, MissingUserJsIsCreatedWithTheHeader) {
    const QString folder = useProfile(S("abc.default-release"));
    w.ReloadFirefoxProfile();
    EXPECT_EQ(fakes::Sandbox::readFile(folder + S("/user.js")), (UserJs::Header() + S("\n")).toUtf8());
    EXPECT_EQ(sandbox.dialogs->shown,
              QStringList({S("Le fichier 'user.js' a été créé dans votre dossier de profil Firefox.")}));
    expectFreshState();
}

// With no profile folder set, one error dialog appears and no command runs, so the seeded state
// survives.
TEST_F(ReloadTest, NoProfileFolderStopsBeforeAnything) {
    seedEditingState();
    w.ReloadFirefoxProfile();
    EXPECT_EQ(sandbox.dialogs->shown, QStringList({S("Erreur : Dossier de profil Firefox non défini.")}));
    EXPECT_TRUE(sandbox.commands->lines.isEmpty());
    expectSeededStateUntouched();
}

// When the TCC.db file under the sandbox home can be read, a failed user.js creation only shows
// the unknown-error message, and the version read and rebuild still go ahead.
TEST_F(ReloadTest, CreationFailureWithDiskAccessGoesOn) {
    // The access test passes when TCC.db is readable.
    fakes::Sandbox::writeFile(sandbox.home() + S("/Library/Application Support/com.apple.TCC/TCC.db"), "x");
    // A profile named by the settings whose folder is gone: user.js cannot be created.
    app.FirefoxProfileFolder = platform::FolderItem(sandbox.firefoxData() + S("/Profiles/gone.default"));
    seedEditingState();
    answerVersion(0, S("137.0"));

    w.ReloadFirefoxProfile();
    EXPECT_EQ(sandbox.dialogs->shown, QStringList({kUnknownError}));
    // The profile folder does not exist, so user.js is still absent after the reload.
    EXPECT_FALSE(app.FirefoxProfileFolder.child(S("user.js")).exists());
    EXPECT_EQ(w.FirefoxVersion, S("137.0"));
    expectFreshState();
}

// With no readable TCC.db, a caution dialog asks for disk access. Its default answer opens the
// Full Disk Access settings URL, and the reload stops before the version read, leaving the seeded
// state.
TEST_F(ReloadTest, WithoutDiskAccessTheSettingsOpenAndNothingLoads) {
    app.FirefoxProfileFolder = platform::FolderItem(sandbox.firefoxData() + S("/Profiles/gone.default"));
    seedEditingState();

    w.ReloadFirefoxProfile();
    ASSERT_EQ(sandbox.dialogs->dialogs.size(), 1);
    ExpectDialog(sandbox.dialogs->dialogs[0],
                 Dialog(platform::DialogIcon::Caution, QString(), S("L'application nécessite un accès complet au disque."),
                        S("Cet accès est requis pour créer automatiquement le fichier 'user.js' dans votre dossier de "
                          "profil Firefox."),
                        S("Ouvrir les Préférences Système"), true, S("Plus tard...")));
    EXPECT_EQ(sandbox.desktop->openedUrls, QStringList({kFdaUrl}));
    EXPECT_TRUE(sandbox.desktop->quitCodes.isEmpty());
    EXPECT_TRUE(sandbox.commands->lines.isEmpty());
    expectSeededStateUntouched();
}

// Answering Cancel sends a quit request with code 0 to the desktop fake, which only records it, so
// the reload carries on to a fresh state.
TEST_F(ReloadTest, WithoutDiskAccessLaterQuitsAndTheReloadRunsOn) {
    app.FirefoxProfileFolder = platform::FolderItem(sandbox.firefoxData() + S("/Profiles/gone.default"));
    seedEditingState();
    sandbox.dialogs->answers = {platform::DialogButton::Cancel};

    w.ReloadFirefoxProfile();
    EXPECT_EQ(sandbox.desktop->quitCodes, QList<int>({0}));
    EXPECT_TRUE(sandbox.desktop->openedUrls.isEmpty());
    EXPECT_EQ(sandbox.commands->lines, QStringList({versionCommand()}));
    expectFreshState();
}

// A non-zero exit from the version command shows a box carrying the exit code and keeps "115.0";
// the rest of the reload still completes.
TEST_F(ReloadTest, UnreadableVersionKeepsThePreviousOne) {
    useProfile(S("abc.default-release"));
    seedEditingState();
    answerVersion(1, S("The domain/default pair does not exist\n"));

    w.ReloadFirefoxProfile();
    EXPECT_EQ(sandbox.dialogs->boxes.last(), S("Erreur de lecture du fichier Info.plist de Firefox.\n"
                                               "Vérifiez que Firefox est bien installé dans le dossier /Applications.\n"
                                               "Code d'erreur : 1"));
    EXPECT_EQ(w.FirefoxVersion, S("115.0"));
    expectFreshState();
}

TEST_F(ReloadTest, VersionCommandReadsTheApplicationsFolder) {
    qunsetenv("VANTIREL_ROOT");  // the sandbox puts it back
    // With the root variable unset, the path is plain /Applications and the expected line has no
    // quotes.
    answerVersion(0, S("128.0\n"));
    w.GetFirefoxVersion();
    EXPECT_EQ(sandbox.commands->lines,
              QStringList({S("defaults read /Applications/Firefox.app/Contents/Info CFBundleShortVersionString")}));
    EXPECT_EQ(w.FirefoxVersion, S("128.0"));

    // A root holding shell syntax stays one argument.
    qputenv("VANTIREL_ROOT", "/tmp/a b;$(x)");
    w.GetFirefoxVersion();
    // last() checks only the line from this second run.
    EXPECT_EQ(sandbox.commands->lines.last(),
              S("defaults read '/tmp/a b;$(x)/Applications/Firefox.app/Contents/Info' CFBundleShortVersionString"));
}

// Whichever toolbar page was active, the reload checks the security item, unchecks privacy and
// sets CurrentSection to "Security & Protection".
TEST_F(ReloadTest, EndsOnTheSecurityPage) {
    useProfile(S("abc.default-release"));
    w.ActivateToolbarItem(S("ToolbarItemPrivacy"));

    w.ReloadFirefoxProfile();
    EXPECT_TRUE(w.Toolbar11()->ToolbarItemSecure->isChecked());
    EXPECT_FALSE(w.Toolbar11()->ToolbarItemPrivacy->isChecked());
    EXPECT_EQ(w.CurrentSection, S("Security & Protection"));
}

// Both an unset folder and a folder that does not exist give the same error text rather than an
// empty string; only an existing folder's path is returned.
TEST_F(ReloadTest, ProfileFilePathOnlyForAnExistingFolder) {
    EXPECT_EQ(w.GetFirefoxProfileFilePath(), S("Erreur : Dossier de profil Firefox introuvable"));
    app.FirefoxProfileFolder = platform::FolderItem(sandbox.firefoxData() + S("/Profiles/gone.default"));
    EXPECT_EQ(w.GetFirefoxProfileFilePath(), S("Erreur : Dossier de profil Firefox introuvable"));
    const QString folder = useProfile(S("abc.default-release"));
    EXPECT_EQ(w.GetFirefoxProfileFilePath(), folder);
}
