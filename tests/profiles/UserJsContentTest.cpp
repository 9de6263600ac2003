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

TEST(UserJsContent, OwnLinesAreFoundInAFileTheUserEditedAsFirefoxReadsIt) {
    const QByteArray own = (kZenBlock + kWarnOnQuit + S("\n") + kPopups + S("\n\n")).toUtf8();
    const QStringList both = {S("browser.warnOnQuit = ") + kWarnOnQuit, S("dom.popup_allowed_events = ") + kPopups};
    const QStringList popupsOnly = {both[1]};
    const QByteArray header = UserJs::Header().toUtf8();
    const auto edited = [&own](const QByteArray& from, const QByteArray& to) { return QByteArray(own).replace(from, to); };
    const QByteArray warnOnQuit = kWarnOnQuit.toUtf8();
    QByteArray latin1 = own;
    latin1.replace("exécution", "ex\xE9" "cution").replace("écrasées", "\xE9" "cras\xE9" "es");
    const struct {
        const char* what;
        QByteArray bytes;
        QStringList ownLines;
    } cases[] = {
        {"a line above the header", "user_pref(\"my.own\", 1);\n" + own, both},
        {"CR LF line ends", edited("\n", "\r\n"), both},
        {"CR line ends", edited("\n", "\r"), both},
        {"a comment that is not UTF-8 in the block", edited(kPopups.toUtf8(), "// \xE9t\xE9\n" + kPopups.toUtf8()), both},
        {"no line end after the last line", own.chopped(2), both},
        {"the header where it is, twice", own + own, both},
        {"the header's first line deleted", own.mid(3), both},
        {"a letter of the header changed", edited("Vous pouvez", "Vous pouvz"), both},
        {"the whole file in Latin-1", latin1, both},
        {"no header", own.mid(header.size()), both},
        {"an own line within /* */", edited(warnOnQuit, "/*\n" + warnOnQuit + "\n*/"), popupsOnly},
        {"an own line within a one-line comment", edited(warnOnQuit, "/* " + warnOnQuit + " */"), popupsOnly},
        {"an own line behind //", edited(warnOnQuit, "// " + warnOnQuit), popupsOnly},
        {"an own line after a // that holds /*", edited(warnOnQuit, "// a /* b\n" + warnOnQuit), both},
    };
    for (const auto& c : cases) {
        const UserJs::Content content = UserJs::Read(c.bytes);
        EXPECT_FALSE(content.onlyOwn) << c.what;  // what the copy keeps before the rewrite
        EXPECT_EQ(ownTexts(content), c.ownLines) << c.what;
    }
    EXPECT_TRUE(UserJs::Read(own).onlyOwn);
    // A /* within a string opens no comment.
    const UserJs::Content slashStar =
        UserJs::Read(edited(warnOnQuit, "user_pref(\"dom.popup_allowed_events\", \"a /* b\");\n" + warnOnQuit));
    EXPECT_TRUE(slashStar.onlyOwn);
    EXPECT_EQ(ownTexts(slashStar), both);
}

