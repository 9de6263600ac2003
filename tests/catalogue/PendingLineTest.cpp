#include <gtest/gtest.h>

#include "catalogue/Editing.h"
#include "profiles/PendingLine.h"

TEST(PendingLineMake, BareOrQuotedAsTyped) {
    struct Case {
        const char* value;
        const char* written;
    } cases[] = {
        {"false", "false"},
        {"TRUE", "TRUE"},
        {"True", "True"},
        {"0", "0"},
        {"8192", "8192"},
        {"-1", "-1"},
        {"1.5", "\"1.5\""},
        {"-0.5", "\"-0.5\""},
        {"standard", "\"standard\""},
        {"", "\"\""},
        {" 20", "\" 20\""},
        {"+1", "\"+1\""},
        {"1e3", "\"1e3\""},
        {"0x10", "\"0x10\""},
        {"1,5", "\"1,5\""},
        {"truex", "\"truex\""},
        {"a\"b'c\\d", "\"a\"b'c\\d\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PendingLine::Make("x.y", QString::fromUtf8(c.value), "Zen"),
                  QStringLiteral("user_pref('x.y', ") + QString::fromUtf8(c.written) + QStringLiteral("); // Section: Zen"))
            << c.value;
    }
    EXPECT_EQ(PendingLine::Make("network.prefetch-next", "false", "Network & Connectivity"),
              "user_pref('network.prefetch-next', false); // Section: Network & Connectivity");
    EXPECT_EQ(PendingLine::Make("browser.contentblocking.category", "strict", "Privacy & Anonymity"),
              "user_pref('browser.contentblocking.category', \"strict\"); // Section: Privacy & Anonymity");
    EXPECT_EQ(PendingLine::Make("a", "1", QString()), "user_pref('a', 1); // Section: ");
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
    EXPECT_EQ(store[0], PendingLine::Make("victim", hostile, "Zen"));
    EXPECT_EQ(store[2], "user_pref('other.name', 5); // Section: Zen");

    // Withdrawing them removes their own lines only.
    PendingStore::ApplyEdit({"OTHER.NAME"}, "0", "Zen", prefs, initial, store);
    PendingStore::ApplyEdit({"browser.cache"}, "0", "Zen", prefs, initial, store);
    ASSERT_EQ(store.size(), 2);
    EXPECT_EQ(store[0], PendingLine::Make("victim", hostile, "Zen"));
    EXPECT_TRUE(store[1].startsWith("user_pref('victim2', "));

    // A name that merely begins like another is another preference.
    PendingStore::ApplyEdit({"victim.more"}, "3", "Zen", prefs, initial, store);
    PendingStore::ApplyEdit({"victim"}, "0", "Zen", prefs, initial, store);
    EXPECT_EQ(store, QStringList({PendingLine::Make("victim2", "user_pref('browser.cache', 2); // Section: Zen", "Zen"),
                                  "user_pref('victim.more', 3); // Section: Zen"}));
    EXPECT_EQ(PendingStore::IndexOf(store, "VICTIM.more"), 1);
    EXPECT_EQ(PendingStore::IndexOf(store, "browser.cache"), -1);
}

TEST(PendingStore, WithoutFirstSeenValuesEveryEditIsPending) {
    TextMap prefs;
    QStringList store;
    PendingStore::ApplyEdit({"a"}, "1", "Zen", prefs, std::nullopt, store);
    PendingStore::ApplyEdit({"a"}, "2", "Zen", prefs, std::nullopt, store);
    EXPECT_EQ(store, QStringList({"user_pref('a', 2); // Section: Zen"}));
    EXPECT_EQ(prefs.value("a"), "2");
}
