/*
 * Tests for App's menu commands that launch or touch the browser, each inside a fresh
 * fakes::Sandbox that records command lines, detached launches, shown dialogs, opened URLs and
 * centred windows. ModalCloser polls for the next modal widget so that commands blocking in a
 * modal dialog can return, and discardMainWindow removes the main window so tests can start and
 * end without one.
 */
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

#include "catalogue/Wnd_Inputbox.h"
#include "shell/App.h"
#include "shell/Commands.h"
#include "shell/Window1.h"
#include "shell/Wnd_About.h"
#include "support/Fakes.h"

namespace {

// Exact lines the open command must run, in this order.
const QString kOpen = QStringLiteral("open -a Firefox");
const QString kActivate = QStringLiteral("osascript -e 'tell application \"Firefox\" to activate'");

// Runs `act` on the next modal window once it shows, then closes that window.
class ModalCloser {
public:
    // Polls every 5 ms and stops at the first modal found, so it acts on one window only.
    explicit ModalCloser(std::function<void(QWidget*)> act) : act_(std::move(act)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) return;
            timer_.stop();
            act_(modal);
            // Closing lets the blocked dialog return control to the command under test.
            modal->close();
        });
        timer_.start(5);
    }

private:
    std::function<void(QWidget*)> act_;
    QTimer timer_;
};

