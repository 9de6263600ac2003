#include "catalogue/Rows.h"

#include <algorithm>

#include "catalogue/Catalogue.h"
#include "catalogue/PendingStore.h"
#include "profiles/PrefKinds.h"

namespace CatalogueRows {

bool SameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool SameValue(const QString& name, const QString& a, const QString& b) {
    const PrefKind kind = Catalogue::KindOf(name);
    if (const auto bareA = PrefKinds::BareForm(a, kind)) {
        if (const auto bareB = PrefKinds::BareForm(b, kind)) return *bareA == *bareB;
    }
    return SameText(a, b);
}

namespace {
// A name's default stands where the name first stands in the list.
QString defaultFor(const QString& name, const QStringList& names, const QStringList& defaults) {
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (SameText(names[i], name)) return defaults.value(i);
    }
    return {};
}

bool changedIn(const QString& name, const TextMap& prefsDict, const TextMap& initialStates) {
    return prefsDict.contains(name) && initialStates.contains(name) &&
           !SameValue(name, prefsDict.value(name), initialStates.value(name));
}
}  // namespace

ValueCell CellFor(const QString& firstName, const QString& value) {
    // The cell follows the preference's kind: a text or an integer that reads "true" is still
    // typed as text, and only true or false fit a Boolean's box.
    return {value, Catalogue::KindOf(firstName) == PrefKind::Boolean && PrefKinds::IsBooleanText(value),
            PrefKinds::IsTrueText(value)};
}

RowView Build(const QString& label, const QStringList& names, const QStringList& defaults,
              const TextMap& prefsDict, TextMap& initialStates, const QStringList& pendingLines) {
    const auto current = [&](const QString& name) {
        return prefsDict.contains(name) ? prefsDict.value(name) : defaultFor(name, names, defaults);
    };
    for (const QString& name : names) {
        if (!initialStates.contains(name)) initialStates.insert(name, current(name));
    }
    return {IsChanged(names, prefsDict, initialStates, pendingLines) ? ChangeMark + label : label, defaults.value(0),
            CellFor(names.first(), current(names.first()))};
}

bool IsChanged(const QStringList& names, const TextMap& prefsDict, const TextMap& initialStates,
               const QStringList& pendingLines) {
    return PendingStore::HoldsAny(pendingLines, names) ||
           std::any_of(names.cbegin(), names.cend(),
                       [&](const QString& name) { return changedIn(name, prefsDict, initialStates); });
}

QString Relabel(const QString& shown, bool changed) {
    const bool marked = shown.startsWith(ChangeMark);
    if (changed && !marked) return ChangeMark + shown;
    if (!changed && marked) return shown.mid(ChangeMark.size());
    return shown;
}

std::optional<QStringList> TagNames(const QVariant& tag) {
    if (tag.typeId() == QMetaType::QStringList) return tag.toStringList();
    if (tag.typeId() != QMetaType::QVariantList) return std::nullopt;
    QStringList names;
    for (const QVariant& v : tag.toList()) {
        if (v.typeId() != QMetaType::QString) return std::nullopt;
        names.append(v.toString());
    }
    return names;
}

}  // namespace CatalogueRows
