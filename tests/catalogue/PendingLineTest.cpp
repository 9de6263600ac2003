/*
 * Checks how a value typed on a catalogue row is either refused or turned into a user.js line,
 * according to the preference's kind. PendingStore::Refusal judges the typed text first. Only an
 * accepted value goes on to PendingLine::Make, with the kind from Catalogue::KindOf and a section,
 * and then to UserJsWriter::Convert, whose text and section are compared. PendingStore::ApplyEdit
 * is run against a shared list of pending lines and a map of current values, with and without
 * first-seen values, to show that each preference keeps exactly one line. The last test composes a
 * whole user.js and compares it byte for byte with a stored file.
 */
#include <QFile>
#include <gtest/gtest.h>

#include "catalogue/Catalogue.h"
#include "catalogue/PendingStore.h"
#include "profiles/PendingLine.h"
#include "profiles/UserJsFormat.h"
#include "profiles/UserJsWriter.h"

namespace {
// Every literal below goes through fromUtf8, so the multi-byte sequences in the cases are read as
// UTF-8.
QString S(const char* utf8) { return QString::fromUtf8(utf8); }
// Three catalogue names whose kinds, integer, Boolean and text, decide which refusal sentence a
// case expects.
const QString kIntegerName = S("browser.sessionstore.privacy_level");
const QString kBooleanName = S("network.prefetch-next");
const QString kTextName = S("dom.popup_allowed_events");
// The row label that each refusal quotes between guillemets.
const QString kLabel = S("Contrôler quelles données sont sauvegardées entre les sessions (0 à 2)");
}  // namespace

