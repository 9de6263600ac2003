#include <QHash>
#include <QSet>
#include <array>

#include "catalogue/Catalogue.h"

namespace Catalogue {

namespace {
using Table = std::vector<CatalogueRow>;
const std::array<const Table*, 6>& tablesInPageOrder() {
    static const std::array<const Table*, 6> tables = {&SecurityRows(), &PrivacyRows(), &ZenRows(),
                                                       &NetworkRows(),  &SystemRows(),  &PerformanceRows()};
    return tables;
}
}  // namespace

PrefKind KindOf(const QString& name) {
    static const QHash<QString, PrefKind> kinds = [] {
        QHash<QString, PrefKind> out;
        for (const Table* table : tablesInPageOrder()) {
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

bool PageNames(qsizetype page, const QString& name) {
    static const std::array<QSet<QString>, 6> names = [] {
        std::array<QSet<QString>, 6> out;
        for (std::size_t p = 0; p < out.size(); ++p) {
            for (const CatalogueRow& row : *tablesInPageOrder()[p]) out[p].unite(QSet<QString>(row.names.begin(), row.names.end()));
        }
        return out;
    }();
    return page >= 0 && page < qsizetype(names.size()) && names[std::size_t(page)].contains(name);
}

}  // namespace Catalogue
