#include "platform/Platform.h"

#include "platform/HostServices.h"

namespace platform {

namespace {
std::unique_ptr<Services>& slot() {
    static std::unique_ptr<Services> installed;
    return installed;
}
}  // namespace

Services& services() {
    if (!slot()) slot() = makeHostServices();
    return *slot();
}

void install(std::unique_ptr<Services> s) { slot() = std::move(s); }

namespace {
class FinishedCommand : public PendingCommand {
public:
    explicit FinishedCommand(CommandResult result) : result_(std::move(result)) {}
    CommandResult result() override { return result_; }

private:
    CommandResult result_;
};
}  // namespace

std::unique_ptr<PendingCommand> CommandRunner::start(const QString& commandLine) {
    return std::make_unique<FinishedCommand>(run(commandLine));
}

QString shellQuote(const QString& value) {
    if (value.isEmpty()) return QStringLiteral("''");
    bool plain = true;
    for (QChar c : value) {
        const ushort u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
                        u == '/' || u == '.' || u == '_' || u == '-' || u == '+' || u == ':' || u == ',' ||
                        u == '@' || u == '%';
        if (!ok) {
            plain = false;
            break;
        }
    }
    if (plain) return value;
    QString quoted = value;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

}  // namespace platform
