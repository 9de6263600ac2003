/*
 * Builds the About dialog. One shared instance exists at a time: it is deleted when closed, and it
 * holds an icon and four labels that are created by name and found again by name. The constructor
 * sizes and places the fixed-size window, creates the labels, gives each its final font, text and
 * colour, and then shrinks any label's font until its text fits. An event filter on the link label
 * turns pointer entry, exit and presses into cursor changes and the opening of the maker's site.
 */
#include "shell/Wnd_About.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPointer>

#include "platform/Platform.h"
#include "platform/gui/HostGuiServices.h"
#include "profiles/Maker.h"
#include "shell/App.h"
#include "shell/Images.h"

namespace {
// A QPointer clears itself when the dialog it tracks is destroyed, so after a close, which deletes
// the window, Instance builds a new one.
QPointer<Wnd_About>& sharedAbout() {
    static QPointer<Wnd_About> window;
    return window;
}

// QLabel::font returns a copy, so the size is changed on the copy and set back.
void setPointSize(QLabel* label, int size) {
    QFont font = label->font();
    font.setPointSize(size);
    label->setFont(font);
}

// The window keeps its size on every screen, while a point is larger at 96 dpi than on a Mac:
// the font shrinks from its given size until every line of the text fits the label.
void fitFontToLabel(QLabel* label) {
    const QRect room = label->contentsRect();
    const QStringList lines = label->text().split(QLatin1Char('\n'));
    // A font fits when no line is wider than the label and the lines are no taller than it; n
    // lines take lineSpacing times n-1 plus one height, so two lines at spacing 16 and height 14
    // need 30 pixels.
    const auto fits = [&](const QFont& font) {
        const QFontMetrics metrics(font);
        for (const QString& line : lines)
            if (metrics.horizontalAdvance(line) > room.width()) return false;
        return metrics.lineSpacing() * (lines.size() - 1) + metrics.height() <= room.height();
    };
    QFont font = label->font();
    // The font shrinks in half-point steps and never goes below six: a 10-point font that first
    // fits at 8.5 tries 9.5, 9 and 8.5, while one that never fits stops at 6.
    constexpr double kSmallest = 6;
    while (!fits(font) && font.pointSizeF() - 0.5 >= kSmallest) font.setPointSizeF(font.pointSizeF() - 0.5);
    label->setFont(font);
}
}  // namespace

Wnd_About* Wnd_About::Instance() {
    // The pointer is null both before the first call and after the window has been closed.
    if (!sharedAbout()) sharedAbout() = new Wnd_About();
    return sharedAbout().data();
}

// With no parent the dialog is its own top-level window, and WA_DeleteOnClose makes a close
// destroy it, which the shared pointer relies on.
Wnd_About::Wnd_About() : QDialog(nullptr) {
    setAttribute(Qt::WA_DeleteOnClose);
    Layout();
    CreateControls();
    // The labels take their final look as the window opens, which is at once.
    lb_Title_Opening(lb_Title());
    lb_Version_Opening(lb_Version());
    lb_Copyright_Opening(lb_Copyright());
    lb_url_Opening(lb_url());
    // Fitting runs after the Opening handlers because it shrinks from the sizes they set; run
    // before them, those sizes would replace the fitted ones.
    for (QLabel* label : {lb_Title(), lb_Version(), lb_Copyright(), lb_url()}) fitFontToLabel(label);
}

void Wnd_About::Layout() {
    setObjectName(QStringLiteral("Wnd_About"));
    setWindowTitle(QString());
    // CustomizeWindowHint keeps only the listed title and close decorations, so the window has no
    // minimise or maximise buttons.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setFixedSize(290, 245);
    platform::CentreOnScreen(this);
}

void Wnd_About::CreateControls() { CreateControls0(); }

