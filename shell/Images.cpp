#include "shell/Images.h"

#include <QDir>
#include <QHash>

// The resources live in a static library, where nothing else would pull them into the program.
static void initImageResources() { Q_INIT_RESOURCE(resources); }

namespace Images {

QPixmap Named(const QString& name) {
    static QHash<QString, QPixmap> holders;
    static const bool searchPathSet = [] {
        initImageResources();
        QDir::addSearchPath(QStringLiteral("images"), QStringLiteral(":/images"));
        return true;
    }();
    Q_UNUSED(searchPathSet);
    auto it = holders.constFind(name);
    if (it != holders.constEnd()) return *it;
    QPixmap image(QStringLiteral("images:") + name + QStringLiteral(".png"));
    if (!image.isNull()) holders.insert(name, image);
    return image;
}

static QIcon iconNamed(const QString& name) {
    const QPixmap p = Named(name);
    return p.isNull() ? QIcon() : QIcon(p);
}

QIcon security_x48() { return iconNamed(QStringLiteral("security_x48")); }
QIcon Privacy_x48() { return iconNamed(QStringLiteral("Privacy_x48")); }
QIcon ZenUser_x48() { return iconNamed(QStringLiteral("ZenUser_x48")); }
QIcon NetworkLanConnect_x48() { return iconNamed(QStringLiteral("NetworkLanConnect_x48")); }
QIcon System_Settings_x48() { return iconNamed(QStringLiteral("System_Settings_x48")); }
QIcon performance_x48() { return iconNamed(QStringLiteral("performance_x48")); }
QIcon Informations_x48() { return iconNamed(QStringLiteral("Informations_x48")); }
QPixmap icon32x32() { return Named(QStringLiteral("icon32x32")); }

}  // namespace Images
