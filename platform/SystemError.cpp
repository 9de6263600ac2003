#include "platform/SystemError.h"

#include <cerrno>

namespace platform {

QString SystemErrorText(int errorNumber) {
    switch (errorNumber) {
    case EACCES: return QStringLiteral("Autorisation refusée");
    case EPERM: return QStringLiteral("Opération non permise");
    case EROFS: return QStringLiteral("Système de fichiers en lecture seule");
    case ENOSPC: return QStringLiteral("Espace disque insuffisant");
    case EDQUOT: return QStringLiteral("Quota de disque dépassé");
    case EFBIG: return QStringLiteral("Fichier trop volumineux");
    case ENOENT: return QStringLiteral("Fichier ou dossier introuvable");
    case EEXIST: return QStringLiteral("Le fichier existe déjà");
    case EISDIR: return QStringLiteral("Est un dossier");
    case ENOTDIR: return QStringLiteral("N'est pas un dossier");
    case ENOTEMPTY: return QStringLiteral("Le dossier n'est pas vide");
    case ENAMETOOLONG: return QStringLiteral("Nom de fichier trop long");
    case ELOOP: return QStringLiteral("Trop de niveaux de liens symboliques");
    case EIO: return QStringLiteral("Erreur d'entrée-sortie");
    case EBUSY: return QStringLiteral("Périphérique ou ressource occupé");
    case ETXTBSY: return QStringLiteral("Fichier en cours d'utilisation");
    case EXDEV: return QStringLiteral("Déplacement impossible entre deux systèmes de fichiers");
    case EMFILE:
    case ENFILE: return QStringLiteral("Trop de fichiers ouverts");
    case ENOMEM: return QStringLiteral("Mémoire insuffisante");
    case EINVAL: return QStringLiteral("Argument invalide");
    case ENXIO: return QStringLiteral("Périphérique ou adresse introuvable");
    case ENODEV: return QStringLiteral("Périphérique introuvable");
    case EAGAIN: return QStringLiteral("Ressource temporairement indisponible");
    case ESTALE: return QStringLiteral("Fichier distant devenu inaccessible");
    default: return QStringLiteral("Erreur du système de fichiers (code %1)").arg(errorNumber);
    }
}

}  // namespace platform