// Every label is made here, and the object name set here is what the lb_ accessors look up, so a
// name changed here must be changed there too.
QLabel* Wnd_About::addLabel(const QString& name, const QRect& geometry, const QString& text) {
    auto* label = new QLabel(text, this);
    label->setObjectName(name);
    platform::SetReadableTextColour(label, Qt::black);
    label->setGeometry(geometry);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

void Wnd_About::CreateControls0() {
    auto* canvas = new QLabel(this);
    canvas->setObjectName(QStringLiteral("Canvas1"));
    canvas->setGeometry(113, 20, 64, 64);
    canvas->setFocusPolicy(Qt::NoFocus);
    canvas->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const QPixmap icon = Images::icon32x32();
    // Without an icon the 64-pixel canvas stays empty.
    if (!icon.isNull()) canvas->setPixmap(icon);

    QLabel* title = addLabel(QStringLiteral("lb_Title"), QRect(94, 96, 103, 20), QStringLiteral("Vantirel"));
    title->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);

    // Only the prefix is set here; lb_Version_Opening completes it with the version.
    addLabel(QStringLiteral("lb_Version"), QRect(113, 129, 100, 20), QStringLiteral("Version "));

    QLabel* copyright = addLabel(QStringLiteral("lb_Copyright"), QRect(20, 194, 238, 35),
                                 Maker::Copyright());
    copyright->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    copyright->setWordWrap(true);

    QLabel* url = addLabel(QStringLiteral("lb_url"), QRect(39, 161, 231, 20),
                           QStringLiteral("Cliquez ici pour visiter notre site web"));
    // Only this label is filtered, and eventFilter checks each event against it.
    url->installEventFilter(this);
}

// Each accessor searches the children by object name and returns nullptr when no child has that
// name.
QLabel* Wnd_About::Canvas1() const { return findChild<QLabel*>(QStringLiteral("Canvas1")); }
QLabel* Wnd_About::lb_Title() const { return findChild<QLabel*>(QStringLiteral("lb_Title")); }
QLabel* Wnd_About::lb_Version() const { return findChild<QLabel*>(QStringLiteral("lb_Version")); }
QLabel* Wnd_About::lb_Copyright() const { return findChild<QLabel*>(QStringLiteral("lb_Copyright")); }
QLabel* Wnd_About::lb_url() const { return findChild<QLabel*>(QStringLiteral("lb_url")); }

void Wnd_About::lb_Title_Opening(QLabel* label) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
}

void Wnd_About::lb_Version_Opening(QLabel* label) {
    setPointSize(label, 11);
    const App* app = App::Instance();
    // Without an application object the label reads only the prefix; with a short version of 2.1
    // it reads Version 2.1.
    label->setText(QStringLiteral("Version ") + (app ? app->ShortVersion : QString()));
}

void Wnd_About::lb_Copyright_Opening(QLabel* label) { setPointSize(label, 10); }

void Wnd_About::lb_url_Opening(QLabel* label) {
    QFont font = label->font();
    font.setPointSize(11);
    font.setUnderline(true);
    label->setFont(font);
    // On a dark background the link turns light blue.
    platform::SetReadableTextColour(label, QColor(0, 0, 255), QColor(0x6C, 0xB4, 0xFF));
}

// The coordinates are not used, and returning false lets the press go on to the label.
bool Wnd_About::lb_url_MouseDown(QLabel*, qint64, qint64) {
    platform::desktop().openUrl(QLatin1String(Maker::WebSite));
    return false;
}

void Wnd_About::lb_url_MouseEnter(QLabel* label) { label->setCursor(Qt::PointingHandCursor); }

void Wnd_About::lb_url_MouseExit(QLabel* label) { label->setCursor(Qt::ArrowCursor); }

// The link label is looked up on every event; Enter and Leave still go on to the base class after
// the cursor changes.
bool Wnd_About::eventFilter(QObject* watched, QEvent* event) {
    QLabel* url = lb_url();
    if (watched == url) {
        switch (event->type()) {
        case QEvent::Enter: lb_url_MouseEnter(url); break;
        case QEvent::Leave: lb_url_MouseExit(url); break;
        case QEvent::MouseButtonPress: {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            return lb_url_MouseDown(url, at.x(), at.y());
        }
        default: break;
        }
    }
    return QDialog::eventFilter(watched, event);
}