// What a typed value becomes on a row of each kind: the line user.js receives, or the refusal.
TEST(TypedValue, WrittenInTheFormOfItsKindOrRefused) {
    // The integer sentence gives the signed 32-bit range with its thousands grouped by U+202F
    // narrow no-break spaces, which TheRefusalNeverBreaksALineInsideANumber relies on.
    const QString wantsInteger =
        S(". Cette préférence attend un nombre entier entre -2\u202F147\u202F483\u202F648 et 2\u202F147\u202F483\u202F647.");
    const QString wantsBoolean = S(". Cette préférence attend true ou false.");
    const QString wantsText = S(". Cette préférence attend un texte sans caractère nul ni caractère Unicode incomplet.");
    // A lone NUL and unpaired surrogate halves, used below to build texts that must be refused.
    const QString nul(QChar(0));
    const QString high(QChar(0xD800)), low(QChar(0xDC00));
    // The name is bound by reference to one of the constants above. written set to nullptr marks a
    // refused case, and shown is left as a null QString unless the message quotes the value
    // differently.
    struct Case {
        const QString& name;
        QString typed;
        const char* written;  // the value in the user.js line; null when refused
        QString shown = {};   // how the refusal quotes the value, when not as typed
    } cases[] = {
        {kIntegerName, S("abc"), nullptr},
        {kIntegerName, S("3.5"), nullptr},
        {kIntegerName, S("99999999999"), nullptr},
        {kIntegerName, S("2147483647"), "2147483647"},
        {kIntegerName, S("-2147483648"), "-2147483648"},
        {kIntegerName, S("2147483648"), nullptr},
        {kIntegerName, S("-2147483649"), nullptr},
        {kIntegerName, S("000000000000000000002"), "2"},
        {kIntegerName, S("-0"), "0"},
        {kIntegerName, S("007"), "7"},
        // Blanks around the number and one leading sign, as Firefox reads an integer.
        {kIntegerName, S(" 5"), "5"},
        {kIntegerName, S("5 "), "5"},
        {kIntegerName, S(" 42 "), "42"},
        {kIntegerName, S("\t-7\r\n"), "-7"},
        {kIntegerName, S("+1"), "1"},
        {kIntegerName, S("+5"), "5"},
        {kIntegerName, S(" +2147483647 "), "2147483647"},
        {kIntegerName, S("+-5"), nullptr},
        {kIntegerName, S("++5"), nullptr},
        {kIntegerName, S("- 5"), nullptr},
        {kIntegerName, S("+"), nullptr},
        {kIntegerName, S("   "), nullptr},
        {kIntegerName, S("4 2"), nullptr},
        {kIntegerName, S("5\xC2\xA0"), nullptr},  // a no-break space is no blank to Firefox
        {kIntegerName, S(" 2147483648 "), nullptr},
        {kIntegerName, S(""), nullptr},
        {kIntegerName, S("-"), nullptr},
        {kIntegerName, S("1e3"), nullptr},
        {kIntegerName, S("0x10"), nullptr},
        {kIntegerName, S("\xD9\xA3"), nullptr},  // an Arabic-Indic digit three
        {kIntegerName, S("true"), nullptr},
        {kBooleanName, S("true"), "true"},
        {kBooleanName, S("TRUE"), "true"},
        {kBooleanName, S("False"), "false"},
        {kBooleanName, S("fal\xC5\xBF" "e"), nullptr},  // long s, which Unicode case folding takes for s
        {kBooleanName, S(" true"), nullptr},
        {kBooleanName, S("1"), nullptr},
        {kBooleanName, S(""), nullptr},
        {kTextName, S("5"), "\"5\""},
        {kTextName, S("-1"), "\"-1\""},
        {kTextName, S("TRUE"), "\"TRUE\""},
        {kTextName, S("false"), "\"false\""},
        {kTextName, S("fal\xC5\xBF" "e"), "\"fal\xC5\xBF" "e\""},
        {kTextName, S(""), "\"\""},
        {kTextName, S(" 20 "), "\" 20 \""},
        {kTextName, S("+5"), "\"+5\""},
        {kTextName, S("3.5"), "\"3.5\""},
        {kTextName, S("l'été \"x\" C:\\d"), "\"l'été \\\"x\\\" C:\\\\d\""},
        {kTextName, S("\xF0\x9F\xA6\x8A \x01"), "\"\xF0\x9F\xA6\x8A \\u0001\""},  // a whole pair; a control escaped
        // What Firefox drops from a string literal: a NUL, half of a surrogate pair. The message
        // shows them by a symbol.
        {kTextName, S("a") + nul + S("b"), nullptr, S("a\xE2\x90\x80" "b")},
        {kTextName, high, nullptr, S("\xEF\xBF\xBD")},
        {kTextName, S("x") + low + S("y"), nullptr, S("x\xEF\xBF\xBDy")},
        {kTextName, low + high, nullptr, S("\xEF\xBF\xBD\xEF\xBF\xBD")},
        {kTextName, S("\xF0\x9F\xA6\x8A") + high, nullptr, S("\xF0\x9F\xA6\x8A\xEF\xBF\xBD")},
    };
    // Each case is checked for refusal first, and only an accepted case goes on to the written
    // line, so no case can both refuse and write.
    for (const Case& c : cases) {
        // The typed text as std::string, so a failing expectation names the case that failed.
        const std::string trace = c.typed.toStdString();
        const std::optional<QString> refusal = PendingStore::Refusal(kLabel, {c.name}, c.typed);
        if (!c.written) {
            // The sentence follows the row's kind. For example, "abc" on kIntegerName expects the
            // range sentence.
            const QString& wants = c.name == kIntegerName ? wantsInteger : c.name == kBooleanName ? wantsBoolean : wantsText;
            // isNull, not isEmpty, picks the quoted form, because a case typed as "" is empty but
            // not null and must still be quoted as typed. For a\0b the message shows U+2400 in
            // place of the NUL.
            const QString expected = S("Valeur refusée pour « ") + kLabel + S(" » : « ") +
                                     (c.shown.isNull() ? c.typed : c.shown) + S(" »") + wants;
            EXPECT_EQ(refusal, expected) << trace;
            continue;
        }
        // An accepted value must give no refusal at all, not merely an empty one.
        EXPECT_EQ(refusal, std::nullopt) << trace;
        // For example, " 42 " on the integer row becomes a pending line whose value Convert writes
        // as user_pref("browser.sessionstore.privacy_level", 42);, dropping the blanks.
        const QString line = PendingLine::Make(c.name, c.typed, Catalogue::KindOf(c.name), S("Zen"));
        const UserJsWriter::WrittenLine written = UserJsWriter::Convert(line);
        // Convert writes the name in double quotes. A text value is quoted and escaped, while an
        // integer or Boolean is written bare in its normal form.
        EXPECT_EQ(written.text, S("user_pref(\"") + c.name + S("\", ") + S(c.written) + S(");")) << trace;
        // Convert also reads back the section the line was made under.
        EXPECT_EQ(written.section, S("Zen"));
    }
}

