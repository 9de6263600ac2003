#pragma once
#include "platform/Platform.h"

#include <QList>

namespace platform {

// Host implementations of the services that need no GUI, usable one by one (tests build a
// Services from some of them). The GUI library adds the others (platform/gui/HostGuiServices.h).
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

}  // namespace platform
