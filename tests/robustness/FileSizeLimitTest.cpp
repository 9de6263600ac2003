// Each write of user.js past the process's file-size limit, with SIGXFSZ at its default action,
// which would end the program: the write fails with its reason in French, the thread's signal
// mask is as it was, and user.js stays whole, its times too, with no new file beside it. Each
// write runs in a child process, which the signal would end.

#include <QDir>
#include <csignal>
#include <cstdio>
#include <functional>
#include <pthread.h>
#include <sys/resource.h>

#include "profiles/UserJsBackup.h"
#include "profiles/UserJsFormat.h"
#include "profiles/UserJsWriter.h"
#include "support/WindowFixture.h"

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

sigset_t threadMask() {
    sigset_t mask;
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    return mask;
}

bool sameSignals(const sigset_t& a, const sigset_t& b) {
    for (int signal = 1; signal < NSIG; ++signal) {
        if (sigismember(&a, signal) != sigismember(&b, signal)) return false;
    }
    return true;
}

class WritesPastTheFileSizeLimit : public WindowTest {};

}  // namespace

TEST_F(WritesPastTheFileSizeLimit, FailInFrenchAndLeaveUserJsAsItWas) {
    const QByteArray handWritten(200, 'f');
    const QByteArray ownLines = (UserJs::Header() + S("\n")).toUtf8();
    const struct {
        const char* what;
        QByteArray userJs;
        std::function<QString(const platform::FolderItem& profile)> write;  // the message shown
        const char* message;
    } cases[] = {
        {"Apply's new user.js", handWritten,
         [](const platform::FolderItem& profile) {
             return UserJsWriter::WriteUserJs(profile, {S("user_pref('z.one', 1); // Section: Zen")}, false,
                                              profile.child(S("user.js.bak")))
                 .message;
         },
         "^Erreur d'écriture dans user\\.js : Fichier trop volumineux\n"
         "Votre ancien user\\.js a été sauvegardé dans .*/user\\.js\\.bak$"},
        {"the copy before a rewrite", handWritten,
         [](const platform::FolderItem& profile) {
             try {
                 UserJs::BackUpForeignLines(profile.child(S("user.js")), UserJs::Before::Rewriting);
             } catch (const platform::FileError& e) {
                 return e.message();
             }
             return S("no error");
         },
         "^Impossible de sauvegarder user\\.js avant de le réécrire : Fichier trop volumineux$"},
        {"the header rewrite", ownLines,
         [this](const platform::FolderItem&) {
             w.CleanUserJS();
             return sandbox.dialogs->boxes.join(S("\n--\n"));
         },
         "^Erreur : Fichier trop volumineux$"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString folder = useProfile(S("limit%1.default").arg(++n));
        const QString userJs = fakes::Sandbox::writeFile(folder + S("/user.js"), c.userJs);
        const std::optional<fakes::Sandbox::Times> before = fakes::Sandbox::times(userJs);

        const auto writeUnderTheLimit = [&] {
            std::signal(SIGXFSZ, SIG_DFL);
            // A mask that holds a signal already, to be found as it was.
            sigset_t other;
            sigemptyset(&other);
            sigaddset(&other, SIGUSR1);
            pthread_sigmask(SIG_BLOCK, &other, nullptr);
            const sigset_t maskBefore = threadMask();
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            const rlimit lowered{rlim_t(c.userJs.size() / 2), limit.rlim_max};
            setrlimit(RLIMIT_FSIZE, &lowered);
            const QString message = c.write(platform::FolderItem(folder));
            const bool maskKept = sameSignals(threadMask(), maskBefore);
            setrlimit(RLIMIT_FSIZE, &limit);  // for the report, which goes to a file
            std::fputs(message.toUtf8().constData(), stderr);
            if (!maskKept) std::fputs("\nthe thread's signal mask changed", stderr);
            std::_Exit(maskKept ? 0 : 1);
        };
        EXPECT_EXIT(writeUnderTheLimit(), testing::ExitedWithCode(0), c.message) << c.what;
        EXPECT_EQ(fakes::Sandbox::readFile(userJs), c.userJs) << c.what;
        EXPECT_EQ(fakes::Sandbox::times(userJs)->modified, before->modified) << c.what;
        EXPECT_EQ(fakes::Sandbox::times(userJs)->statusChanged, before->statusChanged) << c.what;
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
                  QStringList({S("prefs.js"), S("user.js")}))
            << c.what;
    }
}