TEST(UserJsContent, ALineWaitsUntilFirefoxHasStartedSinceUserJsCameToBeOrHoldsItsValue) {
    constexpr qint64 second = 1000000000;
    const platform::FileTime written = qint64(1797235828) * second + 900000000;  // when user.js came to be
    const platform::FileTime nextDay = written + 86400 * second;
    const char* sameSecond = "1797235828";
    const char* laterSecond = "1797235829";
    const struct {
        const char* what;
        const char* name;
        const char* value;
        std::optional<const char*> inPrefsJs;
        std::optional<const char*> lastStart;
        std::optional<platform::FileTime> lockTaken;
        std::optional<platform::FileTime> prefsJsSaved;
        bool waits;
        platform::FileTime cameToBe = written;
        platform::FileTime readAt = nextDay;
    } cases[] = {
        // Without a record of a start since, the value tells.
        {"the same value", "security.nocertdb", "true", "true", {}, {}, {}, false},
        {"an integer", "network.http.speculative-parallel-limit", "7", "7", {}, {}, {}, false},
        {"a text in other letter case", "dom.popup_allowed_events", "Click", "click", {}, {}, {}, true},
        {"another value", "network.http.speculative-parallel-limit", "-7", "7", {}, {}, {}, true},
        {"not in prefs.js", "security.nocertdb", "true", {}, {}, {}, {}, true},
        // Firefox saves no value equal to its default: only its start tells.
        {"the lock taken since, prefs.js saved after it", "security.nocertdb", "false", {}, {}, written + 1,
         written + 2, false},
        {"the lock taken since, another value saved after it", "keyword.enabled", "false", "true", {}, written + 1,
         written + 2 * second, false},
        {"the lock taken at the same time", "security.nocertdb", "true", {}, {}, written, written + second, true},
        {"the same whole second on a file system that keeps seconds", "security.nocertdb", "true", {}, {},
         qint64(1797235828) * second, qint64(1797235830) * second, true, qint64(1797235828) * second},
        {"the lock taken before", "security.nocertdb", "true", {}, {}, written - 1, written + second, true},
        {"the lock taken since, killed before prefs.js was saved", "security.nocertdb", "true", {}, {}, written + second,
         written - second, true},
        {"the lock taken since, prefs.js saved at the same time", "security.nocertdb", "true", {}, {}, written + second,
         written + second, true},
        {"the lock taken since, no prefs.js", "security.nocertdb", "true", {}, {}, written + second, {}, true},
        {"the lock taken in the future", "security.nocertdb", "true", {}, {}, nextDay + second, nextDay + 2 * second, true},
        // Firefox records the second of a start in prefs.js at a clean quit, or some time into the run.
        {"a start recorded in a later second", "network.http.speculative-parallel-limit", "2", "1", laterSecond, {}, {},
         false},
        {"a start recorded in the second user.js came to be", "security.nocertdb", "true", {}, sameSecond, {}, {}, true},
        {"the same value, a start recorded in the same second", "security.nocertdb", "true", "true", sameSecond, {}, {},
         false},
        {"a start recorded before", "network.http.speculative-parallel-limit", "2", "1", "1797000000", {}, {}, true},
        {"a start that is not a number", "security.nocertdb", "true", {}, "soon", {}, {}, true},
        {"a start recorded in the future", "security.nocertdb", "true", {}, "1797400000", {}, {}, true},
        {"a start no Firefox can record", "security.nocertdb", "true", {}, "2147483648", {}, {}, true, written,
         qint64(2200000000) * second},
        {"a start recorded later, in the future, and an old lock", "security.nocertdb", "true", {}, "1797400000",
         written - second, written, true},
    };
    for (const auto& c : cases) {
        UserJs::FirefoxRecords firefox{TextMap(), c.lockTaken, c.prefsJsSaved, c.readAt};
        firefox.prefsJs.insert(S("browser.startup.page"), S("3"));
        if (c.inPrefsJs) firefox.prefsJs.insert(S(c.name), S(*c.inPrefsJs));
        if (c.lastStart) firefox.prefsJs.insert(S("toolkit.startup.last_success"), S(*c.lastStart));
        const UserJs::OwnLine line{0, QString(), S(c.name), S(c.value)};
        const UserJs::Snapshot userJs{QByteArray(), c.cameToBe, {line}};
        EXPECT_EQ(UserJs::Waiting(userJs, firefox).size(), c.waits ? 1 : 0) << c.what;

        // What Firefox starts with next: the waiting line over prefs.js, else prefs.js alone.
        const TextMap next = UserJs::NextStartValues(firefox, userJs);
        EXPECT_EQ(next.value(S("browser.startup.page")), S("3")) << c.what;
        EXPECT_EQ(next.contains(S(c.name)), c.waits || c.inPrefsJs) << c.what;
        EXPECT_EQ(next.value(S(c.name)), c.waits ? S(c.value) : firefox.prefsJs.value(S(c.name))) << c.what;
    }
    EXPECT_TRUE(UserJs::NextStartValues(UserJs::FirefoxRecords(), std::nullopt).isEmpty());
}

