/*
 * Tests RestartFirefox. It confirms with a dialog, lists Firefox processes with a ps pipeline,
 * sends a quit Apple event, and then checks the listing with pauses until it comes back empty.
 * Finally it relaunches with "open -a Firefox". firefoxListedFor scripts the fake command runner
 * so that the listing finds Firefox for a chosen number of runs. The fakes record command lines,
 * sleeps, Apple event targets, dialogs and log lines for checking. The cases cover the ten-check
 * limit, cancelling, a failed launch and the busy cursor during the wait.
 */
#include <QGuiApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include "support/WindowFixture.h"

namespace {
QString S(const char* utf8) { return QString::fromUtf8(utf8); }
// Writing [F] keeps grep from matching its own command line; awk then prints only the pid column.
const QString kListing = S("ps -axo pid,command | grep '[F]irefox.app/Contents/MacOS/firefox' | awk '{print $1}'");
const QString kRelaunch = S("open -a Firefox");

// Builds the plain "Erreur" dialog with a single OK button that each failure is expected to show.
platform::MessageDialog errorDialog(const QString& message, const QString& explanation) {
    return Dialog(platform::DialogIcon::None, S("Erreur"), message, explanation, S("OK"), false);
}
}  // namespace

class RestartTest : public WindowTest {
protected:
    // The listing prints a process id for its first `listed` runs, then nothing.
    void firefoxListedFor(int listed, int relaunchExit = 0) {
        // The count already includes the line being answered. With listed = 1, the first listing
        // finds pid 4242 and the second finds nothing.
        sandbox.commands->answer = [this, listed, relaunchExit](const QString& line) {
            if (line == kRelaunch) return platform::CommandResult{relaunchExit, QString()};
            const bool running = sandbox.commands->lines.count(kListing) <= listed;
            return platform::CommandResult{0, running ? S("  4242\n") : S("\n")};
        };
    }
};

// With the first listing empty, RestartFirefox goes straight to the relaunch: exactly two
// commands, no quit event and no pause.
TEST_F(RestartTest, NotRunningIsLaunchedWithoutQuitOrWait) {
    firefoxListedFor(0, 1);  // a failing "open" still counts as launched
    EXPECT_TRUE(w.RestartFirefox());

    ASSERT_EQ(sandbox.dialogs->dialogs.size(), 1);
    ExpectDialog(sandbox.dialogs->dialogs[0],
                 Dialog(platform::DialogIcon::None, S("Redémarrage de Firefox"),
                        S("Firefox doit être relancé pour prendre en compte les modifications de la configuration."),
                        S("Le programme va vérifier si Firefox est en cours d'exécution, le fermer si nécessaire, puis "
                          "le relancer."),
                        S("Continuer"), true));

    EXPECT_EQ(sandbox.commands->lines, QStringList({kListing, kRelaunch}));
    EXPECT_TRUE(sandbox.appleEvents->quitSentTo.isEmpty());
    EXPECT_TRUE(sandbox.desktop->sleeps.isEmpty());
    EXPECT_EQ(sandbox.log->lines, QStringList({S("Firefox a été relancé avec succès.")}));
}

// After the quit event, each check that still finds Firefox is followed by one 500 ms pause, for
// at most ten checks. For example, with listed = 3, checks one and two find it (two pauses) and
// check three is empty. With listed = 11, all ten checks find it: ten pauses, no relaunch and a
// second dialog.
TEST_F(RestartTest, QuitThenWaitsHalfASecondAfterEachCheckThatStillFindsIt) {
    struct Case {
        int listed;        // runs of the listing that find Firefox
        bool delivered;    // what the Apple event send reports
        int sleeps;
        bool relaunched;
    } cases[] = {
        {1, true, 0, true},    // gone at the first check
        {3, false, 2, true},   // an undelivered event changes nothing
        {10, true, 9, true},   // gone at the tenth check
        {11, true, 10, false}, // still there after ten checks
        {50, true, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listed);
        // The fakes are shared by all cases, so each record is cleared before the next run.
        sandbox.commands->lines.clear();
        sandbox.desktop->sleeps.clear();
        sandbox.appleEvents->quitSentTo.clear();
        sandbox.appleEvents->result = c.delivered;
        sandbox.dialogs->dialogs.clear();
        sandbox.log->lines.clear();
        firefoxListedFor(c.listed);

        EXPECT_EQ(w.RestartFirefox(), c.relaunched);
        EXPECT_EQ(sandbox.appleEvents->quitSentTo, QStringList({S("org.mozilla.firefox")}));
        EXPECT_EQ(sandbox.desktop->sleeps, QList<int>(c.sleeps, 500));
        // One listing before the quit, plus one per check, capped at ten checks.
        EXPECT_EQ(sandbox.commands->lines.count(kListing), 1 + qMin(c.listed, 10));
        EXPECT_EQ(sandbox.commands->lines.contains(kRelaunch), c.relaunched);
        if (c.relaunched) {
            EXPECT_EQ(sandbox.dialogs->dialogs.size(), 1);
            EXPECT_EQ(sandbox.log->lines, QStringList({S("Firefox a été relancé avec succès.")}));
        } else {
            ASSERT_EQ(sandbox.dialogs->dialogs.size(), 2);
            ExpectDialog(sandbox.dialogs->dialogs[1],
                         errorDialog(S("Impossible de fermer Firefox."),
                                     S("Veuillez fermer Firefox manuellement et réessayer.")));
            EXPECT_TRUE(sandbox.log->lines.isEmpty());
        }
    }
}

