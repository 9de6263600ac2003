#pragma once
// The small layer that stands in for the macOS facilities the application uses.
// The application reaches every facility through platform::services(); tests install fakes.

#include <QString>
#include <memory>
#include <stdexcept>

class QMenu;
class QWidget;

namespace platform {

struct CommandResult {
    int exitCode = 0;
    QString output;  // standard output as text
};

// A command line started without waiting for it.
class PendingCommand {
public:
    virtual ~PendingCommand() = default;
    // Waits for the command's end the first time; the same result afterwards.
    virtual CommandResult result() = 0;
};

class CommandRunner {
public:
    virtual ~CommandRunner() = default;
    // Runs one command line through /bin/sh -c and waits for it to end.
    virtual CommandResult run(const QString& commandLine) = 0;
    // Starts one command line through /bin/sh -c, so that other work runs while it does. Unless
    // a runner starts it in the background, the command runs to its end here.
    virtual std::unique_ptr<PendingCommand> start(const QString& commandLine);
    // Starts one command line through /bin/sh -c without waiting for it.
    virtual bool startDetached(const QString& commandLine) = 0;
};

class AppleEvents {
public:
    virtual ~AppleEvents() = default;
    // The core quit event ("aevt"/"quit") to the application with that bundle identifier.
    virtual bool sendQuit(const QString& bundleIdentifier) = 0;
};

class SystemLog {
public:
    virtual ~SystemLog() = default;
    virtual void write(const QString& line) = 0;
};

enum class DialogIcon { None, Note, Caution, Stop };
enum class DialogButton { Action, Cancel };

struct MessageDialog {
    DialogIcon icon = DialogIcon::None;
    QString title;
    QString message;
    QString explanation;
    QString actionCaption = QStringLiteral("OK");
    bool cancelVisible = false;
    QString cancelCaption;  // empty: the toolkit's own caption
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

struct Services {
    std::unique_ptr<CommandRunner> commands;
    std::unique_ptr<AppleEvents> appleEvents;
    std::unique_ptr<SystemLog> log;
    std::unique_ptr<Dialogs> dialogs;
    std::unique_ptr<Desktop> desktop;
    std::unique_ptr<HttpClient> http;
};

// The installed services; when none were, the host's that need no GUI are installed on first use.
// The program installs the full set at start (platform/gui/HostGuiServices.h).
Services& services();
void install(std::unique_ptr<Services> services);
// The host's commands, Apple events and log; dialogs, desktop and HTTP client left empty.
std::unique_ptr<Services> makeHostServices();

// Shorthands.
inline CommandRunner& commands() { return *services().commands; }
inline SystemLog& log() { return *services().log; }
inline Dialogs& dialogs() { return *services().dialogs; }
inline Desktop& desktop() { return *services().desktop; }

// Quotes a value for /bin/sh unless it consists only of characters the shell treats literally,
// so that fixed command lines read as written and no value can change what the shell runs.
QString shellQuote(const QString& value);

}  // namespace platform
