#include "platform/FolderItem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

void FolderItem::renameTo(const QString& newName) {
    if (!isPlainName(newName)) throw FileError(QStringLiteral("Nom de fichier invalide : ") + newName);
    QFile file(path_);
    const QString target = QFileInfo(path_).absolutePath() + QLatin1Char('/') + newName;
    if (!file.rename(target)) throw FileError(file.errorString());
    path_ = target;
}

void FolderItem::remove() const {
    QFileInfo info(path_);
    if (info.isDir() && !info.isSymLink()) {
        if (!QDir().rmdir(path_)) throw FileError(QStringLiteral("Impossible de supprimer le dossier ") + path_);
        return;
    }
    QFile file(path_);
    if (!file.remove()) throw FileError(file.errorString());
}

// Refuses a folder, and anything else that is not a plain file: opening a pipe waits for a
// writer or a reader that may never come.
static void requirePlainFile(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir()) throw FileError(path + QStringLiteral(" est un dossier"));
    if (info.exists() && !info.isFile()) throw FileError(path + QStringLiteral(" n'est pas un fichier ordinaire"));
}

// Opened without blocking and looked at again once open, so that a pipe swapped in after the
// look-up above cannot hang the reader either.
static void openForReading(QFile& file, const QString& path) {
    requirePlainFile(path);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) throw FileError(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const bool folder = S_ISDIR(st.st_mode);
        ::close(fd);
        throw FileError(path + (folder ? QStringLiteral(" est un dossier") : QStringLiteral(" n'est pas un fichier ordinaire")));
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw FileError(file.errorString());
    }
}

QByteArray FolderItem::readBytes() const {
    QFile file(path_);
    openForReading(file, path_);
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) throw FileError(file.errorString());
    return data;
}

void FolderItem::read(const std::function<void(QIODevice&)>& use) const {
    QFile file(path_);
    openForReading(file, path_);
    use(file);
}

QString FolderItem::readText() const { return QString::fromUtf8(readBytes()); }

static void writeWithMode(const QString& path, const QString& text, QIODevice::OpenMode mode) {
    requirePlainFile(path);
    QFile file(path);
    if (!file.open(mode)) throw FileError(file.errorString());
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size()) throw FileError(file.errorString());
    if (!file.flush()) throw FileError(file.errorString());
    file.close();
    if (file.error() != QFileDevice::NoError) throw FileError(file.errorString());
}

void FolderItem::writeText(const QString& text) const {
    writeWithMode(path_, text, QIODevice::WriteOnly | QIODevice::Truncate);
}

void FolderItem::createText(const QString& text) const { writeWithMode(path_, text, QIODevice::NewOnly); }

void FolderItem::appendText(const QString& text) const {
    writeWithMode(path_, text, QIODevice::WriteOnly | QIODevice::Append);
}

bool FolderItem::isPlainName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

}  // namespace platform
