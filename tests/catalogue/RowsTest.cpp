/*
 * Exercises the catalogue window's preference list. AddPrefToListBox builds one row per call from
 * a label, preference names and defaults; it reads current values from prefsDict and records
 * first-seen values in initialStates. UpdateRowDisplay and IsPrefModified then compare prefsDict
 * against those first-seen values to put on or take off the mark before a label. Fixture tests use
 * the CatalogueWindow fixture's window w and its list(). The paint tests build their own sandbox,
 * App and Window1, then check the background handler and the rendered pixels in the light and dark
 * appearances.
 */
#include <QImage>
#include <QPainter>

#include <optional>

#include "CatalogueFixture.h"
#include "catalogue/Rows.h"
#include "support/Appearance.h"

namespace {
// Prefix put before a row's label when one of its preferences differs from its first-seen value;
// expected marked labels are built by joining it to the plain label.
const QString kMark = QString::fromUtf8("\xE2\x80\xA2 ");
using Pairs = QList<QPair<QString, QString>>;
}  // namespace

using CatalogueRowsTest = CatalogueWindow;

TEST_F(CatalogueRowsTest, BuildsEachKindOfRowFromTheEditingState) {
    struct Case {
        const char* what;
        QString label;
        QStringList names, defaults;
        Pairs prefs, initial;  // initial: first-seen values already recorded on another page
        QString shownLabel, shownDefault, shown;
        ListBox1::CellType kind;
        bool ticked;
    };
    using T = ListBox1::CellType;
    // These three names are used for their kinds in the catalogue, so the cases below can show
    // that the cell follows that kind and not the spelling of the value.
    const QString box = "network.prefetch-next";  // a Boolean preference
    const QString text = "dom.popup_allowed_events";
    const QString integer = "browser.sessionstore.max_tabs_undo";
    // Not a true or false spelling even though it reads like one, so a Boolean preference holding
    // it falls back to a text cell.
    const QString longS = QString::fromUtf8("fal\xC5\xBF" "e");
    // Worked example: in the "marked when only a later name changed" case, b was first seen as 2
    // and now holds 1, so the label gains the mark although the shown first name, a, is unchanged
    // at 1.
    const Case cases[] = {
        {"prefs.js value other than the default, no mark", "Lbl", {box}, {"true"}, {{box, "false"}}, {},
         "Lbl", "true", "false", T::CheckBox, false},
        {"absent from prefs.js: the default, kind follows it", "Lbl", {box}, {"true"}, {}, {},
         "Lbl", "true", "true", T::CheckBox, true},
        {"capital True is ticked, text keeps its case", "Lbl", {box}, {"false"}, {{box, "True"}}, {},
         "Lbl", "false", "True", T::CheckBox, true},
        {"FALSE is unticked", "Lbl", {box}, {"true"}, {{box, "FALSE"}}, {},
         "Lbl", "true", "FALSE", T::CheckBox, false},
        {"a long s does not make false: text", "Lbl", {box}, {"true"}, {{box, longS}}, {},
         "Lbl", "true", longS, T::TextField, false},
        {"1 is text, not a box", "Lbl", {box}, {"true"}, {{box, "1"}}, {},
         "Lbl", "true", "1", T::TextField, false},
        // The cell follows the preference's kind, not its value.
        {"a text preference holding true stays text", "Lbl", {text}, {"click"}, {{text, "TRUE"}}, {},
         "Lbl", "click", "TRUE", T::TextField, false},
        {"an integer preference holding false stays text", "Lbl", {integer}, {"25"}, {{integer, "false"}}, {},
         "Lbl", "25", "false", T::TextField, false},
        {"a name of no catalogue row is a text, whatever its default", "Lbl", {"a.b"}, {"true"}, {}, {},
         "Lbl", "true", "true", T::TextField, false},
        {"the first name's kind decides", "Lbl", {text, box}, {"true", "true"}, {}, {},
         "Lbl", "true", "true", T::TextField, false},
        {"empty default, nothing saved", "Lbl", {"a.b"}, {""}, {}, {},
         "Lbl", "", "", T::TextField, false},
        {"surplus default never read", "Lbl", {"a.b"}, {"10", "99"}, {}, {},
         "Lbl", "10", "10", T::TextField, false},
        {"name in other letter case finds the saved value", "Lbl", {"A.B"}, {"x"}, {{"a.b", "y"}}, {},
         "Lbl", "x", "y", T::TextField, false},
        {"first name shown, each name its own default", "🔒 Deux", {"a", "b"}, {"1", "2"}, {{"b", "5"}}, {},
         "🔒 Deux", "1", "1", T::TextField, false},
        {"marked when only a later name changed", "Lbl", {"a", "b"}, {"1", "1"}, {{"a", "1"}, {"b", "1"}},
         {{"a", "1"}, {"b", "2"}}, kMark + "Lbl", "1", "1", T::TextField, false},
        {"saved value differing only in case is not a change", "Lbl", {"a"}, {"x"}, {{"a", "STRICT"}},
         {{"a", "strict"}}, "Lbl", "x", "STRICT", T::TextField, false},
        // An integer is compared in the form it is written in; a text as it stands.
        {"an integer written otherwise is not a change", "Lbl", {integer}, {"25"}, {{integer, " +025"}},
         {{integer, "25"}}, "Lbl", "25", " +025", T::TextField, false},
        {"minus zero is zero", "Lbl", {integer}, {"25"}, {{integer, "-0"}}, {{integer, "0"}},
         "Lbl", "25", "-0", T::TextField, false},
        {"another integer is a change", "Lbl", {integer}, {"25"}, {{integer, "026"}}, {{integer, "25"}},
         kMark + "Lbl", "25", "026", T::TextField, false},
        {"a text of other digits is a change", "Lbl", {text}, {"click"}, {{text, "025"}}, {{text, "25"}},
         kMark + "Lbl", "click", "025", T::TextField, false},
        {"fewer defaults than names: the missing one is empty", "Lbl", {"a", "b"}, {"1"}, {}, {},
         "Lbl", "1", "1", T::TextField, false},
    };
    // Each case rebuilds both dictionaries, adds exactly one row, then checks the label, default
    // and value cells, the value cell's kind and tick, the tag and editability.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // emplace() replaces each optional with an empty dictionary, so no value or first-seen
        // record from an earlier case can decide this case's mark.
        w.prefsDict.emplace();
        w.initialStates.emplace();
        for (const auto& [k, v] : c.prefs) w.prefsDict->insert(k, v);
        for (const auto& [k, v] : c.initial) w.initialStates->insert(k, v);
        // Clearing the list makes row 0 always the row this case adds.
        list().RemoveAllRows();

        w.AddPrefToListBox(c.label, c.names, c.defaults);

        ASSERT_EQ(list().RowCount(), 1);
        EXPECT_EQ(list().CellTextAt(0, 0), c.shownLabel);
        EXPECT_EQ(list().CellTextAt(0, 1), c.shownDefault);
        EXPECT_EQ(list().CellTextAt(0, 2), c.shown);
        EXPECT_EQ(list().CellTypeAt(0, 2), c.kind);
        EXPECT_EQ(list().CellCheckBoxValueAt(0, 2), c.ticked);
        // The tag holds the whole name list, not only the first name whose value is shown.
        EXPECT_EQ(list().RowTagAt(0), QVariant(c.names));
        // Only a text value cell is editable; a check box value cell is not, and the label cell
        // never is.
        EXPECT_EQ(bool(list().item(0, 2)->flags() & Qt::ItemIsEditable), c.kind == T::TextField);
        EXPECT_FALSE(list().item(0, 0)->flags() & Qt::ItemIsEditable);
    }
}

