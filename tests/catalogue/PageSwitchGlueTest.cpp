/*
 * Tests how switching pages through the toolbar rebuilds the catalogue list: the button pressed,
 * the list header, the modified-only box, CurrentSection, the rows, and the scroll position and
 * bar. Helpers read the toolbar's checked states in button order, compare them with a pattern of
 * at most one pressed button, and take snapshots of every row's cell texts. Category pages need
 * the editing state the fixture builds, and tests that reset it check that switches then show
 * empty pages. The modified-only box is covered both as a toggle that relists the current section
 * and as the filter that keeps only rows whose value differs from their default.
 */
#include <QCoreApplication>
#include <QScrollBar>

#include "CatalogueWindowFixture.h"

namespace {
// The seven toolbar items in button order: indexes 0 to 5 are category pages and 6 is the
// information page, named as the window names it.
const QStringList kItems = {"ToolbarItemSecure",      "ToolbarItemPrivacy", "ToolbarItemPesky", "ToolbarItemNetwork",
                            "ToolbarItemParamSystem", "ToolbarItemPerf",    "ToolIbartemInfos"};

QList<bool> pressed(Window1& w) {
    QList<bool> out;
    // The checked state of each button in toolbar order, for comparison with only.
    for (QAction* b : w.Toolbar11()->Buttons()) out.append(b->isChecked());
    return out;
}

// Seven falses with a true at the index; a negative index gives the pattern with no button
// pressed.
QList<bool> only(int index) {
    QList<bool> out(7, false);
    if (index >= 0) out[index] = true;
    return out;
}

// Anything a page switch must clear away.
void addSentinel(Window1& w) { w.AddPrefToListBox("sentinel", {"sentinel.pref"}, {"x"}); }

// Two columns with the information page's header, so a switch to a category page has to rebuild
// the three-column one.
void setInfoLikeHeader(ListBox1& list) {
    list.SetColumnCount(2);
    list.SetColumnWidths("40%, 60%");
    list.SetHeaderAt(0, "Information");
    list.SetHeaderAt(1, "Valeur");
}

// Every row's cell texts across all columns, so that whole listings can be compared.
QList<QStringList> rows(ListBox1& list) {
    QList<QStringList> out;
    for (int r = 0; r < list.RowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < list.columnCount(); ++c) row.append(list.CellTextAt(r, c));
        out.append(row);
    }
    return out;
}
}  // namespace

using PageSwitch = CatalogueWindow;

TEST_F(PageSwitch, CategoryPagesPressTheirButtonSetTheHeaderAndTheSection) {
    const QStringList sections = {"Security & Protection",  "Privacy & Anonymity",    "Zen",
                                  "Network & Connectivity", "System & customization", "Optimization & Performance"};
    for (int i = 0; i < 6; ++i) {
        // The item name is matched in any letter case: each page is reached as given, in upper
        // case and in lower case.
        for (const QString& name : {kItems[i], kItems[i].toUpper(), kItems[i].toLower()}) {
            SCOPED_TRACE(name.toStdString());
            // Each pass first undoes the previous switch, so the checks below see only what this
            // switch set.
            setInfoLikeHeader(list());
            w.cb_ShowModifiedOnly()->setEnabled(false);
            w.CurrentSection = "before";
            addSentinel(w);

            w.ActivateToolbarItem(name);

            EXPECT_EQ(pressed(w), only(i));
            EXPECT_EQ(list().columnCount(), 3);
            EXPECT_EQ(list().ColumnWidths(), "70%, 15%, 15%");
            EXPECT_EQ(list().HeaderAt(0), "Intitulé");
            EXPECT_EQ(list().HeaderAt(1), "Valeur par défaut");
            EXPECT_EQ(list().HeaderAt(2), "Valeur actuelle");
            EXPECT_TRUE(list().ColumnsResizable());
            EXPECT_TRUE(w.cb_ShowModifiedOnly()->isEnabled());
            EXPECT_FALSE(column(0).contains("sentinel"));
            EXPECT_EQ(w.CurrentSection, sections[i]);
        }
    }
}

