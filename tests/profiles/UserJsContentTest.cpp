#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "profiles/HandEditedUserJs.h"
#include "profiles/UserJsContent.h"
#include "profiles/UserJsFormat.h"
#include "profiles/UserJsWriter.h"
#include "support/Fakes.h"

namespace {
using handedited::S;

QStringList ownTexts(const UserJs::Content& content) {
    QStringList texts;
    for (const UserJs::OwnLine& line : content.ownLines) texts.append(line.text);
    return texts;
}

// A file as the writer leaves it: the blocks of these pending lines, then the mark of their write.
QByteArray writtenWithMark(const QStringList& pending, bool diagnostics = false) {
    const QString text = UserJs::HeaderAndEmptyLine() + UserJsWriter::Compose(pending, diagnostics).text;
    const UserJs::Content content = UserJs::Read(text.toUtf8());
    return (text + UserJs::MarkLine(UserJs::NewMark(content.ownLines)) + S("\n")).toUtf8();
}

const QStringList kPending = {S("user_pref('security.nocertdb', true); // Section: Security & Protection"),
                              S("user_pref('dom.popup_allowed_events', \"l'été\"); // Section: Zen")};
}  // namespace

TEST(UserJsContent, HandEditedFilesAreReadAsFirefoxReadsThem) {
    for (const handedited::Case& c : handedited::Cases()) {
        const UserJs::Content content = UserJs::Read(c.bytes);
        EXPECT_EQ(ownTexts(content).join(u'\n').toStdString(), c.own.join(u'\n').toStdString()) << c.what;
        // Any edit makes the file the user's: the copy keeps it before a rewrite.
        EXPECT_EQ(content.onlyOwn, c.bytes == handedited::written()) << c.what;
        for (const UserJs::OwnLine& line : content.ownLines) {
            EXPECT_EQ(line.value, c.firefox.value(line.name)) << c.what << ": " << line.name.toStdString();
            EXPECT_EQ(UserJs::SectionNames()[line.section],
                      line.name.startsWith(S("security.")) || line.name.startsWith(S("permissions.")) ? S("Security & Protection")
                                                                                                     : S("Zen"))
                << c.what;
        }
    }
}

TEST(UserJsContent, OnlyWhatTheWriterWritesIsTheProgramsOwn) {
    const QByteArray header = UserJs::Header().toUtf8();
    const QByteArray withMark = writtenWithMark(kPending);
    const QByteArray withDiagnostics = writtenWithMark(kPending, true);
    const QByteArray withoutMark = withMark.left(withMark.lastIndexOf("user_pref("));
    const struct {
        const char* what;
        QByteArray bytes;
        bool onlyOwn;
    } cases[] = {
        {"nothing", "", true},
        {"the header alone", header, true},
        {"the header and its empty line", header + "\n", true},
        {"blocks and their mark", withMark, true},
        {"blocks with diagnostic lines and their mark", withDiagnostics, true},
        {"blocks written before the mark", withoutMark, true},
        {"nothing to write", (UserJs::HeaderAndEmptyLine() + UserJsWriter::Compose({}, false).text).toUtf8(), true},
        {"one more empty line", withMark + "\n", false},
        {"the mark line twice", withMark + withMark.mid(withMark.lastIndexOf("user_pref(")), false},
        {"an own line's value changed", QByteArray(withMark).replace("nocertdb\", true", "nocertdb\", false"), false},
        {"a hand line", withoutMark + "user_pref(\"my.own\", 1);\n", false},
        {"a NUL byte at the end", withMark + '\0', false},
    };
    for (const auto& c : cases) EXPECT_EQ(UserJs::Read(c.bytes).onlyOwn, c.onlyOwn) << c.what;

    const UserJs::Content content = UserJs::Read(withDiagnostics);
    EXPECT_EQ(ownTexts(content), QStringList({S("user_pref(\"security.nocertdb\", true);"),
                                              S("user_pref(\"dom.popup_allowed_events\", \"l'été\");")}));
    EXPECT_EQ(content.ownLines[1].value, S("l'été"));
}

