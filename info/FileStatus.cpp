#include "info/FileStatus.h"

#include <QFile>
#include <cerrno>
#include <sys/stat.h>

#include "platform/SystemError.h"

namespace info {

FileStatus StatFollowingLinks(const QString& path) {
    FileStatus status;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) {
            status.kind = FileStatus::Kind::Missing;
        } else {
            status.kind = FileStatus::Kind::Failed;
            status.error = platform::SystemErrorText(error);
        }
        return status;
    }
    status.length = static_cast<quint64>(st.st_size);
    if (S_ISDIR(st.st_mode))
        status.kind = FileStatus::Kind::Folder;
    else if (S_ISREG(st.st_mode))
        status.kind = FileStatus::Kind::File;
    else
        status.kind = FileStatus::Kind::Special;
    return status;
}

}  // namespace info
