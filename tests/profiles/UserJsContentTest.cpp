#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "profiles/UserJsContent.h"
#include "profiles/UserJsFormat.h"
#include "support/Fakes.h"

namespace {
QString S(const char* utf8) { return QString::fromUtf8(utf8); }
const QString kZen = S("Zen");
const QString kNetwork = S("Network & Connectivity");
qsizetype sectionOf(const QString& name) { return UserJs::SectionNames().indexOf(name); }
}  // namespace

TEST(UserJsContent, OwnLinesAreTheLastOfEachNameInTheOwnBlocks) {
    const QString text =
        UserJs::Header() + S("\n") + UserJs::D1 + S("\n") + UserJs::D2 + S("\n") + UserJs::D3 + S("\n") + UserJs::D4 +
        S("\n\n") + UserJs::SectionHeading(kZen) + S("\n") + UserJs::SectionMarker(kZen) +
        S("\nuser_pref(\"browser.warnOnQuit\", false);\nuser_pref(\"dom.popup_allowed_events\", \"a \\\"b\\\"\");\n"
          "user_pref(\"browser.warnOnQuit\", true);\n\n") +
        UserJs::SectionHeading(kNetwork) +
        S("\nuser_pref(\"network.http.speculative-parallel-limit\", -7);\nuser_pref(\"my.own\", 1);\n\n") + UserJs::E1 +
        S("\n") + UserJs::E2 + S("\n");

    const UserJs::Content content = UserJs::Read(text);
    EXPECT_FALSE(content.onlyOwn);  // the hand-written line
    ASSERT_EQ(content.ownLines.size(), 3);
    const struct {
        qsizetype section;
        const char* name;
        const char* value;
    } expected[] = {{sectionOf(kZen), "dom.popup_allowed_events", "a \"b\""},
                    {sectionOf(kZen), "browser.warnOnQuit", "true"},
                    {sectionOf(kNetwork), "network.http.speculative-parallel-limit", "-7"}};
    for (qsizetype i = 0; i < content.ownLines.size(); ++i) {
        EXPECT_EQ(content.ownLines[i].section, expected[i].section);
        EXPECT_EQ(content.ownLines[i].name, S(expected[i].name));
        EXPECT_EQ(content.ownLines[i].value, S(expected[i].value));
        EXPECT_TRUE(text.contains(S("\n") + content.ownLines[i].text + S("\n")));
    }

    // Without the header, nothing in the file is the application's own.
    EXPECT_TRUE(UserJs::Read(text.mid(3)).ownLines.isEmpty());
    EXPECT_FALSE(UserJs::Read(text.mid(3)).onlyOwn);
}

TEST(UserJsContent, ALineWaitsUntilPrefsJsHoldsItsValue) {
    const struct {
        const char* what;
        const char* name;
        const char* value;
        std::optional<const char*> inPrefsJs;
        bool waits;
    } cases[] = {
        {"the same value", "security.nocertdb", "true", "true", false},
        {"an integer in another spelling", "network.http.speculative-parallel-limit", "7", "7", false},
        {"a text in other letter case", "dom.popup_allowed_events", "Click", "click", false},
        {"another value", "network.http.speculative-parallel-limit", "-7", "7", true},
        {"not in prefs.js", "security.nocertdb", "true", std::nullopt, true},
        // Firefox saves no value equal to its default: read or not, it is kept.
        {"the catalogue default, not in prefs.js", "security.nocertdb", "false", std::nullopt, true},
    };
    for (const auto& c : cases) {
        TextMap prefsJs;
        prefsJs.insert(S("browser.startup.page"), S("3"));
        if (c.inPrefsJs) prefsJs.insert(S(c.name), S(*c.inPrefsJs));
        const UserJs::OwnLine line{0, QString(), S(c.name), S(c.value)};
        EXPECT_EQ(UserJs::Waiting({line}, prefsJs).size(), c.waits ? 1 : 0) << c.what;
    }
}

TEST(UserJsContent, ASnapshotIsPutBackOnlyOverOtherBytes) {
    fakes::Sandbox sandbox;
    const QString folder = sandbox.makeProfile(S("abc.default"));
    const platform::FolderItem userJs(folder + S("/user.js"));
    EXPECT_FALSE(UserJs::TakeSnapshot(userJs));

    const QByteArray own = (UserJs::Header() + S("\n\n") + UserJs::SectionHeading(kZen) +
                            S("\nuser_pref(\"browser.warnOnQuit\", true);\n\n"))
                               .toUtf8();
    fakes::Sandbox::writeFile(userJs.nativePath(), own);
    const std::optional<UserJs::Snapshot> snapshot = UserJs::TakeSnapshot(userJs);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->bytes, own);
    ASSERT_EQ(snapshot->ownLines.size(), 1);
    EXPECT_EQ(snapshot->ownLines[0].name, S("browser.warnOnQuit"));

    fakes::Sandbox::writeFile(userJs.nativePath(), "cut");
    UserJs::PutBack(userJs, *snapshot);
    EXPECT_EQ(fakes::Sandbox::readFile(userJs.nativePath()), own);

    // Bytes that are not UTF-8 are kept whole, and hold no line of the application's own.
    const QByteArray latin1 = own + "// \xE9t\xE9\n";
    fakes::Sandbox::writeFile(userJs.nativePath(), latin1);
    EXPECT_EQ(UserJs::TakeSnapshot(userJs)->bytes, latin1);
    EXPECT_TRUE(UserJs::TakeSnapshot(userJs)->ownLines.isEmpty());

    // A user.js removed meanwhile is not made again; a folder has no snapshot.
    QFile::remove(userJs.nativePath());
    UserJs::PutBack(userJs, *snapshot);
    EXPECT_FALSE(QFile::exists(userJs.nativePath()));
    QDir().mkpath(userJs.nativePath());
    EXPECT_FALSE(UserJs::TakeSnapshot(userJs));
}
