#pragma once
// The small layer that stands in for the macOS facilities the application uses: those the logic
// needs, reached through platform::services(); tests install fakes. The GUI library's own are in
// platform/gui/GuiServices.h.

#include <QString>
#include <memory>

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

struct Services {
    std::unique_ptr<CommandRunner> commands;
    std::unique_ptr<AppleEvents> appleEvents;
    std::unique_ptr<SystemLog> log;
};

// The installed services; when none were, the host's are installed on first use.
Services& services();
void install(std::unique_ptr<Services> services);
// The host's commands, Apple events and log.
std::unique_ptr<Services> makeHostServices();

// Shorthands.
inline CommandRunner& commands() { return *services().commands; }
inline SystemLog& log() { return *services().log; }

// Quotes a value for /bin/sh unless it consists only of characters the shell treats literally,
// so that fixed command lines read as written and no value can change what the shell runs.
QString shellQuote(const QString& value);

}  // namespace platform
