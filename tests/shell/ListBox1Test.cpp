/*
 * Tests ListBox1, a table widget driven through a row-and-cell API. The tests cover cell types
 * (check box or text field), row tags, and a CellAction signal raised only for the user's changes.
 * They also cover percentage column widths and a delegate that must paint pixel for pixel as
 * QStyledItemDelegate does. The rest cover keyboard selection, tooltips for cut text, and
 * committing an open editor before the rows go. The helpers build rows and send synthetic key and
 * help events to the list.
 */
#include <QApplication>
#include <QCoreApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolTip>
#include <QStyledItemDelegate>
#include <QTableWidgetItem>
#include <gtest/gtest.h>

#include "catalogue/Catalogue.h"
#include "shell/ListBox1.h"

namespace {
// Three columns holding r<n>, d and v; returns the list so a call can be used inline.
ListBox1* listWithRows(ListBox1& list, int rows) {
    list.SetColumnCount(3);
    for (int r = 0; r < rows; ++r) list.AddRow({QStringLiteral("r%1").arg(r), QStringLiteral("d"), QStringLiteral("v")});
    return &list;
}

// sendEvent delivers at once, so the selection has already changed when it returns.
void pressDown(ListBox1& list) {
    QKeyEvent event(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(&list, &event);
}

// Asks the list for the tooltip of a cell as the pointer resting on it does.
void hover(ListBox1& list, int row, int column) {
    // The help event goes to the viewport, so the point is the cell's centre in viewport
    // coordinates, mapped to global coordinates for the second position.
    const QPoint at = list.visualRect(list.model()->index(row, column)).center();
    QHelpEvent event(QEvent::ToolTip, at, list.viewport()->mapToGlobal(at));
    QApplication::sendEvent(list.viewport(), &event);
}
}  // namespace

TEST(ListBox, CellActionComesFromTheUserOnly) {
    ListBox1 list;
    listWithRows(list, 2);
    list.SetCellTypeAt(0, 2, ListBox1::CellType::CheckBox);
    list.SetCellTypeAt(1, 2, ListBox1::CellType::TextField);
    QList<QPair<int, int>> actions;
    QObject::connect(&list, &ListBox1::CellAction, [&](int row, int column) { actions.append({row, column}); });

    // The program's own changes raise nothing.
    list.SetCellCheckBoxValueAt(0, 2, true);
    list.SetCellTextAt(1, 2, QStringLiteral("1"));
    list.SetRowTagAt(0, QStringList({QStringLiteral("a.b")}));
    EXPECT_TRUE(actions.isEmpty());

    // The view changes the items as a click or an edit does.
    list.item(0, 2)->setCheckState(Qt::Unchecked);
    list.item(1, 2)->setText(QStringLiteral("2"));
    EXPECT_EQ(actions, (QList<QPair<int, int>>{{0, 2}, {1, 2}}));
    EXPECT_FALSE(list.CellCheckBoxValueAt(0, 2));
    EXPECT_EQ(list.CellTextAt(1, 2), QStringLiteral("2"));
    // Only text field cells open an editor; a check box cell changes through its check state.
    EXPECT_TRUE(list.item(1, 2)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(list.item(0, 2)->flags() & Qt::ItemIsEditable);
    // A row tag holds any QVariant, here a string list.
    EXPECT_EQ(list.RowTagAt(0).toStringList(), QStringList({QStringLiteral("a.b")}));
}

TEST(ListBox, RemovingRowsKeepsTheLastAddedRowInStep) {
    struct Case {
        int removed;
        int lastAdded;
    } cases[] = {{0, 1}, {1, 1}, {2, -1}, {3, 2}, {-1, 2}};
    for (const Case& c : cases) {
        ListBox1 list;
        listWithRows(list, 3);
        list.RemoveRowAt(c.removed);
        EXPECT_EQ(list.LastAddedRowIndex(), c.lastAdded) << "removed " << c.removed;
        // The row count drops only for an index within the table.
        EXPECT_EQ(list.RowCount(), (c.removed >= 0 && c.removed < 3) ? 2 : 3) << "removed " << c.removed;
    }
}

TEST(ListBox, WritesOutsideTheTableChangeNothing) {
    ListBox1 list;
    listWithRows(list, 1);
    // Each call names a row or column outside the one-row, three-column table, and none of them
    // grows it.
    list.SetCellTextAt(5, 0, QStringLiteral("x"));
    list.SetCellTypeAt(0, 7, ListBox1::CellType::CheckBox);
    list.SetCellCheckBoxValueAt(-1, 2, true);
    list.SetRowTagAt(3, QStringLiteral("t"));
    EXPECT_EQ(list.RowCount(), 1);
    EXPECT_EQ(list.columnCount(), 3);
    // Reads outside the table give an empty string or an invalid QVariant.
    EXPECT_EQ(list.CellTextAt(5, 0), QString());
    EXPECT_FALSE(list.RowTagAt(3).isValid());
    EXPECT_EQ(list.CellTextAt(0, 0), QStringLiteral("r0"));
}

TEST(ListBox, ColumnWidthsFollowThePercentages) {
    ListBox1 list;
    list.resize(400, 300);
    list.SetColumnCount(3);
    list.SetColumnWidths(QStringLiteral("70%, 15%, 15%"));
    list.show();
    // Percentages apply to the viewport's width and are truncated by integer division: a 398-pixel
    // viewport gives 278 for 70%.
    const int available = list.viewport()->width();
    EXPECT_EQ(list.columnWidth(0), available * 70 / 100);
    EXPECT_EQ(list.columnWidth(1), available * 15 / 100);
    // After the column count changes, the new percentages replace the old widths.
    list.SetColumnCount(2);
    list.SetColumnWidths(QStringLiteral("40%, 60%"));
    EXPECT_EQ(list.columnWidth(0), available * 40 / 100);
    EXPECT_EQ(list.columnWidth(1), available * 60 / 100);
}

// The list draws its cells without the style's measure of the whole text; what it draws must be
// what the stock delegate draws, for the catalogue's labels (colour emoji among them) whole or
// elided, check boxes, text fields and the selected row.
TEST(ListBox, CellsLookAsTheStockDelegateDrawsThem) {
    // The catalogue's real labels serve as test data; the assertion makes sure there are enough of
    // them to mean something.
    QStringList labels;
    for (const Catalogue::Page& page : Catalogue::CategoryPages())
        for (const CatalogueRow& row : *page.rows) labels.append(row.label);
    ASSERT_GT(labels.size(), 100);

    // A wide and a narrow width, so labels are compared both whole and elided.
    for (const int width : {790, 300}) {
        // The labels go in pages of 18 rows, each page in a fresh pair of lists.
        for (qsizetype first = 0; first < labels.size(); first += 18) {
            ListBox1 ours;
            ListBox1 stock;
            // The two lists differ only in their delegate: stock gets QStyledItemDelegate, ours
            // keeps its own.
            stock.setItemDelegate(new QStyledItemDelegate(&stock));
            for (ListBox1* list : {&ours, &stock}) {
                list->resize(width, 539);
                list->SetColumnCount(3);
                list->SetColumnWidths(QStringLiteral("70%, 15%, 15%"));
                for (qsizetype i = first; i < labels.size() && i < first + 18; ++i) {
                    list->AddRow({labels[i], QStringLiteral("true"), QStringLiteral("15")});
                    const int row = list->LastAddedRowIndex();
                    // Even-numbered labels get a check box, ticked when the index is a multiple of
                    // 4; odd-numbered labels get a text field.
                    const bool box = i % 2 == 0;
                    list->SetCellTypeAt(row, 2, box ? ListBox1::CellType::CheckBox : ListBox1::CellType::TextField);
                    if (box) list->SetCellCheckBoxValueAt(row, 2, i % 4 == 0);
                }
                list->selectRow(1);
                // Both lists are settled before grabbing, so their layout cannot differ.
                list->SettleLayout();
            }
            const QImage drawn = ours.viewport()->grab().toImage();
            ASSERT_FALSE(drawn.isNull());
            EXPECT_EQ(drawn, stock.viewport()->grab().toImage()) << "width " << width << " rows from " << first;
        }
    }
}

// Selecting a row turns no header caption bold: in bold « Valeur par défaut » outgrows its column.
TEST(ListBox, SelectingARowLeavesTheHeaderAsItWas) {
    ListBox1 list;
    list.resize(790, 300);
    list.SetColumnCount(3);
    list.SetColumnWidths(QStringLiteral("70%, 15%, 15%"));
    list.SetHeaderAt(0, QStringLiteral("Intitulé"));
    list.SetHeaderAt(1, QStringLiteral("Valeur par défaut"));
    list.SetHeaderAt(2, QStringLiteral("Valeur actuelle"));
    for (int i = 0; i < 3; ++i) list.AddRow({QStringLiteral("ligne"), QStringLiteral("true"), QStringLiteral("15")});
    list.show();
    QCoreApplication::processEvents();
    // processEvents lets the shown widget and then the selection change finish painting before
    // each grab.
    const QImage unselected = list.horizontalHeader()->grab().toImage();
    list.selectRow(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(list.horizontalHeader()->grab().toImage(), unselected);
}

// Focus coming in frames the first cell without selecting its row; the first Down selects that
// row, the next ones move row by row.
TEST(ListBox, TheFirstDownSelectsTheFirstRow) {
    ListBox1 list;
    listWithRows(list, 3);
    // NoUpdate makes the cell current without selecting it, as focus coming in does.
    list.selectionModel()->setCurrentIndex(list.model()->index(0, 0), QItemSelectionModel::NoUpdate);
    ASSERT_FALSE(list.selectionModel()->hasSelection());

    QList<int> selected;
    for (int press = 0; press < 3; ++press) {
        pressDown(list);
        const QModelIndexList rows = list.selectionModel()->selectedRows();
        // -1 stands for any result other than a single selected row.
        selected.append(rows.size() == 1 ? rows.first().row() : -1);
    }
    EXPECT_EQ(selected, QList<int>({0, 1, 2}));
}

TEST(ListBox, ACutTextShowsWholeInItsTooltip) {
    ListBox1 list;
    list.resize(400, 200);
    list.SetColumnCount(3);
    list.SetColumnWidths(QStringLiteral("70%, 15%, 15%"));
    const QString url = QStringLiteral("https://normandy.cdn.mozilla.net/api/v1/recipe/signed/?filter=long");
    list.AddRow({QStringLiteral("court"), QStringLiteral("true"), url});
    list.show();

    hover(list, 0, 0);  // a text that fits: no tooltip
    EXPECT_TRUE(QToolTip::text().isEmpty());
    // The URL is cut at 15% of 400 pixels, but it fits once the column is 2000 pixels wide.
    list.setColumnWidth(2, 2000);  // widened by the user until the text fits
    hover(list, 0, 2);
    EXPECT_TRUE(QToolTip::text().isEmpty());
    list.setColumnWidth(2, 60);
    hover(list, 0, 2);
    EXPECT_EQ(QToolTip::text(), url);
}

// Emptying the list commits an open edit first, once, even when the cell action itself empties
// the list again.
TEST(ListBox, EmptyingCommitsAnOpenEditOnce) {
    ListBox1 list;
    listWithRows(list, 2);
    list.SetCellTypeAt(1, 2, ListBox1::CellType::TextField);
    QStringList committed;
    // The handler empties the list itself, re-entering RemoveAllRows while the outer call is still
    // committing the edit.
    QObject::connect(&list, &ListBox1::CellAction, [&](int row, int column) {
        committed.append(list.CellTextAt(row, column));
        list.RemoveAllRows();
    });
    list.setCurrentCell(1, 2);
    list.edit(list.currentIndex());
    // The open editor is the index widget of the current cell.
    auto* editor = qobject_cast<QLineEdit*>(list.indexWidget(list.currentIndex()));
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("42"));

    list.RemoveAllRows();
    EXPECT_EQ(committed, QStringList({QStringLiteral("42")}));
    EXPECT_EQ(list.RowCount(), 0);
    // Emptying a list that is already empty, with no editor open, commits nothing.
    list.RemoveAllRows();
    EXPECT_EQ(committed.size(), 1);
}
