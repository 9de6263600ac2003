// Glue of the page switch: the pages of Catalogue::Pages, each with its loader (catalogue/RowsGlue.cpp or
// info/InfoPageGlue.cpp), and the modified-only filter, which keeps the rows that catalogue/Rows.h
// does not find at their defaults and those with a pending line.
#include <QHash>

#include "catalogue/Catalogue.h"
#include "catalogue/PendingStore.h"
#include "catalogue/Rows.h"
#include "catalogue/RowsGlue.h"
#include "shell/Window1.h"

Window1::PageLoader Window1::LoaderOf(const QString& loaderName) {
    static const QHash<QString, PageLoader> loaders = {
        {QStringLiteral("LoadSecurityOptions"), &Window1::LoadSecurityOptions},
        {QStringLiteral("LoadPrivacyOptions"), &Window1::LoadPrivacyOptions},
        {QStringLiteral("LoadZenOptions"), &Window1::LoadZenOptions},
        {QStringLiteral("LoadNetworkOptions"), &Window1::LoadNetworkOptions},
        {QStringLiteral("LoadParamSystemOptions"), &Window1::LoadParamSystemOptions},
        {QStringLiteral("LoadPerformanceOptions"), &Window1::LoadPerformanceOptions},
        {QStringLiteral("LoadInformationOptions"), &Window1::LoadInformationOptions},
    };
    return loaders.value(loaderName);
}

namespace {
void runLoader(Window1& window, const Catalogue::Page& page) {
    // A page without a loader shows empty rather than calling through a null member.
    if (const Window1::PageLoader loader = Window1::LoaderOf(page.loaderName)) (window.*loader)();
}
}  // namespace

void Window1::ActivateToolbarItem(const QString& itemName) {
    const std::span<const Catalogue::Page, 7> pages = Catalogue::Pages();
    const QList<QAction*> buttons = Toolbar11()->Buttons();
    for (qsizetype i = 0; i < buttons.size() && i < qsizetype(pages.size()); ++i) {
        if (buttons[i]) buttons[i]->setChecked(CatalogueRows::SameText(itemName, pages[std::size_t(i)].itemName));
    }

    ListBox1()->RemoveAllRows();

    QString loaderName;
    bool infos = false;
    for (const Catalogue::Page& page : pages) {
        if (!CatalogueRows::SameText(itemName, page.itemName)) continue;
        infos = !page.rows;
        if (infos)
            InfosListBoxHeader();
        else
            ListBoxHeader();
        cb_ShowModifiedOnly()->setEnabled(!infos);
        runLoader(*this, page);
        loaderName = page.loaderName;
        break;
    }

    // No map before the first complete reload: the section then stays as it was.
    if (functionSections && !loaderName.isEmpty() && functionSections->contains(loaderName)) {
        CurrentSection = functionSections->value(loaderName);
    }

    if (!infos) FilterListBoxByModifiedPrefs();
    ListBox1()->SettleLayout();
    // A page opens at its first row, not at the scroll position of the page before.
    ListBox1()->scrollToTop();
}

void Window1::ListBoxHeader() {
    ::ListBox1* list = ListBox1();
    list->SetColumnCount(3);
    list->SetColumnWidths(QStringLiteral("70%, 15%, 15%"));
    list->SetHeaderAt(0, QStringLiteral("Intitulé"));
    list->SetHeaderAt(1, QStringLiteral("Valeur par défaut"));
    list->SetHeaderAt(2, QStringLiteral("Valeur actuelle"));
    list->SetColumnsResizable(true);
}

void Window1::cb_ShowModifiedOnly_ValueChanged() {
    ListBox1()->RemoveAllRows();
    const QString section = CurrentSection;
    for (const Catalogue::Page& page : Catalogue::CategoryPages()) {
        if (!CatalogueRows::SameText(section, page.sectionName)) continue;
        ListBoxHeader();
        runLoader(*this, page);
        break;
    }
    FilterListBoxByModifiedPrefs();
}

void Window1::FilterListBoxByModifiedPrefs() {
    if (!cb_ShowModifiedOnly()->isChecked()) return;
    ::ListBox1* list = ListBox1();
    QList<int> atDefault;
    for (int row = list->LastRowIndex(); row >= 0; --row) {
        // A row with a pending line stays, whatever its value: the next Apply writes it.
        const std::optional<QStringList> names = CatalogueRows::TagNames(list->RowTagAt(row));
        if (names && PendingStore::HoldsAny(modifiedPrefs, *names)) continue;
        // Text against text: "20" and "20.0" differ.
        if (CatalogueRows::SameText(CatalogueRows::CurrentValueAt(*list, row), list->CellTextAt(row, 1))) atDefault.append(row);
    }
    for (int row : atDefault) list->RemoveRowAt(row);
}
