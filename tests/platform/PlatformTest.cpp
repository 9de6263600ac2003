/*
 * Tests the platform layer against the real file system and a real shell: shellQuote with
 * HostCommandRunner's run and start, FolderItem's reads, writes, creates, renames and removals,
 * SystemErrorText's French reasons, and the sandbox paths. Each test makes its own QTemporaryDir,
 * so no state passes between tests. The faults:: guards impose a file size limit, an open file
 * limit, failing reads or scripted folder-sync answers only while they are in scope.
 * FileError::message() is compared to exact French text, so a changed message must be changed here
 * too. Tests that drop privileges do their write in a gtest death-test child, so the test process
 * keeps its own identity.
 */
#include <QDir>
#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FolderItem.h"
#include "platform/HostServices.h"
#include "platform/Paths.h"
#include "platform/SystemError.h"
#include "support/Fakes.h"
#include "support/Faults.h"

using platform::FileError;
using platform::FolderItem;

// Each case pairs an input with its exact expected quoting. Words of letters, dots and slashes
// pass unchanged; anything else, the empty string included, is wrapped in single quotes. An inner
// quote becomes '\'' (close, escaped quote, reopen), so it's gives 'it'\''s'.
TEST(ShellQuote, LeavesPlainWordsAndQuotesTheRest) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"fr.torvik.Vantirel", "fr.torvik.Vantirel"},
        {"/Applications/Firefox.app/Contents/Info", "/Applications/Firefox.app/Contents/Info"},
        {"", "''"},
        {"a b", "'a b'"},
        {"x; rm -rf ~", "'x; rm -rf ~'"},
        {"it's", "'it'\\''s'"},
        {"$(id)", "'$(id)'"},
    };
    // The input is streamed after the assertion so that a failure names its case.
    for (const Case& c : cases) EXPECT_EQ(platform::shellQuote(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// printf %s prints its one argument byte for byte, so any expansion of $( ), backticks, ; or
// quotes by the shell would show as a difference from the original text.
TEST(ShellQuote, QuotedValueReachesTheCommandUnchanged) {
    platform::HostCommandRunner runner;
    const QString hostile = QStringLiteral("a'b $(echo x) `id` ; \"q\"");
    // A format string of just %s keeps printf from reading escapes or % inside the hostile text.
    const auto result = runner.run(QStringLiteral("printf %s ") + platform::shellQuote(hostile));
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, hostile);
}

// run gives the status of the whole command line together with everything printed, including the
// trailing newline of echo.
TEST(HostCommandRunner, ReportsExitCodeAndOutput) {
    platform::HostCommandRunner runner;
    auto r = runner.run(QStringLiteral("echo hello; exit 3"));
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.output, QStringLiteral("hello\n"));
    // The second command shows that the status is the last command's: false fails, the || branch
    // runs, and the line exits 0.
    r = runner.run(QStringLiteral("false || echo 'false'"));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output.trimmed(), QStringLiteral("false"));
}

// The lines cover a nonzero exit, output without a final newline, a shell killed by a signal and a
// command not found. For each one, start()->result() must equal run().
TEST(HostCommandRunner, StartedCommandGivesWhatARunGives) {
    platform::HostCommandRunner runner;
    const char* lines[] = {"echo hello; exit 3", "false || echo 'false'", "printf 'a\\nb'", "kill -9 $$",
                           "no-such-command-here", "exit 0"};
    for (const char* line : lines) {
        const QString command = QString::fromUtf8(line);
        const platform::CommandResult ran = runner.run(command);
        const auto started = runner.start(command);
        const platform::CommandResult first = started->result();
        EXPECT_EQ(first.exitCode, ran.exitCode) << line;
        EXPECT_EQ(first.output, ran.output) << line;
        // A second call to result() must give the same status and output, so the result has to
        // stay available after the first wait.
        const platform::CommandResult again = started->result();
        EXPECT_EQ(again.exitCode, ran.exitCode) << line;
        EXPECT_EQ(again.output, ran.output) << line;
    }
}

