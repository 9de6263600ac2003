#pragma once
#include "platform/HttpModule.h"
#include "platform/Platform.h"

#include <QStringList>
#include <optional>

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

// Requests go through the HTTP module (platform/HttpModule.h), loaded on the first one; without
// the module, every request fails with a NetworkError saying so.
class HostHttpClient : public HttpClient {
public:
    HostHttpClient();
    // The folders searched for the module, in order.
    explicit HostHttpClient(QStringList moduleFolders);
    QString get(const QString& url, int timeoutSeconds) override;

private:
    std::optional<QStringList> moduleFolders_;  // none: beside the executable, then the build folder
    HttpGetFunction get_ = nullptr;
};

}  // namespace platform
