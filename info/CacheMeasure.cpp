#include <QFile>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "info/FileStatus.h"
#include "info/Gatherers.h"

namespace info {

namespace {
const QString kErreur = QStringLiteral("erreur");
const QString kInfo = QStringLiteral("info");
const QString kTaille = QStringLiteral("tailleKiB");
const QString kNombre = QStringLiteral("nombreEntrees");

QVariantMap failure(const QString& text) {
    QVariantMap result;
    result.insert(kErreur, text);
    return result;
}

struct Listing {
    qint64 bytes = 0;
    qint64 files = 0;
    QString error;
};

// One pass over the direct entries: each one is only looked up, never opened.
Listing listEntries(const QString& folder) {
    Listing out;
    const auto cannotList = [&folder](int error) {
        return QStringLiteral("Impossible de lire le dossier du cache ") + folder + QStringLiteral(" : ") +
               SystemErrorText(error);
    };
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        out.error = cannotList(errno);
        return out;
    }
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        out.error = cannotList(errno);
        ::close(fd);
        return out;
    }
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            if (errno != 0) out.error = cannotList(errno);
            break;
        }
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        if (entry->d_type == DT_DIR) continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir), name, &st, 0) != 0) {
            const int error = errno;
            // Gone since the listing, a link to nothing or a link cycle: not an entry to count.
            if (error == ENOENT || error == ENOTDIR || error == ELOOP) continue;
            out.error = QStringLiteral("Impossible de mesurer l'entrée du cache ") + QFile::decodeName(name) +
                        QStringLiteral(" : ") + SystemErrorText(error);
            break;
        }
        if (S_ISDIR(st.st_mode)) continue;
        out.bytes += static_cast<qint64>(st.st_size);
        ++out.files;
    }
    ::closedir(dir);
    return out;
}
}  // namespace

QVariantMap MeasureDiskCache(const platform::FolderItem& profileFolder, const QString& homePath) {
    if (profileFolder.isNull() || !profileFolder.exists())
        return failure(QStringLiteral("Aucun profil Firefox valide sélectionné"));
    if (homePath.isEmpty()) return failure(QStringLiteral("Impossible de trouver le dossier de l'utilisateur."));

    // Without a final "/", so that a file there reads as a file and not as nothing.
    const QString target = homePath + QStringLiteral("/Library/Caches/Firefox/Profiles/") + profileFolder.name() +
                           QStringLiteral("/cache2/entries");

    QVariantMap result;
    const FileStatus status = StatFollowingLinks(target);
    switch (status.kind) {
    case FileStatus::Kind::Missing:
        result.insert(kInfo, QStringLiteral("Le cache n’a pas encore été initialisé."));
        result.insert(kTaille, 0.0);
        result.insert(kNombre, qint64(0));
        return result;
    case FileStatus::Kind::Failed:
        return failure(QStringLiteral("Impossible d'accéder au dossier du cache ") + target + QStringLiteral(" : ") +
                       status.error);
    case FileStatus::Kind::File:
    case FileStatus::Kind::Special:
        return failure(QStringLiteral("Le chemin du cache n'est pas un dossier valide"));
    case FileStatus::Kind::Folder:
        break;
    }

    const Listing listing = listEntries(target);
    if (!listing.error.isEmpty()) return failure(listing.error);
    result.insert(kTaille, static_cast<double>(listing.bytes) / 1024.0);
    result.insert(kNombre, listing.files);
    if (listing.files == 0) result.insert(kInfo, QStringLiteral("Le cache est présent mais ne contient aucune entrée."));
    return result;
}

}  // namespace info
