#include "catalogue/Rows.h"

#include "profiles/PrefValue.h"

#include "shell/ListBox1.h"
#include "shell/Window1.h"

namespace CatalogueRows {

namespace {
bool sameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// A name's default stands where the name first stands in the list.
QString defaultFor(const QString& name, const QStringList& names, const QStringList& defaults) {
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (sameText(names[i], name)) return defaults.value(i);
    }
    return {};
}

bool changedIn(const QString& name, const TextMap& prefsDict, const TextMap& initialStates) {
    return prefsDict.contains(name) && initialStates.contains(name) &&
           !sameText(prefsDict.value(name), initialStates.value(name));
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
        else if (held && !sameText(current, initialStates.value(name)))
            changed = true;
    }
    RowView view;
    view.label = changed ? ChangeMark + label : label;
    view.defaultValue = defaults.value(0);
    view.current = first;
    view.checkBox = IsBooleanText(view.current);
    view.ticked = IsTrueText(view.current);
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

QString CurrentValueAt(const ListBox1& list, int row) {
    if (list.CellTypeAt(row, 2) == ListBox1::CellType::CheckBox) {
        return list.CellCheckBoxValueAt(row, 2) ? QStringLiteral("true") : QStringLiteral("false");
    }
    return list.CellTextAt(row, 2);
}

}  // namespace CatalogueRows

void Window1::AddPrefToListBox(const QString& label, const QStringList& names, const QStringList& defaults) {
    // Before the first complete reload there is no prefs dictionary: rather than show the
    // catalogue's defaults as if they were the profile's values, the page stays empty.
    if (!prefsDict || names.isEmpty()) return;
    if (!initialStates) initialStates.emplace();

    const CatalogueRows::RowView view = CatalogueRows::Build(label, names, defaults, *prefsDict, *initialStates);
    ::ListBox1* list = ListBox1();
    list->AddRow({view.label, view.defaultValue, view.current});
    const int row = list->LastAddedRowIndex();
    if (view.checkBox) {
        list->SetCellTypeAt(row, 2, ::ListBox1::CellType::CheckBox);
        list->SetCellCheckBoxValueAt(row, 2, view.ticked);
    } else {
        list->SetCellTypeAt(row, 2, ::ListBox1::CellType::TextField);
    }
    list->SetRowTagAt(row, QVariant(names));
}

void Window1::UpdateRowDisplay(int row) {
    const std::optional<QStringList> names = CatalogueRows::TagNames(ListBox1()->RowTagAt(row));
    if (!names || names->isEmpty()) return;
    const QString shown = ListBox1()->CellTextAt(row, 0);
    const QString relabelled =
        CatalogueRows::Relabel(shown, CatalogueRows::AnyChanged(*names, prefsDict, initialStates));
    if (relabelled != shown) ListBox1()->SetCellTextAt(row, 0, relabelled);
}

bool Window1::IsPrefModified(const QString& name) const {
    if (!initialStates || !initialStates->contains(name)) return false;
    QString value;
    if (prefsDict && prefsDict->contains(name)) {
        value = prefsDict->value(name);
    } else {
        const ::ListBox1* list = ListBox1();
        for (int row = 0; row < list->RowCount(); ++row) {
            const std::optional<QStringList> names = CatalogueRows::TagNames(list->RowTagAt(row));
            if (names && names->contains(name, Qt::CaseInsensitive)) {
                value = CatalogueRows::CurrentValueAt(*list, row);
                break;
            }
        }
    }
    return value.compare(initialStates->value(name), Qt::CaseInsensitive) != 0;
}

bool Window1::ListBox1_PaintCellBackground(CellSurface& surface, int row, int /*column*/) {
    if (row % 2 == 0)
        surface.setColor(238, 247, 255);
    else
        surface.setColor(255, 255, 255);
    surface.fillRect(0, 0, surface.width(), surface.height());
    return false;
}
