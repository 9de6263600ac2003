/*
 * Checks the seven-button toolbar against a table of expected names, captions and images, then
 * checks the image cache the buttons draw from. The kButtons table gives the order the toolbar's
 * actions must come in. The first test pairs row i with actions[i], so a new button needs a new
 * row in the same place. Tooltip probes send a help event and read QToolTip's single global popup,
 * so the probe that does show a tooltip runs last and hides it afterwards. The image tests check
 * that Images::Named keeps found pixmaps by name and looks again for names it has not yet found.
 */
#include <QDir>
#include <QHelpEvent>
#include <QImage>
#include <QTemporaryDir>
#include <QToolButton>
#include <QToolTip>

#include "shell/Images.h"
#include "shell/ShellFixture.h"
#include "shell/Toolbar1.h"

using shelltest::ShellTest;

namespace {
// One expected button: its object name, its visible caption and the image name passed to
// Images::Named.
struct ButtonRow {
    const char* name;
    const char* caption;
    const char* image;
};
// Rows are in the toolbar's action order, because the first test matches them by index.
const ButtonRow kButtons[] = {
    {"ToolbarItemSecure", "Sécurité", "security_x48"},
    {"ToolbarItemPrivacy", "Vie privée", "Privacy_x48"},
    {"ToolbarItemPesky", "Zen", "ZenUser_x48"},
    {"ToolbarItemNetwork", "Réseau", "NetworkLanConnect_x48"},
    {"ToolbarItemParamSystem", "Système", "System_Settings_x48"},
    {"ToolbarItemPerf", "Performance", "performance_x48"},
    {"ToolIbartemInfos", "Informations", "Informations_x48"},
};

// The text of the tooltip that a hover over the widget brings up, or empty when none shows.
QString tooltipShownFor(QWidget* widget) {
    // A ToolTip help event at (2,2) inside the widget, with the same point mapped to screen
    // coordinates, is what a hover produces. Sending it directly brings up any tooltip at once,
    // without a real hover delay.
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), widget->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(widget, &help);
    // QToolTip is one global popup, so a tooltip left visible by an earlier probe would also be
    // read here.
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}
}  // namespace

