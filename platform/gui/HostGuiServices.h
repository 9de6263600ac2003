#pragma once
// Host implementations of the services that show something or reach the desktop or the network.

#include <QColor>

#include "platform/gui/GuiServices.h"

class QLabel;
class QScreen;

namespace platform {

class HostDialogs : public Dialogs {
public:
    void messageBox(const QString& text) override;
    DialogButton messageDialog(const MessageDialog& dialog) override;
};

class HostDesktop : public Desktop {
public:
    bool openUrl(const QString& url) override;
    OsVersion osVersion() override;
    void sleepMs(int milliseconds) override;
    void quit(int exitCode) override;
    void setDockBadge(const QString& label) override;
    void setWindowsMenu(QMenu* menu) override;
    void centerWindow(QWidget* window) override;
    QString mainBundleIdentifier() override;
};

// Qt Network, waiting in a local event loop.
class HostHttpClient : public HttpClient {
public:
    QString get(const QString& url, int timeoutSeconds) override;
};

// Installs this host's services: those of makeHostServices() (on a Mac with its own Apple events),
// and the dialogs, the desktop and the HTTP client.
void installHostServices();

// Puts the window in the middle of the screen's available area; the main screen by default.
void CentreOnScreen(QWidget* window, QScreen* screen = nullptr);

// Gives a label a text colour that reads on its window's background: `onLight` on a light one, as
// the light appearance draws labels; on a dark one `onDark`, or without it the appearance's own
// text colour, since black or pure blue would not read there.
void SetReadableTextColour(QLabel* label, const QColor& onLight, const QColor& onDark = QColor());

}  // namespace platform