TEST(HostCommandRunner, StartReturnsWhileTheCommandRuns) {
    // The command waits for a file that is made only once start() has returned.
    QTemporaryDir dir;
    const QString flag = dir.path() + QStringLiteral("/go");
    platform::HostCommandRunner runner;
    // The loop polls every 0.01 s for at most 1000 rounds, roughly ten seconds, then prints seen
    // only if the flag exists. If start() blocked until the command ended, the flag would be made
    // only after the loop gave up, and the result would be exit 1 with empty output.
    const auto started = runner.start(QStringLiteral("i=0; while [ ! -e ") + platform::shellQuote(flag) +
                                      QStringLiteral(" ] && [ $i -lt 1000 ]; do sleep 0.01; i=$((i+1)); done; [ -e ") +
                                      platform::shellQuote(flag) + QStringLiteral(" ] && echo seen"));
    // Written only after start() has returned; this is what lets the waiting command finish.
    fakes::Sandbox::writeFile(flag, "");
    const platform::CommandResult result = started->result();
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, QStringLiteral("seen\n"));
}

TEST(HostCommandRunner, ResultOfACommandThatEndedWhileEventsRan) {
    platform::HostCommandRunner runner;
    const auto started = runner.start(QStringLiteral("echo x; exit 4"));
    // The event loop takes note of the command's end before its result is asked for.
    for (int i = 0; i < 50; ++i) {
        // Fifty rounds of 10 ms, about half a second, give the command time to exit and the event
        // loop time to handle its end. result() must still report exit 4 and the output rather
        // than wait for a finish already delivered.
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    const platform::CommandResult result = started->result();
    EXPECT_EQ(result.exitCode, 4);
    EXPECT_EQ(result.output, QStringLiteral("x\n"));
}

// A child that does not exist yet still has a name and a native path, and replaceText creates it.
TEST(FolderItem, ChildExistsNameLengthAndText) {
    QTemporaryDir dir;
    FolderItem folder(dir.path());
    EXPECT_TRUE(folder.exists());
    EXPECT_TRUE(folder.isFolder());
    FolderItem file = folder.child(QStringLiteral("user.js"));
    EXPECT_FALSE(file.exists());
    EXPECT_EQ(file.name(), QStringLiteral("user.js"));
    EXPECT_EQ(file.nativePath(), dir.path() + QStringLiteral("/user.js"));
    // é is two bytes in UTF-8, so "é\nx\n" is 4 characters but length() must report 5 bytes.
    file.replaceText(QStringLiteral("é\nx\n"));
    EXPECT_TRUE(file.exists());
    EXPECT_EQ(file.length(), 5);
    EXPECT_EQ(file.readText(), QStringLiteral("é\nx\n"));
    file.replaceText(QStringLiteral("y"));
    EXPECT_EQ(file.readBytes(), QByteArray("y"));
    // Only user.js is in the folder: the two replaces left no temporary file beside it.
    EXPECT_EQ(folder.children().size(), 1);
}

TEST(FolderItem, ReadHandsTheOpenFileAndFailsAsAWholeRead) {
    QTemporaryDir dir;
    FolderItem file(dir.path() + QStringLiteral("/big"));
    QByteArray bytes;
    // 100000 bytes, cycling a to z, so that a short read or a reordering would show against the
    // written bytes.
    for (int i = 0; i < 100000; ++i) bytes += char('a' + i % 26);
    QFile out(file.nativePath());
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    QByteArray read;
    file.read([&read](QIODevice& device) { read = device.readAll(); });
    EXPECT_EQ(read, bytes);

    // Gives the FileError message of reading item through read() or through readBytes(), or the
    // text "no error". The callback must never be called for a file that cannot be opened.
    const auto message = [](const FolderItem& item, bool asDevice) {
        try {
            if (asDevice)
                item.read([](QIODevice&) { ADD_FAILURE() << "handed a file that cannot be opened"; });
            else
                item.readBytes();
        } catch (const FileError& e) {
            return e.message();
        }
        return QStringLiteral("no error");
    };
    QDir().mkpath(dir.path() + QStringLiteral("/folder"));
    // Both a missing path and a folder fail to open. Both ways of reading must fail, and with the
    // same message.
    for (const QString& name : {QStringLiteral("missing"), QStringLiteral("folder")}) {
        const FolderItem item(dir.path() + QLatin1Char('/') + name);
        EXPECT_EQ(message(item, true), message(item, false));
        EXPECT_NE(message(item, true), QStringLiteral("no error"));
    }
}

// Each errno listed has its own French text. Any other code, 0 included, falls back to a generic
// text that names the number.
TEST(SystemErrorText, FrenchForEachErrorAndForAnyOther) {
    struct Case {
        int error;
        const char* text;
    } cases[] = {
        {EACCES, "Autorisation refusée"},
        {EROFS, "Système de fichiers en lecture seule"},
        {ENOSPC, "Espace disque insuffisant"},
        {EDQUOT, "Quota de disque dépassé"},
        {EFBIG, "Fichier trop volumineux"},
        {ENOENT, "Fichier ou dossier introuvable"},
        {EEXIST, "Le fichier existe déjà"},
        {EISDIR, "Est un dossier"},
        {ENOTDIR, "N'est pas un dossier"},
        {ENAMETOOLONG, "Nom de fichier trop long"},
        {ELOOP, "Trop de niveaux de liens symboliques"},
        {EIO, "Erreur d'entrée-sortie"},
        {ETIMEDOUT, "Délai d'attente dépassé"},
        {ENOLCK, "Aucun verrou disponible"},
        {ECONNRESET, "Connexion réinitialisée par le correspondant"},
        {0, "Erreur du système de fichiers (code 0)"},
        {123456, "Erreur du système de fichiers (code 123456)"},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::SystemErrorText(c.error), QString::fromUtf8(c.text)) << c.error;
}

// Each case provokes one errno through a real operation and expects that errno's French text as
// the whole message.
TEST(FolderItem, FileErrorsGiveTheSystemsReasonInFrench) {
    QTemporaryDir dir;
    const FolderItem folder(dir.path());
    folder.child(QStringLiteral("plain")).replaceText(QStringLiteral("x"));
    const FolderItem plain = folder.child(QStringLiteral("plain"));
    const FolderItem missing = folder.child(QStringLiteral("missing"));
    // A name of 300 characters is longer than a single path component may be, so writing it gives
    // ENAMETOOLONG.
    const FolderItem tooLong = folder.child(QString(300, QLatin1Char('n')));
    // The parent here is a regular file, so opening anything beneath it gives ENOTDIR.
    const FolderItem underAFile = plain.child(QStringLiteral("sub"));
    struct Case {
        const char* what;
        std::function<void()> operation;
        const char* message;
    } cases[] = {
        {"read a missing file", [&] { missing.readBytes(); }, "Fichier ou dossier introuvable"},
        {"read under a file", [&] { underAFile.readText(); }, "N'est pas un dossier"},
        {"write a name too long", [&] { tooLong.replaceText(QStringLiteral("x")); }, "Nom de fichier trop long"},
        {"create over a file", [&] { plain.createText(QStringLiteral("x")); }, "Le fichier existe déjà"},
        {"delete a missing file", [&] { missing.remove(); }, "Fichier ou dossier introuvable"},
        {"rename onto a file", [&] { FolderItem(folder.child(QStringLiteral("plain"))).renameTo(QStringLiteral("plain")); },
         "Le fichier existe déjà"},
        {"replace past the size limit",
         [&] {
             // The 4-byte limit holds only inside this lambda. The 20-byte text exceeds it and the
             // write gives EFBIG.
             const faults::FileSizeLimit limit(4);
             plain.replaceText(QStringLiteral("more than four bytes"));
         },
         "Fichier trop volumineux"},
    };
    for (const Case& c : cases) {
        try {
            c.operation();
            // An operation that returns normally counts as a failure of its own case.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const FileError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message)) << c.what;
        }
    }
    // After every failure, plain still holds x and the folder has one entry. No failed write
    // changed the file or left a temporary file.
    EXPECT_EQ(plain.readBytes(), QByteArray("x"));
    EXPECT_EQ(folder.children().size(), 1);
}

TEST(FolderItem, CreateLeavesNoHalfWrittenFile) {
    QTemporaryDir dir;
    const FolderItem copy(dir.path() + QStringLiteral("/copy"));
    {
        const faults::FileSizeLimit limit(4);
        // The limit is released at the closing brace, so the exists() check below runs without it.
        EXPECT_THROW(copy.createText(QStringLiteral("more than four bytes")), FileError);
    }
    // A create that failed must leave no partly written file under the final name.
    EXPECT_FALSE(copy.exists());
}

TEST(FolderItem, ReplaceKeepsALinkAndThePermissions) {
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + QStringLiteral("/profile"));
    QDir().mkpath(dir.path() + QStringLiteral("/elsewhere"));
    const QString target = dir.path() + QStringLiteral("/elsewhere/user.js");
    fakes::Sandbox::writeFile(target, "old\n");
    // Mode 0640 on the target, so the check below can see that the replace kept the target's mode.
    ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    const QString link = dir.path() + QStringLiteral("/profile/user.js");
    ASSERT_TRUE(QFile::link(target, link));

    // Replacing through a symbolic link writes into the link's target.
    FolderItem(link).replaceText(QStringLiteral("new\n"));
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), target);
    EXPECT_EQ(fakes::Sandbox::readFile(target), QByteArray("new\n"));
    // The owner bits appear also as user bits because the test process owns the file.
    EXPECT_EQ(QFile::permissions(target), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                              QFileDevice::WriteUser | QFileDevice::ReadGroup);
    // Each folder holds only user.js: the link was not turned into a regular file, and no
    // temporary file was left beside the link or the target.
    EXPECT_EQ(QDir(dir.path() + QStringLiteral("/profile")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("user.js")});
    EXPECT_EQ(QDir(dir.path() + QStringLiteral("/elsewhere")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("user.js")});
}

