#include <QHash>
#include <QSet>

#include "catalogue/Catalogue.h"

namespace Catalogue {

namespace {
// Each name's default, from the first row that carries it, in page order; keys in lower case.
const QHash<QString, QString>& defaults() {
    static const QHash<QString, QString> out = [] {
        QHash<QString, QString> byName;
        for (const Page& page : CategoryPages()) {
            for (const CatalogueRow& row : *page.rows) {
                for (qsizetype i = 0; i < row.names.size(); ++i) {
                    const QString key = row.names[i].toLower();
                    if (!byName.contains(key)) byName.insert(key, row.defaults.value(i));
                }
            }
        }
        return byName;
    }();
    return out;
}
}  // namespace

std::optional<QString> DefaultOf(const QString& name) {
    const auto found = defaults().constFind(name.toLower());
    return found == defaults().cend() ? std::nullopt : std::optional(*found);
}

std::optional<QString> DefaultOf(const QString& name, const QString& firefoxVersion) {
    for (const Page& page : CategoryPages()) {
        for (const CatalogueRow* row : AdmittedRows(*page.rows, firefoxVersion)) {
            for (qsizetype i = 0; i < row->names.size(); ++i) {
                if (row->names[i].compare(name, Qt::CaseInsensitive) == 0) return row->defaults.value(i);
            }
        }
    }
    return std::nullopt;
}

PrefKind KindOf(const QString& name) {
    const std::optional<QString> byDefault = DefaultOf(name);
    return byDefault ? PrefKinds::OfDefault(*byDefault) : PrefKind::Text;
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
