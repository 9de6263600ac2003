/*
 * Tests how edits in the current-value column of the catalogue list change the window's editing
 * state, driving the list as a user would through the CatalogueWindow helpers. Each accepted edit
 * stores the text as typed in prefsDict. It keeps in modifiedPrefs at most one user_pref line per
 * preference, filed under the section on show at the time of the edit, and the row's label carries
 * kMark. Typing back the first-seen value held in initialStates withdraws the line and the mark. A
 * value the preference's kind cannot take raises a refusal box, which the sandbox records, and the
 * cell is put back.
 */
#include <QApplication>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <functional>

#include "CatalogueFixture.h"
#include "catalogue/PendingStore.h"
#include "catalogue/Rows.h"
#include "platform/FolderItem.h"
#include "profiles/UserJsWriter.h"

namespace {
// The prefix a row's label carries while the row has a pending line; the tests compare labels with
// and without it.
const QString kMark = QString::fromUtf8("\xE2\x80\xA2 ");

// sendEvent delivers the key press at once and straight to the list, so its effect can be checked
// on the next line without focus or a shown window.
void pressSpace(QWidget* target) {
    QKeyEvent event(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(target, &event);
}
}  // namespace

using CellEditing = CatalogueWindow;

// prefsDict starts empty, so the untick inserts the name, and the Boolean value is written
// unquoted.
TEST_F(CellEditing, UntickThenTickRecordsAndWithdrawsTheLine) {
    w.CurrentSection = "Network & Connectivity";
    w.AddPrefToListBox("🔒 Préchargement des liens", {"network.prefetch-next"}, {"true"});

    tick(0, false);
    EXPECT_EQ(w.prefsDict->value("network.prefetch-next"), "false");
    EXPECT_EQ(list().CellTextAt(0, 2), "false");
    EXPECT_EQ(w.modifiedPrefs,
              QStringList({"user_pref('network.prefetch-next', false); // Section: Network & Connectivity"}));
    EXPECT_EQ(list().CellTextAt(0, 0), kMark + "🔒 Préchargement des liens");

    // Ticking back to the first-seen true removes the line and the mark, yet prefsDict keeps the
    // name with its value.
    tick(0, true);
    EXPECT_EQ(w.prefsDict->value("network.prefetch-next"), "true");
    EXPECT_EQ(list().CellTextAt(0, 2), "true");
    EXPECT_TRUE(w.modifiedPrefs.isEmpty());
    EXPECT_EQ(list().CellTextAt(0, 0), "🔒 Préchargement des liens");
}

TEST_F(CellEditing, TypedValuesReplaceInPlaceAndAppendAnew) {
    w.CurrentSection = "Privacy & Anonymity";
    w.prefsDict->insert("browser.contentblocking.category", "standard");
    w.AddPrefToListBox("Blocage", {"browser.contentblocking.category"}, {"standard"});
    const QStringList three = {"privacy.window.maxInnerWidth", "privacy.window.maxInnerHeight",
                               "browser.link.open_newwindow"};
    // A row can stand for several preferences: one edit of it records a line for each name, in
    // order, and stores the value under each name.
    w.AddPrefToListBox("Trois", three, {"1", "1", "1"});

    // The content-blocking value is written quoted as a text, while the three integer names take
    // 8192 bare; in a later test, name a with default 1 is quoted, so the kind follows the name
    // and not the default.
    type(0, "strict");
    type(1, "8192");
    EXPECT_EQ(w.modifiedPrefs, QStringList({
                                   "user_pref('browser.contentblocking.category', \"strict\"); // Section: Privacy & Anonymity",
                                   "user_pref('" + three[0] + "', 8192); // Section: Privacy & Anonymity",
                                   "user_pref('" + three[1] + "', 8192); // Section: Privacy & Anonymity",
                                   "user_pref('" + three[2] + "', 8192); // Section: Privacy & Anonymity",
                               }));
    EXPECT_EQ(w.prefsDict->value(three[2]), "8192");
    EXPECT_EQ(column(0), QStringList({kMark + "Blocage", kMark + "Trois"}));

    // Another page on show: the next edit files the line under its section, where it stood.
    w.CurrentSection = "Zen";
    // The line already held is replaced where it stands and takes the section now on show; the
    // quote and the backslash go into the line as typed, unescaped.
    type(0, " a\"b\\c");
    EXPECT_EQ(w.modifiedPrefs.size(), 4);
    EXPECT_EQ(w.modifiedPrefs[0], "user_pref('browser.contentblocking.category', \" a\"b\\c\"); // Section: Zen");
    EXPECT_EQ(w.prefsDict->value("browser.contentblocking.category"), " a\"b\\c");

    // Back to the first-seen value in other letter case: withdrawn, unmarked, case kept.
    type(0, "STANDARD");
    // The text comparison ignores letter case: standard and STANDARD match, so only the three
    // lines of the other row remain.
    EXPECT_EQ(w.modifiedPrefs.size(), 3);
    EXPECT_FALSE(w.modifiedPrefs[0].contains("contentblocking"));
    EXPECT_EQ(w.prefsDict->value("browser.contentblocking.category"), "STANDARD");
    EXPECT_EQ(list().CellTextAt(0, 0), "Blocage");

    // A later edit appends anew at the end; a text preference's value stays a text.
    type(0, "TRUE");
    EXPECT_EQ(w.modifiedPrefs.last(), "user_pref('browser.contentblocking.category', \"TRUE\"); // Section: Zen");
    EXPECT_EQ(list().CellTypeAt(0, 2), ListBox1::CellType::TextField);
}

TEST_F(CellEditing, AValueTheRowCannotTakeIsRefusedAndTheCellPutBack) {
    w.CurrentSection = "Privacy & Anonymity";
    const QString level = "browser.sessionstore.privacy_level";
    w.AddPrefToListBox("Niveau", {level}, {"0"});
    // The bounds are those of a signed 32-bit integer.
    const QString wantsInteger =
        ". Cette préférence attend un nombre entier entre -2\u202F147\u202F483\u202F648 et 2\u202F147\u202F483\u202F647.";

    // A refused value leaves no trace: the cell shows the default 0 again and prefsDict gets no
    // entry.
    type(0, "abc");
    EXPECT_EQ(sandbox.dialogs->boxes, QStringList({"Valeur refusée pour « Niveau » : « abc »" + wantsInteger}));
    EXPECT_EQ(list().CellTextAt(0, 2), "0");
    EXPECT_TRUE(w.modifiedPrefs.isEmpty());
    EXPECT_FALSE(w.prefsDict->contains(level));

    // Refused on a marked row: back to the value last taken, its line and mark kept.
    type(0, "2");
    // Eleven digits exceed the 32-bit range, so this value is refused too; the cell returns to 2,
    // the value last accepted, not to the first-seen 0.
    type(0, "99999999999");
    EXPECT_EQ(sandbox.dialogs->boxes.last(), "Valeur refusée pour « Niveau » : « 99999999999 »" + wantsInteger);
    EXPECT_EQ(list().CellTextAt(0, 2), "2");
    EXPECT_EQ(list().CellTextAt(0, 0), kMark + "Niveau");
    EXPECT_EQ(w.modifiedPrefs, QStringList({"user_pref('" + level + "', 2); // Section: Privacy & Anonymity"}));

    // A Boolean preference that prefs.js holds as another text shows a text cell.
    w.prefsDict->insert("network.prefetch-next", "1");
    w.AddPrefToListBox("Préchargement", {"network.prefetch-next"}, {"true"});
    // prefsDict holds 1 for a Boolean preference, so the cell is a text field; a word that is not
    // true or false is refused, and the cell shows 1 again.
    type(1, QString::fromUtf8("fal\xC5\xBF" "e"));
    EXPECT_EQ(sandbox.dialogs->boxes.last(),
              QString::fromUtf8("Valeur refusée pour « Préchargement » : « fal\xC5\xBF" "e ». Cette préférence attend "
                                "true ou false."));
    EXPECT_EQ(list().CellTextAt(1, 2), "1");
    // FALSE is accepted: the line writes the lowercase Boolean word, while prefsDict keeps the
    // typed capitals.
    type(1, "FALSE");
    EXPECT_EQ(w.modifiedPrefs.last(), "user_pref('network.prefetch-next', false); // Section: Privacy & Anonymity");
    EXPECT_EQ(w.prefsDict->value("network.prefetch-next"), "FALSE");

    // An integer preference that prefs.js holds as a Boolean word shows it in a text cell, where
    // the word is refused and the cell put back.
    w.prefsDict->insert("browser.sessionstore.max_tabs_undo", "TRUE");
    w.AddPrefToListBox("Onglets", {"browser.sessionstore.max_tabs_undo"}, {"25"});
    EXPECT_EQ(list().CellTypeAt(2, 2), ListBox1::CellType::TextField);
    // The lines recorded so far, to show that the refusals below add none.
    const QStringList before = w.modifiedPrefs;
    type(2, "false");
    EXPECT_EQ(sandbox.dialogs->boxes.last(), "Valeur refusée pour « Onglets » : « false »" + wantsInteger);
    EXPECT_EQ(list().CellTextAt(2, 2), "TRUE");
    EXPECT_EQ(w.modifiedPrefs, before);
    EXPECT_EQ(w.prefsDict->value("browser.sessionstore.max_tabs_undo"), "TRUE");

    // A text that Firefox cannot read back is refused like the values of other kinds.
    w.AddPrefToListBox("Événements", {"dom.popup_allowed_events"}, {"change click"});
    // A text is refused when it holds a null or an incomplete character; the message shows the
    // incomplete one already replaced, and prefsDict gets nothing.
    type(3, QStringLiteral("click") + QChar(0xD800));
    EXPECT_EQ(sandbox.dialogs->boxes.last(), "Valeur refusée pour « Événements » : « click\uFFFD ». Cette préférence attend "
                                             "un texte sans caractère nul ni caractère Unicode incomplet.");
    EXPECT_EQ(list().CellTextAt(3, 2), "change click");
    EXPECT_EQ(w.modifiedPrefs, before);
    EXPECT_FALSE(w.prefsDict->contains("dom.popup_allowed_events"));
    // Five boxes in all: abc, the eleven-digit number, the word on the Boolean row, false on the
    // integer row, and this text.
    EXPECT_EQ(sandbox.dialogs->boxes.size(), 5);
}

// A number typed in another spelling of its first-seen value is that value: no line, no mark,
// while a text preference compares its text as typed.
TEST_F(CellEditing, AnIntegerSpelledOtherwiseIsNoChange) {
    w.CurrentSection = "Zen";
    const QString tabs = "browser.sessionstore.max_tabs_undo";
    const QString height = "privacy.window.maxInnerHeight";
    w.prefsDict->insert(tabs, "25");
    w.AddPrefToListBox("Onglets", {tabs}, {"25"});
    w.AddPrefToListBox("Hauteur", {height}, {"0"});
    w.AddPrefToListBox("Événements", {"dom.popup_allowed_events"}, {"25"});

    // Each spelling reads as the integer 25, so none records a line, yet prefsDict stores the text
    // as typed, spaces and signs included.
    for (const char* same : {"025", " +25 ", "25"}) {
        type(0, same);
        EXPECT_TRUE(w.modifiedPrefs.isEmpty()) << same;
        EXPECT_EQ(list().CellTextAt(0, 0), "Onglets") << same;
        EXPECT_EQ(w.prefsDict->value(tabs), same);  // shown as typed
    }
    // -0 and 0 are the same integer.
    type(1, "-0");
    EXPECT_TRUE(w.modifiedPrefs.isEmpty());
    EXPECT_EQ(list().CellTextAt(1, 0), "Hauteur");

    // +026 reads as 26, a change written as the bare number; 0025 is 25 again and withdraws it.
    type(0, "+026");
    EXPECT_EQ(w.modifiedPrefs, QStringList({"user_pref('" + tabs + "', 26); // Section: Zen"}));
    EXPECT_EQ(list().CellTextAt(0, 0), kMark + "Onglets");
    type(0, "0025");
    EXPECT_TRUE(w.modifiedPrefs.isEmpty());
    EXPECT_EQ(list().CellTextAt(0, 0), "Onglets");

    // The events preference is a text, so 025 is not its default 25 and the line is kept, quoted.
    type(2, "025");
    EXPECT_EQ(w.modifiedPrefs, QStringList({"user_pref('dom.popup_allowed_events', \"025\"); // Section: Zen"}));
    EXPECT_EQ(list().CellTextAt(2, 0), kMark + "Événements");
}

// A text preference keeps a text cell once a Boolean word is typed in it: on the page listed again,
// and after a reload of the prefs.js that Firefox saved from the user.js line.
TEST_F(CellEditing, ABooleanWordTypedOnATextRowStaysText) {
    const QString name = "dom.popup_allowed_events";
    // The row is looked up by tag each time because every page switch and reload rebuilds the
    // rows; the lambda gives -1 when no row holds the name.
    const auto rowOf = [this, &name] {
        for (int row = 0; row < list().RowCount(); ++row)
            if (CatalogueRows::TagNames(list().RowTagAt(row)).value_or(QStringList()).contains(name)) return row;
        return -1;
    };
    // Each pass starts with a reload of a fresh profile, after which the typed word is the only
    // pending line.
    for (const QString typed : {"TRUE", "true"}) {
        const QByteArray prefs = "user_pref(\"browser.startup.page\", 3);\n";
        // The profile's prefs.js sets an unrelated preference, so the events preference shows its
        // default.
        app.FirefoxProfileFolder = platform::FolderItem(sandbox.makeProfile("abc.default-release", &prefs));
        w.ReloadFirefoxProfile();
        w.ActivateToolbarItem("ToolbarItemPesky");
        ASSERT_GE(rowOf(), 0);
        type(rowOf(), typed);
        ASSERT_EQ(w.modifiedPrefs.size(), 1);

        // Leaving the page and coming back relists it from prefsDict, where the Boolean word is
        // held under a text preference.
        w.ActivateToolbarItem("ToolbarItemSecure");
        w.ActivateToolbarItem("ToolbarItemPesky");
        EXPECT_EQ(list().CellTypeAt(rowOf(), 2), ListBox1::CellType::TextField) << typed.toStdString();
        EXPECT_EQ(list().CellTextAt(rowOf(), 2), typed);

        // Convert gives the pending line in the double-quoted form checked below, which is then
        // written as the profile's prefs.js and reloaded.
        const QString line = UserJsWriter::Convert(w.modifiedPrefs.first()).text;
        EXPECT_EQ(line, "user_pref(\"" + name + "\", \"" + typed + "\");");
        fakes::Sandbox::writeFile(app.FirefoxProfileFolder.nativePath() + "/prefs.js", line.toUtf8() + "\n");
        w.ReloadFirefoxProfile();
        w.ActivateToolbarItem("ToolbarItemPesky");
        ASSERT_GE(rowOf(), 0);
        EXPECT_EQ(list().CellTypeAt(rowOf(), 2), ListBox1::CellType::TextField) << typed.toStdString();
        EXPECT_EQ(list().CellTextAt(rowOf(), 2), typed);
        // After the reload the cell is still editable text, not a check box.
        EXPECT_TRUE(list().item(rowOf(), 2)->flags() & Qt::ItemIsEditable);

        // Still a text: the event list can be typed back.
        type(rowOf(), "click dblclick");
        EXPECT_EQ(w.modifiedPrefs, QStringList({"user_pref('" + name + "', \"click dblclick\"); // Section: Zen"}));
    }
}

TEST_F(CellEditing, AReportedEditWithoutChangeRecordsTheSameLine) {
    w.CurrentSection = "Zen";
    w.AddPrefToListBox("A", {"a"}, {"1"});
    w.AddPrefToListBox("B", {"b"}, {"1"});
    // Names a and b take the text form, so their values are quoted.
    type(0, "2");
    type(1, "3");
    const QStringList before = w.modifiedPrefs;
    // Emitting the cell action on an unchanged cell records the same line in place, with no
    // duplicate and the same order.
    emit list().CellAction(0, 2);
    EXPECT_EQ(w.modifiedPrefs, before);

    // Typing b's first-seen 1 back withdraws its line, and the next action on that unchanged cell
    // records nothing.
    type(1, "1");
    emit list().CellAction(1, 2);
    EXPECT_EQ(w.modifiedPrefs, QStringList({"user_pref('a', \"2\"); // Section: Zen"}));
}

TEST_F(CellEditing, RelistingShowsTheEditedValueAndMark) {
    w.CurrentSection = "Zen";
    w.AddPrefToListBox("Délai", {"ui.delay"}, {"20"});
    // 20.0 differs from the first-seen 20, so the row is marked.
    type(0, "20.0");
    list().RemoveAllRows();
    // The relist reads the value from prefsDict and the mark from the pending line, and the new
    // listing does not overwrite the first-seen value.
    w.AddPrefToListBox("Délai", {"ui.delay"}, {"20"});
    EXPECT_EQ(list().CellTextAt(0, 0), kMark + "Délai");
    EXPECT_EQ(list().CellTextAt(0, 2), "20.0");
    EXPECT_EQ(w.initialStates->value("ui.delay"), "20");
}

TEST_F(CellEditing, OtherColumnsAndUntaggedRowsAreIgnored) {
    w.CurrentSection = "Zen";
    w.AddPrefToListBox("A", {"a"}, {"1"});
    // A row added directly has no tag, so even a text cell in it edits nothing.
    list().AddRow({"Information", "x", "y"});
    list().SetCellTypeAt(1, 2, ListBox1::CellType::TextField);

    // Columns 0 and 1 are not the value column, so these edits change only the cell text.
    list().item(0, 0)->setText("renamed");
    list().item(0, 1)->setText("9");
    type(1, "z");
    EXPECT_TRUE(w.modifiedPrefs.isEmpty());
    EXPECT_FALSE(w.prefsDict->contains("a"));
    EXPECT_EQ(w.prefsDict->size(), 0);
    EXPECT_EQ(list().CellTextAt(0, 0), "renamed");
}

TEST_F(CellEditing, HugeAndOddTextIsStoredWhole) {
    w.CurrentSection = "Zen";
    w.AddPrefToListBox("A", {"a"}, {"1"});
    // Two hundred thousand single quotes, a line break and multi-byte characters: nothing is
    // escaped, trimmed or cut.
    const QString huge = QString(200000, QChar(u'\'')) + "\n" + QString::fromUtf8("é\xF0\x9F\xA6\x8A");
    type(0, huge);
    EXPECT_EQ(w.prefsDict->value("a"), huge);
    EXPECT_EQ(w.modifiedPrefs, QStringList({"user_pref('a', \"" + huge + "\"); // Section: Zen"}));
}

TEST_F(CellEditing, NoEditingStateBeforeTheFirstCompleteReload) {
    // With no prefsDict and no initialStates, as before the first complete reload, an edit of a
    // tagged row is ignored and starts no state.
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

TEST_F(CellEditing, SpaceTicksTheSelectedRowsBoxFromAnyColumn) {
    w.CurrentSection = "Network & Connectivity";
    w.AddPrefToListBox("🔒 Préchargement des liens", {"network.prefetch-next"}, {"true"});
    w.AddPrefToListBox("Niveau", {"browser.sessionstore.privacy_level"}, {"0"});

    list().setCurrentCell(0, 0);  // the row selected, the keyboard on its label
    // Space ticks the check box in the value column of the current row, wherever the keyboard is
    // on that row.
    pressSpace(&list());
    EXPECT_FALSE(list().CellCheckBoxValueAt(0, 2));
    EXPECT_EQ(list().CellTextAt(0, 2), "false");
    EXPECT_EQ(w.modifiedPrefs,
              QStringList({"user_pref('network.prefetch-next', false); // Section: Network & Connectivity"}));
    EXPECT_EQ(list().CellTextAt(0, 0), kMark + "🔒 Préchargement des liens");

    // From column 1 the same key ticks the box back, returning it to the first-seen true.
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
    const QString level = "browser.sessionstore.privacy_level";
    // Both profiles hold the same prefs.js, and p2 is the one the profile-menu action picks
    // through its data.
    const QByteArray prefs = "user_pref(\"a.b\", 1);\n";
    app.FirefoxProfileFolder = platform::FolderItem(sandbox.makeProfile("p1", &prefs));
    sandbox.makeProfile("p2", &prefs);
    QAction otherProfile;
    otherProfile.setData(QStringLiteral("Profiles/p2"));

    // Whether an action reloads decides if an accepted 7 survives it.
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
             // Cancel is queued as the next dialog answer for the command.
             sandbox.dialogs->answers = {platform::DialogButton::Cancel};
             app.RunMenuCommand("InitIPrefsItem");
         },
         false},
        {"search",
         [&] {
             // A zero-delay timer fires inside the modal window's event loop and closes it, so
             // RunMenuCommand returns.
             QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
             app.RunMenuCommand("SearchPrefItem");
         },
         false},
    };
    for (const Action& action : actions) {
        // 7 is a valid integer for the level preference and abc is not.
        for (const QString value : {"7", "abc"}) {
            SCOPED_TRACE(std::string(action.name) + " after " + value.toStdString());
            {
                // Unticking without the signal keeps the toggle from relisting the page before the
                // row is set up.
                const QSignalBlocker quiet(w.cb_ShowModifiedOnly());
                w.cb_ShowModifiedOnly()->setChecked(false);
            }
            list().RemoveAllRows();
            w.ListBoxHeader();
            // A fresh empty map, with initialStates cleared and no lines, so each pass starts as a
            // reload with no edits would leave it.
            w.prefsDict = TextMap();
            w.initialStates.reset();
            w.modifiedPrefs.clear();
            w.CurrentSection = "Privacy & Anonymity";
            w.AddPrefToListBox("Niveau", {level}, {"0"});
            sandbox.dialogs->boxes.clear();

            // The editor stays open, so nothing is committed yet, as the next assert checks.
            typeWithoutReturn(0, value);
            ASSERT_TRUE(w.modifiedPrefs.isEmpty());
            action.run();

            // Refusal gives the refusal text when the value is refused and nothing otherwise, and
            // that result chooses which expectation applies.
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