// Cancelling the confirmation returns false before any command, Apple event or log line.
TEST_F(RestartTest, CancelRunsNothing) {
    firefoxListedFor(5);
    sandbox.dialogs->answers = {platform::DialogButton::Cancel};
    EXPECT_FALSE(w.RestartFirefox());
    EXPECT_TRUE(sandbox.commands->lines.isEmpty());
    EXPECT_TRUE(sandbox.appleEvents->quitSentTo.isEmpty());
    EXPECT_TRUE(sandbox.log->lines.isEmpty());
    EXPECT_EQ(sandbox.dialogs->dialogs.size(), 1);
}

// An exception thrown by the launch command is shown as "Erreur: " followed by its message; false
// is returned and nothing is logged.
TEST_F(RestartTest, LaunchFailureIsShownAndNotLogged) {
    sandbox.commands->answer = [](const QString& line) -> platform::CommandResult {
        if (line == kRelaunch) throw std::runtime_error("lancement refusé");
        return {};
    };
    EXPECT_FALSE(w.RestartFirefox());
    ASSERT_EQ(sandbox.dialogs->dialogs.size(), 2);
    ExpectDialog(sandbox.dialogs->dialogs[1],
                 errorDialog(S("Impossible de lancer Firefox."), S("Erreur: lancement refusé")));
    EXPECT_TRUE(sandbox.log->lines.isEmpty());
}

namespace {
// Counts paint events so the test can tell whether the window was repainted between pauses.
class PaintCounter : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// Returns the shape of the application's override cursor, or -1 when none is set.
int overrideShape() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor ? int(cursor->shape()) : -1;
}
}  // namespace

// While it waits for Firefox to quit, the program shows the busy cursor and keeps its windows
// painted; the cursor is back to normal however the wait ends.
TEST_F(RestartTest, TheWaitShowsTheBusyCursorAndKeepsPainting) {
    // The window is shown and pending events are processed so its first paint is done before any
    // pause is counted.
    PaintCounter window;
    window.resize(200, 100);
    window.show();
    QCoreApplication::processEvents();

    struct Case {
        const char* name;
        int listed;
        bool listingFails;  // the fourth listing cannot run
    } cases[] = {{"quits", 3, false}, {"never quits", 50, false}, {"listing fails", 50, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sandbox.commands->lines.clear();
        firefoxListedFor(c.listed);
        if (c.listingFails) {
            // The wrapper keeps the scripted answers but throws at the fourth listing, which is
            // the third check, after two pauses have been recorded.
            auto listed = sandbox.commands->answer;
            sandbox.commands->answer = [this, listed](const QString& line) {
                if (sandbox.commands->lines.count(kListing) == 4) throw std::runtime_error("ps introuvable");
                return listed(line);
            };
        }
        QList<int> shapes;
        QList<int> paintsSeen;
        // Each pause records the cursor and paint count and then asks for a repaint; a higher
        // count at the next pause shows that events ran in between.
        sandbox.desktop->onSleep = [&](int) {
            shapes.append(overrideShape());
            paintsSeen.append(window.paints);
            window.update();  // painted again before the next pause if the wait lets it
        };
        // Only the failing-listing case may let the exception escape RestartFirefox; reaching the
        // catch in any other case fails the test.
        try {
            w.RestartFirefox();
        } catch (const std::runtime_error&) {
            EXPECT_TRUE(c.listingFails);
        }
        ASSERT_GE(shapes.size(), 2);
        EXPECT_EQ(shapes, QList<int>(shapes.size(), int(Qt::WaitCursor)));
        EXPECT_GT(paintsSeen[1], paintsSeen[0]);
        // The override cursor must be cleared however the wait ended, including when the exception
        // escapes.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
}
