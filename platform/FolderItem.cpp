#include "platform/FolderItem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <csignal>
#include <optional>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/SystemError.h"

namespace platform {

FolderItem::FolderItem(const QString& nativePath) : path_(nativePath) {}

FolderItem FolderItem::child(const QString& name) const {
    if (isNull()) return {};
    QFileInfo info(path_);
    // Follow a link at this item so the child lies where the link points.
    QString base = info.isSymLink() ? info.canonicalFilePath() : path_;
    if (base.isEmpty()) base = path_;
    if (base.endsWith(QLatin1Char('/')) && base.size() > 1) base.chop(1);
    return FolderItem(base == QLatin1String("/") ? base + name : base + QLatin1Char('/') + name);
}

bool FolderItem::exists() const { return !isNull() && QFileInfo::exists(path_); }

bool FolderItem::isFolder() const { return !isNull() && QFileInfo(path_).isDir(); }

bool FolderItem::isFile() const { return !isNull() && QFileInfo(path_).isFile(); }

bool FolderItem::isReadable() const { return !isNull() && QFileInfo(path_).isReadable(); }

QString FolderItem::name() const {
    if (isNull()) return {};
    QString p = path_;
    while (p.size() > 1 && p.endsWith(QLatin1Char('/'))) p.chop(1);
    return p.mid(p.lastIndexOf(QLatin1Char('/')) + 1);
}

qint64 FolderItem::length() const { return isNull() ? 0 : QFileInfo(path_).size(); }

QList<FolderItem> FolderItem::children() const {
    QList<FolderItem> out;
    if (isNull()) return out;
    const QStringList names =
        QDir(path_).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& n : names) out.append(child(n));
    return out;
}

namespace {

[[noreturn]] void throwSystemError(int error) { throw FileError(SystemErrorText(error)); }

QByteArray native(const QString& path) { return QFile::encodeName(path); }

}  // namespace

void FolderItem::renameTo(const QString& newName) {
    if (!isPlainName(newName)) throw FileError(QStringLiteral("Nom de fichier invalide : ") + newName);
    const QString target = QFileInfo(path_).absolutePath() + QLatin1Char('/') + newName;
    // Never over what is already there, a link to nothing included.
    const QFileInfo there(target);
    if (there.exists() || there.isSymLink()) throwSystemError(EEXIST);
    if (::rename(native(path_).constData(), native(target).constData()) != 0) throwSystemError(errno);
    path_ = target;
}

void FolderItem::remove() const {
    QFileInfo info(path_);
    if (info.isDir() && !info.isSymLink()) {
        if (!QDir().rmdir(path_)) throw FileError(QStringLiteral("Impossible de supprimer le dossier ") + path_);
        return;
    }
    if (::unlink(native(path_).constData()) != 0) throwSystemError(errno);
}

