#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "profiles/HandEditedUserJs.h"
#include "profiles/PrefsJs.h"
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

// A file as the writer leaves it: the blocks of these pending lines and of the waiting lines it
// carries, then the mark of their write.
QByteArray writtenWithMark(const QStringList& pending, bool diagnostics = false, const QList<UserJs::OwnLine>& waiting = {}) {
    const QString text = UserJs::HeaderAndEmptyLine() + UserJsWriter::Compose(pending, diagnostics, waiting).text;
    return (text + UserJs::MarkLine(UserJs::NewMark(UserJs::Read(text.toUtf8()).ownLines, waiting)) + S("\n")).toUtf8();
}

// Pending lines written over an earlier file of which Firefox has read nothing.
QByteArray writtenOver(const QByteArray& earlier, const QStringList& pending) {
    return writtenWithMark(pending, false, UserJs::Waiting(UserJs::Read(earlier), {}));
}

QString markOf(const QByteArray& written) { return QString::fromUtf8(written.mid(written.lastIndexOf(", \"") + 3).chopped(4)); }

QString shortcutsLine(int value) {
    return S("user_pref('permissions.default.shortcuts', %1); // Section: Security & Protection").arg(value);
}

QStringList waitingNames(const UserJs::Content& content, const QStringList& marksHeld, const QStringList& valuesHeld = {}) {
    TextMap prefsJs;
    for (const QString& mark : marksHeld) prefsJs.insert(UserJs::WrittenPref, mark);
    for (const QString& line : valuesHeld) prefsJs.insert(PrefsJs::ParseLine(line)->first, PrefsJs::ParseLine(line)->second);
    QStringList names;
    for (const UserJs::OwnLine& line : UserJs::Waiting(content, prefsJs)) names.append(line.name);
    names.sort();
    return names;
}

const QStringList kPending = {S("user_pref('security.nocertdb', true); // Section: Security & Protection"),
                              S("user_pref('dom.popup_allowed_events', \"l'été\"); // Section: Zen")};
}  // namespace

