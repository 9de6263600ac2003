/*
 * Tests reading preferences from Firefox profile files at two levels. PrefsJs parses single lines
 * and normalises numbers; it reads a whole device into a case-insensitive TextMap, and it finds
 * one typed value in a text. ProfilePrefs wraps these for a profile folder, finding prefs.js or
 * another file there and reporting trouble through the sandbox's log, or as text values. In-memory
 * QBuffers and a FailingDevice feed the parser bytes, including broken encodings and read errors.
 * The PrefsReader fixture builds profile folders in a fakes::Sandbox. describe turns each typed
 * result into one comparable string.
 */
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include "profiles/PrefKinds.h"
#include "profiles/PrefsJs.h"
#include "profiles/ProfilePrefs.h"
#include "support/Fakes.h"
#include "support/Faults.h"
#include "support/Timing.h"

namespace {

QString str(const char* utf8) { return QString::fromUtf8(utf8); }

// A typed value as "<kind>:<text>" so one comparison checks both.
QString describe(const OptionalPrefValue& value) {
    // An empty optional, meaning no value was found, shows as "none".
    if (!value) return QStringLiteral("none");
    // The cases follow the order of the alternatives in PrefValue: bool, QString, double, then
    // qint64. If that order changes, std::get throws here.
    switch (value->index()) {
    case 0: return QStringLiteral("bool:") + PrefValueToText(*value);
    case 1: return QStringLiteral("text:") + std::get<QString>(*value);
    // Seventeen significant digits tell any two doubles apart, so 0.5 prints as "0.5" and a
    // rounding slip would show in the text.
    case 2: return QStringLiteral("double:") + QString::number(std::get<double>(*value), 'g', 17);
    default: return QStringLiteral("int:") + QString::number(std::get<qint64>(*value));
    }
}

// The map ReadInto makes of a content.
TextMap read(const QByteArray& content) {
    // The buffer must be opened read-only before ReadInto can read it; it is closed when it goes
    // out of scope.
    QBuffer buffer;
    buffer.setData(content);
    buffer.open(QIODevice::ReadOnly);
    TextMap map;
    PrefsJs::ReadInto(map, buffer);
    return map;
}

// A file whose reading fails once `good` bytes have been read.
class FailingDevice : public QIODevice {
public:
    // Opened Unbuffered and sequential, so each read reaches readData directly and the failure
    // comes right after the last good byte, with no buffer in between.
    explicit FailingDevice(const QByteArray& good) : good_(good) { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        // Hands out what is left of good_, up to maxSize. Once at_ reaches the end, it returns -1
        // with an error string instead of 0, so a reader sees a failure rather than end of data.
        const qint64 n = qMin(maxSize, qint64(good_.size() - at_));
        if (n == 0) {
            setErrorString(QStringLiteral("Erreur d'entrée/sortie"));
            return -1;
        }
        std::copy_n(good_.constData() + at_, n, data);
        at_ += n;
        return n;
    }
    // Writing is refused outright; the device is only ever opened for reading.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray good_;
    qsizetype at_ = 0;
};

}  // namespace

// ParseLine gives the pair the map stores. Numbers are normalised ("1.0" gives "1"), while
// booleans and bare words stay as written. Quoted strings lose their escapes, text after the
// closing ");" stays in the value ("1 // note"), and a trailing CR is dropped.
TEST(PrefsJsParseLine, NameAndValueAsTheMapKeepsThem) {
    struct Case {
        const char* line;
        const char* name;
        const char* value;
    } cases[] = {
        {R"(user_pref("browser.startup.page", 3);)", "browser.startup.page", "3"},
        {R"(user_pref("network.proxy.type", -1);)", "network.proxy.type", "-1"},
        {R"(user_pref("media.timeout", 60000);)", "media.timeout", "60000"},
        {R"(user_pref("a.ratio", 1.0);)", "a.ratio", "1"},
        {R"(user_pref("a.flag", true);)", "a.flag", "true"},
        {R"(user_pref("a.flag", FALSE);)", "a.flag", "FALSE"},
        {R"(user_pref("intl.accept_languages", "fr-FR, fr, en-US, en");)", "intl.accept_languages",
         "fr-FR, fr, en-US, en"},
        {R"(user_pref("a.empty", "");)", "a.empty", ""},
        {R"(user_pref("a.quoted", "say \"hi\" C:\\dir\nnext \u00e9");)", "a.quoted", "say \"hi\" C:\\dir\nnext é"},
        {R"(user_pref("a.number.text", "1.0");)", "a.number.text", "1.0"},
        {R"(user_pref("a.script", "javascript:go();");)", "a.script", "javascript:go();"},
        {R"(user_pref("a.bare", someWord);)", "a.bare", "someWord"},
        {"  \tuser_pref(\"a.indented\", 5);  ", "a.indented", "5"},
        {R"(USER_PREF("a.capitals", 7);)", "a.capitals", "7"},
        {R"(user_pref("a.comment", 1); // note)", "a.comment", "1 // note"},
        {"user_pref(\"a.crlf\", \"v\");\r", "a.crlf", "v"},
    };
    for (const auto& c : cases) {
        const auto parsed = PrefsJs::ParseLine(str(c.line));
        ASSERT_TRUE(parsed.has_value()) << c.line;
        EXPECT_EQ(parsed->first, str(c.name)) << c.line;
        EXPECT_EQ(parsed->second, str(c.value)) << c.line;
    }
}

