/*
 * Checks the about window: its fixed size and label layout, the link label's cursor and press
 * behaviour, how long the shared instance lives, and that every text fits and stays readable in
 * light and dark appearance. Wnd_About::Instance() returns the open window or builds a new one.
 * closeAndDiscard closes it and runs pending deferred deletes, so the next Instance() starts from
 * a freshly built window. Each test creates a sandbox and App first, so opened URLs are recorded
 * by the fake desktop.
 */
#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <gtest/gtest.h>
#include <optional>

#include "shell/App.h"
#include "shell/Wnd_About.h"
#include "support/Appearance.h"
#include "support/Fakes.h"

namespace {
// close() alone leaves the widget queued for deferred deletion. Running the DeferredDelete events
// destroys it now, which the QPointer checks rely on.
void closeAndDiscard(QWidget* window) {
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A left-button press at (5,5), sent straight to the target with no release. The link reacts to
// the press alone.
void press(QWidget* target) {
    const QPointF at(5, 5);
    QMouseEvent event(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}
}  // namespace

TEST(AboutWindow, FixedLayoutAndLabels) {
    fakes::Sandbox sandbox;
    App app;
    Wnd_About* about = Wnd_About::Instance();
    // Size, minimum and maximum are all equal, so the window keeps one fixed size.
    EXPECT_EQ(about->size(), QSize(290, 245));
    EXPECT_EQ(about->minimumSize(), QSize(290, 245));
    EXPECT_EQ(about->maximumSize(), QSize(290, 245));
    EXPECT_TRUE(about->windowTitle().isEmpty());
    const Qt::WindowFlags flags = about->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowFullscreenButtonHint);

    struct Control {
        QLabel* label;
        const char* name;
        QRect geometry;
    } controls[] = {
        {about->Canvas1(), "Canvas1", QRect(113, 20, 64, 64)},
        {about->lb_Title(), "lb_Title", QRect(94, 96, 103, 20)},
        {about->lb_Version(), "lb_Version", QRect(113, 129, 100, 20)},
        {about->lb_Copyright(), "lb_Copyright", QRect(20, 194, 238, 35)},
        {about->lb_url(), "lb_url", QRect(39, 161, 231, 20)},
    };
    // The icon is centred: x 113 plus half its 64 width is 145, which is half of the 290 window
    // width.
    for (const Control& c : controls) {
        ASSERT_NE(c.label, nullptr) << c.name;
        EXPECT_EQ(c.label->geometry(), c.geometry) << c.name;
    }
    EXPECT_EQ(about->Canvas1()->focusPolicy(), Qt::NoFocus);

    EXPECT_EQ(about->lb_Title()->text(), QStringLiteral("Vantirel"));
    EXPECT_TRUE(about->lb_Title()->font().bold());
    EXPECT_TRUE(about->lb_Title()->alignment() & Qt::AlignHCenter);

    EXPECT_EQ(about->lb_Version()->text(), QStringLiteral("Version 1.1"));
    EXPECT_EQ(about->lb_Version()->font().pointSize(), 11);

    EXPECT_EQ(about->lb_Copyright()->text(), QStringLiteral("© 2024-2026 Duradavud Azirora.\nTous droits réservés."));
    EXPECT_TRUE(about->lb_Copyright()->wordWrap());
    EXPECT_TRUE(about->lb_Copyright()->alignment() & Qt::AlignHCenter);
    EXPECT_EQ(about->lb_Copyright()->font().pointSize(), 10);

    QLabel* url = about->lb_url();
    EXPECT_EQ(url->text(), QStringLiteral("Cliquez ici pour visiter notre site web"));
    // The test asks for 11 points at most. EveryLabelsTextFitsItsLabel checks that the text fits.
    EXPECT_LE(url->font().pointSizeF(), 11);  // smaller only where the text would not fit (below)
    EXPECT_TRUE(url->font().underline());
    EXPECT_FALSE(url->font().bold());
    // The link uses pure blue on its own palette, while the title keeps black.
    EXPECT_EQ(url->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(about->lb_Title()->palette().color(QPalette::WindowText), QColor(Qt::black));

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Centred on the screen to within 2 pixels.
    EXPECT_LE((about->frameGeometry().center() - screen.center()).manhattanLength(), 2);
    closeAndDiscard(about);
}

TEST(AboutWindow, LinkOpensTheSiteAndShowsAPointingHand) {
    fakes::Sandbox sandbox;
    App app;
    Wnd_About* about = Wnd_About::Instance();
    about->show();
    QLabel* url = about->lb_url();

    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(url, &enter);
    // Enter gives a pointing hand and Leave restores the arrow, so the cursor follows the hover.
    EXPECT_EQ(url->cursor().shape(), Qt::PointingHandCursor);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(url, &leave);
    EXPECT_EQ(url->cursor().shape(), Qt::ArrowCursor);

    // Each press opens the site again, and the window stays open and remains the shared instance.
    press(url);
    press(url);
    EXPECT_EQ(sandbox.desktop->openedUrls, (QStringList{QStringLiteral("https://www.torvik.fr"),
                                                        QStringLiteral("https://www.torvik.fr")}));
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(Wnd_About::Instance(), about);

    // A press on another label opens nothing.
    press(about->lb_Title());
    EXPECT_EQ(sandbox.desktop->openedUrls.size(), 2);
    closeAndDiscard(about);
}

TEST(AboutWindow, SharedWhileOpenAndRebuiltAfterClose) {
    fakes::Sandbox sandbox;
    App app;
    QPointer<Wnd_About> first = Wnd_About::Instance();
    EXPECT_EQ(Wnd_About::Instance(), first.data());
    // The change made to the first window must not show up in the second, which proves the second
    // one is freshly built.
    first->lb_Version()->setText(QStringLiteral("changed"));
    closeAndDiscard(first);
    EXPECT_TRUE(first.isNull());
    Wnd_About* second = Wnd_About::Instance();
    EXPECT_EQ(second->lb_Version()->text(), QStringLiteral("Version 1.1"));
    closeAndDiscard(second);
}

// Each label shows its whole text inside the window's geometry: every line as wide as the
// label at most, and all its lines as high.
TEST(AboutWindow, EveryLabelsTextFitsItsLabel) {
    fakes::Sandbox sandbox;
    App app;
    Wnd_About* about = Wnd_About::Instance();
    // Saves a picture of the window under the name "about" before measuring.
    appearance::SaveScreenshot(about, "about");
    for (QLabel* label : {about->lb_Title(), about->lb_Version(), about->lb_Copyright(), about->lb_url()}) {
        const QFontMetrics metrics(label->font());
        const QStringList lines = label->text().split(QLatin1Char('\n'));
        for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), label->contentsRect().width())
                << label->objectName().toStdString() << ": " << line.toStdString();
        // A block of n lines needs lineSpacing for each line after the first plus one line height.
        // Two lines, for example, need one spacing plus one height.
        EXPECT_LE(metrics.lineSpacing() * (lines.size() - 1) + metrics.height(), label->contentsRect().height())
            << label->objectName().toStdString();
    }
    closeAndDiscard(about);
}

TEST(AboutWindow, LabelsReadOnTheWindowInBothAppearances) {
    fakes::Sandbox sandbox;
    App app;
    for (const bool dark : {false, true}) {
        std::optional<appearance::DarkAppearance> darkness;
        // The emplaced object lasts for the rest of this pass, so the dark appearance holds while
        // the window is rebuilt and measured.
        if (dark) darkness.emplace();
        Wnd_About* about = Wnd_About::Instance();
        const QColor background = about->palette().color(QPalette::Window);
        for (QLabel* label : {about->lb_Title(), about->lb_Version(), about->lb_Copyright(), about->lb_url()}) {
            // Each text colour must contrast with the window background by at least 4.5 to 1.
            EXPECT_GE(appearance::ContrastRatio(label->palette().color(QPalette::WindowText), background), 4.5)
                << (dark ? "dark " : "light ") << label->objectName().toStdString();
        }
        if (dark) appearance::SaveScreenshot(about, "about-dark");
        closeAndDiscard(about);
    }
}