// Two faults at different stages: no new file can be opened, or the new file grows past the size
// limit. In both, the old content, its times and the single folder entry must stay.
TEST(FolderItem, AReplaceThatFailsLeavesTheFileAsItWasAndNoNewFile) {
    QTemporaryDir dir;
    const FolderItem folder(dir.path());
    const FolderItem file = folder.child(QStringLiteral("user.js"));
    const QByteArray old(100, 'o');
    const QByteArray longer(1000, 'n');
    const struct {
        const char* what;
        std::function<void()> replaceUnderFault;
        QString message;
    } cases[] = {
        {"no new file can be opened",
         [&] {
             // While the guard is held the replace cannot open its new file, and the message names
             // the folder where it tried.
             const faults::OpenFileLimit limit;
             file.replaceBytes(longer);
         },
         QStringLiteral("Impossible de créer un fichier dans le dossier ") + dir.path() +
             QStringLiteral(" : Trop de fichiers ouverts")},
        {"the new file outgrows the size limit",
         [&] {
             // Half the old size, that is 50 bytes. The old 100-byte file already exists, so only
             // the write of the 1000 new bytes fails.
             const faults::FileSizeLimit limit(old.size() / 2);
             file.replaceBytes(longer);
         },
         QStringLiteral("Fichier trop volumineux")},
    };
    for (const auto& c : cases) {
        // Made by a replace that works first: UndefinedBehaviorSanitizer's type check of the calls
        // needs a free descriptor the first time.
        file.replaceBytes(old);
        // Taken after the working replace, so each fault is compared to the state it found.
        const std::optional<fakes::Sandbox::Times> before = fakes::Sandbox::times(file.nativePath());
        try {
            c.replaceUnderFault();
            ADD_FAILURE() << c.what << ": no error";
        } catch (const FileError& e) {
            EXPECT_EQ(e.message(), c.message) << c.what;
        }
        EXPECT_EQ(file.readBytes(), old) << c.what;
        // The modification and status-change times must not move, so the failed replace neither
        // wrote the old file nor touched its entry.
        EXPECT_EQ(fakes::Sandbox::times(file.nativePath())->modified, before->modified) << c.what;
        EXPECT_EQ(fakes::Sandbox::times(file.nativePath())->statusChanged, before->statusChanged) << c.what;
        EXPECT_EQ(folder.children().size(), 1) << c.what;
    }
}

