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

QIcon Icon(const QString& name) {
    const QPixmap p = Named(name);
    return p.isNull() ? QIcon() : QIcon(p);
}

QPixmap icon32x32() { return Named(QStringLiteral("icon32x32")); }

}  // namespace Images
