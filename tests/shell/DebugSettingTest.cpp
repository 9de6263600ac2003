/*
 * Tests the menu item for diagnostic lines against the macOS defaults store. fakes::Sandbox
 * records every shell command, dialog and log line, and lets each test script the result a command
 * returns. ReadDebugLinesSetting issues one defaults read and ticks DebugItem from the answer.
 * DebugItem_Action, like choosing the menu item, flips the tick and writes the new state.
 * StartReading/FinishReading split the read so the user can toggle while it is still running, and
 * the user's choice must survive it.
 */
#include <gtest/gtest.h>

#include "shell/App.h"
#include "shell/MainMenuBar.h"
#include "support/Fakes.h"

namespace {

// The exact line a read must issue; stderr is dropped and a failing read prints false, so a
// missing key reads as unticked.
const QString kRead =
    QStringLiteral("defaults read fr.torvik.Vantirel DebugLinesEnabled 2>/dev/null || echo 'false'");

// Makes the action checkable before setting it, because QAction ignores setChecked on a
// non-checkable action, then puts the tick in a known state.
void setMark(bool on) {
    DebugItem()->setCheckable(true);
    DebugItem()->setChecked(on);
}

}  // namespace

// Only exit code 0 with output that, trimmed of surrounding whitespace, is 1 or true in any letter
// case ticks the item: " True \n" trims to True and ticks, while "1 1", "yes" and exit 127 with
// "true" leave it unticked.
TEST(DebugSetting, StartUpReadTicksOnlyForOneOrTrue) {
    fakes::Sandbox sandbox;
    App app;
    struct Case {
        int exitCode;
        const char* output;
        bool ticked;
    } cases[] = {
        {0, "1\n", true},      {0, "true", true},    {0, "TRUE", true},   {0, " True \n", true},
        {0, "\t1\t", true},    {0, "0\n", false},    {0, "false\n", false}, {0, "yes", false},
        {0, "2", false},       {0, "", false},       {0, "1 1", false},   {1, "1\n", false},
        {127, "true", false},
    };
    for (const Case& c : cases) {
        // Each case runs from both starting marks, so a read that left the mark alone on an
        // unrecognised answer would fail when before is true.
        for (bool before : {false, true}) {
            setMark(before);
            sandbox.commands->lines.clear();
            // The scripted answer ignores the command line and returns this case's exit code and
            // output for whatever is run.
            sandbox.commands->answer = [&](const QString&) {
                return platform::CommandResult{c.exitCode, QString::fromUtf8(c.output)};
            };
            app.ReadDebugLinesSetting();
            EXPECT_EQ(sandbox.commands->lines, QStringList{kRead}) << c.output;
            EXPECT_EQ(DebugItem()->isChecked(), c.ticked) << "exit " << c.exitCode << " output '" << c.output << "'";
        }
    }
    // Unrecognised or failing answers are not errors: across all 26 reads no dialog is shown and
    // nothing is logged.
    EXPECT_TRUE(sandbox.dialogs->shown.isEmpty());
    EXPECT_TRUE(sandbox.log->lines.isEmpty());
}

TEST(DebugSetting, BundleIdentifierNamesTheDomainAndIsQuoted) {
    fakes::Sandbox sandbox;
    App app;
    EXPECT_EQ(app.GetApplicationBundleID(), QStringLiteral("fr.torvik.Vantirel"));

    // The desktop's bundle identifier supplies the defaults domain for both the read and the
    // write.
    sandbox.desktop->bundleId = QStringLiteral("com.example.tuner");
    EXPECT_EQ(app.GetApplicationBundleID(), QStringLiteral("com.example.tuner"));
    app.ReadDebugLinesSetting();
    setMark(false);
    app.DebugItem_Action();
    EXPECT_EQ(sandbox.commands->lines,
              (QStringList{QStringLiteral("defaults read com.example.tuner DebugLinesEnabled 2>/dev/null || echo 'false'"),
                           QStringLiteral("defaults write com.example.tuner DebugLinesEnabled -bool true")}));

    sandbox.commands->lines.clear();
    // An identifier containing a semicolon and spaces is wrapped in single quotes, so the shell
    // passes it as one argument instead of running a second command; the plain identifiers above
    // stay unquoted.
    sandbox.desktop->bundleId = QStringLiteral("x; touch pwned");
    app.ReadDebugLinesSetting();
    EXPECT_EQ(sandbox.commands->lines,
              QStringList{QStringLiteral("defaults read 'x; touch pwned' DebugLinesEnabled 2>/dev/null || echo 'false'")});
}

