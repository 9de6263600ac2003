// Glue of the page switch: the toolbar's pages, each with its loader (catalogue/RowsGlue.cpp or
// info/InfoPageGlue.cpp) and its user.js section (profiles/UserJsFormat.h), and the modified-only
// filter, which keeps the rows that catalogue/Rows.h does not find at their defaults.
#include "catalogue/Rows.h"
#include "catalogue/RowsGlue.h"
#include "profiles/UserJsFormat.h"
#include "shell/Window1.h"

namespace {

using Loader = void (Window1::*)();

const QString kInfosItem = QStringLiteral("ToolIbartemInfos");

struct Page {
    QString itemName;
    QString loaderName;
    Loader loader;
};

// In toolbar order, which is also the order the names are compared in.
const Page kPages[] = {
    {QStringLiteral("ToolbarItemSecure"), QStringLiteral("LoadSecurityOptions"), &Window1::LoadSecurityOptions},
    {QStringLiteral("ToolbarItemPrivacy"), QStringLiteral("LoadPrivacyOptions"), &Window1::LoadPrivacyOptions},
    {QStringLiteral("ToolbarItemPesky"), QStringLiteral("LoadZenOptions"), &Window1::LoadZenOptions},
    {QStringLiteral("ToolbarItemNetwork"), QStringLiteral("LoadNetworkOptions"), &Window1::LoadNetworkOptions},
    {QStringLiteral("ToolbarItemParamSystem"), QStringLiteral("LoadParamSystemOptions"),
     &Window1::LoadParamSystemOptions},
    {QStringLiteral("ToolbarItemPerf"), QStringLiteral("LoadPerformanceOptions"), &Window1::LoadPerformanceOptions},
    {kInfosItem, QStringLiteral("LoadInformationOptions"), &Window1::LoadInformationOptions},
};

}  // namespace

QStringList Window1::CategoryLoaderNames() {
    QStringList names;
    for (qsizetype i = 0; i < UserJs::SectionNames().size(); ++i) names.append(kPages[i].loaderName);
    return names;
}

void Window1::ActivateToolbarItem(const QString& itemName) {
    const QList<QAction*> buttons = Toolbar11()->Buttons();
    for (qsizetype i = 0; i < buttons.size() && i < qsizetype(std::size(kPages)); ++i) {
        if (buttons[i]) buttons[i]->setChecked(CatalogueRows::SameText(itemName, kPages[i].itemName));
    }

    ListBox1()->RemoveAllRows();

    QString loaderName;
    bool infos = false;
    for (const Page& page : kPages) {
        if (!CatalogueRows::SameText(itemName, page.itemName)) continue;
        infos = page.itemName == kInfosItem;
        if (infos)
            InfosListBoxHeader();
        else
            ListBoxHeader();
        cb_ShowModifiedOnly()->setEnabled(!infos);
        (this->*page.loader)();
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
    // The six category pages come first in the page table, in the order of the section names.
    const QStringList& sections = UserJs::SectionNames();
    for (qsizetype i = 0; i < sections.size(); ++i) {
        if (!CatalogueRows::SameText(section, sections[i])) continue;
        ListBoxHeader();
        // Taken out first: GCC's bounds check misreads a subscript inside a member-pointer call.
        const Loader loader = kPages[i].loader;
        (this->*loader)();
        break;
    }
    FilterListBoxByModifiedPrefs();
}

void Window1::FilterListBoxByModifiedPrefs() {
    if (!cb_ShowModifiedOnly()->isChecked()) return;
    ::ListBox1* list = ListBox1();
    QList<int> atDefault;
    for (int row = list->LastRowIndex(); row >= 0; --row) {
        // Text against text: "20" and "20.0" differ.
        if (CatalogueRows::SameText(CatalogueRows::CurrentValueAt(*list, row), list->CellTextAt(row, 1))) atDefault.append(row);
    }
    for (int row : atDefault) list->RemoveRowAt(row);
}
