#include <QFile>
#include <filesystem>
#include <system_error>

#include "info/Gatherers.h"
#include "platform/SystemError.h"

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

// The file system's errors are errno values here.
QString errorText(const std::error_code& error) { return platform::SystemErrorText(error.value()); }

// Gone since the listing, a link to nothing or a link cycle: not an entry to count.
bool vanished(const std::error_code& error) {
    return error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory ||
           error == std::errc::too_many_symbolic_link_levels;
}

// One pass over the direct entries, links followed: each one is only looked up, never opened.
Listing listEntries(const std::filesystem::path& folder) {
    Listing out;
    const auto cannotList = [&folder](const std::error_code& error) {
        return QStringLiteral("Impossible de lire le dossier du cache ") + QFile::decodeName(folder.c_str()) +
               QStringLiteral(" : ") + errorText(error);
    };
    std::error_code error;
    std::filesystem::directory_iterator entry(folder, error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        std::error_code entryError;
        const bool isFolder = entry->is_directory(entryError);
        std::uintmax_t length = 0;
        if (!entryError && !isFolder && entry->is_regular_file(entryError)) length = entry->file_size(entryError);
        if (entryError) {
            if (vanished(entryError)) continue;
            out.error = QStringLiteral("Impossible de mesurer l'entrée du cache ") +
                        QFile::decodeName(entry->path().filename().c_str()) + QStringLiteral(" : ") +
                        errorText(entryError);
            return out;
        }
        if (isFolder) continue;
        out.bytes += static_cast<qint64>(length);
        ++out.files;
    }
    if (error) out.error = cannotList(error);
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
    const std::filesystem::path path(QFile::encodeName(target).toStdString());
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        result.insert(kInfo, QStringLiteral("Le cache n’a pas encore été initialisé."));
        result.insert(kTaille, 0.0);
        result.insert(kNombre, qint64(0));
        return result;
    }
    if (error)
        return failure(QStringLiteral("Impossible d'accéder au dossier du cache ") + target + QStringLiteral(" : ") +
                       errorText(error));
    if (status.type() != std::filesystem::file_type::directory)
        return failure(QStringLiteral("Le chemin du cache n'est pas un dossier valide"));

    const Listing listing = listEntries(path);
    if (!listing.error.isEmpty()) return failure(listing.error);
    result.insert(kTaille, static_cast<double>(listing.bytes) / 1024.0);
    result.insert(kNombre, listing.files);
    if (listing.files == 0) result.insert(kInfo, QStringLiteral("Le cache est présent mais ne contient aucune entrée."));
    return result;
}

}  // namespace info