// A row with several names checks the typed value against every name's own kind. "1" passes the
// integer name but fails the Boolean one, and "true" fails the other way round.
TEST(TypedValue, EachNameOfARowIsCheckedAgainstItsOwnKind) {
    const QString range = S("entre -2\u202F147\u202F483\u202F648 et 2\u202F147\u202F483\u202F647.");
    const QStringList mixed = {kBooleanName, kIntegerName};
    EXPECT_EQ(PendingStore::Refusal(S("Deux"), mixed, S("1")),
              S("Valeur refusée pour « Deux » : « 1 ». Cette préférence attend true ou false."));
    EXPECT_EQ(PendingStore::Refusal(S("Deux"), mixed, S("true")),
              S("Valeur refusée pour « Deux » : « true ». Cette préférence attend un nombre entier ") + range);
    // A name unknown to the catalogue counts as text, so any readable text passes on it.
    EXPECT_EQ(PendingStore::Refusal(S("Texte"), {kTextName, S("not.in.the.catalogue")}, S("anything")), std::nullopt);
    // Even on an unknown name a NUL is refused, and it is shown by the U+2400 symbol.
    EXPECT_EQ(PendingStore::Refusal(S("Texte"), {S("not.in.the.catalogue")}, QString(QChar(0))),
              S("Valeur refusée pour « Texte » : « \xE2\x90\x80 ». Cette préférence attend un texte sans caractère nul "
                "ni caractère Unicode incomplet."));
    // A huge value is shown by its beginning only, and a pair of surrogates is never cut in two.
    EXPECT_EQ(PendingStore::Refusal(S("N"), {kIntegerName}, QString(100000, QLatin1Char('9'))),
              S("Valeur refusée pour « N » : « ") + QString(80, QLatin1Char('9')) + QChar(0x2026) +
                  S(" ». Cette préférence attend un nombre entier ") + range);
    const QString fox = S("\xF0\x9F\xA6\x8A");
    // 79 nines, then a two-unit surrogate pair, then a nine. A cut at 80 units would split the
    // pair, so 81 units are kept, ending with the whole pair, before the ellipsis.
    EXPECT_EQ(PendingStore::Refusal(S("N"), {kIntegerName}, QString(79, QLatin1Char('9')) + fox + S("9")),
              S("Valeur refusée pour « N » : « ") + QString(79, QLatin1Char('9')) + fox + QChar(0x2026) +
                  S(" ». Cette préférence attend un nombre entier ") + range);
}