// A page added to the table is one the toolbar shows, the page switch finds a loader for, and whose
// loader lists that page's own rows.
TEST_F(PageSwitch, EveryPageOfTheTableHasItsButtonAndItsLoader) {
    w.FirefoxVersion = "137.0";
    const std::span<const Catalogue::Page, 7> pages = Catalogue::Pages();
    const QList<QAction*> buttons = w.Toolbar11()->Buttons();
    // The table and the toolbar must agree in count and order, button i belonging to page i.
    ASSERT_EQ(buttons.size(), qsizetype(pages.size()));
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const Catalogue::Page& page = pages[i];
        SCOPED_TRACE(page.itemName.toStdString());
        EXPECT_EQ(buttons[i]->objectName(), page.itemName);
        EXPECT_EQ(buttons[i]->text(), page.caption);
        EXPECT_NE(Window1::LoaderOf(page.loaderName), nullptr);

        w.ActivateToolbarItem(page.itemName);
        EXPECT_EQ(pressed(w), only(int(i)));
        // A page with a row table lists exactly its rows admitted for the version 137.0 set above;
        // the others show the information listing.
        if (page.rows) {
            QStringList labels;
            for (const CatalogueRow* row : Catalogue::AdmittedRows(*page.rows, w.FirefoxVersion)) labels.append(row->label);
            EXPECT_EQ(column(0), labels);
            EXPECT_EQ(w.CurrentSection, page.sectionName);
        } else {
            EXPECT_EQ(list().HeaderAt(0), "Information");
            EXPECT_EQ(column(0).value(0), "Version de Firefox");
        }
    }
    // An unknown loader name finds no loader.
    EXPECT_EQ(Window1::LoaderOf("LoadNoSuchOptions"), nullptr);
}

TEST_F(PageSwitch, TheSamePageTwiceListsItsRowsOnce) {
    w.ActivateToolbarItem("ToolbarItemPesky");
    // The second switch to the same page clears the sentinel and lists the rows once more, not
    // twice.
    const auto first = rows(list());
    addSentinel(w);
    w.ActivateToolbarItem("ToolbarItemPesky");
    EXPECT_EQ(rows(list()), first);
    EXPECT_EQ(pressed(w), only(2));
}

TEST_F(PageSwitch, UnknownNameUnpressesAllAndChangesNothingElse) {
    w.ActivateToolbarItem("ToolbarItemNetwork");
    setInfoLikeHeader(list());
    w.cb_ShowModifiedOnly()->setEnabled(false);
    addSentinel(w);

    // No page has this name: every button is released and the rows are cleared, but the header,
    // the disabled box and the section stay as they were.
    w.ActivateToolbarItem("ToolbarItemNowhere");

    EXPECT_EQ(pressed(w), only(-1));
    EXPECT_EQ(list().RowCount(), 0);
    EXPECT_EQ(list().columnCount(), 2);
    EXPECT_EQ(list().HeaderAt(0), "Information");
    EXPECT_FALSE(w.cb_ShowModifiedOnly()->isEnabled());
    EXPECT_EQ(w.CurrentSection, "Network & Connectivity");
}

TEST_F(PageSwitch, InformationPageDisablesTheTickedBoxAndKeepsTheSection) {
    w.ActivateToolbarItem("ToolbarItemPrivacy");
    w.cb_ShowModifiedOnly()->setChecked(true);

    // The item name in lower case reaches the information page, which disables the box but keeps
    // its tick and the last category page's section.
    w.ActivateToolbarItem("toolibarteminfos");

    EXPECT_EQ(pressed(w), only(6));
    EXPECT_FALSE(w.cb_ShowModifiedOnly()->isEnabled());
    EXPECT_TRUE(w.cb_ShowModifiedOnly()->isChecked());
    EXPECT_EQ(w.CurrentSection, "Privacy & Anonymity");

    // A category page enables the box again, still ticked.
    w.ActivateToolbarItem("ToolbarItemPerf");
    EXPECT_TRUE(w.cb_ShowModifiedOnly()->isEnabled());
    EXPECT_TRUE(w.cb_ShowModifiedOnly()->isChecked());
    EXPECT_EQ(w.CurrentSection, "Optimization & Performance");
}

