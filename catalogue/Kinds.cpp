#include <QHash>

#include "catalogue/Catalogue.h"

namespace Catalogue {

PrefKind KindOf(const QString& name) {
    static const QHash<QString, PrefKind> kinds = [] {
        QHash<QString, PrefKind> out;
        for (const auto* table : {&SecurityRows(), &PrivacyRows(), &ZenRows(), &NetworkRows(), &SystemRows(),
                                  &PerformanceRows()}) {
            for (const CatalogueRow& row : *table) {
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

}  // namespace Catalogue
