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

const QString kZenBlock = UserJs::Header() + S("\n\n") + UserJs::SectionHeading(kZen) + S("\n");
const QString kWarnOnQuit = S("user_pref(\"browser.warnOnQuit\", true);");
const QString kPopups = S("user_pref(\"dom.popup_allowed_events\", \"click\");");

// The name and text of each own line.
QStringList ownTexts(const UserJs::Content& content) {
    QStringList texts;
    for (const UserJs::OwnLine& line : content.ownLines) texts.append(line.name + S(" = ") + line.text);
    return texts;
}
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

    const UserJs::Content content = UserJs::Read(text.toUtf8());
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
}

TEST(UserJsContent, OwnLinesAreFoundInAFileTheUserEdited) {
    const QByteArray own = (kZenBlock + kWarnOnQuit + S("\n") + kPopups + S("\n\n")).toUtf8();
    const QStringList both = {S("browser.warnOnQuit = ") + kWarnOnQuit, S("dom.popup_allowed_events = ") + kPopups};
    QByteArray crlf = own;
    crlf.replace("\n", "\r\n");
    QByteArray latin1Comment = own;
    latin1Comment.insert(own.indexOf(kPopups.toUtf8()), "// \xE9t\xE9\n");
    QByteArray latin1Header = own;
    latin1Header.replace("exécution", "ex\xE9" "cution");
    const struct {
        const char* what;
        QByteArray bytes;
        QStringList ownLines;
    } cases[] = {
        {"a line above the header", "user_pref(\"my.own\", 1);\n" + own, both},
        {"CR LF line ends", crlf, both},
        {"a comment that is not UTF-8 in the block", latin1Comment, both},
        {"no line end after the last line", own.chopped(2), both},
        {"the header where it is, twice", own + own, both},
        {"a header that is not UTF-8", latin1Header, {}},
        {"no header", own.mid(20), {}},
    };
    for (const auto& c : cases) {
        const UserJs::Content content = UserJs::Read(c.bytes);
        EXPECT_FALSE(content.onlyOwn) << c.what;  // what the copy keeps before the rewrite
        EXPECT_EQ(ownTexts(content), c.ownLines) << c.what;
    }
    EXPECT_TRUE(UserJs::Read(own).onlyOwn);
}

TEST(UserJsContent, ALineWaitsUntilFirefoxHasStartedSinceTheWriteOrHoldsItsValue) {
    const QDateTime written = QDateTime::fromMSecsSinceEpoch(qint64(1797235828) * 1000 + 900);
    const char* same = "1797235828";      // the second of the write
    const char* later = "1797235829";
    const struct {
        const char* what;
        const char* name;
        const char* value;
        std::optional<const char*> inPrefsJs;
        std::optional<const char*> lastStart;
        bool waits;
    } cases[] = {
        {"the same value", "security.nocertdb", "true", "true", std::nullopt, false},
        {"an integer in another spelling", "network.http.speculative-parallel-limit", "7", "7", std::nullopt, false},
        {"a text in other letter case", "dom.popup_allowed_events", "Click", "click", std::nullopt, true},
        {"another value", "network.http.speculative-parallel-limit", "-7", "7", std::nullopt, true},
        {"not in prefs.js", "security.nocertdb", "true", std::nullopt, std::nullopt, true},
        // Firefox saves no value equal to its default: only its start tells.
        {"at Firefox's default, not in prefs.js, a start since", "security.nocertdb", "false", std::nullopt, later, false},
        {"changed in Firefox after a start since", "keyword.enabled", "false", std::nullopt, later, false},
        {"another value, a start since", "network.http.speculative-parallel-limit", "2", "1", later, false},
        {"a start in the second of the write", "security.nocertdb", "true", std::nullopt, same, true},
        {"the same value, a start in the second of the write", "security.nocertdb", "true", "true", same, false},
        {"another value, the last start before the write", "network.http.speculative-parallel-limit", "2", "1",
         "1797000000", true},
        {"a start that is not a number", "security.nocertdb", "true", std::nullopt, "soon", true},
    };
    for (const auto& c : cases) {
        TextMap prefsJs;
        prefsJs.insert(S("browser.startup.page"), S("3"));
        if (c.inPrefsJs) prefsJs.insert(S(c.name), S(*c.inPrefsJs));
        if (c.lastStart) prefsJs.insert(S("toolkit.startup.last_success"), S(*c.lastStart));
        const UserJs::OwnLine line{0, QString(), S(c.name), S(c.value)};
        const UserJs::Snapshot userJs{QByteArray(), written, {line}};
        EXPECT_EQ(UserJs::Waiting(userJs, prefsJs).size(), c.waits ? 1 : 0) << c.what;

        // What Firefox starts with next: the waiting line over prefs.js, else prefs.js alone.
        const TextMap next = UserJs::NextStartValues(prefsJs, userJs);
        EXPECT_EQ(next.value(S("browser.startup.page")), S("3")) << c.what;
        EXPECT_EQ(next.contains(S(c.name)), c.waits || c.inPrefsJs) << c.what;
        EXPECT_EQ(next.value(S(c.name)), c.waits ? S(c.value) : prefsJs.value(S(c.name))) << c.what;
    }
    EXPECT_TRUE(UserJs::NextStartValues(TextMap(), std::nullopt).isEmpty());
}

TEST(UserJsContent, ASnapshotIsPutBackWithItsBytesAndItsTime) {
    fakes::Sandbox sandbox;
    const QString folder = sandbox.makeProfile(S("abc.default"));
    const platform::FolderItem userJs(folder + S("/user.js"));
    EXPECT_FALSE(UserJs::TakeSnapshot(userJs));

    const QByteArray own = (kZenBlock + kWarnOnQuit + S("\n\n")).toUtf8();
    fakes::Sandbox::writeFile(userJs.nativePath(), own);
    const QDateTime yesterday = QDateTime::currentDateTime().addDays(-1);
    userJs.setLastModified(yesterday);
    const std::optional<UserJs::Snapshot> snapshot = UserJs::TakeSnapshot(userJs);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->bytes, own);
    EXPECT_EQ(snapshot->modified, yesterday);
    ASSERT_EQ(snapshot->ownLines.size(), 1);
    EXPECT_EQ(snapshot->ownLines[0].name, S("browser.warnOnQuit"));

    // Other bytes, or the same bytes written again: both come back as they were.
    for (const QByteArray& now : {QByteArray("cut"), own}) {
        fakes::Sandbox::writeFile(userJs.nativePath(), now);
        UserJs::PutBack(userJs, *snapshot);
        EXPECT_EQ(fakes::Sandbox::readFile(userJs.nativePath()), own);
        EXPECT_EQ(userJs.lastModified(), yesterday);
    }

    // A user.js removed meanwhile is not made again; a folder has no snapshot.
    QFile::remove(userJs.nativePath());
    UserJs::PutBack(userJs, *snapshot);
    EXPECT_FALSE(QFile::exists(userJs.nativePath()));
    QDir().mkpath(userJs.nativePath());
    EXPECT_FALSE(UserJs::TakeSnapshot(userJs));
}