// OfDefault classifies a default text: true or false gives Boolean, a signed whole number gives
// Integer, and anything else, including "1.5" and a null string, gives Text.
TEST(PrefKinds, FromTheDefault) {
    EXPECT_EQ(PrefKinds::OfDefault(S("true")), PrefKind::Boolean);
    EXPECT_EQ(PrefKinds::OfDefault(S("false")), PrefKind::Boolean);
    EXPECT_EQ(PrefKinds::OfDefault(S("8192")), PrefKind::Integer);
    EXPECT_EQ(PrefKinds::OfDefault(S("-1")), PrefKind::Integer);
    EXPECT_EQ(PrefKinds::OfDefault(S("standard")), PrefKind::Text);
    EXPECT_EQ(PrefKinds::OfDefault(S("1.5")), PrefKind::Text);
    EXPECT_EQ(PrefKinds::OfDefault(QString()), PrefKind::Text);
    // Catalogue lookups ignore letter case in the name.
    EXPECT_EQ(Catalogue::KindOf(S("BROWSER.sessionstore.PRIVACY_LEVEL")), PrefKind::Integer);
    // A catalogue row whose default is empty is a text preference.
    EXPECT_EQ(Catalogue::KindOf(S("network.gio.supported-protocols")), PrefKind::Text);  // empty default
    EXPECT_EQ(Catalogue::KindOf(S("not.in.the.catalogue")), PrefKind::Text);
    EXPECT_EQ(Catalogue::DefaultOf(S("BROWSER.sessionstore.PRIVACY_LEVEL")), S("0"));
    // When the catalogue holds two rows for a name, DefaultOf gives the first row's default.
    EXPECT_EQ(Catalogue::DefaultOf(S("privacy.clearOnShutdown.offlineApps")), S("false"));  // the first of two rows
    // An unknown name yields no default at all, rather than an empty one.
    EXPECT_FALSE(Catalogue::DefaultOf(S("not.in.the.catalogue")));
}

// Typed values that imitate another preference's line and the section trailer must not make
// ApplyEdit take them for that preference's line.
TEST(PendingStore, EachPreferenceKeepsItsOwnLineWhateverIsTyped) {
    TextMap prefs;
    // The first-seen values. An edit that brings a name back to its first-seen value withdraws
    // that name's line instead of recording one.
    std::optional<TextMap> initial(TextMap{});
    initial->insert("other.name", "0");
    initial->insert("victim", "0");
    initial->insert("browser.cache", "0");
    QStringList store;

    // Values that carry another preference's prefix and the section marker.
    const QString hostile = "x', 1); user_pref('other.name', 9); // Section: Zen";
    PendingStore::ApplyEdit({"victim"}, hostile, "Zen", prefs, initial, {}, store);
    PendingStore::ApplyEdit({"victim2"}, "user_pref('browser.cache', 2); // Section: Zen", "Zen", prefs, initial, {}, store);
    // Each of the two edits added its own line, and neither value's embedded user_pref text was
    // read as a line.
    ASSERT_EQ(store.size(), 2);

    // other.name gets a line of its own instead of taking victim's.
    PendingStore::ApplyEdit({"other.name"}, "5", "Zen", prefs, initial, {}, store);
    ASSERT_EQ(store.size(), 3);
    // "victim" is not in the catalogue, so its value is stored as a text line made by
    // PendingLine::Make, with the hostile text kept as typed.
    EXPECT_EQ(store[0], PendingLine::Make("victim", hostile, PrefKind::Text, "Zen"));
    // A pending line holds the name in single quotes, the value in its written form and the
    // section trailer. The text "5" is quoted.
    EXPECT_EQ(store[2], "user_pref('other.name', \"5\"); // Section: Zen");

    // Withdrawing them removes their own lines only.
    PendingStore::ApplyEdit({"OTHER.NAME"}, "0", "Zen", prefs, initial, {}, store);
    // browser.cache has no line of its own, only a mention inside victim2's value, so bringing it
    // back to "0" removes nothing and the count stays at 2.
    PendingStore::ApplyEdit({"browser.cache"}, "0", "Zen", prefs, initial, {}, store);
    ASSERT_EQ(store.size(), 2);
    EXPECT_EQ(store[0], PendingLine::Make("victim", hostile, PrefKind::Text, "Zen"));
    EXPECT_TRUE(store[1].startsWith("user_pref('victim2', "));

    // A name that merely begins like another is another preference.
    PendingStore::ApplyEdit({"victim.more"}, "3", "Zen", prefs, initial, {}, store);
    // "0" is victim's first-seen value. Only victim's exact line is withdrawn, and the line of
    // victim.more, whose name begins the same way, stays.
    PendingStore::ApplyEdit({"victim"}, "0", "Zen", prefs, initial, {}, store);
    EXPECT_EQ(store, QStringList({PendingLine::Make("victim2", "user_pref('browser.cache', 2); // Section: Zen", PrefKind::Text, "Zen"),
                                  "user_pref('victim.more', \"3\"); // Section: Zen"}));
    // IndexOf matches whole names regardless of case. It does not find browser.cache, whose name
    // appears only inside another line's value.
    EXPECT_EQ(PendingStore::IndexOf(store, "VICTIM.more"), 1);
    EXPECT_EQ(PendingStore::IndexOf(store, "browser.cache"), -1);
}

