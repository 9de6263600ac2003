#include <QHash>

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

std::optional<qsizetype> PageOf(const QString& name) {
    static const QHash<QString, qsizetype> pages = [] {
        QHash<QString, qsizetype> byName;
        qsizetype page = 0;
        for (const Page& category : CategoryPages()) {
            for (const CatalogueRow& row : *category.rows) {
                for (const QString& named : row.names) {
                    if (!byName.contains(named)) byName.insert(named, page);
                }
            }
            ++page;
        }
        return byName;
    }();
    const auto found = pages.constFind(name);
    return found == pages.cend() ? std::nullopt : std::optional(*found);
}

}  // namespace Catalogue