TEST_F(CatalogueRowsTest, FirstSeenValuesAreRecordedOnceAndSurviveRelisting) {
    w.initialStates.reset();  // created by the first row
    w.prefsDict->insert("shared.pref", "7");
    // shared.pref is recorded from prefsDict as 7, while only.default, absent from prefsDict, is
    // recorded from its default d.
    w.AddPrefToListBox("Vie privée", {"shared.pref", "only.default"}, {"1", "d"});
    ASSERT_TRUE(w.initialStates);
    EXPECT_EQ(w.initialStates->value("shared.pref"), "7");
    EXPECT_EQ(w.initialStates->value("only.default"), "d");

    // The same preference on another page with another default keeps the value seen first.
    w.prefsDict->insert("shared.pref", "8");
    // The upper-case name matches the recorded entry, so no third key is added and the size stays
    // 2.
    w.AddPrefToListBox("Zen", {"SHARED.PREF"}, {"2"});
    w.AddPrefToListBox("Vie privée", {"shared.pref", "only.default"}, {"1", "d"});
    EXPECT_EQ(w.initialStates->value("shared.pref"), "7");
    EXPECT_EQ(w.initialStates->size(), 2);
    // Both later rows show 8 against the first-seen 7 and carry the mark; the first row was built
    // before the change and keeps its plain label, since adding rows does not refresh earlier
    // ones.
    EXPECT_EQ(column(0), QStringList({"Vie privée", kMark + "Zen", kMark + "Vie privée"}));
    EXPECT_EQ(column(2), QStringList({"7", "8", "8"}));
}

