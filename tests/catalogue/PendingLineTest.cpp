#include <QFile>
#include <gtest/gtest.h>

#include "catalogue/Catalogue.h"
#include "catalogue/Editing.h"
#include "profiles/PendingLine.h"
#include "profiles/UserJsFormat.h"
#include "profiles/UserJsWriter.h"

namespace {
QString S(const char* utf8) { return QString::fromUtf8(utf8); }
const QString kIntegerName = S("browser.sessionstore.privacy_level");
const QString kBooleanName = S("network.prefetch-next");
const QString kTextName = S("dom.popup_allowed_events");
const QString kLabel = S("Contrôler quelles données sont sauvegardées entre les sessions (0 à 2)");
}  // namespace

// What a typed value becomes on a row of each kind: the line user.js receives, or the refusal.
TEST(TypedValue, WrittenInTheFormOfItsKindOrRefused) {
    const QString wantsInteger = S(". Cette préférence attend un nombre entier entre -2147483648 et 2147483647.");
    const QString wantsBoolean = S(". Cette préférence attend true ou false.");
    struct Case {
        const QString& name;
        const char* typed;
        const char* written;  // the value in the user.js line; null when refused
    } cases[] = {
        {kIntegerName, "abc", nullptr},
        {kIntegerName, "3.5", nullptr},
        {kIntegerName, "99999999999", nullptr},
        {kIntegerName, "2147483647", "2147483647"},
        {kIntegerName, "-2147483648", "-2147483648"},
        {kIntegerName, "2147483648", nullptr},
        {kIntegerName, "-2147483649", nullptr},
        {kIntegerName, "000000000000000000002", "2"},
        {kIntegerName, "-0", "0"},
        {kIntegerName, "007", "7"},
        {kIntegerName, " 5", nullptr},
        {kIntegerName, "5 ", nullptr},
        {kIntegerName, "", nullptr},
        {kIntegerName, "-", nullptr},
        {kIntegerName, "+1", nullptr},
        {kIntegerName, "1e3", nullptr},
        {kIntegerName, "0x10", nullptr},
        {kIntegerName, "\xD9\xA3", nullptr},  // an Arabic-Indic digit three
        {kIntegerName, "true", nullptr},
        {kBooleanName, "true", "true"},
        {kBooleanName, "TRUE", "true"},
        {kBooleanName, "False", "false"},
        {kBooleanName, "fal\xC5\xBF" "e", nullptr},  // long s, which Unicode case folding takes for s
        {kBooleanName, " true", nullptr},
        {kBooleanName, "1", nullptr},
        {kBooleanName, "", nullptr},
        {kTextName, "5", "\"5\""},
        {kTextName, "-1", "\"-1\""},
        {kTextName, "TRUE", "\"TRUE\""},
        {kTextName, "false", "\"false\""},
        {kTextName, "fal\xC5\xBF" "e", "\"fal\xC5\xBF" "e\""},
        {kTextName, "", "\"\""},
        {kTextName, " 20 ", "\" 20 \""},
        {kTextName, "3.5", "\"3.5\""},
        {kTextName, "l'été \"x\" C:\\d", "\"l'été \\\"x\\\" C:\\\\d\""},
    };
    for (const Case& c : cases) {
        const QString typed = S(c.typed);
        const std::optional<QString> refusal = PendingStore::Refusal(kLabel, {c.name}, typed);
        if (!c.written) {
            const QString expected = S("Valeur refusée pour « ") + kLabel + S(" » : \"") + typed + S("\"") +
                                     (c.name == kIntegerName ? wantsInteger : wantsBoolean);
            EXPECT_EQ(refusal, expected) << c.typed;
            continue;
        }
        EXPECT_EQ(refusal, std::nullopt) << c.typed;
        const QString line = PendingLine::Make(c.name, typed, Catalogue::KindOf(c.name), S("Zen"));
        const UserJsWriter::WrittenLine written = UserJsWriter::Convert(line);
        EXPECT_EQ(written.text, S("user_pref(\"") + c.name + S("\", ") + S(c.written) + S(");")) << c.typed;
        EXPECT_EQ(written.section, S("Zen"));
    }
}

TEST(TypedValue, EachNameOfARowIsCheckedAgainstItsOwnKind) {
    const QStringList mixed = {kBooleanName, kIntegerName};
    EXPECT_EQ(PendingStore::Refusal(S("Deux"), mixed, S("1")),
              S("Valeur refusée pour « Deux » : \"1\". Cette préférence attend true ou false."));
    EXPECT_EQ(PendingStore::Refusal(S("Deux"), mixed, S("true")),
              S("Valeur refusée pour « Deux » : \"true\". Cette préférence attend un nombre entier entre -2147483648 et "
                "2147483647."));
    EXPECT_EQ(PendingStore::Refusal(S("Texte"), {kTextName, S("not.in.the.catalogue")}, S("anything")), std::nullopt);
    // A huge value is shown by its beginning only.
    EXPECT_EQ(PendingStore::Refusal(S("N"), {kIntegerName}, QString(100000, QLatin1Char('9'))),
              S("Valeur refusée pour « N » : \"") + QString(80, QLatin1Char('9')) + QChar(0x2026) +
                  S("\". Cette préférence attend un nombre entier entre -2147483648 et 2147483647."));
}

