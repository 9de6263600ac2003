#pragma once
// Test doubles for the platform layer and a fixture that installs them in a fresh sandbox home.

#include <QDir>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "platform/FolderItem.h"
#include "platform/Platform.h"
#include "platform/gui/GuiServices.h"

namespace fakes {

class Commands : public platform::CommandRunner {
public:
    QStringList lines;     // every command line run, in order
    QStringList detached;  // command lines started without waiting
    // Answers a command line; by default exit 0 and no output.
    std::function<platform::CommandResult(const QString&)> answer;
    // When set, a started command is answered only once its result is asked for, as one still
    // running in the background would be; otherwise it runs to its end when started.
    bool background = false;
    QStringList waited;                             // started command lines whose result was asked for
    std::function<void(const QString&)> onStart;    // runs as a command line is started
    std::function<void(const QString&)> onWait;     // runs as a started command's result is asked for
    platform::CommandResult run(const QString& commandLine) override {
        lines.append(commandLine);
        return answer ? answer(commandLine) : platform::CommandResult{};
    }
    std::unique_ptr<platform::PendingCommand> start(const QString& commandLine) override {
        if (onStart) onStart(commandLine);
        if (!background) return CommandRunner::start(commandLine);
        lines.append(commandLine);
        return std::make_unique<Pending>(*this, commandLine);
    }
    bool startDetached(const QString& commandLine) override {
        detached.append(commandLine);
        return true;
    }

private:
    class Pending : public platform::PendingCommand {
    public:
        Pending(Commands& owner, const QString& line) : owner_(owner), line_(line) {}
        platform::CommandResult result() override {
            if (!result_) {
                owner_.waited.append(line_);
                if (owner_.onWait) owner_.onWait(line_);
                result_ = owner_.answer ? owner_.answer(line_) : platform::CommandResult{};
            }
            return *result_;
        }

    private:
        Commands& owner_;
        QString line_;
        std::optional<platform::CommandResult> result_;
    };
};

class AppleEvents : public platform::AppleEvents {
public:
    QStringList quitSentTo;
    bool result = true;
    bool sendQuit(const QString& bundleIdentifier) override {
        quitSentTo.append(bundleIdentifier);
        return result;
    }
};

class Log : public platform::SystemLog {
public:
    QStringList lines;
    void write(const QString& line) override { lines.append(line); }
};

class Dialogs : public platform::Dialogs {
public:
    QStringList boxes;                             // texts of the message boxes, in order
    QList<platform::MessageDialog> dialogs;        // every message dialog shown
    std::deque<platform::DialogButton> answers;    // next answers; Action when empty
    QStringList shown;                             // boxes and dialog messages, interleaved in order
    std::function<void()> onShow;                  // runs while a dialog is "open"
    void messageBox(const QString& text) override {
        boxes.append(text);
        shown.append(text);
        if (onShow) onShow();
    }
    platform::DialogButton messageDialog(const platform::MessageDialog& dialog) override {
        dialogs.append(dialog);
        shown.append(dialog.message);
        if (onShow) onShow();
        if (answers.empty()) return platform::DialogButton::Action;
        const auto a = answers.front();
        answers.pop_front();
        return a;
    }
};

class Desktop : public platform::Desktop {
public:
    QStringList openedUrls;
    QList<int> sleeps;
    QList<int> quitCodes;
    QStringList badges;
    QList<QMenu*> windowsMenus;
    QList<QWidget*> centred;
    platform::OsVersion version{14, 5, 0};
    QString bundleId;
    std::function<void(int)> onSleep;
    bool openUrl(const QString& url) override {
        openedUrls.append(url);
        return true;
    }
    platform::OsVersion osVersion() override { return version; }
    void sleepMs(int ms) override {
        sleeps.append(ms);
        if (onSleep) onSleep(ms);
    }
    void quit(int code) override { quitCodes.append(code); }
    void setDockBadge(const QString& label) override { badges.append(label); }
    void setWindowsMenu(QMenu* menu) override { windowsMenus.append(menu); }
    void centerWindow(QWidget* w) override { centred.append(w); }
    QString mainBundleIdentifier() override { return bundleId; }
};

class Http : public platform::HttpClient {
public:
    QStringList requested;
    std::function<QString(const QString&)> answer;
    QString get(const QString& url, int) override {
        requested.append(url);
        return answer ? answer(url) : QString();
    }
};

// Installs fresh fakes and points HOME and VANTIREL_ROOT at new temporary folders.
// In the GUI tests the host HTTP client stays in place unless a test swaps it; the logic tests
// have none.
class Sandbox {
public:
    Sandbox();
    ~Sandbox();

    Commands* commands = nullptr;
    AppleEvents* appleEvents = nullptr;
    Log* log = nullptr;
    Dialogs* dialogs = nullptr;
    Desktop* desktop = nullptr;

    QString home() const { return home_.path(); }
    QString root() const { return root_.path(); }
    // ~/Library/Application Support/Firefox
    QString firefoxData() const;
    // Creates <root>/Applications/Firefox.app.
    void installFirefoxApp();
    // Creates Profiles/<name> (with prefs.js when given) and returns its path.
    QString makeProfile(const QString& name, const QByteArray* prefsJs = nullptr);
    // Writes a file (creating its folders) and returns its path.
    static QString writeFile(const QString& path, const QByteArray& bytes);
    static QByteArray readFile(const QString& path);
    // A file's times as the file system keeps them, in nanoseconds since 1970, links followed;
    // nullopt when nothing is there.
    struct Times {
        qint64 modified;
        qint64 statusChanged;  // a copy, a move or a change of permissions sets it too
        bool operator==(const Times&) const = default;
    };
    static std::optional<Times> times(const QString& path);
    // The present, in the same unit.
    static qint64 now();
    // Dates a file's content, as a copy that keeps the date does; the status change is now.
    static void setModified(const QString& path, qint64 time);

private:
    QTemporaryDir home_;
    QTemporaryDir root_;
    QByteArray oldHome_;
    QByteArray oldRoot_;
    bool hadRoot_ = false;
};

}  // namespace fakes
