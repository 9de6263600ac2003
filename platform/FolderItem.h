#pragma once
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
    // Throws FileError, naming what is there, when anything but a plain file is at the path.
    void requirePlainFile() const;
    bool isReadable() const;
    QString name() const;
    QString nativePath() const { return path_; }
    qint64 length() const;
    QList<FolderItem> children() const;

    // Renames within the same folder; throws FileError.
    void renameTo(const QString& newName);
    // Deletes a file or an empty folder; throws FileError.
    void remove() const;

    // Whole-file I/O, text as UTF-8; each throws FileError, whose message is the system's reason
    // in French. A read that fails part-way throws: no caller gets part of a file as the whole. A
    // write past the process's file-size limit fails, whatever is done with SIGXFSZ, rather than
    // ending the program.
    QByteArray readBytes() const;
    QString readText() const;
    // The file opened for reading, handed to `use` to read as it goes; throws FileError when it
    // cannot be opened, as readBytes does, and once `use` returns when a read of it failed.
    void read(const std::function<void(QIODevice&)>& use) const;
    // Creates the file or replaces it whole, never in part: the bytes go to a new file in the
    // same folder, which takes the file's place in one rename once written and confirmed by the
    // disk (synced, then closed, without an error); the folder is then synced, so that the rename
    // too is on the disk when the call returns. A link stays, and the file it points to is the
    // one replaced; the folder holding the link is synced as well when it is another one. The
    // file's permissions stay, and a file made anew takes those of `permissionsOf` when given, so
    // that a copy is readable by no more people than its original. A file that cannot be written
    // is refused, though the rename would need no right to it. On a failure before the rename the
    // file is left as it was, its times too, and no new file remains; when no new file can be
    // made, the message names the folder. A failure of a folder's sync comes after the rename:
    // the new bytes are in place but not confirmed, and the call throws all the same, as for any
    // failed write. Where the system does not sync folders (EINVAL, ENOTSUP) or the folder cannot
    // be opened for reading (EACCES), its sync is skipped.
    void replaceText(const QString& text) const;
    void replaceBytes(const QByteArray& bytes, const FolderItem& permissionsOf = {}) const;
    // Creates a new file, confirmed by the disk as a replace is: the file synced and closed, then
    // its folder synced. Fails when anything is at the path already, even a link to nothing, so
    // that the file is never made wherever such a link points. A file left by a failure, half
    // written or whole but unconfirmed, is removed.
    void createText(const QString& text) const;

    // True when a name taken from a file names exactly one child: not empty, ".", ".." nor a path.
    static bool isPlainName(const QString& name);

private:
    QString path_;
};

}  // namespace platform