TEST(DebugSetting, ToggleWritesTheNewStateAndLogsAFailedWrite) {
    fakes::Sandbox sandbox;
    App app;
    setMark(false);
    EXPECT_TRUE(app.DebugItem_Action());
    EXPECT_TRUE(DebugItem()->isChecked());
    EXPECT_TRUE(app.DebugItem_Action());
    EXPECT_FALSE(DebugItem()->isChecked());
    EXPECT_EQ(sandbox.commands->lines,
              (QStringList{QStringLiteral("defaults write fr.torvik.Vantirel DebugLinesEnabled -bool true"),
                           QStringLiteral("defaults write fr.torvik.Vantirel DebugLinesEnabled -bool false")}));
    EXPECT_TRUE(sandbox.log->lines.isEmpty());

    // Every write now fails with exit 1: the action still returns true and the tick still changes,
    // and the failure reaches only the log, with its code, never a dialog.
    sandbox.commands->answer = [](const QString&) { return platform::CommandResult{1, QString()}; };
    EXPECT_TRUE(app.DebugItem_Action());
    EXPECT_TRUE(DebugItem()->isChecked());
    EXPECT_EQ(sandbox.log->lines,
              QStringList{QStringLiteral("Erreur lors de l'enregistrement de la préférence. Code: 1")});
    EXPECT_TRUE(sandbox.dialogs->shown.isEmpty());
}

TEST(DebugSetting, ChoosingTheMenuItemTogglesOnce) {
    fakes::Sandbox sandbox;
    App app;
    setMark(false);
    // trigger() already flips a checkable action; two triggers giving exactly two writes, true
    // then false, shows the handler writes once and does not flip the mark a second time.
    DebugItem()->trigger();
    EXPECT_TRUE(DebugItem()->isChecked());
    DebugItem()->trigger();
    EXPECT_FALSE(DebugItem()->isChecked());
    EXPECT_EQ(sandbox.commands->lines,
              (QStringList{QStringLiteral("defaults write fr.torvik.Vantirel DebugLinesEnabled -bool true"),
                           QStringLiteral("defaults write fr.torvik.Vantirel DebugLinesEnabled -bool false")}));
}

TEST(DebugSetting, ChoiceMadeWhileTheReadIsPendingAppliesToWhatWasRead) {
    fakes::Sandbox sandbox;
    App app;
    // In the background the read returns at once; waited records a command only when its result is
    // collected.
    sandbox.commands->background = true;
    sandbox.commands->answer = [](const QString& line) {
        return platform::CommandResult{0, line == kRead ? QStringLiteral("true\n") : QString()};
    };
    setMark(false);
    app.StartReadingDebugLinesSetting();
    EXPECT_TRUE(sandbox.commands->waited.isEmpty());
    // The toggle applies to the value being read (true), not to the unticked mark on screen, so it
    // writes false.
    app.DebugItem_Action();
    EXPECT_FALSE(DebugItem()->isChecked());
    EXPECT_EQ(sandbox.commands->lines,
              (QStringList{kRead, QStringLiteral("defaults write fr.torvik.Vantirel DebugLinesEnabled -bool false")}));
    // Nothing is left to apply over the choice.
    app.FinishReadingDebugLinesSetting();
    EXPECT_FALSE(DebugItem()->isChecked());
    // Finishing collects the pending read once and leaves the user's choice in place.
    EXPECT_EQ(sandbox.commands->waited, QStringList{kRead});
}