// Rejected shapes include no space after the comma, other pref functions, a commented-out line, a
// header comment, an empty line and calls without arguments.
TEST(PrefsJsParseLine, SkipsLinesOfAnotherShape) {
    for (const char* line : {R"(user_pref("a.tight",5);)", R"(pref("a.b", 1);)", R"(sticky_pref("a.b", 1);)",
                             R"(lockPref("a.b", 1);)", "// user_pref(\"a.b\", 1);", "# Mozilla User Preferences", "",
                             "user_pref(", "user_pref();"}) {
        EXPECT_FALSE(PrefsJs::ParseLine(str(line)).has_value()) << line;
    }
}

// The 400-digit cases are far outside the range of a double and must come back untouched, not
// rounded or written with an exponent.
TEST(PrefsJsNormalisedNumber, PlainDecimalThatReadsBackTheSame) {
    const QString huge = QStringLiteral("1") + QString(400, QLatin1Char('0'));
    const QString tiny = QStringLiteral("0.") + QString(400, QLatin1Char('0')) + QStringLiteral("1");
    const QList<QPair<QString, QString>> cases = {
        {"3", "3"},         {"-1", "-1"},       {"60000", "60000"},   {"2147483647", "2147483647"},
        {"1.0", "1"},       {"-2.50", "-2.5"},  {"0.1", "0.1"},       {"007", "7"},
        {"-0", "0"},        {"0.0000001", "0.0000001"},               {"0.30000000000000004", "0.30000000000000004"},
        {"abc", "abc"},     {"1e5", "1e5"},     {"+5", "+5"},         {"1.", "1."},
        {"", ""},           {huge, huge},       {tiny, tiny},
    };
    // Each result must be a fixed point of NormalisedNumber, and an input that counts as numeric
    // text must stay numeric after normalising.
    for (const auto& [in, out] : cases) {
        const QString once = PrefsJs::NormalisedNumber(in);
        EXPECT_EQ(once, out) << in.toStdString();
        EXPECT_EQ(PrefsJs::NormalisedNumber(once), once) << in.toStdString();
        if (PrefKinds::IsNumericText(in)) {
            EXPECT_TRUE(PrefKinds::IsNumericText(once)) << in.toStdString();
        }
    }
}

// Keys are matched without regard to case and later lines overwrite earlier ones. "A.B" replaces
// "a.b" with 2, and "X.Y" finds "x.y".
TEST(PrefsJsReadInto, LaterLineWinsWhateverTheLetterCase) {
    const TextMap map = read("// Mozilla User Preferences\n\n"
                             "user_pref(\"a.b\", 1);\r\n"
                             "user_pref(\"x.y\", \"first\");\n"
                             "user_pref(\"A.B\", 2);\n"
                             "user_pref(\"x.y\", \"second\");");
    EXPECT_EQ(map.size(), 2);
    EXPECT_EQ(map.value(QStringLiteral("a.b")), QStringLiteral("2"));
    EXPECT_EQ(map.value(QStringLiteral("X.Y")), QStringLiteral("second"));
}

