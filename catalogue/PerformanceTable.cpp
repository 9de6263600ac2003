#include "catalogue/Catalogue.h"

// Optimization & Performance page.
namespace Catalogue {

const std::vector<CatalogueRow>& PerformanceRows() {
    static const std::vector<CatalogueRow> rows = {
        {QStringLiteral("Autoriser l'utilisation et la suppression des fichiers temporaires des téléchargements"),
         {QStringLiteral("browser.download.start_downloads_in_tmp_dir"), QStringLiteral("browser.helperApps.deleteTempFileOnExit")},
         {QStringLiteral("false"), QStringLiteral("false")},
         Always},
        {QStringLiteral("Activer le stockage du cache sur le disque"),
         {QStringLiteral("browser.cache.disk.enable")},
         {QStringLiteral("true")},
         Always},
        {QStringLiteral("Forcer le stockage des médias en mémoire en mode de navigation privée"),
         {QStringLiteral("browser.privatebrowsing.forceMediaMemoryCache")},
         {QStringLiteral("true")},
         Always},
        {QStringLiteral("Définir la taille maximale du cache mémoire pour les médias"),
         {QStringLiteral("media.memory_cache_max_size")},
         {QStringLiteral("8192")},
         Always},
        {QStringLiteral("Activer la taille du cache en mémoire RAM"),
         {QStringLiteral("browser.cache.memory.enable")},
         {QStringLiteral("true")},
         Always},
        {QStringLiteral("Permettre à Firefox de redémarrer automatiquement après un plantage ou une mise à jour"),
         {QStringLiteral("toolkit.winRegisterApplicationRestart")},
         {QStringLiteral("true")},
         Always},
        {QStringLiteral("Envoyer des données TLS anticipées pour accélérer les connexions répétées 🔥"),
         {QStringLiteral("security.tls.enable_0rtt_data")},
         {QStringLiteral("true")},
         Always},
        {QStringLiteral("Définir le nombre maximum d'onglets fermés récupérables"),
         {QStringLiteral("browser.sessionstore.max_tabs_undo")},
         {QStringLiteral("25")},
         Always},
        {QStringLiteral("Activer le décodage vidéo par accélération matérielle (GPU)"),
         {QStringLiteral("media.hardware-video-decoding.enabled")},
         {QStringLiteral("true")},
         From(136)},
        {QStringLiteral("Forcer le décodage vidéo par accélération matérielle, même si non recommandé 🔥"),
         {QStringLiteral("media.hardware-video-decoding.force-enabled")},
         {QStringLiteral("false")},
         From(136)},
    };
    return rows;
}

}  // namespace Catalogue