void discardMainWindow() {
    if (Window1* w = Window1::Existing()) w->close();
    // Deferred deletes are flushed so a window deleted on close is gone before the caller checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

// Without the bundle each command still reports handled, but nothing is run, launched, shown or
// opened.
TEST(FirefoxCommands, NothingRunsWithoutFirefox) {
    fakes::Sandbox sandbox;
    App app;
    EXPECT_TRUE(app.SafeModeItem_Action());
    EXPECT_TRUE(app.OpenFirefoxItem_Action());
    EXPECT_TRUE(app.LoadNewProfileItem_Action());
    EXPECT_TRUE(sandbox.commands->lines.isEmpty());
    EXPECT_TRUE(sandbox.commands->detached.isEmpty());
    EXPECT_TRUE(sandbox.dialogs->shown.isEmpty());
    EXPECT_TRUE(sandbox.desktop->openedUrls.isEmpty());
}

TEST(FirefoxCommands, SafeModeStartsTheExecutableDetached) {
    fakes::Sandbox sandbox;
    sandbox.installFirefoxApp();
    App app;
    EXPECT_TRUE(app.SafeModeItem_Action());
    EXPECT_EQ(sandbox.commands->detached,
              QStringList{sandbox.root() + QStringLiteral("/Applications/Firefox.app/Contents/MacOS/firefox -safe-mode")});
    EXPECT_TRUE(sandbox.commands->lines.isEmpty());

    // A root whose path the shell would split or expand is passed as one quoted word.
    const QString odd = sandbox.root() + QStringLiteral("/my $root");
    QDir().mkpath(odd + QStringLiteral("/Applications/Firefox.app"));
    // The root now points at the odd folder, and the expected line quotes only the executable
    // path.
    qputenv("VANTIREL_ROOT", odd.toLocal8Bit());
    sandbox.commands->detached.clear();
    EXPECT_TRUE(app.SafeModeItem_Action());
    EXPECT_EQ(sandbox.commands->detached,
              QStringList{QLatin1Char('\'') + odd +
                          QStringLiteral("/Applications/Firefox.app/Contents/MacOS/firefox' -safe-mode")});
}

TEST(FirefoxCommands, SafeModeCommandLineOnAMac) {
    fakes::Sandbox sandbox;
    // With the variable unset the line uses the plain /Applications path with no quoting.
    qunsetenv("VANTIREL_ROOT");
    EXPECT_EQ(Commands::SafeModeCommandLine(),
              QStringLiteral("/Applications/Firefox.app/Contents/MacOS/firefox -safe-mode"));
}

TEST(FirefoxCommands, OpenFirefoxOpensThenActivatesWhateverTheFirstGives) {
    fakes::Sandbox sandbox;
    sandbox.installFirefoxApp();
    App app;
    // Every command fails with exit 1, yet both lines still run and no error is shown.
    sandbox.commands->answer = [](const QString&) { return platform::CommandResult{1, QString()}; };
    EXPECT_TRUE(app.OpenFirefoxItem_Action());
    EXPECT_EQ(sandbox.commands->lines, (QStringList{kOpen, kActivate}));
    EXPECT_TRUE(sandbox.commands->detached.isEmpty());
    EXPECT_TRUE(sandbox.dialogs->shown.isEmpty());
}

TEST(FirefoxCommands, DonationOpensThePageThenThanks) {
    fakes::Sandbox sandbox;
    App app;
    qsizetype urlsWhenThanked = -1;
    // Counts opened URLs when the thanks box shows, proving the page opens first.
    sandbox.dialogs->onShow = [&] { urlsWhenThanked = sandbox.desktop->openedUrls.size(); };
    EXPECT_TRUE(app._mnuDonate_Action());
    EXPECT_EQ(sandbox.desktop->openedUrls,
              QStringList{QStringLiteral("https://www.paypal.com/donate/?hosted_button_id=VANTIREL")});
    EXPECT_EQ(urlsWhenThanked, 1);
    EXPECT_EQ(sandbox.dialogs->boxes,
              QStringList{QStringLiteral("Merci de soutenir mon travail ! Une fois votre don effectué, revenez "
                                         "dans Vantirel pour continuer 🦊")});
}

// A second choice centres the same window again instead of creating another.
TEST(FirefoxCommands, CentreOpensTheMainWindowWhenNoneIsOpen) {
    fakes::Sandbox sandbox;
    App app;
    discardMainWindow();
    ASSERT_EQ(Window1::Existing(), nullptr);
    EXPECT_TRUE(app.CenterWindowItem_Action());
    ASSERT_NE(Window1::Existing(), nullptr);
    EXPECT_EQ(sandbox.desktop->centred, QList<QWidget*>{Window1::Existing()});
    EXPECT_TRUE(app.CenterWindowItem_Action());
    EXPECT_EQ(sandbox.desktop->centred.size(), 2);
    EXPECT_EQ(sandbox.desktop->centred[1], sandbox.desktop->centred[0]);
    discardMainWindow();
}

// Each choice shows a new dialog, so text typed into the first does not appear in the second.
TEST(FirefoxCommands, SearchDialogIsNewAtEachChoice) {
    fakes::Sandbox sandbox;
    App app;
    QStringList fieldsOnShow;
    for (int i = 0; i < 2; ++i) {
        ModalCloser closer([&](QWidget* modal) {
            auto* dialog = qobject_cast<Wnd_Inputbox*>(modal);
            ASSERT_NE(dialog, nullptr);
            fieldsOnShow.append(dialog->PreferenceTextField()->text());
            dialog->PreferenceTextField()->setText(QStringLiteral("typed"));
        });
        EXPECT_TRUE(app.SearchPrefItem_Action());
    }
    EXPECT_EQ(fieldsOnShow, (QStringList{QString(), QString()}));
}

// The about window is the shared instance, shown modally once; after close and deferred deletion
// the pointer is null and Instance builds a new hidden one.
TEST(FirefoxCommands, AboutShowsTheSharedWindowModally) {
    fakes::Sandbox sandbox;
    App app;
    int shown = 0;
    QPointer<QWidget> first;
    ModalCloser closer([&](QWidget* w) {
        ++shown;
        first = w;
        EXPECT_TRUE(qobject_cast<Wnd_About*>(w));
        EXPECT_TRUE(w->isModal());
        EXPECT_EQ(w, Wnd_About::Instance());
    });
    EXPECT_TRUE(app.AboutItem_Action());
    EXPECT_EQ(shown, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Closed, it is gone: the next one is built anew.
    EXPECT_TRUE(first.isNull());
    Wnd_About* next = Wnd_About::Instance();
    EXPECT_FALSE(next->isVisible());
    // Closed and flushed so it does not outlive the sandbox.
    next->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
