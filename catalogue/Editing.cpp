#include "catalogue/Editing.h"

#include "catalogue/Catalogue.h"
#include "catalogue/Rows.h"
#include "platform/Platform.h"
#include "profiles/PendingLine.h"
#include "profiles/PrefValue.h"
#include "shell/Window1.h"

namespace PendingStore {

qsizetype IndexOf(const QStringList& store, const QString& name) {
    const QString prefix = PendingLine::PrefixFor(name);
    for (qsizetype i = 0; i < store.size(); ++i) {
        if (store[i].startsWith(prefix, Qt::CaseInsensitive)) return i;
    }
    return -1;
}

std::optional<QString> Refusal(const QString& rowLabel, const QStringList& names, const QString& value) {
    for (const QString& name : names) {
        const PrefKind kind = Catalogue::KindOf(name);
        if (kind != PrefKind::Text && !PrefKinds::BareForm(value, kind))
            return PrefKinds::RefusalMessage(rowLabel, value, kind);
    }
    return std::nullopt;
}

void ApplyEdit(const QStringList& names, const QString& value, const QString& section, TextMap& prefsDict,
               const std::optional<TextMap>& initialStates, QStringList& store) {
    for (const QString& name : names) {
        prefsDict.insert(name, value);
        const qsizetype at = IndexOf(store, name);
        const bool backToFirstSeen = initialStates && initialStates->contains(name) &&
                                     initialStates->value(name).compare(value, Qt::CaseInsensitive) == 0;
        if (backToFirstSeen) {
            if (at >= 0) store.removeAt(at);
        } else if (at >= 0) {
            store[at] = PendingLine::Make(name, value, Catalogue::KindOf(name), section);
        } else {
            store.append(PendingLine::Make(name, value, Catalogue::KindOf(name), section));
        }
    }
}

}  // namespace PendingStore

void Window1::ListBox1_CellAction(int row, int column) {
    if (column != 2) return;
    const std::optional<QStringList> names = CatalogueRows::TagNames(ListBox1()->RowTagAt(row));
    if (!names) return;
    // No category row is listed before the first complete reload; an edit then has nowhere to go.
    if (!prefsDict) return;

    ::ListBox1* list = ListBox1();
    const bool checkBox = list->CellTypeAt(row, column) == ::ListBox1::CellType::CheckBox;
    const QString value = CatalogueRows::CurrentValueAt(*list, row);
    const QString label = CatalogueRows::Relabel(list->CellTextAt(row, 0), false);
    if (const std::optional<QString> refusal = PendingStore::Refusal(label, *names, value)) {
        platform::dialogs().messageBox(*refusal);
        // Back to what the row showed: the first name's value, or the default the row shows
        // beside it when the profile does not set that name.
        const QString shown = prefsDict->contains(names->first()) ? prefsDict->value(names->first())
                                                                   : list->CellTextAt(row, 1);
        list->SetCellTextAt(row, column, shown);
        if (checkBox) list->SetCellCheckBoxValueAt(row, column, IsTrueText(shown));
        return;
    }
    if (checkBox) list->SetCellTextAt(row, column, value);  // the text follows the box
    PendingStore::ApplyEdit(*names, value, CurrentSection, *prefsDict, initialStates, modifiedPrefs);
    UpdateRowDisplay(row);
}
