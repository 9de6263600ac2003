#include <QHash>
#include <QSet>

#include "catalogue/Catalogue.h"

namespace Catalogue {

PrefKind KindOf(const QString& name) {
    static const QHash<QString, PrefKind> kinds = [] {
        QHash<QString, PrefKind> out;
        for (const Page& page : CategoryPages()) {
            for (const CatalogueRow& row : *page.rows) {
                for (qsizetype i = 0; i < row.names.size(); ++i) {
                    const QString key = row.names[i].toLower();
                    if (!out.contains(key)) out.insert(key, PrefKinds::OfDefault(row.defaults.value(i)));
                }
            }
        }
        return out;
    }();
    return kinds.value(name.toLower(), PrefKind::Text);
}

bool PageNames(qsizetype page, const QString& name) {
    static const QList<QSet<QString>> names = [] {
        QList<QSet<QString>> out;
        for (const Page& category : CategoryPages()) {
            QSet<QString>& named = out.emplaceBack();
            for (const CatalogueRow& row : *category.rows) named.unite(QSet<QString>(row.names.begin(), row.names.end()));
        }
        return out;
    }();
    return page >= 0 && page < names.size() && names[page].contains(name);
}

}  // namespace Catalogue
