#pragma once
// File faults that a test running as root can provoke. A size limit and an open-file limit work
// everywhere; files and folders that fail as a failing disk, a lost server or a read-only file
// system would need the shim of support/fault_shim.c. Only the plain Linux build loads it, in the
// ctest entries named *_under_fault_shim, which run the tests whose names hold "UnderFaultShim";
// elsewhere those tests are skipped.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <gtest/gtest.h>
#include <cerrno>
#include <csignal>

namespace faults {

using SetFaults = void (*)(const char*, const char*);

inline SetFaults shim() { return reinterpret_cast<SetFaults>(dlsym(RTLD_DEFAULT, "vantirel_fault_shim_set")); }
inline SetFaults writeFaults() {
    return reinterpret_cast<SetFaults>(dlsym(RTLD_DEFAULT, "vantirel_fault_shim_fail_writes"));
}
using SetFolderSyncFault = void (*)(const char*, int);
inline SetFolderSyncFault folderSyncFault() {
    return reinterpret_cast<SetFolderSyncFault>(dlsym(RTLD_DEFAULT, "vantirel_fault_shim_fail_folder_sync"));
}

// While it lives: reading `readFails` fails with EIO past its first 64 KiB, and `writeRefused` (the
// path exactly as the program names it) cannot be written, with EROFS: it is neither opened for
// writing nor renamed onto, and when it is a folder no new file is made in it.
class FaultyFiles {
public:
    FaultyFiles(const QString& readFails, const QString& writeRefused) {
        const QByteArray read = readFails.isEmpty() ? QByteArray() : QFile::encodeName(QFileInfo(readFails).canonicalFilePath());
        shim()(read.constData(), QFile::encodeName(writeRefused).constData());
    }
    ~FaultyFiles() { shim()(nullptr, nullptr); }
    FaultyFiles(const FaultyFiles&) = delete;
    FaultyFiles& operator=(const FaultyFiles&) = delete;
};

// Where the disk fails to confirm a write: at the sync of the file, at its close, or at the sync
// of its folder once the file has been renamed or made there.
enum class Unconfirmed { AtTheSync, AtTheClose, AtTheFolderSync };

// While it lives, each file opened for writing directly in `folder` fails with EIO at its sync
// (fsync, fdatasync) or at its close, as a failing disk or a lost server reports a write it could
// not keep; the failing close still closes the file. With AtTheFolderSync, the sync of `folder`
// itself (a descriptor open on the folder, fsync or fdatasync) fails with EIO instead.
class UnconfirmedWrites {
public:
    UnconfirmedWrites(const QString& folder, Unconfirmed at) {
        const QByteArray path = QFile::encodeName(QFileInfo(folder).canonicalFilePath());
        writeFaults()(at == Unconfirmed::AtTheSync ? path.constData() : nullptr,
                      at == Unconfirmed::AtTheClose ? path.constData() : nullptr);
        folderSyncFault()(at == Unconfirmed::AtTheFolderSync ? path.constData() : nullptr, EIO);
    }
    ~UnconfirmedWrites() {
        writeFaults()(nullptr, nullptr);
        folderSyncFault()(nullptr, 0);
    }
    UnconfirmedWrites(const UnconfirmedWrites&) = delete;
    UnconfirmedWrites& operator=(const UnconfirmedWrites&) = delete;
};

// While it lives, the sync of `folder` itself answers `error`: with EINVAL or ENOTSUP, as on a
// system that does not sync folders.
class FolderSyncAnswers {
public:
    FolderSyncAnswers(const QString& folder, int error) {
        folderSyncFault()(QFile::encodeName(QFileInfo(folder).canonicalFilePath()).constData(), error);
    }
    ~FolderSyncAnswers() { folderSyncFault()(nullptr, 0); }
    FolderSyncAnswers(const FolderSyncAnswers&) = delete;
    FolderSyncAnswers& operator=(const FolderSyncAnswers&) = delete;
};

// While it lives, no file may grow past `bytes`: a write beyond fails with EFBIG, for root too.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) : ignored_(std::signal(SIGXFSZ, SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        const rlimit limit{bytes, saved_.rlim_max};
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, ignored_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    void (*ignored_)(int);
    rlimit saved_{};
};

// While it lives, no file can be opened: every descriptor below the limit is taken, so opening
// one fails with EMFILE, for root too.
class OpenFileLimit {
public:
    OpenFileLimit() {
        getrlimit(RLIMIT_NOFILE, &saved_);
        const int lowestFree = ::open("/dev/null", O_RDONLY);
        ::close(lowestFree);
        const rlimit limit{rlim_t(lowestFree), saved_.rlim_max};
        EXPECT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
    }
    ~OpenFileLimit() { setrlimit(RLIMIT_NOFILE, &saved_); }
    OpenFileLimit(const OpenFileLimit&) = delete;
    OpenFileLimit& operator=(const OpenFileLimit&) = delete;

private:
    rlimit saved_{};
};

}  // namespace faults

// Skips the test without the shim, and fails it when its ctest entry should have loaded it.
#define REQUIRE_FAULT_SHIM()                                                                  \
    do {                                                                                      \
        if (!faults::shim()) {                                                                \
            if (qEnvironmentVariableIsSet("VANTIREL_FAULT_SHIM")) FAIL() << "the fault shim is not loaded"; \
            GTEST_SKIP() << "needs the fault shim: ctest -R under_fault_shim";               \
        }                                                                                     \
    } while (0)
