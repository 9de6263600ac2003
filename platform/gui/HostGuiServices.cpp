#include "platform/gui/HostGuiServices.h"

#include "platform/Platform.h"

#ifdef Q_OS_MACOS
#include "platform/mac/MacServices.h"
#endif

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QOperatingSystemVersion>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>

namespace platform {

void CentreOnScreen(QWidget* window, QScreen* screen) {
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!window || !screen) return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

void SetReadableTextColour(QLabel* label, const QColor& onLight, const QColor& onDark) {
    const bool dark = label->palette().color(QPalette::Window).lightnessF() < 0.5;
    const QColor colour = dark ? onDark : onLight;
    if (!colour.isValid()) return;
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

namespace {
// A box for a text too long for a message box, which would outgrow the screen (a preference's
// value can run to thousands of characters): the text scrolls, wraps even inside a long word,
// and can be selected and copied whole.
void showLongText(const QString& text, const QRect& screen) {
    QDialog box;
    auto* view = new QPlainTextEdit(text, &box);
    view->setReadOnly(true);
    view->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    auto* layout = new QVBoxLayout(&box);
    layout->addWidget(view);
    layout->addWidget(buttons);
    box.resize(std::min(560, screen.width() * 9 / 10), std::min(400, screen.height() * 9 / 10));
    box.exec();
}
}  // namespace

void HostDialogs::messageBox(const QString& text) {
    QMessageBox box;
    // A message box grows with its text; wrapped at its usual width, the text must leave it
    // within half the screen's height.
    constexpr int kTextWidth = 500;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect needed = box.fontMetrics().boundingRect(QRect(0, 0, kTextWidth, 0), Qt::TextWordWrap, text);
    if (needed.width() > kTextWidth || needed.height() > screen.height() / 2) {
        showLongText(text, screen);
        return;
    }
    // Texts may carry what a server or a file said: shown as written, never as markup or links.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

DialogButton HostDialogs::messageDialog(const MessageDialog& dialog) {
    QMessageBox box;
    switch (dialog.icon) {
    case DialogIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case DialogIcon::Note: box.setIcon(QMessageBox::Information); break;
    case DialogIcon::Caution: box.setIcon(QMessageBox::Warning); break;
    case DialogIcon::Stop: box.setIcon(QMessageBox::Critical); break;
    }
    box.setWindowTitle(dialog.title);
    box.setTextFormat(Qt::PlainText);
    box.setText(dialog.message);
    box.setInformativeText(dialog.explanation);
    QPushButton* action = box.addButton(dialog.actionCaption, QMessageBox::AcceptRole);
    box.setDefaultButton(action);
    if (dialog.cancelVisible) {
        if (dialog.cancelCaption.isEmpty())
            box.addButton(QMessageBox::Cancel);
        else
            box.addButton(dialog.cancelCaption, QMessageBox::RejectRole);
    }
    box.exec();
    return box.clickedButton() == static_cast<QAbstractButton*>(action) ? DialogButton::Action : DialogButton::Cancel;
}

bool HostDesktop::openUrl(const QString& url) { return QDesktopServices::openUrl(QUrl(url)); }

OsVersion HostDesktop::osVersion() {
#ifdef Q_OS_MACOS
    const auto v = QOperatingSystemVersion::current();
    return {v.majorVersion(), v.minorVersion(), v.microVersion()};
#else
    return {0, 0, 0};
#endif
}

void HostDesktop::sleepMs(int milliseconds) { QThread::msleep(static_cast<unsigned long>(milliseconds)); }

void HostDesktop::quit(int exitCode) {
    // Queued, so that a request made before the event loop runs still ends it as soon as it starts.
    QMetaObject::invokeMethod(qApp, [exitCode] { QCoreApplication::exit(exitCode); }, Qt::QueuedConnection);
}

void HostDesktop::setDockBadge(const QString&) {}

void HostDesktop::setWindowsMenu(QMenu*) {}

void HostDesktop::centerWindow(QWidget* window) {
    if (window) CentreOnScreen(window, window->screen());
}

QString HostDesktop::mainBundleIdentifier() { return {}; }

namespace {
// The numbers Apple's URL loading gives these failures.
int appleCodeFor(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::HostNotFoundError: return -1003;
    case QNetworkReply::ConnectionRefusedError: return -1004;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError: return -1001;
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError: return -1009;
    case QNetworkReply::RemoteHostClosedError: return -1005;
    case QNetworkReply::SslHandshakeFailedError: return -1200;
    default: return -1;
    }
}
}  // namespace

QString HostHttpClient::get(const QString& url, int timeoutSeconds) {
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(url)};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = manager.get(request);  // the manager's, deleted with it
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(timeoutSeconds * 1000);
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    timer.stop();
    if (timedOut) throw NetworkError(-1001, QStringLiteral("La requête a expiré."));
    // An HTTP answer of any status carries a body to judge; only transport failures are errors.
    if (!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() &&
        reply->error() != QNetworkReply::NoError)
        throw NetworkError(appleCodeFor(reply->error()), reply->errorString());
    return QString::fromUtf8(reply->readAll());
}

void installHostServices() {
    auto s = makeHostServices();
    GuiServices& gui = guiServices();
#ifdef Q_OS_MACOS
    s->appleEvents = std::make_unique<MacAppleEvents>();
    gui.desktop = std::make_unique<MacDesktop>();
#else
    gui.desktop = std::make_unique<HostDesktop>();
#endif
    install(std::move(s));
    gui.dialogs = std::make_unique<HostDialogs>();
    gui.http = std::make_unique<HostHttpClient>();
}

}  // namespace platform