namespace {

struct OpenFile {
    int descriptor;
    qint64 size;
};

// Opened without blocking and looked at again once open, so that a pipe swapped in after the
// first look cannot hang the reader or the writer either.
OpenFile openPlainFile(const QString& path, int flags) {
    FolderItem(path).requirePlainFile();
    const int fd = ::open(native(path).constData(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) throwSystemError(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const bool folder = S_ISDIR(st.st_mode);
        ::close(fd);
        throw FileError(path + (folder ? QStringLiteral(" est un dossier") : QStringLiteral(" n'est pas un fichier ordinaire")));
    }
    return {fd, st.st_size};
}

// A plain file read with read(2) to its end. A failure part-way is kept, with its French text,
// and read() answers -1: QFile's readAll would hand back the part read before it as the whole.
class PlainFileReader final : public QIODevice {
public:
    explicit PlainFileReader(OpenFile file) : file_(file) { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }
    ~PlainFileReader() override { ::close(file_.descriptor); }
    bool isSequential() const override { return true; }
    qint64 size() const override { return file_.size; }
    bool failed() const { return failed_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        for (;;) {
            const ssize_t got = ::read(file_.descriptor, data, static_cast<size_t>(maxSize));
            if (got >= 0) return got;
            if (errno == EINTR) continue;
            failed_ = true;
            setErrorString(SystemErrorText(errno));
            return -1;
        }
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    OpenFile file_;
    bool failed_ = false;
};

// While it lives, a write past the process's file-size limit fails with EFBIG instead of ending
// the program: the SIGXFSZ it raises, whose default action ends the process, is held back for
// this thread and then dropped.
class FileSizeSignalHeld {
public:
    FileSizeSignalHeld() {
        sigemptyset(&signal_);
        sigaddset(&signal_, SIGXFSZ);
        pthread_sigmask(SIG_BLOCK, &signal_, &before_);
    }
    ~FileSizeSignalHeld() {
        sigset_t pending;
        if (sigpending(&pending) == 0 && sigismember(&pending, SIGXFSZ) == 1) {
            int taken = 0;
            sigwait(&signal_, &taken);
        }
        pthread_sigmask(SIG_SETMASK, &before_, nullptr);
    }
    FileSizeSignalHeld(const FileSizeSignalHeld&) = delete;
    FileSizeSignalHeld& operator=(const FileSizeSignalHeld&) = delete;

private:
    sigset_t signal_{};
    sigset_t before_{};
};

// Asks the disk whether it holds what was written. A Mac's fsync leaves the bytes in the drive's
// cache, which a power cut loses: F_FULLFSYNC waits for the drive, where the file system has it.
int syncToDisk(int fd) {
#ifdef __APPLE__
    if (::fcntl(fd, F_FULLFSYNC) == 0) return 0;
    if (errno != ENOTSUP && errno != ENOTTY && errno != EINVAL) return -1;
#endif
    int result;
    while ((result = ::fsync(fd)) != 0 && errno == EINTR) {
    }
    return result;
}

// Writes every byte, has the disk confirm them, then closes: a network or failing disk may report
// a lost write only at the sync or at the close. The descriptor is closed whatever happens; the
// first failure is thrown.
void writeSyncAndClose(int fd, const QByteArray& bytes) {
    const FileSizeSignalHeld held;
    int error = 0;
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t put = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) {
            error = errno;
            break;
        }
        done += put;
    }
    if (error == 0 && syncToDisk(fd) != 0) error = errno;
    // Closing after an interruption still closes, and the bytes are on the disk already.
    if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
    if (error != 0) throwSystemError(error);
}

// Has the disk confirm the folder's entries, so that a file renamed or made in it is still there
// after a power cut. Where the system does not let a folder be synced (its
// sync answers EINVAL or ENOTSUP, or the folder cannot be opened for reading, EACCES) there is
// nothing more to ask, and nothing is said; any other failure throws, as a write's.
void syncFolder(const QString& folder) {
    const int fd = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == EACCES) return;
        throwSystemError(errno);
    }
    const int error = syncToDisk(fd) == 0 ? 0 : errno;
    // A descriptor open for reading only has nothing for its close to lose.
    ::close(fd);
    if (error == 0 || error == EINVAL || error == ENOTSUP || error == EOPNOTSUPP) return;
    throwSystemError(error);
}

// The folder that holds the item at the path, the item itself not followed when it is a link.
QString folderOf(const QString& path) { return QFileInfo(path).absolutePath(); }

// The file that a replace writes: the one at the end of the links at the path, which stay.
QString endOfLinks(const QString& path) {
    QFileInfo info(path);
    for (int depth = 0; info.isSymLink(); ++depth) {
        if (depth == 40) throwSystemError(ELOOP);
        info.setFile(info.symLinkTarget());
    }
    return info.filePath();
}

// A new file beside `target`, opened for writing, that holds its bytes until it takes its place.
// Created exclusively, which never follows a link at its name. With `permissions` it is made
// private and then given them, so that it is at no time readable by more people than they allow.
int createBeside(const QString& target, std::optional<mode_t> permissions, QByteArray* newPath) {
    for (int attempt = 1;; ++attempt) {
        *newPath = native(target) + ".new-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        const int fd = ::open(newPath->constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              permissions ? 0600 : 0666);
        if (fd < 0 && errno == EEXIST && attempt < 100) continue;
        if (fd < 0) {
            throw FileError(QStringLiteral("Impossible de créer un fichier dans le dossier ") +
                            QFileInfo(target).absolutePath() + QStringLiteral(" : ") + SystemErrorText(errno));
        }
        // The mode given as it is, where the one opened with would lose what the umask takes out.
        if (permissions && ::fchmod(fd, *permissions) != 0) {
            const int error = errno;
            ::close(fd);
            ::unlink(newPath->constData());
            throwSystemError(error);
        }
        return fd;
    }
}

