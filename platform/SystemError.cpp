#include "platform/SystemError.h"

#include <cerrno>

namespace platform {

namespace {
struct Wording {
    int error;
    const char* text;  // UTF-8
};
constexpr Wording kWordings[] = {
    {EACCES, "Autorisation refusée"},
    {EPERM, "Opération non permise"},
    {EROFS, "Système de fichiers en lecture seule"},
    {ENOSPC, "Espace disque insuffisant"},
    {EDQUOT, "Quota de disque dépassé"},
    {EFBIG, "Fichier trop volumineux"},
    {ENOENT, "Fichier ou dossier introuvable"},
    {EEXIST, "Le fichier existe déjà"},
    {EISDIR, "Est un dossier"},
    {ENOTDIR, "N'est pas un dossier"},
    {ENOTEMPTY, "Le dossier n'est pas vide"},
    {ENAMETOOLONG, "Nom de fichier trop long"},
    {ELOOP, "Trop de niveaux de liens symboliques"},
    {EIO, "Erreur d'entrée-sortie"},
    {EBUSY, "Périphérique ou ressource occupé"},
    {ETXTBSY, "Fichier en cours d'utilisation"},
    {EXDEV, "Déplacement impossible entre deux systèmes de fichiers"},
    {EMFILE, "Trop de fichiers ouverts"},
    {ENFILE, "Trop de fichiers ouverts"},
    {ENOMEM, "Mémoire insuffisante"},
    {EINVAL, "Argument invalide"},
    {ENXIO, "Périphérique ou adresse introuvable"},
    {ENODEV, "Périphérique introuvable"},
    {EAGAIN, "Ressource temporairement indisponible"},
    {ESTALE, "Fichier distant devenu inaccessible"},
    {ENOTSUP, "Opération non supportée"},
    // A home folder on a server reports these at a write, a sync or a close.
    {ETIMEDOUT, "Délai d'attente dépassé"},
    {ENOLCK, "Aucun verrou disponible"},
    {ECONNRESET, "Connexion réinitialisée par le correspondant"},
    {ECONNABORTED, "Connexion interrompue"},
    {ENOTCONN, "Connexion au serveur perdue"},
    {ENETDOWN, "Le réseau ne fonctionne pas"},
    {ENETUNREACH, "Le réseau n'est pas accessible"},
    {EHOSTDOWN, "L'hôte est hors service"},
    {EHOSTUNREACH, "Aucune route vers l'hôte"},
};
}  // namespace

QString SystemErrorText(int errorNumber) {
    for (const Wording& wording : kWordings) {
        if (wording.error == errorNumber) return QString::fromUtf8(wording.text);
    }
    return QStringLiteral("Erreur du système de fichiers (code %1)").arg(errorNumber);
}

}  // namespace platform
