#pragma once
#include "platform/Platform.h"

#include <QStringList>

namespace platform {

// Host implementations, usable one by one (tests build a Services from some of them).
class HostCommandRunner : public CommandRunner {
public:
    CommandResult run(const QString& commandLine) override;
    std::unique_ptr<PendingCommand> start(const QString& commandLine) override;
    bool startDetached(const QString& commandLine) override;
};

// Off macOS the quit event becomes SIGTERM to every process whose command line holds the
// executable path of the target bundle.
class HostAppleEvents : public AppleEvents {
public:
    bool sendQuit(const QString& bundleIdentifier) override;
    // Process ids whose command line contains the text, letter case exact.
    static QList<qint64> processesMatching(const QString& text);
};

class HostSystemLog : public SystemLog {
public:
    void write(const QString& line) override;
};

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

}  // namespace platform