TEST(PrefsJsReadInto, LargeFileInLinearTime) {
    QByteArray content;
    for (int i = 0; i < 100000; ++i)
        content += "user_pref(\"bench.pref." + QByteArray::number(i) + "\", \"value, number " + QByteArray::number(i) +
                   "\");\n";
    // Each side against a plain pass over the same bytes: for the reading, decoding them and cutting
    // them into lines; for the look-up, a search of the text without regard to case.
    QElapsedTimer timer;
    timer.start();
    // The baseline decodes the same 100,000 lines and splits them, the least any reader must do.
    EXPECT_EQ(QString::fromUtf8(content).split(u'\n', Qt::SkipEmptyParts).size(), 100000);
    const qint64 plainPass = timer.nsecsElapsed();
    timer.restart();
    const TextMap map = read(content);
    const qint64 reading = timer.nsecsElapsed();
    EXPECT_EQ(map.size(), 100000);
    EXPECT_EQ(map.value(QStringLiteral("bench.pref.99999")), QStringLiteral("value, number 99999"));
    // The bound is a ratio to the baseline, so the test does not depend on the machine's speed,
    // only on reading staying linear.
    EXPECT_LT(reading, timing::kTimesAPlainPass * plainPass)
        << reading << " ns for 100,000 lines, a plain pass " << plainPass << " ns";

    const QString text = QString::fromUtf8(content);
    // Upper-case letters in the name make both the baseline and FindPreference search without
    // regard to case.
    const QString name = QStringLiteral("BENCH.pref.99999");
    timer.restart();
    EXPECT_TRUE(text.contains(name, Qt::CaseInsensitive));
    const qint64 plainSearch = timer.nsecsElapsed();
    timer.restart();
    const OptionalPrefValue last = PrefsJs::FindPreference(text, name);
    const qint64 lookUp = timer.nsecsElapsed();
    EXPECT_LT(lookUp, timing::kTimesAPlainPass * plainSearch)
        << lookUp << " ns for one look-up, a plain search " << plainSearch << " ns";
    EXPECT_EQ(describe(last), QStringLiteral("text:value, number 99999"));
}

TEST(PrefsJsReadInto, BinaryGarbageAroundGoodLines) {
    QByteArray content("user_pref(\"before\", 1);\n");
    // A fixed seed gives the same 200,000 random bytes on every run.
    QRandomGenerator random(42);
    for (int i = 0; i < 200000; ++i) content += char(random.bounded(256));
    // Building from sizeof minus one keeps the NULs inside the literal; constructing from the bare
    // pointer would stop at the first NUL.
    const char nulLine[] = "\nuser_pref(\"nul\0inside\", \"a\0b\");\n";
    content += QByteArray(nulLine, sizeof nulLine - 1);
    // Bytes FF FE are not valid UTF-8; the test only requires that the line is still stored.
    content += "user_pref(\"after\", \"\xff\xfe\");\n";
    const TextMap map = read(content);
    EXPECT_EQ(map.value(QStringLiteral("before")), QStringLiteral("1"));
    // fromUtf8 with an explicit length keeps the embedded NULs, so the key and value must match
    // with them included.
    EXPECT_EQ(map.value(QString::fromUtf8("nul\0inside", 10)), QString::fromUtf8("a\0b", 3));
    EXPECT_TRUE(map.contains(QStringLiteral("after")));
    // FindPreference over the decoded text still types the first line's value as an integer
    // despite the garbage after it.
    EXPECT_EQ(describe(PrefsJs::FindPreference(QString::fromUtf8(content), QStringLiteral("before"))),
              QStringLiteral("int:1"));
}

TEST(PrefsJsReadInto, LineEndsAndByteOrderMarks) {
    const struct Case {
        const char* content;
        QStringList names;  // stored, each with the value given
        // Most cases expect "1"; the broken-character case overrides it.
        QString value = QStringLiteral("1");
    } cases[] = {
        {"user_pref(\"lf\", 1);\nuser_pref(\"cr\", 1);\ruser_pref(\"crlf\", 1);\r\nuser_pref(\"last\", 1);",
         {"lf", "cr", "crlf", "last"}},
        // The file's own mark is dropped; one at the start of a later line is a character.
        {"\xEF\xBB\xBFuser_pref(\"first\", 1);\n\xEF\xBB\xBFuser_pref(\"second\", 1);\n", {"first"}},
        {"\n\xEF\xBB\xBFuser_pref(\"second\", 1);\n", {}},
        // Only the first mark is the file's: a second one right after it is a character.
        {"\xEF\xBB\xBF\xEF\xBB\xBFuser_pref(\"doubled\", 1);\nuser_pref(\"next\", 1);\n", {"next"}},
        // A broken character ends at the line end, as when the whole file is decoded.
        {"user_pref(\"a\", 1);\xE2\nuser_pref(\"b\", 1);\xE2", {"a", "b"}, str("1\xEF\xBF\xBD")},
    };
    for (const Case& c : cases) {
        const TextMap map = read(c.content);
        EXPECT_EQ(map.size(), c.names.size()) << c.content;
        for (const QString& name : c.names) EXPECT_EQ(map.value(name), c.value) << c.content;
    }
}

