#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <stdexcept>

class QIODevice;

namespace platform {

class FileError : public std::runtime_error {
public:
    explicit FileError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    QString message() const { return message_; }

private:
    QString message_;
};

// A reference to an item of the file system that may or may not exist, or to nothing at all.
class FolderItem {
public:
    FolderItem() = default;
    explicit FolderItem(const QString& nativePath);

    bool isNull() const { return path_.isEmpty(); }
    explicit operator bool() const { return !isNull(); }

    // The child of that name, with links of this item followed. A null item for a null parent.
    FolderItem child(const QString& name) const;
    bool exists() const;
    bool isFolder() const;
    // A plain file: not a folder, a device or a pipe.
    bool isFile() const;
    bool isReadable() const;
    QString name() const;
    QString nativePath() const { return path_; }
    qint64 length() const;
    // The time of the last change of the item's content; invalid when there is no item.
    QDateTime lastModified() const;
    // Sets that time, to the millisecond; throws FileError.
    void setLastModified(const QDateTime& time) const;
    QList<FolderItem> children() const;

    // Renames within the same folder; throws FileError.
    void renameTo(const QString& newName);
    // Deletes a file or an empty folder; throws FileError.
    void remove() const;

    // Whole-file I/O, text as UTF-8; each throws FileError, whose message is the system's reason
    // in French. A read that fails part-way throws: no caller gets part of a file as the whole.
    QByteArray readBytes() const;
    QString readText() const;
    // The file opened for reading, handed to `use` to read as it goes; throws FileError when it
    // cannot be opened, as readBytes does, and once `use` returns when a read of it failed.
    void read(const std::function<void(QIODevice&)>& use) const;
    void writeText(const QString& text) const;   // creates or truncates
    void writeBytes(const QByteArray& bytes) const;  // creates or truncates
    // Creates a new file; fails when anything is at the path already, even a link to nothing,
    // so that the file is never made wherever such a link points. A file left half written by a
    // failure is removed.
    void createText(const QString& text) const;
    void createBytes(const QByteArray& bytes) const;
    void appendText(const QString& text) const;  // file must exist

    // True when a name taken from a file names exactly one child: not empty, ".", ".." nor a path.
    static bool isPlainName(const QString& name);

private:
    QString path_;
};

}  // namespace platform
