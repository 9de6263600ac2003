#include <exception>

#include "info/Gatherers.h"
#include "platform/Paths.h"
#include "profiles/ActiveProfile.h"
#include "shell/Window1.h"

QVariantMap Window1::ObtenirInfosCacheFirefox() {
    try {
        return info::MeasureDiskCache(ActiveProfileFolder(), platform::homePath());
    } catch (const std::exception& e) {
        QVariantMap result;
        result.insert(QStringLiteral("erreur"),
                      QStringLiteral("Impossible de mesurer le cache disque : ") + QString::fromLocal8Bit(e.what()));
        return result;
    }
}
