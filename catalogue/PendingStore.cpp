#include "catalogue/PendingStore.h"

#include <algorithm>

#include "catalogue/Catalogue.h"
#include "catalogue/Rows.h"
#include "profiles/PendingLine.h"

namespace PendingStore {

qsizetype IndexOf(const QStringList& store, const QString& name) {
    const QString prefix = PendingLine::PrefixFor(name);
    for (qsizetype i = 0; i < store.size(); ++i) {
        if (store[i].startsWith(prefix, Qt::CaseInsensitive)) return i;
    }
    return -1;
}

bool HoldsAny(const QStringList& store, const QStringList& names) {
    return std::any_of(names.cbegin(), names.cend(), [&store](const QString& name) { return IndexOf(store, name) >= 0; });
}

std::optional<QString> Refusal(const QString& rowLabel, const QStringList& names, const QString& value) {
    for (const QString& name : names) {
        const PrefKind kind = Catalogue::KindOf(name);
        if (!PrefKinds::Takes(value, kind)) return PrefKinds::RefusalMessage(rowLabel, value, kind);
    }
    return std::nullopt;
}

void ApplyEdit(const QStringList& names, const QString& value, const QString& section, TextMap& prefsDict,
               const std::optional<TextMap>& initialStates, const TextMap& nextStartValues, QStringList& store) {
    for (const QString& name : names) {
        prefsDict.insert(name, value);
        const qsizetype at = IndexOf(store, name);
        std::optional<QString> withoutLine;
        if (nextStartValues.contains(name))
            withoutLine = nextStartValues.value(name);
        else if (initialStates && initialStates->contains(name))
            withoutLine = initialStates->value(name);
        if (withoutLine && CatalogueRows::SameValue(name, *withoutLine, value)) {
            if (at >= 0) store.removeAt(at);
        } else if (at >= 0) {
            store[at] = PendingLine::Make(name, value, Catalogue::KindOf(name), section);
        } else {
            store.append(PendingLine::Make(name, value, Catalogue::KindOf(name), section));
        }
    }
}

}  // namespace PendingStore