TEST_F(CatalogueRowsTest, NoRowsBeforeTheFirstCompleteReload) {
    // Without prefsDict no reload has completed, so AddPrefToListBox adds nothing and leaves
    // initialStates unset.
    w.prefsDict.reset();
    w.initialStates.reset();
    w.AddPrefToListBox("Lbl", {"a.b"}, {"true"});
    EXPECT_EQ(list().RowCount(), 0);
    EXPECT_FALSE(w.initialStates);

    w.prefsDict.emplace();
    // An empty name list adds no row even once prefsDict exists.
    w.AddPrefToListBox("Lbl", {}, {});
    EXPECT_EQ(list().RowCount(), 0);
}

TEST_F(CatalogueRowsTest, UpdateRowDisplayPutsOnOrTakesOffExactlyTheMark) {
    w.AddPrefToListBox("Première", {"a"}, {"1"});
    w.AddPrefToListBox("Autre", {"b"}, {"1"});
    w.prefsDict->insert("b", "2");
    // The value 2 now differs from the first-seen 1; each further call with the same state must
    // neither add a second mark nor strip the label.
    w.UpdateRowDisplay(1);
    EXPECT_EQ(list().CellTextAt(1, 0), kMark + "Autre");
    w.UpdateRowDisplay(1);  // already marked: unchanged
    EXPECT_EQ(list().CellTextAt(1, 0), kMark + "Autre");
    w.prefsDict->insert("b", "1");
    w.UpdateRowDisplay(1);
    EXPECT_EQ(list().CellTextAt(1, 0), "Autre");
    w.UpdateRowDisplay(1);
    EXPECT_EQ(list().CellTextAt(1, 0), "Autre");

    // Rows without names and rows out of range are left alone.
    list().AddRow({"Information", "x"});
    w.UpdateRowDisplay(2);
    w.UpdateRowDisplay(99);
    EXPECT_EQ(list().CellTextAt(2, 0), "Information");
    // Row 0 was never updated and keeps its plain label.
    EXPECT_EQ(list().CellTextAt(0, 0), "Première");
}

TEST_F(CatalogueRowsTest, IsPrefModifiedComparesWithTheFirstSeenValue) {
    const QString box = "network.prefetch-next";
    w.AddPrefToListBox("Box", {box}, {"true"});
    w.AddPrefToListBox("Text", {"text"}, {"abc"});
    EXPECT_FALSE(w.IsPrefModified("never.listed"));
    // The box still holds its first-seen default, so it is unmodified even when asked for by the
    // upper-case name.
    EXPECT_FALSE(w.IsPrefModified(box.toUpper()));

    w.prefsDict->insert("text", "ABC");
    // ABC against the first-seen abc is no change, because text is compared without regard to
    // case.
    EXPECT_FALSE(w.IsPrefModified("text"));
    w.prefsDict->insert("text", "abd");
    EXPECT_TRUE(w.IsPrefModified("text"));
    // An integer in another spelling of the same number is the same value, as for the mark.
    const QString integer = "browser.sessionstore.max_tabs_undo";
    w.AddPrefToListBox("Int", {integer}, {"25"});
    w.prefsDict->insert(integer, " +025");
    EXPECT_FALSE(w.IsPrefModified(integer));
    w.prefsDict->insert(integer, "26");
    EXPECT_TRUE(w.IsPrefModified(integer));

    // Not in the dictionary: the value the list shows.
    list().SetCellCheckBoxValueAt(0, 2, false);
    EXPECT_TRUE(w.IsPrefModified(box));
    w.initialStates->insert("gone", "x");
    EXPECT_TRUE(w.IsPrefModified("gone"));  // no row holds it: compared as empty text
}

TEST(CatalogueRowsPaint, EvenRowsLightBlueOddRowsWhiteWholeCell) {
    fakes::Sandbox sandbox;
    App app;
    Window1 w;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column) {
            QImage image(30, 12, QImage::Format_RGB32);
            image.fill(Qt::black);
            QPainter painter(&image);
            CellSurface surface(&painter, image.rect());
            // The handler is expected to return false; checking opposite corners of the black
            // image shows the fill covers the whole surface rect.
            EXPECT_FALSE(w.ListBox1_PaintCellBackground(surface, row, column));
            painter.end();
            // Even rows are light blue and odd rows white, in every column.
            const QColor expected = row % 2 == 0 ? QColor(238, 247, 255) : QColor(255, 255, 255);
            EXPECT_EQ(image.pixelColor(0, 0), expected) << row << "," << column;
            EXPECT_EQ(image.pixelColor(29, 11), expected) << row << "," << column;
        }
    }
}

