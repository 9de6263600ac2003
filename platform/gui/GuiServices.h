#pragma once
// The facilities that show something or reach the desktop or the network, for the GUI library
// only: the logic reports to its callers instead. The program installs this host's at start
// (platform/gui/HostGuiServices.h); tests install fakes.

#include <QString>
#include <memory>
#include <stdexcept>

class QMenu;
class QWidget;

namespace platform {

enum class DialogIcon { None, Note, Caution, Stop };
enum class DialogButton { Action, Cancel };

// Built with designated initialisers: every field has a default, so any may be left out.
struct MessageDialog {
    DialogIcon icon = DialogIcon::None;
    QString title{};
    QString message{};
    QString explanation{};
    QString actionCaption = QStringLiteral("OK");
    bool cancelVisible = false;
    QString cancelCaption{};  // empty: the toolkit's own caption
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A modal message box with one text and one confirming button.
    virtual void messageBox(const QString& text) = 0;
    virtual DialogButton messageDialog(const MessageDialog& dialog) = 0;
};

struct OsVersion {
    int major = 0;
    int minor = 0;
    int patch = 0;
};

class Desktop {
public:
    virtual ~Desktop() = default;
    virtual bool openUrl(const QString& url) = 0;
    virtual OsVersion osVersion() = 0;
    virtual void sleepMs(int milliseconds) = 0;
    virtual void quit(int exitCode) = 0;
    virtual void setDockBadge(const QString& label) = 0;
    virtual void setWindowsMenu(QMenu* menu) = 0;
    virtual void centerWindow(QWidget* window) = 0;
    // Empty when the program runs outside an application bundle.
    virtual QString mainBundleIdentifier() = 0;
};

// Numbers follow the macOS URL loading system: -1001 timed out, -1003 host not found,
// -1004 cannot connect, -1009 offline.
class NetworkError : public std::runtime_error {
public:
    NetworkError(int code, const QString& message)
        : std::runtime_error(message.toStdString()), code_(code), message_(message) {}
    int code() const { return code_; }
    QString message() const { return message_; }

private:
    int code_;
    QString message_;
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    // The body of whatever answer arrives, whatever its status; throws NetworkError.
    virtual QString get(const QString& url, int timeoutSeconds) = 0;
};

struct GuiServices {
    std::unique_ptr<Dialogs> dialogs;
    std::unique_ptr<Desktop> desktop;
    std::unique_ptr<HttpClient> http;
};

// The installed ones; empty until something installs them.
inline GuiServices& guiServices() {
    static GuiServices installed;
    return installed;
}

// Shorthands.
inline Dialogs& dialogs() { return *guiServices().dialogs; }
inline Desktop& desktop() { return *guiServices().desktop; }

}  // namespace platform
