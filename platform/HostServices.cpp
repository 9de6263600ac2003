#include "platform/HostServices.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <csignal>
#include <optional>
#include <syslog.h>

namespace platform {

namespace {
class BackgroundCommand : public PendingCommand {
public:
    explicit BackgroundCommand(const QString& commandLine) {
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        process_.setStandardInputFile(QProcess::nullDevice());
        process_.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), commandLine});
    }

    CommandResult result() override {
        if (result_) return *result_;
        result_.emplace();
        // Asked of the state, not of waitForStarted(): a command that has already ended has
        // started all the same.
        if (process_.state() == QProcess::Starting) process_.waitForStarted(-1);
        if (process_.error() == QProcess::FailedToStart) {
            result_->exitCode = 127;
            return *result_;
        }
        process_.closeWriteChannel();
        process_.waitForFinished(-1);
        result_->output = QString::fromUtf8(process_.readAllStandardOutput());
        result_->exitCode = process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : 128;
        return *result_;
    }

private:
    QProcess process_;
    std::optional<CommandResult> result_;
};
}  // namespace

CommandResult HostCommandRunner::run(const QString& commandLine) { return BackgroundCommand(commandLine).result(); }

std::unique_ptr<PendingCommand> HostCommandRunner::start(const QString& commandLine) {
    return std::make_unique<BackgroundCommand>(commandLine);
}

bool HostCommandRunner::startDetached(const QString& commandLine) {
    return QProcess::startDetached(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), commandLine});
}

QList<qint64> HostAppleEvents::processesMatching(const QString& text) {
    QList<qint64> pids;
    const QByteArray needle = text.toUtf8();
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid) continue;
        QFile cmdline(QStringLiteral("/proc/") + entry + QStringLiteral("/cmdline"));
        if (!cmdline.open(QIODevice::ReadOnly)) continue;
        QByteArray args = cmdline.readAll();
        args.replace('\0', ' ');
        if (args.contains(needle)) pids.append(pid);
    }
    return pids;
}

bool HostAppleEvents::sendQuit(const QString& bundleIdentifier) {
    if (bundleIdentifier != QLatin1String("org.mozilla.firefox")) return false;
    const QList<qint64> pids = processesMatching(QStringLiteral("Firefox.app/Contents/MacOS/firefox"));
    bool sent = false;
    for (qint64 pid : pids) sent = (::kill(static_cast<pid_t>(pid), SIGTERM) == 0) || sent;
    return sent;
}

void HostSystemLog::write(const QString& line) {
    static bool opened = false;
    if (!opened) {
        openlog("Vantirel", LOG_PID, LOG_USER);
        opened = true;
    }
    const QByteArray bytes = line.toUtf8();
    syslog(LOG_NOTICE, "%s", bytes.constData());
    if (qEnvironmentVariableIsSet("VANTIREL_LOG_STDERR")) fprintf(stderr, "%s\n", bytes.constData());
}

std::unique_ptr<Services> makeHostServices() {
    auto s = std::make_unique<Services>();
    s->commands = std::make_unique<HostCommandRunner>();
    s->appleEvents = std::make_unique<HostAppleEvents>();
    s->log = std::make_unique<HostSystemLog>();
    return s;
}

}  // namespace platform
