#include "catalogue/Rows.h"

#include "catalogue/Catalogue.h"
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

RowView Build(const QString& label, const QStringList& names, const QStringList& defaults,
              const TextMap& prefsDict, TextMap& initialStates) {
    QString first;
    bool changed = false;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString& name = names[i];
        const bool held = prefsDict.contains(name);
        const QString current = held ? prefsDict.value(name) : defaultFor(name, names, defaults);
        if (i == 0) first = current;
        // A state recorded just now is the current value, so only an earlier one can differ.
        if (!initialStates.contains(name))
            initialStates.insert(name, current);
        else if (held && !SameValue(name, current, initialStates.value(name)))
            changed = true;
    }
    RowView view;
    view.label = changed ? ChangeMark + label : label;
    view.defaultValue = defaults.value(0);
    view.current = first;
    // The cell follows the preference's kind: a text or an integer that reads "true" is still
    // typed as text, and only true or false fit a Boolean's box.
    view.checkBox = Catalogue::KindOf(names.first()) == PrefKind::Boolean && PrefKinds::IsBooleanText(view.current);
    view.ticked = PrefKinds::IsTrueText(view.current);
    return view;
}

bool IsChanged(const QString& name, const std::optional<TextMap>& prefsDict,
               const std::optional<TextMap>& initialStates) {
    return prefsDict && initialStates && changedIn(name, *prefsDict, *initialStates);
}

bool AnyChanged(const QStringList& names, const std::optional<TextMap>& prefsDict,
                const std::optional<TextMap>& initialStates) {
    for (const QString& name : names) {
        if (IsChanged(name, prefsDict, initialStates)) return true;
    }
    return false;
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