TEST(UserJsContent, HandEditedFilesAreReadAsFirefoxReadsThem) {
    // Each own line belongs to the first page that names its preference.
    const QMap<QString, QString> sectionOf = {{S("security.nocertdb"), S("Security & Protection")},
                                              {S("permissions.default.shortcuts"), S("Security & Protection")},
                                              {S("keyword.enabled"), S("Security & Protection")},
                                              {S("browser.search.suggest.enabled"), S("Privacy & Anonymity")},
                                              {S("dom.popup_allowed_events"), S("Zen")},
                                              {S("browser.warnOnQuit"), S("Zen")}};
    for (const handedited::Case& c : handedited::Cases()) {
        const UserJs::Content content = UserJs::Read(c.bytes);
        EXPECT_EQ(ownTexts(content).join(u'\n').toStdString(), c.own.join(u'\n').toStdString()) << c.what;
        // Any edit makes the file the user's: the copy keeps it before a rewrite.
        EXPECT_EQ(content.onlyOwn, c.bytes == handedited::written()) << c.what;
        for (const UserJs::OwnLine& line : content.ownLines) {
            EXPECT_EQ(line.value, PrefsJs::ParseLine(line.text)->second) << c.what;
            EXPECT_EQ(UserJs::SectionNames()[line.section], sectionOf.value(line.name)) << c.what;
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

TEST(UserJsContent, TheMarkStandsForTheOwnLinesAndTheEarlierWritesItWasWrittenWith) {
    const QByteArray written = writtenWithMark(kPending);
    const QString mark = markOf(written);
    EXPECT_TRUE(QRegularExpression(S(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z [0-9a-f]{8} [0-9a-f]{8}$)")).match(mark).hasMatch())
        << mark.toStdString();
    EXPECT_EQ(UserJs::Read(written).mark, mark);
    EXPECT_NE(writtenWithMark(kPending), written);  // another write, another mark

    const QByteArray noCertDb = "user_pref(\"security.nocertdb\", true);";
    const QByteArray security = UserJs::SectionHeading(S("Security & Protection")).toUtf8() + "\n" + noCertDb + "\n\n";
    const QByteArray zen = UserJs::SectionHeading(S("Zen")).toUtf8() + "\nuser_pref(\"dom.popup_allowed_events\", \"l'été\");\n\n";
    const auto markEdited = [&written, &mark](const QString& from, const QString& to) {
        return QByteArray(written).replace(mark.toUtf8(), QString(mark).replace(from, to).toUtf8());
    };
    // The mark of a third write, which carries lines of the two before it.
    const QByteArray third = writtenOver(writtenOver(written, {shortcutsLine(1)}), {shortcutsLine(3)});
    const QString thirdMark = markOf(third);
    const QStringList parts = thirdMark.split(S(", "));
    ASSERT_EQ(parts.size(), 3) << thirdMark.toStdString();
    const auto thirdEdited = [&third, &thirdMark](const QString& from, const QString& to) {
        return QByteArray(third).replace(thirdMark.toUtf8(), QString(thirdMark).replace(from, to).toUtf8());
    };
    const QString earlierLines = parts[2].section(u' ', 2);
    const struct {
        const char* what;
        QByteArray bytes;
        QString carried;
    } cases[] = {
        {"a hand line added", "// mes réglages\n" + written, mark},
        {"the blocks' line ends changed", QByteArray(written).replace('\n', "\r\n"), mark},
        {"an own line indented", QByteArray(written).replace(noCertDb, "  " + noCertDb), mark},
        {"the blocks in another order", QByteArray(written).replace(security + zen, zen + security), mark},
        {"an own line's value edited", QByteArray(written).replace(noCertDb, "user_pref(\"security.nocertdb\", false);"), {}},
        {"an own line put in a comment", QByteArray(written).replace(noCertDb, "// " + noCertDb), {}},
        {"an own line added after the mark", written + "\n" + UserJs::SectionHeading(S("Zen")).toUtf8() +
                                                  "\nuser_pref(\"browser.warnOnQuit\", false);\n",
         {}},
        {"the mark's time edited", markEdited(mark.left(4), S("1999")), {}},
        {"the mark's random part edited", markEdited(mark.section(u' ', 1, 1), S("0123abcd")), {}},
        {"the mark's digest edited", markEdited(mark.right(8), S("00000000")), {}},
        {"the mark set again by a later line", written + "user_pref(\"vantirel_user.js.written\", \"x\");\n", {}},
        {"a mark that names earlier writes", third, thirdMark},
        {"an earlier write's name edited", thirdEdited(parts[1].section(u' ', 1, 1), S("0123abcd")), {}},
        {"the lines of an earlier write edited", thirdEdited(S(" ") + earlierLines, S(" ") + earlierLines + S("0")), {}},
        {"an earlier write taken out", thirdEdited(S(", ") + parts[2], QString()), {}},
    };
    for (const auto& c : cases) {
        const UserJs::Content content = UserJs::Read(c.bytes);
        EXPECT_EQ(content.mark, c.carried) << c.what;
        // A file whose mark speaks for nothing names no write for its lines.
        for (const UserJs::OwnLine& line : content.ownLines) EXPECT_EQ(line.writes.isEmpty(), c.carried.isEmpty()) << c.what;
    }
}

TEST(UserJsContent, AWriteNamesTheEarlierWritesWhoseLinesItCarries) {
    const QByteArray first = writtenWithMark({kPending[0]});
    const QByteArray second = writtenOver(first, {kPending[1]});
    const QByteArray third = writtenOver(second, {shortcutsLine(1)});
    const UserJs::Content content = UserJs::Read(third);
    ASSERT_EQ(content.ownLines.size(), 3);
    const QString noCertDb = S("security.nocertdb"), popups = S("dom.popup_allowed_events"),
                  shortcuts = S("permissions.default.shortcuts");
    // The most recent first.
    EXPECT_EQ(content.mark.section(S(", "), 1).section(u' ', 0, 1), markOf(second).section(u' ', 0, 1));
    EXPECT_EQ(content.mark.section(S(", "), 2).section(u' ', 0, 1), markOf(first).section(u' ', 0, 1));

    const struct {
        const char* what;
        QStringList marksHeld;
        QStringList valuesHeld;
        QStringList waiting;
    } cases[] = {
        {"nothing read", {}, {}, {popups, shortcuts, noCertDb}},
        {"the third write read", {markOf(third)}, {}, {}},
        {"the second write read", {markOf(second)}, {}, {shortcuts}},
        {"the first write read", {markOf(first)}, {}, {popups, shortcuts}},
        {"the first write read, and another value held", {markOf(first)}, {S("user_pref(\"dom.popup_allowed_events\", \"l'été\");")},
         {shortcuts}},
        {"a write of another file read", {markOf(writtenWithMark(kPending))}, {}, {popups, shortcuts, noCertDb}},
    };
    for (const auto& c : cases) EXPECT_EQ(waitingNames(content, c.marksHeld, c.valuesHeld), c.waiting) << c.what;
}

TEST(UserJsContent, AMarkNamesTheEightMostRecentEarlierWrites) {
    // The same line carried through ten writes, each of which sets another value beside it.
    QList<QByteArray> writes = {writtenWithMark({kPending[0]})};
    for (int k = 1; k < 10; ++k) writes.append(writtenOver(writes.last(), {shortcutsLine(k)}));
    const UserJs::Content last = UserJs::Read(writes.last());
    EXPECT_EQ(last.mark.count(S(", ")), 8) << last.mark.toStdString();
    const QString noCertDb = S("security.nocertdb"), shortcuts = S("permissions.default.shortcuts");
    EXPECT_EQ(waitingNames(last, {markOf(writes[1])}), QStringList({shortcuts}));
    // Of the oldest write, the value tells.
    EXPECT_EQ(waitingNames(last, {markOf(writes[0])}), QStringList({shortcuts, noCertDb}));
    EXPECT_EQ(waitingNames(last, {markOf(writes[0])}, {S("user_pref(\"security.nocertdb\", true);")}), QStringList({shortcuts}));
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