// Root may write anything: the child that replaces the file first becomes a user without
// privileges, who owns the folder and the file, so that only their modes refuse.
TEST(FolderItem, AFileOrFolderThatRefusesWritingIsLeftAsItWas) {
    // Used as both uid and gid of the unprivileged owner when the test runs as root.
    constexpr uid_t kNobody = 65534;
    const struct {
        const char* what;
        mode_t folderMode;
        mode_t fileMode;
        QString message;  // "%1": the folder
    } cases[] = {
        {"a read-only file", 0755, 0444, QStringLiteral("Autorisation refusée")},
        {"a folder in which no file can be made", 0555, 0644,
         QStringLiteral("Impossible de créer un fichier dans le dossier %1 : Autorisation refusée")},
    };
    // A fresh folder per case, so the modes of one case do not carry into the next.
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/profile");
        const QString path = fakes::Sandbox::writeFile(folder + QStringLiteral("/user.js"), "old\n");
        const QByteArray nativeFolder = QFile::encodeName(folder);
        const QByteArray nativeFile = QFile::encodeName(path);
        ASSERT_EQ(::chmod(nativeFile.constData(), c.fileMode), 0);
        ASSERT_EQ(::chmod(nativeFolder.constData(), c.folderMode), 0);
        // When not root, the test's own user already owns the files, so the modes alone refuse.
        const bool root = ::geteuid() == 0;
        if (root) {
            for (const QString& item : {dir.path(), folder, path})
                ASSERT_EQ(::chown(QFile::encodeName(item).constData(), kNobody, kNobody), 0);
        }
        const std::optional<fakes::Sandbox::Times> before = fakes::Sandbox::times(path);

        // Runs in the death-test child and exits 0 only if the replace threw the expected message.
        // It exits 2 if privileges could not be dropped, 3 if the file was not readable, and 1 for
        // any other outcome.
        const auto replaceAsTheOwner = [&] {
            // setgroups and setgid come before setuid, because after setuid the process may no
            // longer change its groups.
            if (root && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) _Exit(2);
            // Readable: the refusal comes from writing, not from a folder on the way.
            if (FolderItem(path).readBytes() != "old\n") _Exit(3);
            try {
                FolderItem(path).replaceText(QStringLiteral("new\n"));
            } catch (const FileError& e) {
                // Printed to stderr so that the actual message appears in the test output when the
                // exit code is wrong.
                std::fputs(e.message().toUtf8().constData(), stderr);
                // "%1" in the case's message stands for the folder path.
                _Exit(e.message() == QString(c.message).replace(QStringLiteral("%1"), folder) ? 0 : 1);
            }
            _Exit(1);
        };
        // The empty pattern accepts any stderr, so only the exit code decides.
        EXPECT_EXIT(replaceAsTheOwner(), testing::ExitedWithCode(0), "") << c.what;
        EXPECT_EQ(fakes::Sandbox::readFile(path), QByteArray("old\n")) << c.what;
        EXPECT_EQ(fakes::Sandbox::times(path)->modified, before->modified) << c.what;
        EXPECT_EQ(fakes::Sandbox::times(path)->statusChanged, before->statusChanged) << c.what;
        // QDir::System also lists broken links and special files, so any leftover from the refused
        // write would show.
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("user.js")})
            << c.what;
        ::chmod(nativeFolder.constData(), 0755);  // for the removal of the folder
    }
}