TEST(UserJsContent, UserJsCameToBeWhenItWasWrittenCopiedOrMoved) {
    fakes::Sandbox sandbox;
    const QString folder = sandbox.makeProfile(S("abc.default"));
    const platform::FolderItem userJs(folder + S("/user.js"));
    EXPECT_FALSE(UserJs::TakeSnapshot(userJs));

    const QByteArray own = (kZenBlock + kWarnOnQuit + S("\n\n")).toUtf8();
    fakes::Sandbox::writeFile(userJs.nativePath(), own);
    const std::optional<platform::FileTimes> written = userJs.times();
    const std::optional<UserJs::Snapshot> snapshot = UserJs::TakeSnapshot(userJs);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->bytes, own);
    EXPECT_EQ(snapshot->cameToBe, std::max(written->modified, written->statusChanged));
    ASSERT_EQ(snapshot->ownLines.size(), 1);
    EXPECT_EQ(snapshot->ownLines[0].name, S("browser.warnOnQuit"));

    // A copy that keeps an older date came to be when it was copied; a date ahead is taken as it is.
    const platform::FileTime lastWeek = platform::Now() - qint64(7) * 86400 * 1000000000;
    fakes::Sandbox::setModified(userJs.nativePath(), lastWeek);
    EXPECT_EQ(UserJs::TakeSnapshot(userJs)->cameToBe, userJs.times()->statusChanged);
    EXPECT_GE(UserJs::TakeSnapshot(userJs)->cameToBe, written->statusChanged);
    const platform::FileTime nextWeek = platform::Now() + qint64(7) * 86400 * 1000000000;
    fakes::Sandbox::setModified(userJs.nativePath(), nextWeek);
    EXPECT_EQ(UserJs::TakeSnapshot(userJs)->cameToBe, nextWeek);

    QFile::remove(userJs.nativePath());
    QDir().mkpath(userJs.nativePath());
    EXPECT_FALSE(UserJs::TakeSnapshot(userJs));
}

TEST(UserJsContent, FirefoxRecordsAreTheLocksAndPrefsJsTimesAsTheyAreNow) {
    fakes::Sandbox sandbox;
    const QString folder = sandbox.makeProfile(S("abc.default"));
    TextMap prefsJs;
    prefsJs.insert(S("a.b"), S("1"));

    const platform::FileTime before = platform::Now();
    UserJs::FirefoxRecords records = UserJs::ReadFirefoxRecords(platform::FolderItem(folder), prefsJs);
    EXPECT_EQ(records.prefsJs, prefsJs);
    EXPECT_FALSE(records.lockTaken);
    EXPECT_FALSE(records.prefsJsSaved);
    EXPECT_GE(records.readAt, before);
    EXPECT_LE(records.readAt, platform::Now());

    fakes::Sandbox::writeFile(folder + S("/prefs.js"), "user_pref(\"a.b\", 1);\n");
    records = UserJs::ReadFirefoxRecords(platform::FolderItem(folder), prefsJs);
    EXPECT_EQ(records.prefsJsSaved, platform::FolderItem(folder + S("/prefs.js")).times()->modified);

    fakes::Sandbox::writeFile(folder + S("/.parentlock"), "");
    const platform::FileTime started = platform::Now() - 1000000000;
    fakes::Sandbox::setModified(folder + S("/.parentlock"), started);
    records = UserJs::ReadFirefoxRecords(platform::FolderItem(folder), prefsJs);
    EXPECT_EQ(records.lockTaken, started);
    EXPECT_FALSE(UserJs::ReadFirefoxRecords(platform::FolderItem(), prefsJs).lockTaken);
}

TEST(UserJsContent, AfterAWriteAValueThatIsGivenNoMoreIsBackAtItsDefault) {
    TextMap prefsJs;
    prefsJs.insert(S("browser.startup.page"), S("3"));
    prefsJs.insert(S("security.nocertdb"), S("true"));
    TextMap written;
    written.insert(S("devtools.debugger.remote-enabled"), S("true"));
    TextMap before;
    before.insert(S("keyword.enabled"), S("false"));                  // waiting, and read since
    before.insert(S("security.nocertdb"), S("false"));                // changed in Firefox since
    before.insert(S("network.gio.supported-protocols"), S("smb"));    // an empty default
    before.insert(S("my.own"), S("1"));                               // no row: no default to go back to

    const TextMap next = UserJs::NextStartValues(prefsJs, written, before);
    TextMap expected = prefsJs;
    expected.insert(S("devtools.debugger.remote-enabled"), S("true"));
    expected.insert(S("keyword.enabled"), S("true"));
    expected.insert(S("network.gio.supported-protocols"), QString());
    EXPECT_EQ(next, expected);
}