// With no first-seen map nothing counts as unchanged, so each edit is recorded. The second edit
// replaces the first line in place.
TEST(PendingStore, WithoutFirstSeenValuesEveryEditIsPending) {
    TextMap prefs;
    QStringList store;
    PendingStore::ApplyEdit({kIntegerName}, "1", "Zen", prefs, std::nullopt, {}, store);
    PendingStore::ApplyEdit({kIntegerName}, "2", "Zen", prefs, std::nullopt, {}, store);
    // The catalogue's integer kind writes 2 bare, while the prefs map keeps the typed text.
    EXPECT_EQ(store, QStringList({"user_pref('" + kIntegerName + "', 2); // Section: Zen"}));
    EXPECT_EQ(prefs.value(kIntegerName), "2");
}

// The user.js that a real Firefox reads in firefox_reads_userjs.sh: the edge values of each kind,
// typed on catalogue rows and written by the writer. Every value differs from Firefox's own
// default, so Firefox must keep each one in the prefs.js it saves. The values the edit refuses,
// which Firefox would drop, never reach the file.
TEST(TypedValue, TheEdgeValuesFileIsWhatTheWriterWrites) {
    // Edge values of each kind on real catalogue names. The flagged ones must be refused and are
    // never applied.
    const struct {
        const char* name;
        QString value;
        bool refused = false;
    } typed[] = {
        {"browser.sessionstore.max_tabs_undo", S("2147483647")},
        {"network.http.speculative-parallel-limit", S("-2147483648")},
        {"media.memory_cache_max_size", S("007")},
        {"privacy.window.maxInnerHeight", S("-0")},
        {"browser.sessionstore.privacy_level", S("+2")},
        {"permissions.default.shortcuts", S(" 42 ")},
        {"network.prefetch-next", S("FALSE")},
        {"network.predictor.enable-prefetch", S("True")},
        {"dom.popup_allowed_events", S("5")},
        {"browser.contentblocking.category", S("TRUE")},
        {"network.gio.supported-protocols", S("fal\xC5\xBF" "e")},
        {"app.normandy.api_url", S("")},
        {"captivedetect.canonicalURL", S("http://localhost/l'été \"ok\" \\ \xF0\x9F\xA6\x8A")},
        {"dom.popup_allowed_events", S("click") + QChar(0) + S("dblclick"), true},
        {"browser.contentblocking.category", S("strict") + QChar(0xD800), true},
        {"network.gio.supported-protocols", QString(QChar(0xDFFF)) + S("smb"), true},
    };
    TextMap prefs;
    QStringList store;
    // There are no first-seen values, so each accepted edit adds or replaces its own line.
    // dom.popup_allowed_events appears twice, but its refused NUL value is never applied.
    for (const auto& [name, value, refused] : typed) {
        const std::optional<QString> refusal = PendingStore::Refusal(S("Ligne"), {S(name)}, value);
        // The refusal must match the flag exactly, so an accepted edge value or a refused one is
        // never taken for the other.
        ASSERT_EQ(refusal.has_value(), refused) << name;
        if (!refused) PendingStore::ApplyEdit({S(name)}, value, S("Zen"), prefs, std::nullopt, {}, store);
    }
    // The header, a newline and the composed lines are turned into UTF-8 bytes, which must equal
    // the stored file exactly.
    const QByteArray written = (UserJs::Header() + S("\n") + UserJsWriter::Compose(store, false).text).toUtf8();
    QFile fixture(QStringLiteral(VANTIREL_FIXTURES "/firefox-edges-user.js"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    EXPECT_EQ(written, fixture.readAll()) << written.toStdString();
}
