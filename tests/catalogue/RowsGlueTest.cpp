/*
 * Drives the catalogue window through its list of preference rows, using the window w's shared
 * editing state. prefsDict holds current values by name, initialStates the first-seen values,
 * modifiedPrefs the pending user.js lines, and CurrentSection the section a new line is filed
 * under. An edit in column 2 is first checked for refusal, then updates prefsDict, then adds,
 * replaces or withdraws the row's pending line by comparing with the first-seen value, and finally
 * puts the bullet mark on the label in column 0 or takes it off. Further tests cover how
 * AddPrefToListBox builds each kind of row from that state, how rows are painted, and readability
 * in both appearances.
 */
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QTextLayout>
#include <QTimer>
#include <functional>
#include <optional>

#include "CatalogueWindowFixture.h"
#include "catalogue/PendingStore.h"
#include "catalogue/Rows.h"
#include "platform/FolderItem.h"
#include "profiles/UserJsFormat.h"
#include "profiles/UserJsWriter.h"
#include "support/Appearance.h"

namespace {
// The bullet and space put before the label of a row whose value differs from its first-seen
// value.
const QString kMark = QString::fromUtf8("\xE2\x80\xA2 ");
using Pairs = QList<QPair<QString, QString>>;

// The key event is delivered at once to the widget, so its effect can be checked on the next line.
void pressSpace(QWidget* target) {
    QKeyEvent event(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(target, &event);
}

// Whether a long text arrived whole, said by its length rather than by every character.
testing::AssertionResult whole(const QString& text, const QString& expected) {
    // Only the two lengths are reported on failure, which keeps 40,003-character texts out of the
    // test output.
    if (text == expected) return testing::AssertionSuccess();
    return testing::AssertionFailure() << text.size() << " characters instead of the " << expected.size() << " expected";
}

// Past the 32,767 characters a line editor keeps unless told otherwise.
QString longText(const QString& piece) {
    // The piece is repeated to at least 40,003 characters and then cut to exactly that length.
    // With "smb,", 10,001 copies give 40,004 characters, and the cut leaves a text ending in
    // "smb".
    QString text;
    while (text.size() < 40003) text += piece;
    text.truncate(40003);
    return text;
}
}  // namespace

using CellEditing = CatalogueWindow;

// prefsDict has no value for the name, so the first-seen value is the default "true". Unticking
// records a false line and marks the row, and ticking again withdraws both.
TEST_F(CellEditing, UntickThenTickRecordsAndWithdrawsTheLine) {
    w.CurrentSection = "Network & Connectivity";
    w.AddPrefToListBox("🔒 Préchargement des liens", {"network.prefetch-next"}, {"true"});

    tick(0, false);
    EXPECT_EQ(w.prefsDict->value("network.prefetch-next"), "false");
    EXPECT_EQ(list().CellTextAt(0, 2), "false");
    EXPECT_EQ(w.modifiedPrefs,
              QStringList({"user_pref('network.prefetch-next', false); // Section: Network & Connectivity"}));
    EXPECT_EQ(list().CellTextAt(0, 0), kMark + "🔒 Préchargement des liens");

    tick(0, true);
    EXPECT_EQ(w.prefsDict->value("network.prefetch-next"), "true");
    EXPECT_EQ(list().CellTextAt(0, 2), "true");
    EXPECT_TRUE(w.modifiedPrefs.isEmpty());
    EXPECT_EQ(list().CellTextAt(0, 0), "🔒 Préchargement des liens");
}

// The first name's kind decides the row. The three names each get their own integer line, appended
// in order after the text line of the first row.
TEST_F(CellEditing, TypedValuesReplaceInPlaceAndAppendAnew) {
    w.CurrentSection = "Privacy & Anonymity";
    w.prefsDict->insert("browser.contentblocking.category", "standard");
    w.AddPrefToListBox("Blocage", {"browser.contentblocking.category"}, {"standard"});
    const QStringList three = {"privacy.window.maxInnerWidth", "privacy.window.maxInnerHeight",
                               "browser.link.open_newwindow"};
    w.AddPrefToListBox("Trois", three, {"1", "1", "1"});

    type(0, "strict");
    type(1, "8192");
    EXPECT_EQ(w.modifiedPrefs, QStringList({
                                   "user_pref('browser.contentblocking.category', \"strict\"); // Section: Privacy & Anonymity",
                                   "user_pref('" + three[0] + "', 8192); // Section: Privacy & Anonymity",
                                   "user_pref('" + three[1] + "', 8192); // Section: Privacy & Anonymity",
                                   "user_pref('" + three[2] + "', 8192); // Section: Privacy & Anonymity",
                               }));
    EXPECT_EQ(w.prefsDict->value(three[2]), "8192");
    // A row is marked as soon as any of its names has a pending line.
    EXPECT_EQ(column(0), QStringList({kMark + "Blocage", kMark + "Trois"}));

    // Another page on show: the next edit files the line under its section, where it stood.
    w.CurrentSection = "Zen";
    // The line is replaced where it stood and filed under Zen. It keeps the quote and backslash
    // unescaped, since escaping happens only when Convert writes the file.
    type(0, " a\"b\\c");
    EXPECT_EQ(w.modifiedPrefs.size(), 4);
    EXPECT_EQ(w.modifiedPrefs[0], "user_pref('browser.contentblocking.category', \" a\"b\\c\"); // Section: Zen");
    EXPECT_EQ(w.prefsDict->value("browser.contentblocking.category"), " a\"b\\c");

    // Back to the first-seen value in other letter case: withdrawn, unmarked, case kept.
    type(0, "STANDARD");
    EXPECT_EQ(w.modifiedPrefs.size(), 3);
    EXPECT_FALSE(w.modifiedPrefs[0].contains("contentblocking"));
    EXPECT_EQ(w.prefsDict->value("browser.contentblocking.category"), "STANDARD");
    EXPECT_EQ(list().CellTextAt(0, 0), "Blocage");

    // A later edit appends anew at the end; a text preference's value stays a text.
    type(0, "TRUE");
    EXPECT_EQ(w.modifiedPrefs.last(), "user_pref('browser.contentblocking.category', \"TRUE\"); // Section: Zen");
    EXPECT_EQ(list().CellTypeAt(0, 2), ListBox1::CellType::TextField);
}

// A refused value opens a message box, puts back the value the cell showed, and leaves prefsDict
// and the pending lines untouched.
TEST_F(CellEditing, AValueTheRowCannotTakeIsRefusedAndTheCellPutBack) {
    w.CurrentSection = "Privacy & Anonymity";
    const QString level = "browser.sessionstore.privacy_level";
    w.AddPrefToListBox("Niveau", {level}, {"0"});
    const QString wantsInteger =
        ". Cette préférence attend un nombre entier entre -2\u202F147\u202F483\u202F648 et 2\u202F147\u202F483\u202F647.";

    type(0, "abc");
    EXPECT_EQ(sandbox.dialogs->boxes, QStringList({"Valeur refusée pour « Niveau » : « abc »" + wantsInteger}));
    EXPECT_EQ(list().CellTextAt(0, 2), "0");
    EXPECT_TRUE(w.modifiedPrefs.isEmpty());
    // Nothing was ever accepted, so the name never entered prefsDict.
    EXPECT_FALSE(w.prefsDict->contains(level));

    // Refused on a marked row: back to the value last taken, its line and mark kept.
    type(0, "2");
    type(0, "99999999999");
    EXPECT_EQ(sandbox.dialogs->boxes.last(), "Valeur refusée pour « Niveau » : « 99999999999 »" + wantsInteger);
    EXPECT_EQ(list().CellTextAt(0, 2), "2");
    EXPECT_EQ(list().CellTextAt(0, 0), kMark + "Niveau");
    EXPECT_EQ(w.modifiedPrefs, QStringList({"user_pref('" + level + "', 2); // Section: Privacy & Anonymity"}));

    // A Boolean preference that prefs.js holds as another text shows a text cell.
    w.prefsDict->insert("network.prefetch-next", "1");
    w.AddPrefToListBox("Préchargement", {"network.prefetch-next"}, {"true"});
    type(1, QString::fromUtf8("fal\xC5\xBF" "e"));
    EXPECT_EQ(sandbox.dialogs->boxes.last(),
              QString::fromUtf8("Valeur refusée pour « Préchargement » : « fal\xC5\xBF" "e ». Cette préférence attend "
                                "true ou false."));
    EXPECT_EQ(list().CellTextAt(1, 2), "1");
    // FALSE is accepted and written in lowercase, while prefsDict keeps the typed case.
    type(1, "FALSE");
    EXPECT_EQ(w.modifiedPrefs.last(), "user_pref('network.prefetch-next', false); // Section: Privacy & Anonymity");
    EXPECT_EQ(w.prefsDict->value("network.prefetch-next"), "FALSE");

    // An integer preference that prefs.js holds as a Boolean word shows it in a text cell, where
    // the word is refused and the cell put back.
    w.prefsDict->insert("browser.sessionstore.max_tabs_undo", "TRUE");
    w.AddPrefToListBox("Onglets", {"browser.sessionstore.max_tabs_undo"}, {"25"});
    EXPECT_EQ(list().CellTypeAt(2, 2), ListBox1::CellType::TextField);
    const QStringList before = w.modifiedPrefs;
    type(2, "false");
    EXPECT_EQ(sandbox.dialogs->boxes.last(), "Valeur refusée pour « Onglets » : « false »" + wantsInteger);
    EXPECT_EQ(list().CellTextAt(2, 2), "TRUE");
    EXPECT_EQ(w.modifiedPrefs, before);
    EXPECT_EQ(w.prefsDict->value("browser.sessionstore.max_tabs_undo"), "TRUE");

    // A text that Firefox cannot read back is refused like the values of other kinds.
    w.AddPrefToListBox("Événements", {"dom.popup_allowed_events"}, {"change click"});
    // The unpaired surrogate is quoted in the message as U+FFFD.
    type(3, QStringLiteral("click") + QChar(0xD800));
    EXPECT_EQ(sandbox.dialogs->boxes.last(), "Valeur refusée pour « Événements » : « click\uFFFD ». Cette préférence attend "
                                             "un texte sans caractère nul ni caractère Unicode incomplet.");
    EXPECT_EQ(list().CellTextAt(3, 2), "change click");
    EXPECT_EQ(w.modifiedPrefs, before);
    EXPECT_FALSE(w.prefsDict->contains("dom.popup_allowed_events"));
    // One box for each refusal above: abc, 99999999999, the long-s word, false, and the text with
    // a surrogate half.
    EXPECT_EQ(sandbox.dialogs->boxes.size(), 5);
}

// A number typed in another spelling of its first-seen value is that value: no line, no mark,
// while a text preference compares its text as typed.
// The message box lays its text out as a text layout does: at no width does a line end inside a
// number of the accepted range.
TEST_F(CellEditing, TheRefusalNeverBreaksALineInsideANumber) {
    // The refusal for "abc" ends with the range sentence, whose numbers are grouped by U+202F.
    // That character permits no line break, so the layout may only break at ordinary spaces.
    const QString message = *PendingStore::Refusal("Niveau", {"browser.sessionstore.privacy_level"}, "abc");
    // Every width from 20 to 600 pixels in steps of 5 is laid out with the application font.
    for (int width = 20; width <= 600; width += 5) {
        QTextLayout layout(message, QApplication::font());
        QStringList lines;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines.append(message.mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
        for (qsizetype i = 1; i < lines.size(); ++i) {
            // A break at a space leaves it at the end of the earlier line, so it is trimmed before
            // the last character is compared.
            const QString before = lines[i - 1].trimmed();
            EXPECT_FALSE(before.back().isDigit() && lines[i].front().isDigit())
                << width << " pixels: « " << before.toStdString() << " » then « " << lines[i].toStdString() << " »";
        }
    }
}

// An integer row compares numbers, so every spelling of its first-seen 25 records nothing, while
// the text row compares text as it stands.
TEST_F(CellEditing, AnIntegerSpelledOtherwiseIsNoChange) {
    w.CurrentSection = "Zen";
    const QString tabs = "browser.sessionstore.max_tabs_undo";
    const QString height = "privacy.window.maxInnerHeight";
    w.prefsDict->insert(tabs, "25");
    w.AddPrefToListBox("Onglets", {tabs}, {"25"});
    w.AddPrefToListBox("Hauteur", {height}, {"0"});
    w.AddPrefToListBox("Événements", {"dom.popup_allowed_events"}, {"25"});

    for (const char* same : {"025", " +25 ", "25"}) {
        type(0, same);
        EXPECT_TRUE(w.modifiedPrefs.isEmpty()) << same;
        EXPECT_EQ(list().CellTextAt(0, 0), "Onglets") << same;
        // The row and prefsDict keep each spelling exactly as it was typed.
        EXPECT_EQ(w.prefsDict->value(tabs), same);  // shown as typed
    }
    // Maxinnerheight is absent from prefsDict, so its first-seen value is the default "0", and -0
    // equals it.
    type(1, "-0");
    EXPECT_TRUE(w.modifiedPrefs.isEmpty());
    EXPECT_EQ(list().CellTextAt(1, 0), "Hauteur");

    type(0, "+026");
    EXPECT_EQ(w.modifiedPrefs, QStringList({"user_pref('" + tabs + "', 26); // Section: Zen"}));
    EXPECT_EQ(list().CellTextAt(0, 0), kMark + "Onglets");
    // 0025 equals the first-seen 25, so the line just recorded for 26 is withdrawn and the mark
    // taken off.
    type(0, "0025");
    EXPECT_TRUE(w.modifiedPrefs.isEmpty());
    EXPECT_EQ(list().CellTextAt(0, 0), "Onglets");

    // On the text row, "025" differs from the default "25", so it is recorded and quoted as a
    // text.
    type(2, "025");
    EXPECT_EQ(w.modifiedPrefs, QStringList({"user_pref('dom.popup_allowed_events', \"025\"); // Section: Zen"}));
    EXPECT_EQ(list().CellTextAt(2, 0), kMark + "Événements");
}

// A text preference keeps a text cell once a Boolean word is typed in it: on the page listed again,
// and after a reload of the prefs.js that Firefox saved from the user.js line.
TEST_F(CellEditing, ABooleanWordTypedOnATextRowStaysText) {
    const QString name = "dom.popup_allowed_events";
    // Rows are looked up by their tagged names, because relisting a page or reloading may put the
    // row elsewhere.
    const auto rowOf = [this, &name] {
        for (int row = 0; row < list().RowCount(); ++row)
            if (CatalogueRows::TagNames(list().RowTagAt(row)).value_or(QStringList()).contains(name)) return row;
        return -1;
    };
    // Both cases are tried, because a Boolean word in either case must not turn the text row into
    // a check box.
    for (const QString typed : {"TRUE", "true"}) {
        const QByteArray prefs = "user_pref(\"browser.startup.page\", 3);\n";
        app.FirefoxProfileFolder = platform::FolderItem(sandbox.makeProfile("abc.default-release", &prefs));
        // The reload drops pending lines, so each pass starts with none and the size checks below
        // hold on both passes.
        w.ReloadFirefoxProfile();
        w.ActivateToolbarItem("ToolbarItemPesky");
        ASSERT_GE(rowOf(), 0);
        type(rowOf(), typed);
        ASSERT_EQ(w.modifiedPrefs.size(), 1);

        // Switching away and back rebuilds the page's rows from the editing state.
        w.ActivateToolbarItem("ToolbarItemSecure");
        w.ActivateToolbarItem("ToolbarItemPesky");
        EXPECT_EQ(list().CellTypeAt(rowOf(), 2), ListBox1::CellType::TextField) << typed.toStdString();
        EXPECT_EQ(list().CellTextAt(rowOf(), 2), typed);

        const QString line = UserJsWriter::Convert(w.modifiedPrefs.first()).text;
        EXPECT_EQ(line, "user_pref(\"" + name + "\", \"" + typed + "\");");
        // The converted line stands in for the prefs.js Firefox would save from it, and is then
        // reloaded.
        fakes::Sandbox::writeFile(app.FirefoxProfileFolder.nativePath() + "/prefs.js", line.toUtf8() + "\n");
        w.ReloadFirefoxProfile();
        w.ActivateToolbarItem("ToolbarItemPesky");
        ASSERT_GE(rowOf(), 0);
        EXPECT_EQ(list().CellTypeAt(rowOf(), 2), ListBox1::CellType::TextField) << typed.toStdString();
        EXPECT_EQ(list().CellTextAt(rowOf(), 2), typed);
        EXPECT_TRUE(list().item(rowOf(), 2)->flags() & Qt::ItemIsEditable);

        // Still a text: the event list can be typed back.
        type(rowOf(), "click dblclick");
        EXPECT_EQ(w.modifiedPrefs, QStringList({"user_pref('" + name + "', \"click dblclick\"); // Section: Zen"}));
    }
}

// A cell action on an unchanged row records its line again in place, leaving the list as it was.
TEST_F(CellEditing, AReportedEditWithoutChangeRecordsTheSameLine) {
    w.CurrentSection = "Zen";
    w.AddPrefToListBox("A", {"a"}, {"1"});
    w.AddPrefToListBox("B", {"b"}, {"1"});
    type(0, "2");
    type(1, "3");
    const QStringList before = w.modifiedPrefs;
    emit list().CellAction(0, 2);
    EXPECT_EQ(w.modifiedPrefs, before);

    // Returning b to its first-seen 1 withdraws b's line, and a further action on that row records
    // nothing.
    type(1, "1");
    emit list().CellAction(1, 2);
    EXPECT_EQ(w.modifiedPrefs, QStringList({"user_pref('a', \"2\"); // Section: Zen"}));
}

// Rebuilding the row reads the edited value and mark from the editing state, while the first-seen
// default "20" stays recorded. Ui.delay is a text preference, so "20.0" differs from it.
TEST_F(CellEditing, RelistingShowsTheEditedValueAndMark) {
    w.CurrentSection = "Zen";
    w.AddPrefToListBox("Délai", {"ui.delay"}, {"20"});
    type(0, "20.0");
    list().RemoveAllRows();
    w.AddPrefToListBox("Délai", {"ui.delay"}, {"20"});
    EXPECT_EQ(list().CellTextAt(0, 0), kMark + "Délai");
    EXPECT_EQ(list().CellTextAt(0, 2), "20.0");
    EXPECT_EQ(w.initialStates->value("ui.delay"), "20");
}

// Edits in columns 0 and 1, and in column 2 of a row without name tags, change no editing state.
TEST_F(CellEditing, OtherColumnsAndUntaggedRowsAreIgnored) {
    w.CurrentSection = "Zen";
    w.AddPrefToListBox("A", {"a"}, {"1"});
    list().AddRow({"Information", "x", "y"});
    list().SetCellTypeAt(1, 2, ListBox1::CellType::TextField);

    list().item(0, 0)->setText("renamed");
    list().item(0, 1)->setText("9");
    type(1, "z");
    EXPECT_TRUE(w.modifiedPrefs.isEmpty());
    EXPECT_FALSE(w.prefsDict->contains("a"));
    EXPECT_EQ(w.prefsDict->size(), 0);
    EXPECT_EQ(list().CellTextAt(0, 0), "renamed");
}

// Edits to the text are not escaped or cut at this stage: prefsDict and the pending line hold the
// 200,000 quotes, the newline and the non-ASCII characters as typed.
TEST_F(CellEditing, HugeAndOddTextIsStoredWhole) {
    w.CurrentSection = "Zen";
    w.AddPrefToListBox("A", {"a"}, {"1"});
    const QString huge = QString(200000, QChar(u'\'')) + "\n" + QString::fromUtf8("é\xF0\x9F\xA6\x8A");
    type(0, huge);
    EXPECT_EQ(w.prefsDict->value("a"), huge);
    EXPECT_EQ(w.modifiedPrefs, QStringList({"user_pref('a', \"" + huge + "\"); // Section: Zen"}));
}

// A value longer than a line editor keeps by default stays whole in the cell's editor: opened and
// committed untouched it is no change, and pasted whole it is written whole (the file is the one
// firefox_reads_userjs.sh gives a real Firefox).
TEST_F(CellEditing, ALongTextStaysWholeInTheCellEditor) {
    const QString gio = "network.gio.supported-protocols";
    // 40,003 characters, longer than the 32,767 a QLineEdit keeps by default.
    const QString stored = longText("smb,");
    w.prefsDict->insert(gio, stored);
    w.ActivateToolbarItem("ToolbarItemSecure");
    int row = -1;
    // The row is the one tagged with exactly this name, not merely one that contains it.
    for (int r = 0; r < list().RowCount() && row < 0; ++r)
        if (CatalogueRows::TagNames(list().RowTagAt(r)) == QStringList{gio}) row = r;
    ASSERT_GE(row, 0);
    // Opens the delegate's editor on column 2 of the row and returns it as a QLineEdit, or null
    // when none is open.
    const auto openEditor = [&] {
        list().setCurrentCell(row, 2);
        list().edit(list().currentIndex());
        return qobject_cast<QLineEdit*>(list().indexWidget(list().currentIndex()));
    };
    const auto pressReturn = [&](QLineEdit* editor) {
        QKeyEvent event(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(editor, &event);
        QCoreApplication::processEvents();  // the delegate commits and closes through a queued call
    };

    // Double-click then Return, and double-click then a page switch, which commits the open edit.
    const std::function<void(QLineEdit*)> commits[] = {pressReturn,
                                                       [&](QLineEdit*) { w.ActivateToolbarItem("ToolbarItemSecure"); }};
    // Committing the untouched long text must be no change, so the editor has to hold all of it.
    for (const auto& commit : commits) {
        QLineEdit* editor = openEditor();
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(whole(editor->text(), stored));
        commit(editor);
        EXPECT_TRUE(w.modifiedPrefs.isEmpty());
        EXPECT_TRUE(whole(w.prefsDict->value(gio), stored));
        EXPECT_TRUE(whole(list().CellTextAt(row, 2), stored));
    }

    const QString pasted = longText(QString::fromUtf8("sftp,dav-é,"));
    // Pasting through the clipboard enters the whole text, which the editor must keep in full.
    QGuiApplication::clipboard()->setText(pasted);
    QLineEdit* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    editor->paste();
    pressReturn(editor);
    // The system clipboard is left empty after the test.
    QGuiApplication::clipboard()->clear();
    EXPECT_TRUE(whole(w.prefsDict->value(gio), pasted));
    ASSERT_EQ(w.modifiedPrefs.size(), 1);
    const QByteArray written =
        (UserJs::Header() + "\n" + UserJsWriter::Compose(w.modifiedPrefs, false).text).toUtf8();
    QFile fixture(QStringLiteral(VANTIREL_FIXTURES "/long-text-user.js"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    // EXPECT_TRUE keeps the 41 kB file out of the failure output.
    EXPECT_TRUE(written == fixture.readAll()) << "41 kB, not shown";
}

// Until the first full reload prefsDict is unset, and an edit then changes neither the state nor
// the mark.
TEST_F(CellEditing, NoEditingStateBeforeTheFirstCompleteReload) {
    w.prefsDict.reset();
    w.initialStates.reset();
    list().AddRow({"A", "1", "1"});
    list().SetCellTypeAt(0, 2, ListBox1::CellType::TextField);
    list().SetRowTagAt(0, QStringList{"a"});
    type(0, "2");
    EXPECT_FALSE(w.prefsDict);
    EXPECT_TRUE(w.modifiedPrefs.isEmpty());
    EXPECT_EQ(list().CellTextAt(0, 0), "A");
}

// Space toggles the check box in column 2 of the current row even when the keyboard is on column 0
// or column 1.
TEST_F(CellEditing, SpaceTicksTheSelectedRowsBoxFromAnyColumn) {
    w.CurrentSection = "Network & Connectivity";
    w.AddPrefToListBox("🔒 Préchargement des liens", {"network.prefetch-next"}, {"true"});
    w.AddPrefToListBox("Niveau", {"browser.sessionstore.privacy_level"}, {"0"});

    list().setCurrentCell(0, 0);  // the row selected, the keyboard on its label
    pressSpace(&list());
    EXPECT_FALSE(list().CellCheckBoxValueAt(0, 2));
    EXPECT_EQ(list().CellTextAt(0, 2), "false");
    EXPECT_EQ(w.modifiedPrefs,
              QStringList({"user_pref('network.prefetch-next', false); // Section: Network & Connectivity"}));
    EXPECT_EQ(list().CellTextAt(0, 0), kMark + "🔒 Préchargement des liens");

    list().setCurrentCell(0, 1);
    pressSpace(&list());
    EXPECT_TRUE(list().CellCheckBoxValueAt(0, 2));
    EXPECT_TRUE(w.modifiedPrefs.isEmpty());
    EXPECT_EQ(list().CellTextAt(0, 0), "🔒 Préchargement des liens");

    // A row without a check box: nothing to tick.
    list().setCurrentCell(1, 0);
    pressSpace(&list());
    EXPECT_TRUE(w.modifiedPrefs.isEmpty());
    EXPECT_EQ(list().CellTextAt(1, 2), "0");
    EXPECT_TRUE(sandbox.dialogs->boxes.isEmpty());
}

// A value typed without Return, then an action that empties or rebuilds the list: the value is
// committed first as Return commits it, refusal included. A reload then drops the pending lines
// it always drops, but it does not record the edit into the state it builds.
TEST_F(CellEditing, AnEditLeftOpenIsCommittedBeforeTheListIsRebuilt) {
    // Each action runs while a value is still open in the editor. "7" is accepted and "abc"
    // refused. A reloading action drops the committed line, while the others keep it.
    const QString level = "browser.sessionstore.privacy_level";
    const QByteArray prefs = "user_pref(\"a.b\", 1);\n";
    app.FirefoxProfileFolder = platform::FolderItem(sandbox.makeProfile("p1", &prefs));
    sandbox.makeProfile("p2", &prefs);
    // The action's data names the second profile the menu would switch to.
    QAction otherProfile;
    otherProfile.setData(QStringLiteral("Profiles/p2"));

    struct Action {
        const char* name;
        std::function<void()> run;
        bool reloads;
    } actions[] = {
        {"page switch", [&] { w.Toolbar11()->ToolbarItemPerf->trigger(); }, false},
        {"modified-only box", [&] { w.cb_ShowModifiedOnly()->setChecked(true); }, false},
        {"profile switch", [&] { w.ProfileMenuItemSelected(&otherProfile); }, true},
        {"reload", [&] { w.ReloadFirefoxProfile(); }, true},
        {"reset",
         [&] {
             // The reset's question is answered Cancel. The open edit has to be committed before
             // the question is asked.
             sandbox.dialogs->answers = {platform::DialogButton::Cancel};
             app.RunMenuCommand("InitIPrefsItem");
         },
         false},
        {"search",
         [&] {
             // Once the search's modal dialog runs the event loop, this closes it.
             QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
             app.RunMenuCommand("SearchPrefItem");
         },
         false},
    };
    for (const Action& action : actions) {
        for (const QString value : {"7", "abc"}) {
            SCOPED_TRACE(std::string(action.name) + " after " + value.toStdString());
            {
                // The box is unchecked without its signal, so no relisting happens before the
                // fresh state is set up below.
                const QSignalBlocker quiet(w.cb_ShowModifiedOnly());
                w.cb_ShowModifiedOnly()->setChecked(false);
            }
            // Every run starts from an empty list, an empty prefsDict, no first-seen values and no
            // pending lines. The row added below records its first-seen value again.
            list().RemoveAllRows();
            w.ListBoxHeader();
            w.prefsDict = TextMap();
            w.initialStates.reset();
            w.modifiedPrefs.clear();
            w.CurrentSection = "Privacy & Anonymity";
            w.AddPrefToListBox("Niveau", {level}, {"0"});
            sandbox.dialogs->boxes.clear();

            typeWithoutReturn(0, value);
            ASSERT_TRUE(w.modifiedPrefs.isEmpty());
            action.run();

            // The expected outcome is derived from PendingStore itself, so the expected message
            // text matches the one the window shows.
            const std::optional<QString> refusal = PendingStore::Refusal("Niveau", {level}, value);
            if (refusal) {
                EXPECT_EQ(sandbox.dialogs->boxes.value(0), *refusal);
                EXPECT_TRUE(w.modifiedPrefs.isEmpty());
            } else if (action.reloads) {
                EXPECT_TRUE(w.modifiedPrefs.isEmpty());
            } else {
                EXPECT_EQ(w.modifiedPrefs, QStringList({"user_pref('" + level + "', 7); // Section: Privacy & Anonymity"}));
            }
        }
    }
}

using CatalogueRowsTest = CatalogueWindow;

// AddPrefToListBox builds each case's single row from prefsDict and initialStates. The kind of
// cell follows the catalogue kind of the first name. A check box appears only for a true or false
// word in any letter case, and the mark appears when any name's value differs from its first-seen
// value.
TEST_F(CatalogueRowsTest, BuildsEachKindOfRowFromTheEditingState) {
    struct Case {
        const char* what;
        QString label;
        QStringList names, defaults;
        // Values already in initialStates are kept rather than recorded again from prefsDict or
        // the defaults.
        Pairs prefs, initial;  // initial: first-seen values already recorded on another page
        QString shownLabel, shownDefault, shown;
        ListBox1::CellType kind;
        bool ticked;
    };
    using T = ListBox1::CellType;
    const QString box = "network.prefetch-next";  // a Boolean preference
    const QString text = "dom.popup_allowed_events";
    const QString integer = "browser.sessionstore.max_tabs_undo";
    const QString longS = QString::fromUtf8("fal\xC5\xBF" "e");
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh empty maps for each case, so no case's values carry into the next.
        w.prefsDict.emplace();
        w.initialStates.emplace();
        for (const auto& [k, v] : c.prefs) w.prefsDict->insert(k, v);
        for (const auto& [k, v] : c.initial) w.initialStates->insert(k, v);
        list().RemoveAllRows();

        w.AddPrefToListBox(c.label, c.names, c.defaults);

        ASSERT_EQ(list().RowCount(), 1);
        EXPECT_EQ(list().CellTextAt(0, 0), c.shownLabel);
        EXPECT_EQ(list().CellTextAt(0, 1), c.shownDefault);
        EXPECT_EQ(list().CellTextAt(0, 2), c.shown);
        EXPECT_EQ(list().CellTypeAt(0, 2), c.kind);
        EXPECT_EQ(list().CellCheckBoxValueAt(0, 2), c.ticked);
        // The row tag holds the whole list of names, which edits and marks later read back.
        EXPECT_EQ(list().RowTagAt(0), QVariant(c.names));
        // Only a text cell's value can be edited, and the label column never can.
        EXPECT_EQ(bool(list().item(0, 2)->flags() & Qt::ItemIsEditable), c.kind == T::TextField);
        EXPECT_FALSE(list().item(0, 0)->flags() & Qt::ItemIsEditable);
    }
}

TEST_F(CatalogueRowsTest, FirstSeenValuesAreRecordedOnceAndSurviveRelisting) {
    // With initialStates unset, the first row creates it and records each name's value from
    // prefsDict, or the name's default when prefsDict has none.
    w.initialStates.reset();  // created by the first row
    w.prefsDict->insert("shared.pref", "7");
    w.AddPrefToListBox("Vie privée", {"shared.pref", "only.default"}, {"1", "d"});
    ASSERT_TRUE(w.initialStates);
    EXPECT_EQ(w.initialStates->value("shared.pref"), "7");
    EXPECT_EQ(w.initialStates->value("only.default"), "d");

    // The same preference on another page with another default keeps the value seen first.
    w.prefsDict->insert("shared.pref", "8");
    // SHARED.PREF matches shared.pref regardless of case, so its first-seen 7 is kept and no third
    // entry is added.
    w.AddPrefToListBox("Zen", {"SHARED.PREF"}, {"2"});
    w.AddPrefToListBox("Vie privée", {"shared.pref", "only.default"}, {"1", "d"});
    EXPECT_EQ(w.initialStates->value("shared.pref"), "7");
    EXPECT_EQ(w.initialStates->size(), 2);
    // The first row was built before the change to 8, so it still shows 7 with no mark. Only the
    // rows built afterwards show 8 and are marked.
    EXPECT_EQ(column(0), QStringList({"Vie privée", kMark + "Zen", kMark + "Vie privée"}));
    EXPECT_EQ(column(2), QStringList({"7", "8", "8"}));
}

// Without prefsDict no row is added and initialStates is not created. A row with no names is not
// added either.
TEST_F(CatalogueRowsTest, NoRowsBeforeTheFirstCompleteReload) {
    w.prefsDict.reset();
    w.initialStates.reset();
    w.AddPrefToListBox("Lbl", {"a.b"}, {"true"});
    EXPECT_EQ(list().RowCount(), 0);
    EXPECT_FALSE(w.initialStates);

    w.prefsDict.emplace();
    w.AddPrefToListBox("Lbl", {}, {});
    EXPECT_EQ(list().RowCount(), 0);
}

// The mark is added at most once and removed only when present, so repeated calls leave the label
// unchanged.
TEST_F(CatalogueRowsTest, UpdateRowDisplayPutsOnOrTakesOffExactlyTheMark) {
    w.AddPrefToListBox("Première", {"a"}, {"1"});
    w.AddPrefToListBox("Autre", {"b"}, {"1"});
    w.prefsDict->insert("b", "2");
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
    EXPECT_EQ(list().CellTextAt(0, 0), "Première");
}

TEST_F(CatalogueRowsTest, IsPrefModifiedComparesWithTheFirstSeenValue) {
    const QString box = "network.prefetch-next";
    w.AddPrefToListBox("Box", {box}, {"true"});
    w.AddPrefToListBox("Text", {"text"}, {"abc"});
    // A name with no first-seen value is never modified, and a name matches its first-seen entry
    // regardless of case.
    EXPECT_FALSE(w.IsPrefModified("never.listed"));
    EXPECT_FALSE(w.IsPrefModified(box.toUpper()));

    // A text differing only in case is the same value, while one changed letter counts as
    // modified.
    w.prefsDict->insert("text", "ABC");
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

// The painting handler fills the whole cell and returns false. Even rows get (238, 247, 255) and
// odd rows white. The image is filled black first, so both corners of the 30×12 image prove the
// whole cell is covered.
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
            EXPECT_FALSE(w.ListBox1_PaintCellBackground(surface, row, column));
            painter.end();
            const QColor expected = row % 2 == 0 ? QColor(238, 247, 255) : QColor(255, 255, 255);
            EXPECT_EQ(image.pixelColor(0, 0), expected) << row << "," << column;
            EXPECT_EQ(image.pixelColor(29, 11), expected) << row << "," << column;
        }
    }
}

TEST_F(CatalogueRowsTest, TheListPaintsItsRowsThroughTheHandler) {
    // Empty labels and defaults leave column 1 without text, so its centre pixel shows the
    // handler's colour through the real viewport.
    for (int i = 0; i < 3; ++i) w.AddPrefToListBox(QString(), {QString("p%1").arg(i)}, {QString()});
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
    // Counts, for the light and the dark appearance, the pixels of the ticked box that reach a
    // contrast of 3 against its row's light blue.
    int checkBoxInk[2] = {0, 0};  // light, dark
    for (const bool dark : {false, true}) {
        // Widgets take the appearance they are built in.
        std::optional<appearance::DarkAppearance> darkness;
        // The appearance is set before the sandbox, app and window are built. Because they are
        // declared later, they are destroyed first at the end of each pass.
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
        // The ticked box sits in row 2, an even row, so its background is light blue.
        const QRect checkBox = list.visualRect(list.model()->index(2, 2));
        for (int y = checkBox.top(); y <= checkBox.bottom(); ++y)
            for (int x = checkBox.left(); x <= checkBox.right(); ++x)
                if (appearance::ContrastRatio(shot.pixelColor(x, y), QColor(238, 247, 255)) >= 3) ++checkBoxInk[dark];
        for (int row = 0; row < 2; ++row) {
            const QColor background = row % 2 == 0 ? QColor(238, 247, 255) : QColor(255, 255, 255);
            for (int column = 0; column < 3; ++column) {
                // The glyphs' strongest pixel against the row's colour.
                const QRect cell = list.visualRect(list.model()->index(row, column));
                // A contrast ratio is never below 1, so a cell showing only its background stays
                // at 1 and fails the 4.5 threshold.
                double strongest = 1;
                for (int y = cell.top(); y <= cell.bottom(); ++y)
                    for (int x = cell.left(); x <= cell.right(); ++x)
                        strongest = std::max(strongest, appearance::ContrastRatio(shot.pixelColor(x, y), background));
                EXPECT_GE(strongest, 4.5) << (dark ? "dark" : "light") << " row " << row << " column " << column;
            }
        }
        if (dark) {
            w.ActivateToolbarItem("ToolbarItemSecure");
            list.resize(790, 539);  // the list's own size again, after the small one measured above
            w.show();
            appearance::SaveScreenshot(&w, "dark-main-window");
        }
    }
    EXPECT_GT(checkBoxInk[false], 0);
    // A filled dark box would roughly triple the light count, which this bound of twice that count
    // rejects.
    EXPECT_LE(checkBoxInk[true], checkBoxInk[false] * 2) << "light " << checkBoxInk[false];
}
