#pragma once
// A main window with an editing state as a completed reload leaves it (empty prefs dictionary,
// the six sections) and the category header, for driving the list as a user would.

#include <QLineEdit>
#include <gtest/gtest.h>

#include "catalogue/Catalogue.h"
#include "support/WindowFixture.h"

class CatalogueWindow : public WindowTest {
protected:
    void SetUp() override {
        w.prefsDict.emplace();
        w.functionSections.emplace();
        for (const Catalogue::Page& page : Catalogue::CategoryPages()) w.functionSections->insert(page.loaderName, page.sectionName);
        w.ListBoxHeader();
    }

    ListBox1& list() { return *w.ListBox1(); }

    QStringList column(int c) {
        QStringList out;
        for (int r = 0; r < list().RowCount(); ++r) out.append(list().CellTextAt(r, c));
        return out;
    }

    // What a user does in the current-value cell; the widget raises the cell action itself.
    void tick(int row, bool ticked) { list().item(row, 2)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked); }
    void type(int row, const QString& text) { list().item(row, 2)->setText(text); }
    // Opens the current-value cell's editor and types there, leaving it open: no Return.
    void typeWithoutReturn(int row, const QString& text) {
        list().setCurrentCell(row, 2);
        list().edit(list().currentIndex());
        auto* editor = qobject_cast<QLineEdit*>(list().indexWidget(list().currentIndex()));
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        editor->insert(text);
    }
};