// Under the shim, reading the file fails after part of it has been returned. Each way of reading
// must throw EIO rather than hand back the part as if it were the whole file.
TEST(FolderItemUnderFaultShim, AReadThatFailsPartWayThrowsInsteadOfGivingPartOfTheFile) {
    REQUIRE_FAULT_SHIM();
    QTemporaryDir dir;
    const FolderItem file(dir.path() + QStringLiteral("/user.js"));
    // 200 KiB, more than the 64 KiB the shim lets through before failing.
    file.replaceText(QString(200 * 1024, QLatin1Char('a')));
    const faults::FaultyFiles faulty(file.nativePath(), QString());
    const auto message = [](const std::function<void()>& read) {
        try {
            read();
        } catch (const FileError& e) {
            return e.message();
        }
        return QStringLiteral("no error");
    };
    EXPECT_EQ(message([&] { file.readBytes(); }), QStringLiteral("Erreur d'entrée-sortie"));
    // A reader that goes on past the failure does not get the part as the whole either.
    EXPECT_EQ(message([&] { file.read([](QIODevice& device) { device.readAll(); }); }),
              QStringLiteral("Erreur d'entrée-sortie"));
    // Counts what a reader taking 4096-byte blocks received before the failure; the read is still
    // reported as failed.
    qint64 got = 0;
    EXPECT_EQ(message([&] {
                  file.read([&got](QIODevice& device) {
                      char block[4096];
                      for (qint64 n; (n = device.read(block, sizeof block)) > 0;) got += n;
                  });
              }),
              QStringLiteral("Erreur d'entrée-sortie"));
    // Exactly 64 KiB, 16 blocks of 4096, arrived before the failure.
    EXPECT_EQ(got, 64 * 1024);
}

