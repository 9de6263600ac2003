#include "platform/FolderItem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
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

QDateTime FolderItem::lastModified() const { return isNull() ? QDateTime() : QFileInfo(path_).lastModified(); }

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

// Refuses a folder, and anything else that is not a plain file: opening a pipe waits for a
// writer or a reader that may never come.
void requirePlainFile(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir()) throw FileError(path + QStringLiteral(" est un dossier"));
    if (info.exists() && !info.isFile()) throw FileError(path + QStringLiteral(" n'est pas un fichier ordinaire"));
}

struct OpenFile {
    int descriptor;
    qint64 size;
};

// Opened without blocking and looked at again once open, so that a pipe swapped in after the
// look-up above cannot hang the reader or the writer either.
OpenFile openPlainFile(const QString& path, int flags) {
    requirePlainFile(path);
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

// Writes every byte, then closes; the first failure, closing included, is thrown.
void writeAndClose(int fd, const QByteArray& bytes) {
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
    if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
    if (error != 0) throwSystemError(error);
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

void FolderItem::writeText(const QString& text) const { writeBytes(text.toUtf8()); }

void FolderItem::writeBytes(const QByteArray& bytes) const {
    writeAndClose(openPlainFile(path_, O_WRONLY | O_CREAT | O_TRUNC).descriptor, bytes);
}

void FolderItem::createText(const QString& text) const { createBytes(text.toUtf8()); }

void FolderItem::createBytes(const QByteArray& bytes) const {
    // O_EXCL never follows a link put at the path, nor writes over a file made meanwhile.
    const int fd = openPlainFile(path_, O_WRONLY | O_CREAT | O_EXCL).descriptor;
    try {
        writeAndClose(fd, bytes);
    } catch (const FileError&) {
        // Only this call made the file: a part of the bytes is no copy of them.
        ::unlink(native(path_).constData());
        throw;
    }
}

void FolderItem::appendText(const QString& text) const {
    writeAndClose(openPlainFile(path_, O_WRONLY | O_CREAT | O_APPEND).descriptor, text.toUtf8());
}

void FolderItem::setLastModified(const QDateTime& time) const {
    const qint64 ms = time.toMSecsSinceEpoch();
    const qint64 seconds = ms / 1000 - (ms % 1000 < 0 ? 1 : 0);  // down, also before 1970
    const timespec times[2] = {{0, UTIME_OMIT},
                               {static_cast<time_t>(seconds), static_cast<long>(ms - seconds * 1000) * 1000000}};
    if (::utimensat(AT_FDCWD, native(path_).constData(), times, 0) != 0) throwSystemError(errno);
}

bool FolderItem::isPlainName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

}  // namespace platform
