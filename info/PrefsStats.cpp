#include <exception>

#include "info/Gatherers.h"
#include "profiles/ActiveProfile.h"
#include "shell/Window1.h"

QVariantMap Window1::GetPrefsFileInfo() {
    try {
        return info::MeasurePrefsFile(ActiveProfileFolder());
    } catch (const std::exception& e) {
        QVariantMap result;
        result.insert(QStringLiteral("error"), QStringLiteral("Erreur : ") + QString::fromLocal8Bit(e.what()));
        return result;
    }
}