// The sync of each folder a replace or a create changed is asked for and its failure is a failed
// write; the sync of a folder the system does not sync is skipped.
TEST(FolderItemUnderFaultShim, AReplaceOrACreateFailsWhenTheSyncOfAFolderItChangedFails) {
    REQUIRE_FAULT_SHIM();
    QTemporaryDir dir;
    const QString profile = dir.path() + QStringLiteral("/profile");
    const QString elsewhere = dir.path() + QStringLiteral("/elsewhere");
    const QString unrelated = dir.path() + QStringLiteral("/unrelated");
    // Three folders: the link's, the target's, and one that no write touches, whose failing sync
    // must not matter.
    for (const QString& folder : {profile, elsewhere, unrelated}) ASSERT_TRUE(QDir().mkpath(folder));
    const QString plain = fakes::Sandbox::writeFile(profile + QStringLiteral("/plain"), "old\n");
    const QString target = fakes::Sandbox::writeFile(elsewhere + QStringLiteral("/user.js"), "old\n");
    const QString link = profile + QStringLiteral("/user.js");
    ASSERT_TRUE(QFile::link(target, link));
    const QString sameFolderLink = profile + QStringLiteral("/alias");
    // A link to plain inside its own folder, so a replace through it changes only one folder.
    ASSERT_TRUE(QFile::link(plain, sameFolderLink));
    const QString made = profile + QStringLiteral("/made");
    // Sorted by name so that the listings compare in a fixed order.
    const auto listing = [](const QString& folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    };
    const QStringList profileListing = {QStringLiteral("alias"), QStringLiteral("plain"), QStringLiteral("user.js")};
    const QStringList withMade = {QStringLiteral("alias"), QStringLiteral("made"), QStringLiteral("plain"),
                                  QStringLiteral("user.js")};

    // failingFolder is the folder whose sync answers error while the guard lives. written names
    // the file that must hold the new bytes afterwards; fails tells whether the write must report
    // EIO.
    const struct {
        const char* what;
        QString failingFolder;
        int error;
        std::function<void()> write;
        QString written;  // the file whose bytes the write gives it
        bool fails;
    } cases[] = {
        {"a replace in the failing folder", profile, EIO, [&] { FolderItem(plain).replaceText(QStringLiteral("new\n")); },
         plain, true},
        {"a replace through a link in the same folder", profile, EIO,
         [&] { FolderItem(sameFolderLink).replaceText(QStringLiteral("new\n")); }, plain, true},
        {"a replace through a link, the file's folder failing", elsewhere, EIO,
         [&] { FolderItem(link).replaceText(QStringLiteral("new\n")); }, target, true},
        {"a replace through a link, the link's folder failing", profile, EIO,
         [&] { FolderItem(link).replaceText(QStringLiteral("new\n")); }, target, true},
        {"a replace through a link, another folder failing", unrelated, EIO,
         [&] { FolderItem(link).replaceText(QStringLiteral("new\n")); }, target, false},
        {"a replace where folders are not synced (EINVAL)", profile, EINVAL,
         [&] { FolderItem(link).replaceText(QStringLiteral("new\n")); }, target, false},
        {"a replace where folders are not synced (ENOTSUP)", elsewhere, ENOTSUP,
         [&] { FolderItem(link).replaceText(QStringLiteral("new\n")); }, target, false},
        {"a create in the failing folder", profile, EIO, [&] { FolderItem(made).createText(QStringLiteral("new\n")); },
         QString(), true},
        {"a create where folders are not synced", profile, EINVAL,
         [&] { FolderItem(made).createText(QStringLiteral("new\n")); }, made, false},
    };
    for (const auto& c : cases) {
        // Each case starts from the old contents and no made file, because a case that succeeds
        // changes them.
        fakes::Sandbox::writeFile(plain, "old\n");
        fakes::Sandbox::writeFile(target, "old\n");
        QFile::remove(made);
        QString message = QStringLiteral("no error");
        {
            // Held only around the write, so the checks below run with normal syncing.
            const faults::FolderSyncAnswers folderSync(c.failingFolder, c.error);
            try {
                c.write();
            } catch (const FileError& e) {
                message = e.message();
            }
        }
        // Only EIO is expected to fail. EINVAL and ENOTSUP from a folder's sync mean a folder that
        // is not synced, and give no error.
        EXPECT_EQ(message, c.fails ? QStringLiteral("Erreur d'entrée-sortie") : QStringLiteral("no error")) << c.what;
        // The new bytes are in place all the same: only their folder's entry is unconfirmed.
        if (!c.written.isEmpty()) {
            EXPECT_EQ(fakes::Sandbox::readFile(c.written), QByteArray("new\n")) << c.what;
        }
        // The links stay; no new file is left, and a created file that the disk did not confirm
        // is removed.
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), target) << c.what;
        EXPECT_EQ(QFileInfo(sameFolderLink).symLinkTarget(), plain) << c.what;
        // made stays only where written names it, that is a create whose folder sync was skipped.
        // A create whose sync failed has an empty written and must have removed its file.
        EXPECT_EQ(listing(profile), c.written == made ? withMade : profileListing) << c.what;
        EXPECT_EQ(listing(elsewhere), QStringList{QStringLiteral("user.js")}) << c.what;
    }
}