// The permission bits of the file at the path, links followed; nullopt when nothing is there.
std::optional<mode_t> permissionsAt(const QString& path) {
    struct stat st {};
    if (::stat(native(path).constData(), &st) == 0) return st.st_mode & 0777;
    if (errno != ENOENT) throwSystemError(errno);
    return std::nullopt;
}

}  // namespace

void FolderItem::read(const std::function<void(QIODevice&)>& use) const {
    PlainFileReader file(openPlainFile(path_, O_RDONLY));
    use(file);
    // Whoever read on past a failure (readAll does) has not had the whole file.
    if (file.failed()) throw FileError(file.errorString());
}

QByteArray FolderItem::readBytes() const {
    QByteArray data;
    read([&data](QIODevice& device) {
        // One buffer of the length the file had when opened, one byte over so that the end is
        // found without growing it: growing a multi-megabyte buffer chunk by chunk, as readAll
        // does on a sequential device, costs more than the reading.
        data.resize(device.size() + 1);
        qsizetype done = 0;
        for (qint64 got; (got = device.read(data.data() + done, data.size() - done)) > 0;) {
            done += got;
            if (done == data.size()) data.resize(data.size() * 2);  // the file grew meanwhile
        }
        data.resize(done);
    });
    return data;
}

QString FolderItem::readText() const { return QString::fromUtf8(readBytes()); }

void FolderItem::replaceText(const QString& text) const { replaceBytes(text.toUtf8()); }

// Opening a pipe waits for a writer or a reader that may never come.
void FolderItem::requirePlainFile() const {
    const QFileInfo info(path_);
    if (info.isDir()) throw FileError(path_ + QStringLiteral(" est un dossier"));
    if (info.exists() && !info.isFile()) throw FileError(path_ + QStringLiteral(" n'est pas un fichier ordinaire"));
}

void FolderItem::replaceBytes(const QByteArray& bytes, const FolderItem& permissionsOf) const {
    requirePlainFile();
    const QString target = endOfLinks(path_);
    std::optional<mode_t> permissions = permissionsAt(target);
    if (permissions) {
        // The rename needs no right to the file it replaces: the file's own refusal is asked first.
        if (::faccessat(AT_FDCWD, native(target).constData(), W_OK, AT_EACCESS) != 0) throwSystemError(errno);
    } else if (permissionsOf) {
        permissions = permissionsAt(permissionsOf.nativePath());
        if (!permissions) throwSystemError(ENOENT);
    }
    QByteArray newPath;
    const int fd = createBeside(target, permissions, &newPath);
    try {
        writeSyncAndClose(fd, bytes);
        if (::rename(newPath.constData(), native(target).constData()) != 0) throwSystemError(errno);
    } catch (const FileError&) {
        ::unlink(newPath.constData());
        throw;
    }
    // The rename is kept by the disk only once the folder it changed is: until then a power cut may
    // bring the former file back. The new bytes are in place whatever comes of it; a failure here
    // is still a failed write, which the caller writes again.
    const QString targetFolder = folderOf(target);
    syncFolder(targetFolder);
    // When the path is a link, which stays, the folder holding it too, where it is another one.
    if (QFileInfo(path_).isSymLink()) {
        const QString linkFolder = folderOf(path_);
        if (QFileInfo(linkFolder).canonicalFilePath() != QFileInfo(targetFolder).canonicalFilePath())
            syncFolder(linkFolder);
    }
}

void FolderItem::createText(const QString& text) const {
    // O_EXCL never follows a link put at the path, nor writes over a file made meanwhile.
    const int fd = openPlainFile(path_, O_WRONLY | O_CREAT | O_EXCL).descriptor;
    try {
        writeSyncAndClose(fd, text.toUtf8());
        syncFolder(folderOf(path_));
    } catch (const FileError&) {
        // Only this call made the file, which must not stay half written, nor unconfirmed.
        ::unlink(native(path_).constData());
        throw;
    }
}

bool FolderItem::isPlainName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

}  // namespace platform