TEST(UserJsContent, TheMarkStandsForTheOwnLinesItWasWrittenWith) {
    const QByteArray written = writtenWithMark(kPending);
    const QString mark = QString::fromUtf8(written.mid(written.lastIndexOf(", \"") + 3).chopped(4));
    EXPECT_TRUE(QRegularExpression(S(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z [0-9a-f]{8} [0-9a-f]{8}$)")).match(mark).hasMatch())
        << mark.toStdString();
    EXPECT_EQ(UserJs::Read(written).mark, mark);
    EXPECT_NE(writtenWithMark(kPending), written);  // another write, another mark

    const QByteArray noCertDb = "user_pref(\"security.nocertdb\", true);";
    const QByteArray security = UserJs::SectionHeading(S("Security & Protection")).toUtf8() + "\n" + noCertDb + "\n\n";
    const QByteArray zen = UserJs::SectionHeading(S("Zen")).toUtf8() + "\nuser_pref(\"dom.popup_allowed_events\", \"l'été\");\n\n";
    const struct {
        const char* what;
        QByteArray bytes;
        bool carried;
    } cases[] = {
        {"a hand line added", "// mes réglages\n" + written, true},
        {"the blocks' line ends changed", QByteArray(written).replace('\n', "\r\n"), true},
        {"an own line indented", QByteArray(written).replace(noCertDb, "  " + noCertDb), true},
        {"the blocks in another order", QByteArray(written).replace(security + zen, zen + security), true},
        {"an own line's value edited", QByteArray(written).replace(noCertDb, "user_pref(\"security.nocertdb\", false);"),
         false},
        {"an own line put in a comment", QByteArray(written).replace(noCertDb, "// " + noCertDb), false},
        {"an own line added after the mark", written + "\n" + UserJs::SectionHeading(S("Zen")).toUtf8() +
                                                  "\nuser_pref(\"browser.warnOnQuit\", false);\n",
         false},
        {"the mark's digest edited", QByteArray(written).replace(mark.right(8).toUtf8(), "00000000"), false},
        {"the mark set again by a later line", written + "user_pref(\"vantirel_user.js.written\", \"x\");\n", false},
    };
    for (const auto& c : cases) EXPECT_EQ(UserJs::Read(c.bytes).mark, c.carried ? mark : QString()) << c.what;
}

TEST(UserJsContent, ALineWaitsUntilPrefsJsHoldsTheMarkOfItsWriteOrItsValue) {
    const QByteArray written = writtenWithMark(kPending);
    const UserJs::Content content = UserJs::Read(written);
    ASSERT_EQ(content.ownLines.size(), 2);
    const QString otherMark = UserJs::Read(writtenWithMark(kPending)).mark;
    const struct {
        const char* what;
        QString mark;               // in prefs.js
        const char* noCertDb;       // in prefs.js
        const char* popups;         // in prefs.js
        QStringList waiting;        // the names of the lines that wait
    } cases[] = {
        {"the mark of this write, values at Firefox's default", content.mark, nullptr, nullptr, {}},
        {"the mark of this write, a value changed in Firefox since", content.mark, "false", "click", {}},
        {"the mark of an earlier write", otherMark, nullptr, nullptr,
         {S("security.nocertdb"), S("dom.popup_allowed_events")}},
        {"no mark, one value held", QString(), "true", nullptr, {S("dom.popup_allowed_events")}},
        {"no mark, both values held", QString(), "true", "l'été", {}},
        {"no mark, a value in other letter case", QString(), "true", "L'été", {S("dom.popup_allowed_events")}},
    };
    for (const auto& c : cases) {
        TextMap prefsJs;
        prefsJs.insert(S("browser.startup.page"), S("3"));
        if (!c.mark.isEmpty()) prefsJs.insert(UserJs::WrittenPref, c.mark);
        if (c.noCertDb) prefsJs.insert(S("security.nocertdb"), S(c.noCertDb));
        if (c.popups) prefsJs.insert(S("dom.popup_allowed_events"), S(c.popups));
        QStringList waiting;
        for (const UserJs::OwnLine& line : UserJs::Waiting(content, prefsJs)) waiting.append(line.name);
        EXPECT_EQ(waiting, c.waiting) << c.what;

        // What Firefox starts with next: the waiting lines over prefs.js.
        const TextMap next = UserJs::NextStartValuesAtReload(prefsJs, content);
        TextMap expected = prefsJs;
        for (const UserJs::OwnLine& line : content.ownLines)
            if (c.waiting.contains(line.name)) expected.insert(line.name, line.value);
        EXPECT_EQ(next, expected) << c.what;
    }

    // A file whose own lines changed since its write carries no mark: the values tell.
    TextMap prefsJs;
    prefsJs.insert(UserJs::WrittenPref, content.mark);
    const UserJs::Content edited = UserJs::Read(QByteArray(written).replace("true", "false"));
    EXPECT_EQ(UserJs::Waiting(edited, prefsJs).size(), 2);
    EXPECT_EQ(UserJs::NextStartValuesAtReload(prefsJs, std::nullopt), prefsJs);
}

TEST(UserJsContent, ReadFileTakesOnlyAPlainFileItCanRead) {
    fakes::Sandbox sandbox;
    const QString folder = sandbox.makeProfile(S("abc.default"));
    const platform::FolderItem userJs(folder + S("/user.js"));
    EXPECT_FALSE(UserJs::ReadFile(userJs));
    fakes::Sandbox::writeFile(userJs.nativePath(), handedited::written());
    ASSERT_TRUE(UserJs::ReadFile(userJs));
    EXPECT_EQ(UserJs::ReadFile(userJs)->ownLines.size(), 4);
    QFile::remove(userJs.nativePath());
    QDir().mkpath(userJs.nativePath());
    EXPECT_FALSE(UserJs::ReadFile(userJs));
}

TEST(UserJsContent, AfterAWriteAValueGivenNoMoreIsBackAtTheDefaultOfTheRowShown) {
    TextMap prefsJs;
    prefsJs.insert(S("browser.startup.page"), S("3"));
    prefsJs.insert(S("security.nocertdb"), S("true"));
    TextMap written;
    written.insert(S("devtools.debugger.remote-enabled"), S("true"));
    TextMap before;
    before.insert(S("keyword.enabled"), S("false"));                        // waiting, and read since
    before.insert(S("security.nocertdb"), S("false"));                      // changed in Firefox since
    before.insert(S("network.gio.supported-protocols"), S("smb"));          // an empty default
    before.insert(S("privacy.clearOnShutdown.offlineApps"), S("unset"));    // two rows, two defaults
    before.insert(S("my.own"), S("1"));                                     // no row: no default to go back to

    TextMap expected = prefsJs;
    expected.insert(S("devtools.debugger.remote-enabled"), S("true"));
    expected.insert(S("keyword.enabled"), S("true"));
    expected.insert(S("network.gio.supported-protocols"), QString());
    // The row of Firefox 128 and later says false; the one before, true.
    for (const auto& [version, offlineApps] : {std::pair{"137.0", "false"}, std::pair{"115.9.1esr", "true"}}) {
        expected.insert(S("privacy.clearOnShutdown.offlineApps"), S(offlineApps));
        EXPECT_EQ(UserJs::NextStartValuesAfterWrite(prefsJs, written, before, S(version)), expected) << version;
    }
}