TEST(Toolbar, SevenToggleButtonsInOrderNonePressed) {
    Toolbar1 toolbar;
    const QList<QAction*> actions = toolbar.actions();
    ASSERT_EQ(actions.size(), 7);
    // Buttons() must return exactly the toolbar's own actions, in the same order.
    EXPECT_EQ(toolbar.Buttons(), actions);
    const QList<QAction*> properties = {toolbar.ToolbarItemSecure,      toolbar.ToolbarItemPrivacy,
                                        toolbar.ToolbarItemPesky,       toolbar.ToolbarItemNetwork,
                                        toolbar.ToolbarItemParamSystem, toolbar.ToolbarItemPerf,
                                        toolbar.ToolIbartemInfos};
    EXPECT_EQ(properties, actions);
    for (int i = 0; i < 7; ++i) {
        const ButtonRow& row = kButtons[i];
        QAction* button = actions[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(button->objectName(), QString::fromUtf8(row.name));
        EXPECT_EQ(button->text(), QString::fromUtf8(row.caption));
        EXPECT_TRUE(button->isEnabled());
        EXPECT_TRUE(button->isCheckable());
        EXPECT_FALSE(button->isChecked());
        EXPECT_FALSE(button->icon().isNull());
        // Both sides are converted to ARGB32 so the images compare pixel by pixel, whatever their
        // stored formats.
        const auto argb = [](const QPixmap& p) { return p.toImage().convertToFormat(QImage::Format_ARGB32); };
        EXPECT_EQ(argb(button->icon().pixmap(48, 48)), argb(Images::Named(QString::fromUtf8(row.image))));
    }
}

TEST(Toolbar, ButtonsShowNoTooltip) {
    QWidget window;
    auto* toolbar = new Toolbar1(&window);
    auto* control = new QToolButton(&window);
    control->setToolTip(QStringLiteral("contrôle"));
    window.show();
    // A tooltip left over from earlier would make every probe below return non-empty text.
    ASSERT_FALSE(QToolTip::isVisible());
    for (QAction* button : toolbar->Buttons())
        EXPECT_EQ(tooltipShownFor(toolbar->widgetForAction(button)), QString()) << button->objectName().toStdString();
    // Last, as a tooltip once shown lingers: the same probe does show one where there is one.
    EXPECT_EQ(tooltipShownFor(control), QStringLiteral("contrôle"));
    // Hides the control's tooltip so it does not linger into later tests.
    QToolTip::hideText();
}

TEST(Toolbar, ClickingAButtonReportsThatButton) {
    Toolbar1 toolbar;
    toolbar.show();
    QList<QAction*> pressed;
    // The handler records each action Pressed carries, so the list also keeps the order of the
    // clicks.
    QObject::connect(&toolbar, &Toolbar1::Pressed, [&](QAction* button) { pressed.append(button); });
    // widgetForAction gives the button the toolbar made for the action, and click() on it goes
    // through the same path as a user click.
    qobject_cast<QToolButton*>(toolbar.widgetForAction(toolbar.ToolbarItemPerf))->click();
    qobject_cast<QToolButton*>(toolbar.widgetForAction(toolbar.ToolIbartemInfos))->click();
    EXPECT_EQ(pressed, QList<QAction*>({toolbar.ToolbarItemPerf, toolbar.ToolIbartemInfos}));
}

TEST(Images, TheEightImagesLoadOnceAndAreShared) {
    struct Case {
        const char* name;
        int size;
    } cases[] = {{"security_x48", 48},        {"Privacy_x48", 48},        {"ZenUser_x48", 48},
                 {"NetworkLanConnect_x48", 48}, {"System_Settings_x48", 48}, {"performance_x48", 48},
                 {"Informations_x48", 48},     {"icon32x32", 32}};
    // The seven toolbar images are 48 pixels square and the application icon is 32, as the size
    // check requires.
    for (const Case& c : cases) {
        const QPixmap first = Images::Named(QString::fromUtf8(c.name));
        ASSERT_FALSE(first.isNull()) << c.name;
        EXPECT_EQ(first.size(), QSize(c.size, c.size)) << c.name;
        // An equal cacheKey shows that the second lookup returned the same shared pixmap rather
        // than loading the file again.
        EXPECT_EQ(Images::Named(QString::fromUtf8(c.name)).cacheKey(), first.cacheKey()) << c.name;
    }
    EXPECT_EQ(Images::icon32x32().cacheKey(), Images::Named(QStringLiteral("icon32x32")).cacheKey());
}

TEST(Images, AMissingImageIsTriedAgainAtEachUseAndKeptOnceFound) {
    const QString name = QStringLiteral("test_only_missing_x48");
    // This miss must not be remembered, as the successful lookup after the file is saved proves.
    EXPECT_TRUE(Images::Named(name).isNull());

    QTemporaryDir dir;
    const QStringList searchPaths = QDir::searchPaths(QStringLiteral("images"));
    // The test relies on Named resolving names through the "images" search prefix, so adding the
    // temporary folder makes a file saved there findable.
    QDir::addSearchPath(QStringLiteral("images"), dir.path());
    // The path is added but the file does not exist yet, so the lookup is still null.
    EXPECT_TRUE(Images::Named(name).isNull());

    QImage picture(48, 48, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    const QString file = dir.path() + QLatin1Char('/') + name + QStringLiteral(".png");
    ASSERT_TRUE(picture.save(file));
    const QPixmap found = Images::Named(name);
    ASSERT_FALSE(found.isNull());

    // After the file is deleted, the same pixmap still comes back, because an image is kept in
    // memory once it has been found.
    QFile::remove(file);
    EXPECT_EQ(Images::Named(name).cacheKey(), found.cacheKey());
    // Puts the original search paths back so that later tests see only the real image folders.
    QDir::setSearchPaths(QStringLiteral("images"), searchPaths);
}
