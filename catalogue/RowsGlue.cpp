// Glue of the main list's category rows: builds each row with catalogue/Rows.h, records edits
// with catalogue/PendingStore.h, and runs the six category loaders over the tables of
// catalogue/Catalogue.h.
#include "catalogue/RowsGlue.h"

#include "catalogue/Catalogue.h"
#include "catalogue/PendingStore.h"
#include "catalogue/Rows.h"
#include "platform/gui/GuiServices.h"
#include "shell/ListBox1.h"
#include "shell/Window1.h"

namespace CatalogueRows {

QString CurrentValueAt(const ListBox1& list, int row) {
    if (list.CellTypeAt(row, 2) == ListBox1::CellType::CheckBox) {
        return list.CellCheckBoxValueAt(row, 2) ? QStringLiteral("true") : QStringLiteral("false");
    }
    return list.CellTextAt(row, 2);
}

}  // namespace CatalogueRows

namespace {
void showValue(::ListBox1& list, int row, const CatalogueRows::ValueCell& cell) {
    list.SetCellTextAt(row, 2, cell.text);
    list.SetCellTypeAt(row, 2, cell.checkBox ? ::ListBox1::CellType::CheckBox : ::ListBox1::CellType::TextField);
    if (cell.checkBox) list.SetCellCheckBoxValueAt(row, 2, cell.ticked);
}

// The cell of a listed row as prefsDict holds its first name now: its value, or the default the
// row shows beside it when the profile does not set that name.
CatalogueRows::ValueCell currentCell(const Window1& window, int row, const QString& firstName) {
    const TextMap& prefsDict = *window.prefsDict;  // a listed row has it
    return CatalogueRows::CellFor(firstName, prefsDict.contains(firstName) ? prefsDict.value(firstName)
                                                                          : window.ListBox1()->CellTextAt(row, 1));
}
}  // namespace

void Window1::AddPrefToListBox(const QString& label, const QStringList& names, const QStringList& defaults) {
    // Before the first complete reload there is no prefs dictionary: rather than show the
    // catalogue's defaults as if they were the profile's values, the page stays empty.
    if (!prefsDict || names.isEmpty()) return;
    if (!initialStates) initialStates.emplace();

    const CatalogueRows::RowView view = CatalogueRows::Build(label, names, defaults, *prefsDict, *initialStates, modifiedPrefs);
    ::ListBox1* list = ListBox1();
    list->AddRow({view.label, view.defaultValue, view.current.text});
    const int row = list->LastAddedRowIndex();
    showValue(*list, row, view.current);
    list->SetRowTagAt(row, QVariant(names));
}

void Window1::UpdateRowDisplay(int row) {
    const std::optional<QStringList> names = CatalogueRows::TagNames(ListBox1()->RowTagAt(row));
    if (!names || names->isEmpty()) return;
    const QString shown = ListBox1()->CellTextAt(row, 0);
    // A listed row has both maps.
    const QString relabelled =
        CatalogueRows::Relabel(shown, CatalogueRows::IsChanged(*names, *prefsDict, *initialStates, modifiedPrefs));
    if (relabelled != shown) ListBox1()->SetCellTextAt(row, 0, relabelled);
}

void Window1::ShowCurrentValues() {
    for (int row = 0; row < ListBox1()->RowCount(); ++row) {
        const std::optional<QStringList> names = CatalogueRows::TagNames(ListBox1()->RowTagAt(row));
        if (!names || names->isEmpty()) continue;  // not a catalogue row
        showValue(*ListBox1(), row, currentCell(*this, row, names->first()));
        UpdateRowDisplay(row);
    }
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
    return !CatalogueRows::SameValue(name, value, initialStates->value(name));
}

bool Window1::ListBox1_PaintCellBackground(CellSurface& surface, int row, int /*column*/) {
    if (row % 2 == 0)
        surface.setColor(238, 247, 255);
    else
        surface.setColor(255, 255, 255);
    surface.fillRect(0, 0, surface.width(), surface.height());
    return false;
}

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
        showValue(*list, row, currentCell(*this, row, names->first()));  // back to what the row showed
        return;
    }
    if (checkBox) list->SetCellTextAt(row, column, value);  // the text follows the box
    PendingStore::ApplyEdit(*names, value, CurrentSection, *prefsDict, initialStates, nextStartValues, modifiedPrefs);
    UpdateRowDisplay(row);
}

namespace {
// Appends the rows of the page that `loaderName` loads, those this Firefox admits; the caller has
// emptied the list and set the header.
void AddAdmittedRows(Window1& window, const QString& loaderName) {
    for (const Catalogue::Page& page : Catalogue::CategoryPages()) {
        if (page.loaderName != loaderName) continue;
        for (const CatalogueRow* row : Catalogue::AdmittedRows(*page.rows, window.FirefoxVersion))
            window.AddPrefToListBox(row->label, row->names, row->defaults);
    }
}
}  // namespace

void Window1::LoadSecurityOptions() { AddAdmittedRows(*this, QStringLiteral("LoadSecurityOptions")); }
void Window1::LoadPrivacyOptions() { AddAdmittedRows(*this, QStringLiteral("LoadPrivacyOptions")); }
void Window1::LoadZenOptions() { AddAdmittedRows(*this, QStringLiteral("LoadZenOptions")); }
void Window1::LoadNetworkOptions() { AddAdmittedRows(*this, QStringLiteral("LoadNetworkOptions")); }
void Window1::LoadParamSystemOptions() { AddAdmittedRows(*this, QStringLiteral("LoadParamSystemOptions")); }
void Window1::LoadPerformanceOptions() { AddAdmittedRows(*this, QStringLiteral("LoadPerformanceOptions")); }