// A folder that can be written in but not read (mode 0300) cannot be opened to be synced: the
// write is done without that sync. Root reads anything: the child that writes first becomes a
// user without privileges, who owns the folder.
TEST(FolderItem, AFolderThatCannotBeReadIsWrittenInWithoutItsSync) {
    constexpr uid_t kNobody = 65534;
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/profile");
    const QString path = fakes::Sandbox::writeFile(folder + QStringLiteral("/user.js"), "old\n");
    const QString made = folder + QStringLiteral("/made");
    const bool root = ::geteuid() == 0;
    if (root) {
        for (const QString& item : {dir.path(), folder, path})
            ASSERT_EQ(::chown(QFile::encodeName(item).constData(), kNobody, kNobody), 0);
    }
    // Mode 0300 gives the owner write and search but not read, so files can be made in the folder
    // but the folder cannot be opened for its sync.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0300), 0);

    // Exits 2 if dropping to kNobody failed, and 3 if the folder could be opened or failed for a
    // reason other than EACCES. It exits 1, with the message on stderr, if either write threw, and
    // 0 otherwise.
    const auto writeAsTheOwner = [&] {
        if (root && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) _Exit(2);
        // The folder refuses reading, which is what the sync needs.
        if (::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY) >= 0 || errno != EACCES) _Exit(3);
        try {
            FolderItem(path).replaceText(QStringLiteral("new\n"));
            FolderItem(made).createText(QStringLiteral("made\n"));
        } catch (const FileError& e) {
            std::fputs(e.message().toUtf8().constData(), stderr);
            _Exit(1);
        }
        _Exit(0);
    };
    EXPECT_EXIT(writeAsTheOwner(), testing::ExitedWithCode(0), "");
    // Mode 0755 restored before listing the folder, and so the temporary folder can be removed.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    EXPECT_EQ(fakes::Sandbox::readFile(path), QByteArray("new\n"));
    EXPECT_EQ(fakes::Sandbox::readFile(made), QByteArray("made\n"));
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
              QStringList({QStringLiteral("made"), QStringLiteral("user.js")}));
}