TEST_F(CatalogueRowsTest, TheListPaintsItsRowsThroughTheHandler) {
    // Empty labels and defaults leave the default column blank, so the pixel at each cell's centre
    // is pure background.
    for (int i = 0; i < 3; ++i) w.AddPrefToListBox(QString(), {QString("p%1").arg(i)}, {QString()});
    // Large enough for all three rows to be on screen in the grab.
    w.ListBox1()->resize(300, 200);
    const QImage shot = w.ListBox1()->viewport()->grab().toImage();
    for (int row = 0; row < 3; ++row) {
        const QRect cell = list().visualRect(list().model()->index(row, 1));
        const QColor expected = row % 2 == 0 ? QColor(238, 247, 255) : QColor(255, 255, 255);
        EXPECT_EQ(shot.pixelColor(cell.center()), expected) << row;
    }
}

// The rows are painted light whatever the appearance, so their text must stay dark on them, and a
// check box keeps a light box, where a dark one would hide its tick. The check box is measured by
// the cell's pixels that stand out from the row's colour: a filled dark box nearly triples them,
// where the dark appearance's darker frame alone adds about half.
TEST(CatalogueRowsPaint, TextAndCheckBoxesReadOnThePaintedRowsInBothAppearances) {
    // Indexed by the bool dark, so 0 counts the light appearance and 1 the dark one.
    int checkBoxInk[2] = {0, 0};  // light, dark
    for (const bool dark : {false, true}) {
        // Widgets take the appearance they are built in.
        std::optional<appearance::DarkAppearance> darkness;
        // Declared before the sandbox, app and window, so it is active while they are built and is
        // destroyed only after them.
        if (dark) darkness.emplace();
        fakes::Sandbox sandbox;
        App app;
        Window1 w;
        w.prefsDict.emplace();
        w.ListBoxHeader();
        ListBox1& list = *w.ListBox1();
        for (int i = 0; i < 2; ++i) w.AddPrefToListBox("Bloquer les fenêtres surgissantes", {QString("p%1").arg(i)}, {"valeur"});
        w.AddPrefToListBox("Bloquer les fenêtres surgissantes", {"network.prefetch-next"}, {"true"});  // a ticked check box
        list.resize(500, 160);
        const QImage shot = list.viewport()->grab().toImage();
        // Row 2 is even, so its painted colour is the light blue that every pixel is compared
        // against; ink is any pixel reaching a ratio of 3.
        const QRect checkBox = list.visualRect(list.model()->index(2, 2));
        for (int y = checkBox.top(); y <= checkBox.bottom(); ++y)
            for (int x = checkBox.left(); x <= checkBox.right(); ++x)
                if (appearance::ContrastRatio(shot.pixelColor(x, y), QColor(238, 247, 255)) >= 3) ++checkBoxInk[dark];
        for (int row = 0; row < 2; ++row) {
            const QColor background = row % 2 == 0 ? QColor(238, 247, 255) : QColor(255, 255, 255);
            for (int column = 0; column < 3; ++column) {
                // The glyphs' strongest pixel against the row's colour.
                const QRect cell = list.visualRect(list.model()->index(row, column));
                // Starts at 1, the ratio of a colour with itself, so a cell with no glyph pixels
                // fails the 4.5 threshold.
                double strongest = 1;
                for (int y = cell.top(); y <= cell.bottom(); ++y)
                    for (int x = cell.left(); x <= cell.right(); ++x)
                        strongest = std::max(strongest, appearance::ContrastRatio(shot.pixelColor(x, y), background));
                EXPECT_GE(strongest, 4.5) << (dark ? "dark" : "light") << " row " << row << " column " << column;
            }
        }
        if (dark) {
            // Only in the dark appearance: the full window is shown on the secure page and saved
            // as a screenshot, with no assertion on it.
            w.ActivateToolbarItem("ToolbarItemSecure");
            list.resize(790, 539);  // the list's own size again, after the small one measured above
            w.show();
            appearance::SaveScreenshot(&w, "dark-main-window");
        }
    }
    EXPECT_GT(checkBoxInk[false], 0);
    // A dark frame alone stays within twice the light count, where a filled dark box would go
    // beyond it.
    EXPECT_LE(checkBoxInk[true], checkBoxInk[false] * 2) << "light " << checkBoxInk[false];
}