TEST_F(PageSwitch, ThePressedToolbarButtonSwitchesThePage) {
    // Triggering a toolbar button performs the same switch as ActivateToolbarItem.
    w.Toolbar11()->ToolbarItemPesky->trigger();
    EXPECT_EQ(pressed(w), only(2));
    EXPECT_EQ(w.CurrentSection, "Zen");
    w.Toolbar11()->ToolbarItemPesky->trigger();  // pressing it again leaves it pressed
    EXPECT_EQ(pressed(w), only(2));

    // An edit made next is filed under the page's section.
    w.AddPrefToListBox("A", {"a"}, {"1"});
    // LastAddedRowIndex points at the row just added after the Zen rows.
    type(w.ListBox1()->LastAddedRowIndex(), "2");
    EXPECT_EQ(w.modifiedPrefs, QStringList({"user_pref('a', \"2\"); // Section: Zen"}));
}

TEST_F(PageSwitch, SwitchesBeforeAnyCompleteReloadShowAnEmptyPage) {
    // Without the state a complete reload builds, category pages list nothing and CurrentSection
    // stays empty.
    w.prefsDict.reset();
    w.functionSections.reset();
    w.initialStates.reset();
    setInfoLikeHeader(list());
    w.cb_ShowModifiedOnly()->setChecked(true);

    for (const QString& name : kItems) {
        w.ActivateToolbarItem(name);
        // The information page reads its facts afresh and needs no editing state.
        if (name == "ToolIbartemInfos")
            EXPECT_GE(list().RowCount(), 4);
        else
            EXPECT_EQ(list().RowCount(), 0) << name.toStdString();
        EXPECT_EQ(w.CurrentSection, "");
    }
    // The header is still rebuilt and the box enabled, and switching creates no editing state.
    w.ActivateToolbarItem("ToolbarItemSecure");
    EXPECT_EQ(pressed(w), only(0));
    EXPECT_EQ(list().HeaderAt(2), "Valeur actuelle");
    EXPECT_TRUE(w.cb_ShowModifiedOnly()->isEnabled());
    EXPECT_FALSE(w.prefsDict);
    EXPECT_FALSE(w.initialStates);

    // Unticking relists the empty section, so there are still no rows.
    w.cb_ShowModifiedOnly()->setChecked(false);
    EXPECT_EQ(list().RowCount(), 0);
}

TEST_F(PageSwitch, ToggleWithoutASectionEmptiesTheListAndAddsNothing) {
    setInfoLikeHeader(list());
    addSentinel(w);
    // CurrentSection is empty here, so ticking empties the list and leaves the two-column header.
    w.cb_ShowModifiedOnly()->setChecked(true);
    EXPECT_EQ(list().RowCount(), 0);
    EXPECT_EQ(list().columnCount(), 2);
}

TEST_F(PageSwitch, ToggleListsTheCurrentSectionAgain) {
    // The section is set by hand, spelled in lower case, with no toolbar button pressed.
    w.CurrentSection = "zen";
    w.LoadZenOptions();
    const auto zenRows = rows(list());

    setInfoLikeHeader(list());
    list().RemoveAllRows();
    addSentinel(w);
    // The box is already unticked, so no toggle happens and the sentinel stays; each of the next
    // two changes relists the section.
    w.cb_ShowModifiedOnly()->setChecked(false);  // no change, no event
    w.cb_ShowModifiedOnly()->setChecked(true);
    w.cb_ShowModifiedOnly()->setChecked(false);

    EXPECT_EQ(list().columnCount(), 3);
    EXPECT_EQ(list().HeaderAt(0), "Intitulé");
    EXPECT_EQ(rows(list()), zenRows);
    EXPECT_EQ(w.CurrentSection, "zen");
    // A relist by toggle presses no button.
    EXPECT_EQ(pressed(w), only(-1));
}

