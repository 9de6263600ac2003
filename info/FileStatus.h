#pragma once
#include <QString>

namespace info {

// What the file system says of a path, links followed; nothing is opened.
struct FileStatus {
    enum class Kind {
        Missing,  // nothing there, a dangling link, or a path through a file
        Folder,
        File,     // a regular file
        Special,  // a socket, pipe or device
        Failed    // the look-up itself failed (link cycle, no access, name too long...)
    };
    Kind kind = Kind::Missing;
    quint64 length = 0;
    QString error;  // the system's reason when Failed
};

FileStatus StatFollowingLinks(const QString& path);

}  // namespace info
