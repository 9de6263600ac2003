#include "catalogue/Catalogue.h"

// Network & Connectivity page.
namespace Catalogue {

const std::vector<CatalogueRow>& NetworkRows() {
    static const std::vector<CatalogueRow> rows = {
        {QStringLiteral("Précharger automatiquement les pages pointées par les liens pour accélérer la navigation"),
         {QStringLiteral("network.prefetch-next")},
         {QStringLiteral("true")},
         Always},
        {QStringLiteral("Désactiver la résolution DNS anticipée des liens de la page"),
         {QStringLiteral("network.dns.disablePrefetch"), QStringLiteral("network.dns.disablePrefetchFromHTTPS")},
         {QStringLiteral("false"), QStringLiteral("false")},
         Always},
        {QStringLiteral("Activer l'analyse prédictive du réseau pour optimiser la navigation"),
         {QStringLiteral("network.predictor.enabled")},
         {QStringLiteral("true")},
         Always},
        {QStringLiteral("Précharger les ressources en fonction des prédictions de navigation pour accélérer le chargement des pages"),
         {QStringLiteral("network.predictor.enable-prefetch")},
         {QStringLiteral("false")},
         Always},
        {QStringLiteral("Limiter le nombre de connexions spéculatives (anticipées) simultanées"),
         {QStringLiteral("network.http.speculative-parallel-limit")},
         {QStringLiteral("20")},
         Always},
        {QStringLiteral("Établir des connexions anticipées aux sites dans l'historique et les marque-pages (favoris)"),
         {QStringLiteral("browser.places.speculativeConnect.enabled")},
         {QStringLiteral("true")},
         Always},
        {QStringLiteral("Résoudre les noms de domaine via le proxy SOCKS"),
         {QStringLiteral("network.proxy.socks_remote_dns")},
         {QStringLiteral("false")},
         Always},
        {QStringLiteral("Se connecter directement si le serveur proxy est inaccessible"),
         {QStringLiteral("network.proxy.failover_direct")},
         {QStringLiteral("true")},
         Always},
    };
    return rows;
}

}  // namespace Catalogue