TEST(PrefKinds, FromTheDefault) {
    EXPECT_EQ(PrefKinds::OfDefault(S("true")), PrefKind::Boolean);
    EXPECT_EQ(PrefKinds::OfDefault(S("false")), PrefKind::Boolean);
    EXPECT_EQ(PrefKinds::OfDefault(S("8192")), PrefKind::Integer);
    EXPECT_EQ(PrefKinds::OfDefault(S("-1")), PrefKind::Integer);
    EXPECT_EQ(PrefKinds::OfDefault(S("standard")), PrefKind::Text);
    EXPECT_EQ(PrefKinds::OfDefault(S("1.5")), PrefKind::Text);
    EXPECT_EQ(PrefKinds::OfDefault(QString()), PrefKind::Text);
    EXPECT_EQ(Catalogue::KindOf(S("BROWSER.sessionstore.PRIVACY_LEVEL")), PrefKind::Integer);
    EXPECT_EQ(Catalogue::KindOf(S("network.gio.supported-protocols")), PrefKind::Text);  // empty default
    EXPECT_EQ(Catalogue::KindOf(S("not.in.the.catalogue")), PrefKind::Text);
}

TEST(PendingStore, EachPreferenceKeepsItsOwnLineWhateverIsTyped) {
    TextMap prefs;
    std::optional<TextMap> initial(TextMap{});
    initial->insert("other.name", "0");
    initial->insert("victim", "0");
    initial->insert("browser.cache", "0");
    QStringList store;

    // Values that carry another preference's prefix and the section marker.
    const QString hostile = "x', 1); user_pref('other.name', 9); // Section: Zen";
    PendingStore::ApplyEdit({"victim"}, hostile, "Zen", prefs, initial, store);
    PendingStore::ApplyEdit({"victim2"}, "user_pref('browser.cache', 2); // Section: Zen", "Zen", prefs, initial, store);
    ASSERT_EQ(store.size(), 2);

    // other.name gets a line of its own instead of taking victim's.
    PendingStore::ApplyEdit({"other.name"}, "5", "Zen", prefs, initial, store);
    ASSERT_EQ(store.size(), 3);
    EXPECT_EQ(store[0], PendingLine::Make("victim", hostile, PrefKind::Text, "Zen"));
    EXPECT_EQ(store[2], "user_pref('other.name', \"5\"); // Section: Zen");

    // Withdrawing them removes their own lines only.
    PendingStore::ApplyEdit({"OTHER.NAME"}, "0", "Zen", prefs, initial, store);
    PendingStore::ApplyEdit({"browser.cache"}, "0", "Zen", prefs, initial, store);
    ASSERT_EQ(store.size(), 2);
    EXPECT_EQ(store[0], PendingLine::Make("victim", hostile, PrefKind::Text, "Zen"));
    EXPECT_TRUE(store[1].startsWith("user_pref('victim2', "));

    // A name that merely begins like another is another preference.
    PendingStore::ApplyEdit({"victim.more"}, "3", "Zen", prefs, initial, store);
    PendingStore::ApplyEdit({"victim"}, "0", "Zen", prefs, initial, store);
    EXPECT_EQ(store, QStringList({PendingLine::Make("victim2", "user_pref('browser.cache', 2); // Section: Zen", PrefKind::Text, "Zen"),
                                  "user_pref('victim.more', \"3\"); // Section: Zen"}));
    EXPECT_EQ(PendingStore::IndexOf(store, "VICTIM.more"), 1);
    EXPECT_EQ(PendingStore::IndexOf(store, "browser.cache"), -1);
}

TEST(PendingStore, WithoutFirstSeenValuesEveryEditIsPending) {
    TextMap prefs;
    QStringList store;
    PendingStore::ApplyEdit({kIntegerName}, "1", "Zen", prefs, std::nullopt, store);
    PendingStore::ApplyEdit({kIntegerName}, "2", "Zen", prefs, std::nullopt, store);
    EXPECT_EQ(store, QStringList({"user_pref('" + kIntegerName + "', 2); // Section: Zen"}));
    EXPECT_EQ(prefs.value(kIntegerName), "2");
}

// The user.js that a real Firefox reads in firefox_reads_userjs.sh: the edge values of each kind,
// typed on catalogue rows and written by the writer. Every value differs from Firefox's own
// default, so Firefox must keep each one in the prefs.js it saves.
TEST(TypedValue, TheEdgeValuesFileIsWhatTheWriterWrites) {
    const std::pair<const char*, const char*> typed[] = {
        {"browser.sessionstore.max_tabs_undo", "2147483647"},
        {"network.http.speculative-parallel-limit", "-2147483648"},
        {"media.memory_cache_max_size", "007"},
        {"privacy.window.maxInnerHeight", "-0"},
        {"network.prefetch-next", "FALSE"},
        {"network.predictor.enable-prefetch", "True"},
        {"dom.popup_allowed_events", "5"},
        {"browser.contentblocking.category", "TRUE"},
        {"network.gio.supported-protocols", "fal\xC5\xBF" "e"},
        {"app.normandy.api_url", ""},
        {"captivedetect.canonicalURL", "http://localhost/l'été \"ok\" \\ \xF0\x9F\xA6\x8A"},
    };
    TextMap prefs;
    QStringList store;
    for (const auto& [name, value] : typed) {
        ASSERT_EQ(PendingStore::Refusal(S("Ligne"), {S(name)}, S(value)), std::nullopt) << name;
        PendingStore::ApplyEdit({S(name)}, S(value), S("Zen"), prefs, std::nullopt, store);
    }
    const QByteArray written = (UserJs::Header() + S("\n") + UserJsWriter::Compose(store, false).text).toUtf8();
    QFile fixture(QStringLiteral(VANTIREL_FIXTURES "/firefox-edges-user.js"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    EXPECT_EQ(written, fixture.readAll()) << written.toStdString();
}