TEST_F(PageSwitch, FilterKeepsOnlyRowsThatDifferFromTheirDefault) {
    // Ticked first: with nothing listed, the filter has nothing to remove.
    w.cb_ShowModifiedOnly()->setChecked(true);
    ASSERT_EQ(list().RowCount(), 0);
    struct Case {
        const char* label;
        const char* def;
        const char* saved;  // nullptr: not in prefs.js
        bool stays;
        const char* name = nullptr;  // a Boolean preference's, for a check box; else one of its own
    } cases[] = {
        {"box at default", "true", nullptr, false, "network.prefetch-next"},
        {"box off default", "true", "false", true, "keyword.enabled"},
        {"box in capitals", "false", "FALSE", false, "security.nocertdb"},
        {"twenty", "20", "20", false},
        {"twenty point zero", "20", "20.0", true},
        {"word in other case", "standard", "STANDARD", false},
        {"word changed", "standard", "strict", true},
        {"empty", "", nullptr, false},
        {"text against box", "1", "true", true},
    };
    // Boolean values and words match their default in any letter case, while 20.0 against 20 and
    // true against 1 differ, so only those rows and the two changed ones stay.
    QStringList expected;
    int i = 0;
    for (const Case& c : cases) {
        // Unnamed cases get p followed by their index among all the cases, so twenty is p3.
        const QString name = c.name ? QString(c.name) : QString("p%1").arg(i);
        ++i;
        // Only a case with a saved value goes into prefsDict; the others show their default.
        if (c.saved) w.prefsDict->insert(name, c.saved);
        w.AddPrefToListBox(c.label, {name}, {c.def});
        if (c.stays) expected.append(c.label);
    }
    // An edit with the box ticked narrows nothing until the next filtering.
    tick(0, false);
    EXPECT_EQ(list().RowCount(), int(std::size(cases)));
    // The unticked box now differs from its default true, so its marked label is kept at the top,
    // giving five rows.
    expected.prepend(QString::fromUtf8("\xE2\x80\xA2 box at default"));

    w.FilterListBoxByModifiedPrefs();
    EXPECT_EQ(column(0), expected);

    // Signals are blocked so that unticking does not relist, and the filter then runs with the box
    // unticked.
    w.cb_ShowModifiedOnly()->blockSignals(true);
    w.cb_ShowModifiedOnly()->setChecked(false);
    w.cb_ShowModifiedOnly()->blockSignals(false);
    // The twenty row again, at its default.
    w.AddPrefToListBox("twenty", {"p3"}, {"20"});
    w.FilterListBoxByModifiedPrefs();  // unticked: nothing removed
    EXPECT_EQ(list().RowCount(), expected.size() + 1);
}

// The scroll bar matches the page as soon as the switch returns: were it left to the first
// paint, its appearing would relayout and repaint the whole window a second time.
TEST_F(PageSwitch, ScrollBarMatchesThePageBeforeAnyPaint) {
    // The window is shown and its events processed first, so the bar reflects the switch's layout
    // and not the first paint.
    w.show();
    QCoreApplication::processEvents();
    const struct {
        const char* item;
        bool scrolls;
    } steps[] = {{"ToolbarItemSecure", true}, {"ToolIbartemInfos", false}, {"ToolbarItemPrivacy", true}};
    for (const auto& step : steps) {
        w.ActivateToolbarItem(step.item);
        EXPECT_EQ(list().verticalScrollBar()->isVisible(), step.scrolls) << step.item;
        // Rows below the fold are what the bar is for.
        const int below = list().rowViewportPosition(list().LastRowIndex()) + list().rowHeight(list().LastRowIndex());
        EXPECT_EQ(below > list().viewport()->height(), step.scrolls) << step.item;
    }
}

TEST_F(PageSwitch, EveryPageOpensAtItsTop) {
    w.show();
    QCoreApplication::processEvents();
    QScrollBar* bar = list().verticalScrollBar();
    for (const char* item : {"ToolbarItemSecure", "ToolbarItemSecure", "ToolbarItemPrivacy", "ToolbarItemPerf",
                             "ToolIbartemInfos", "ToolbarItemParamSystem"}) {
        // Scrolled to the bottom before each switch, including a switch to the page already on
        // show.
        bar->setValue(bar->maximum());
        w.ActivateToolbarItem(item);
        EXPECT_EQ(bar->value(), 0) << item;
    }
}