// A child of a FolderItem made on a link to a folder must have a path under the link's target, not
// under the link.
TEST(FolderItem, FollowsALinkToAFolder) {
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + QStringLiteral("/real"));
    QFile::link(dir.path() + QStringLiteral("/real"), dir.path() + QStringLiteral("/alias"));
    FolderItem alias(dir.path() + QStringLiteral("/alias"));
    alias.child(QStringLiteral("f")).replaceText(QStringLiteral("1"));
    EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/real/f")));
    EXPECT_EQ(alias.child(QStringLiteral("f")).nativePath(), dir.path() + QStringLiteral("/real/f"));
}

// Failures with no exact message required: a missing file, a folder where a file is expected, a
// path under a file, and a rename to a name outside the folder.
TEST(FolderItem, FileErrorsCarryAMessage) {
    QTemporaryDir dir;
    FolderItem folder(dir.path());
    FolderItem missing = folder.child(QStringLiteral("missing"));
    EXPECT_THROW(missing.remove(), FileError);
    EXPECT_THROW(missing.readBytes(), FileError);
    // A folder where a file is expected: provokes an error even for root.
    QDir().mkpath(dir.path() + QStringLiteral("/user.js"));
    try {
        folder.child(QStringLiteral("user.js")).replaceText(QStringLiteral("x"));
        FAIL() << "writing over a folder must fail";
    } catch (const FileError& e) {
        EXPECT_FALSE(e.message().isEmpty());
    }
    // A path under a regular file.
    folder.child(QStringLiteral("plain")).replaceText(QStringLiteral("x"));
    EXPECT_THROW(folder.child(QStringLiteral("plain")).child(QStringLiteral("sub")).replaceText(QStringLiteral("x")),
                 FileError);
    FolderItem plain = folder.child(QStringLiteral("plain"));
    // A name that leads out of the folder must throw. A plain name then renames within the same
    // folder and updates name().
    EXPECT_THROW(plain.renameTo(QStringLiteral("../escape")), FileError);
    plain.renameTo(QStringLiteral("renamed"));
    EXPECT_EQ(plain.name(), QStringLiteral("renamed"));
    EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/renamed")));
}

TEST(FolderItem, PlainNames) {
    EXPECT_TRUE(FolderItem::isPlainName(QStringLiteral("abc.default-release")));
    // None of these is a single path component: the empty name, . and .., and anything with a
    // slash.
    for (const char* bad : {"", ".", "..", "a/b", "/"}) EXPECT_FALSE(FolderItem::isPlainName(QString::fromUtf8(bad))) << bad;
}

// Inside a fakes::Sandbox, the Applications path and Firefox's data folder are under the sandbox's
// root.
TEST(Paths, ApplicationsFollowTheSandboxRoot) {
    fakes::Sandbox sandbox;
    EXPECT_EQ(platform::applicationsPath(), sandbox.root() + QStringLiteral("/Applications"));
    EXPECT_EQ(platform::firefoxDataFolder().nativePath(), sandbox.firefoxData());
}