TEST(PrefsJsReadInto, AReadErrorKeepsTheLinesReadBeforeIt) {
    // The third line has no newline before the device fails, so it is never complete.
    FailingDevice device("user_pref(\"a\", 1);\nuser_pref(\"b\", \"deux\");\nuser_pref(\"cut\", 3");
    TextMap map;
    try {
        PrefsJs::ReadInto(map, device);
        ADD_FAILURE() << "a read error must be thrown";
    } catch (const platform::FileError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Erreur d'entrée/sortie"));
    }
    // Lines finished before the error stay in the map even though ReadInto throws.
    EXPECT_EQ(map.size(), 2);
    EXPECT_EQ(map.value(QStringLiteral("a")), QStringLiteral("1"));
    EXPECT_EQ(map.value(QStringLiteral("b")), QStringLiteral("deux"));
    EXPECT_FALSE(map.contains(QStringLiteral("cut")));  // its line was not read to its end
}

// Unlike ParseLine, FindPreference accepts "c.flag",TRUE with no space after the comma.
TEST(PrefsJsFindPreference, TypedValueOfTheNamedPreference) {
    const QString content = str(R"(// Mozilla User Preferences
user_pref("browser.startup.page", 3);
user_pref("browser.startup.pageX", 9);
user_pref("a.flag", true);
user_pref("b.flag", FALSE);
user_pref("c.flag",TRUE);
user_pref("a.text", "hello, world");
user_pref("a.quoted.number", "42");
user_pref("a.escaped", "say \"hi\"\t\u00e9");
user_pref("a.script", "javascript:go();");
user_pref("a.ratio", 0.5);
user_pref("a.dotted.word", v1.2beta);
user_pref("a.huge", 99999999999999999999);
user_pref("a.negative", -7);
user_pref("a(b", 1);
user_pref("x[y]", "brackets");
user_pref("dup", 1);
user_pref("dup", 2);
)");
    // Names must match whole, and "." and other pattern characters match only themselves, so
    // "browserXstartup.page", "a(" and "a.*" find nothing. A quoted number stays text, and a
    // number past the qint64 range becomes text. For "dup" the first line wins, the opposite of
    // ReadInto.
    const QList<QPair<const char*, const char*>> cases = {
        {"browser.startup.page", "int:3"},
        {"BROWSER.STARTUP.PAGE", "int:3"},
        {"browser.startup", "none"},
        {"browser.startup.pag", "none"},
        {"browserXstartup.page", "none"},
        {"browser.startup.page.", "none"},
        {"a.flag", "bool:true"},
        {"b.flag", "bool:false"},
        {"c.flag", "bool:true"},
        {"a.text", "text:hello, world"},
        {"a.quoted.number", "text:42"},
        {"a.escaped", "text:say \"hi\"\té"},
        {"a.script", "text:javascript:go();"},
        {"a.ratio", "double:0.5"},
        {"a.dotted.word", "text:v1.2beta"},
        {"a.huge", "text:99999999999999999999"},
        {"a.negative", "int:-7"},
        {"a(b", "int:1"},
        {"x[y]", "text:brackets"},
        {"a(", "none"},
        {"x[", "none"},
        {"a.*", "none"},
        {"\\", "none"},
        {"dup", "int:1"},
        {"missing.pref", "none"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(describe(PrefsJs::FindPreference(content, str(name))), str(expected)) << name;
}

// A name too long to stand in a pattern (past some 30,000 characters) is found all the same, and
// still only whole.
TEST(PrefsJsFindPreference, ALongNameIsFoundWhole) {
    // Ten characters repeated 4000 times make a 40,000-character name.
    const QString name = QStringLiteral("long.name.").repeated(4000);
    // The first line holds the name plus "x", so a search that accepted a prefix would return 1
    // instead of "found".
    const QString content = str("user_pref(\"") + name + str("x\", 1);\nuser_pref(\"") + name + str("\", \"found\");\n");
    EXPECT_EQ(describe(PrefsJs::FindPreference(content, name)), str("text:found"));
    EXPECT_EQ(describe(PrefsJs::FindPreference(content, name.toUpper())), str("text:found"));
    // Dropping the final "." leaves a name that neither line holds whole.
    EXPECT_EQ(describe(PrefsJs::FindPreference(content, name.chopped(1))), str("none"));
}

// FindConfigValue types any key the same way; a trailing space after a bare word is dropped, and
// "." still matches only itself ("kXint" finds nothing).
TEST(PrefsJsFindConfigValue, LooserReadingOfAnyKey) {
    const QString content = str(R"(user_pref("k.bool", TRUE);
user_pref("k.false", false);
user_pref("k.int", -12);
user_pref("k.decimal", 2.5);
user_pref("k.text", "a \"b\"");
user_pref("k.word", word );
user_pref("k(x", 3);
)");
    const QList<QPair<const char*, const char*>> cases = {
        {"k.bool", "bool:true"}, {"k.false", "bool:false"},  {"k.int", "int:-12"},  {"k.decimal", "double:2.5"},
        {"k.text", "text:a \"b\""}, {"k.word", "text:word"}, {"k(x", "int:3"},      {"kXint", "none"},
        {"k.missing", "none"},
    };
    for (const auto& [key, expected] : cases)
        EXPECT_EQ(describe(PrefsJs::FindConfigValue(content, str(key))), str(expected)) << key;
}

// The three readers locate prefs.js afresh in the profile folder they are given.
class PrefsReader : public ::testing::Test {
protected:
    fakes::Sandbox sandbox;
    platform::FolderItem profile;  // none set at first

    // Writes the given content as prefs.js in a fresh profile folder and makes that folder the one
    // the readers get.
    QString useProfile(const QByteArray& prefsJs) {
        const QString path = sandbox.makeProfile(QStringLiteral("abcd.default-release"), &prefsJs);
        profile = platform::FolderItem(path);
        return path;
    }
    // Same folder, but with no prefs.js in it.
    QString useEmptyProfile() {
        const QString path = sandbox.makeProfile(QStringLiteral("abcd.default-release"));
        profile = platform::FolderItem(path);
        return path;
    }
};

TEST_F(PrefsReader, LoadsEveryUserPrefLine) {
    useProfile("// Mozilla User Preferences\n"
               "user_pref(\"browser.startup.page\", 3);\n"
               "user_pref(\"intl.accept_languages\", \"fr-FR, fr\");\n"
               "user_pref(\"privacy.resistFingerprinting\", true);\n"
               "user_pref(\"a.path\", \"C:\\\\Users\\\\\\\"x\\\"\");\n");
    const TextMap prefs = ProfilePrefs::LoadPrefsIntoDictionary(profile);
    EXPECT_EQ(prefs.size(), 4);
    EXPECT_EQ(prefs.value(QStringLiteral("browser.startup.page")), QStringLiteral("3"));
    EXPECT_EQ(prefs.value(QStringLiteral("intl.accept_languages")), QStringLiteral("fr-FR, fr"));
    // The key is looked up in lower case, so the map matches names without regard to case.
    EXPECT_EQ(prefs.value(QStringLiteral("privacy.resistfingerprinting")), QStringLiteral("true"));
    // The file's escaped backslashes and quotes come back as single characters.
    EXPECT_EQ(prefs.value(QStringLiteral("a.path")), QStringLiteral("C:\\Users\\\"x\""));
    EXPECT_TRUE(sandbox.log->lines.isEmpty());
}

TEST_F(PrefsReader, LoadReportsTroubleOnlyInTheLog) {
    // A null profile folder gives an empty map and one log line.
    EXPECT_TRUE(ProfilePrefs::LoadPrefsIntoDictionary(profile).isEmpty());
    EXPECT_EQ(sandbox.log->lines, QStringList{QStringLiteral("Erreur : Dossier de profil Firefox non défini.")});

    const QString folder = useEmptyProfile();
    sandbox.log->lines.clear();
    EXPECT_TRUE(ProfilePrefs::LoadPrefsIntoDictionary(profile).isEmpty());
    EXPECT_EQ(sandbox.log->lines, QStringList{QStringLiteral("Fichier prefs.js introuvable dans : ") + folder});

    // A directory named prefs.js is found but cannot be read; the log names the full path.
    QDir().mkpath(folder + QStringLiteral("/prefs.js"));
    sandbox.log->lines.clear();
    EXPECT_TRUE(ProfilePrefs::LoadPrefsIntoDictionary(profile).isEmpty());
    EXPECT_EQ(sandbox.log->lines,
              QStringList{QStringLiteral("Erreur lecture prefs.js : ") + folder + QStringLiteral("/prefs.js est un dossier")});
    // None of these failures opens a dialog.
    EXPECT_TRUE(sandbox.dialogs->shown.isEmpty());
}

TEST_F(PrefsReader, LooksOnePreferenceUp) {
    useProfile("user_pref(\"browser.startup.page\", 3);\nuser_pref(\"a.text\", \"\\u00e9t\\u00e9\");\n");
    EXPECT_EQ(describe(ProfilePrefs::GetFirefoxPreference(profile, QStringLiteral("browser.startup.page"))), QStringLiteral("int:3"));
    EXPECT_EQ(describe(ProfilePrefs::GetFirefoxPreference(profile, QStringLiteral("a.text"))), QStringLiteral("text:été"));
    EXPECT_EQ(describe(ProfilePrefs::GetFirefoxPreference(profile, QStringLiteral("a.missing"))), QStringLiteral("none"));
    // A name full of pattern characters simply finds nothing and logs nothing.
    EXPECT_EQ(describe(ProfilePrefs::GetFirefoxPreference(profile, QStringLiteral("(unbalanced[\\"))), QStringLiteral("none"));
    EXPECT_TRUE(sandbox.log->lines.isEmpty());
}

TEST_F(PrefsReader, LookUpWithoutAFileGivesNoValue) {
    EXPECT_FALSE(ProfilePrefs::GetFirefoxPreference(profile, QStringLiteral("a.b")).has_value());
    // The look-up's messages differ from the loader's, and its missing-file message gives the full
    // path of prefs.js.
    EXPECT_EQ(sandbox.log->lines, QStringList{QStringLiteral("Erreur : le dossier de profil Firefox n'est pas défini.")});

    const QString folder = useEmptyProfile();
    sandbox.log->lines.clear();
    EXPECT_FALSE(ProfilePrefs::GetFirefoxPreference(profile, QStringLiteral("a.b")).has_value());
    EXPECT_EQ(sandbox.log->lines,
              QStringList{QStringLiteral("Erreur : Fichier prefs.js non trouvé dans le dossier de profil : ") + folder +
                          QStringLiteral("/prefs.js")});

    QDir().mkpath(folder + QStringLiteral("/prefs.js"));
    sandbox.log->lines.clear();
    EXPECT_FALSE(ProfilePrefs::GetFirefoxPreference(profile, QStringLiteral("a.b")).has_value());
    EXPECT_EQ(sandbox.log->lines,
              QStringList{QStringLiteral("Erreur lecture prefs.js : ") + folder + QStringLiteral("/prefs.js est un dossier")});
}

// A prefs.js whose reading fails past its first 64 KiB: the look-up answers nothing from the
// part it read, and both readers log the cause.
class PrefsReaderUnderFaultShim : public PrefsReader {};

TEST_F(PrefsReaderUnderFaultShim, AShortReadIsLoggedNotAnsweredFrom) {
    REQUIRE_FAULT_SHIM();
    QByteArray prefsJs = "user_pref(\"browser.startup.page\", 3);\n";
    while (prefsJs.size() < 200 * 1024) prefsJs += "user_pref(\"filler.pref\", \"some text to fill the file\");\n";
    prefsJs += "user_pref(\"last.pref\", 1);\n";
    const QString folder = useProfile(prefsJs);
    const faults::FaultyFiles faulty(folder + QStringLiteral("/prefs.js"), QString());
    const QString logged = QStringLiteral("Erreur lecture prefs.js : Erreur d'entrée-sortie");

    // The first line lies in the part that was read, yet the look-up returns nothing once reading
    // has failed.
    EXPECT_EQ(describe(ProfilePrefs::GetFirefoxPreference(profile, QStringLiteral("browser.startup.page"))),
              QStringLiteral("none"));
    EXPECT_EQ(sandbox.log->lines, QStringList{logged});

    sandbox.log->lines.clear();
    const TextMap prefs = ProfilePrefs::LoadPrefsIntoDictionary(profile);
    // The loader keeps what it read before the failure and loses the rest, as ReadInto does.
    EXPECT_EQ(prefs.value(QStringLiteral("browser.startup.page")), QStringLiteral("3"));
    EXPECT_FALSE(prefs.contains(QStringLiteral("last.pref")));
    EXPECT_EQ(sandbox.log->lines, QStringList{logged});
}

TEST_F(PrefsReader, ConfigLookUpErrorsAreTexts) {
    // ReadFirefoxConfigJS returns a plain PrefValue, so its failures arrive as text values
    // starting "Erreur :".
    auto text = [](const PrefValue& v) { return describe(v); };
    EXPECT_EQ(text(ProfilePrefs::ReadFirefoxConfigJS(profile, QStringLiteral("prefs.js"), QStringLiteral("a"))),
              QStringLiteral("text:Erreur : Dossier de profil Firefox non défini"));

    const QString folder = useProfile("user_pref(\"a.b\", 4);\n");
    // A real file one level above the profile, which "../outside.js" must still report as not
    // found.
    fakes::Sandbox::writeFile(folder + QStringLiteral("/../outside.js"), "user_pref(\"a.b\", 5);\n");
    EXPECT_EQ(text(ProfilePrefs::ReadFirefoxConfigJS(profile, QStringLiteral("prefs.js"), QStringLiteral("a.b"))), QStringLiteral("int:4"));
    EXPECT_EQ(text(ProfilePrefs::ReadFirefoxConfigJS(profile, QStringLiteral("user.js"), QStringLiteral("a.b"))),
              QStringLiteral("text:Erreur : user.js introuvable"));
    EXPECT_EQ(text(ProfilePrefs::ReadFirefoxConfigJS(profile, QStringLiteral("../outside.js"), QStringLiteral("a.b"))),
              QStringLiteral("text:Erreur : ../outside.js introuvable"));
    EXPECT_EQ(text(ProfilePrefs::ReadFirefoxConfigJS(profile, QStringLiteral("prefs.js"), QStringLiteral("a.c"))),
              QStringLiteral("text:Erreur : Clé a.c introuvable dans prefs.js"));
    // A directory named user.js gives a read error, distinct from a missing file.
    QDir().mkpath(folder + QStringLiteral("/user.js"));
    EXPECT_EQ(text(ProfilePrefs::ReadFirefoxConfigJS(profile, QStringLiteral("user.js"), QStringLiteral("a.b"))),
              QStringLiteral("text:Erreur : Impossible de lire user.js"));
}

TEST_F(PrefsReader, LooksUpPastLettersThatFoldIntoAscii) {
    // A Kelvin sign, which folds into k, before the call.
    useProfile("user_pref(\"x\", \"\xE2\x84\xAA\");\nuser_pref(\"browser.startup.page\", 3);\n");
    EXPECT_EQ(describe(ProfilePrefs::GetFirefoxPreference(profile, QStringLiteral("BROWSER.startup.page"))), QStringLiteral("int:3"));
    // A name that appears nowhere in the file finds nothing, without any log line.
    EXPECT_EQ(describe(ProfilePrefs::GetFirefoxPreference(profile, str("\xC3\xA9t\xC3\xA9"))), QStringLiteral("none"));
    EXPECT_TRUE(sandbox.log->lines.isEmpty());
}

TEST_F(PrefsReader, LoadsALargeFileWithAByteOrderMark) {
    // The file starts with a UTF-8 byte order mark, which must not spoil the header line or the
    // count.
    QByteArray content = "\xEF\xBB\xBF// Mozilla User Preferences\n";
    for (int i = 0; i < 20000; ++i)
        content += "user_pref(\"pref." + QByteArray::number(i) + "\", \"" + QByteArray(i % 50, 'v') + "\");\n";
    useProfile(content);
    const TextMap loaded = ProfilePrefs::LoadPrefsIntoDictionary(profile);
    EXPECT_EQ(loaded.size(), 20000);
    // Lines that cross the blocks the file is read in come out whole.
    for (int i = 0; i < 20000; ++i)
        ASSERT_EQ(loaded.value(QStringLiteral("pref.%1").arg(i)), QString(i % 50, u'v')) << i;
    EXPECT_TRUE(sandbox.log->lines.isEmpty());
}
