/*
 * Checks the profile reader that turns Firefox's installs.ini and profiles.ini text into the
 * active profile's folder name. The text parsers get inline strings from table-driven Case
 * entries. ReadFileContent and GetActiveFirefoxProfile run against files written into a
 * fakes::Sandbox, whose firefoxData folder holds both ini files. The tests fix this chain:
 * installs.ini supplies the default path, profiles.ini may only change its letter case, and the
 * last piece of that path is the result.
 */
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "profiles/ProfileReader.h"
#include "support/Fakes.h"

using namespace FirefoxProfileReader;

namespace {
// Each entry has a label that is printed when a check fails, an input text and the expected
// output; an empty expected string means no result.
struct Case {
    const char* what;
    const char* text;
    const char* expected;
};
}  // namespace

// The cases fix these rules. The first line that starts exactly with a Default key wins in any
// section, or before any header. A lower-case key also matches. Leading blanks or a tab disqualify
// a line. The value is trimmed, a CR before the LF is dropped, and a last line without a line end
// still counts.
TEST(GetDefaultProfileFromInstalls, TakesTheFirstDefaultLineAnywhere) {
    const Case cases[] = {
        {"one install", "[308046B0AF4A39CB]\nDefault=Profiles/abcd1234.default-release\nLocked=1\n",
         "Profiles/abcd1234.default-release"},
        {"first install wins", "[A]\nDefault=Profiles/first\nLocked=1\n\n[B]\nDefault=Profiles/second\n",
         "Profiles/first"},
        {"key in lower case", "[A]\ndefault=Profiles/x.default\n", "Profiles/x.default"},
        {"before any header", "Default=Profiles/top\n[A]\nDefault=Profiles/later\n", "Profiles/top"},
        {"indented line does not count", "[A]\n  Default=Profiles/x\n\tDefault=Profiles/y\n", ""},
        {"blanks around the value", "[A]\nDefault=   Profiles/y  \n", "Profiles/y"},
        {"CR LF line end", "[A]\r\nDefault=Profiles/z\r\nLocked=1\r\n", "Profiles/z"},
        {"no line end at all", "Default=Profiles/last", "Profiles/last"},
        {"no default line", "[A]\nLocked=1\n", ""},
        {"empty file", "", ""},
    };
    // Both strings are decoded from UTF-8 so they compare as QString, and the label is streamed
    // into any failure message.
    for (const Case& c : cases)
        EXPECT_EQ(GetDefaultProfileFromInstalls(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.what;
}

// A Path value from profiles.ini replaces the default only when it matches the default with case
// ignored and sits under a Profile-numbered header. General, Install sections, headers ending in
// CR, and non-matching paths marked Default=1 all return the default unchanged.
TEST(GetFullProfilePath, OnlyChangesTheLetterCaseOfTheDefaultPath) {
    const QString defaultPath = QStringLiteral("Profiles/ABCD.default-release");
    const Case cases[] = {
        {"first profile section gives its case",
         "[General]\nStartWithLastProfile=1\n\n[Profile0]\nName=default\nIsRelative=1\nPath=Profiles/abcd.default-release\n",
         "Profiles/abcd.default-release"},
        {"blanks after the key's value are trimmed", "[Profile3]\nPath=  Profiles/Abcd.Default-Release \n",
         "Profiles/Abcd.Default-Release"},
        {"path key in lower case", "[Profile0]\npath=Profiles/abcd.DEFAULT-release\n", "Profiles/abcd.DEFAULT-release"},
        {"listed only under General", "[General]\nPath=Profiles/abcd.default-release\n", "Profiles/ABCD.default-release"},
        {"listed under another section",
         "[Install308046B0AF4A39CB]\nPath=Profiles/abcd.default-release\n[Profile0]\nPath=Profiles/other\n",
         "Profiles/ABCD.default-release"},
        {"headers with CR LF are not headers", "[Profile0]\r\nPath=Profiles/abcd.default-release\r\n",
         "Profiles/ABCD.default-release"},
        {"another profile marked default is never chosen", "[Profile0]\nPath=Profiles/other\nDefault=1\n",
         "Profiles/ABCD.default-release"},
        {"empty profiles.ini", "", "Profiles/ABCD.default-release"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetFullProfilePath(QString::fromUtf8(c.text), defaultPath), QString::fromUtf8(c.expected)) << c.what;
    // An empty default path gives an empty result even when profiles.ini lists a profile.
    EXPECT_EQ(GetFullProfilePath(QStringLiteral("[Profile0]\nPath=Profiles/x\n"), QString()), QString());
}

// The file's UTF-8 text must come back whole, with its CR LF and the accented letter kept, and
// also when it is read through a symbolic link. A missing path or a directory reads as an empty
// string.
TEST(ReadFileContent, WholeFileOrEmptyWhenThereIsNone) {
    fakes::Sandbox sandbox;
    const QString path = fakes::Sandbox::writeFile(sandbox.home() + QStringLiteral("/a.ini"),
                                                   QByteArray("Name=Électron\r\nx=1"));
    EXPECT_EQ(ReadFileContent(path), QStringLiteral("Name=Électron\r\nx=1"));
    // The link is created in the sandbox home next to its target, so reading it must give the
    // target's text.
    QFile::link(path, sandbox.home() + QStringLiteral("/link.ini"));
    EXPECT_EQ(ReadFileContent(sandbox.home() + QStringLiteral("/link.ini")), QStringLiteral("Name=Électron\r\nx=1"));
    EXPECT_EQ(ReadFileContent(sandbox.home() + QStringLiteral("/missing.ini")), QString());
    // A directory whose name looks like an ini file must read as empty rather than fail.
    QDir().mkpath(sandbox.home() + QStringLiteral("/folder.ini"));
    EXPECT_EQ(ReadFileContent(sandbox.home() + QStringLiteral("/folder.ini")), QString());
}

// Fixture whose sandbox provides the Firefox data folder; installs() and profiles() name the two
// files that GetActiveFirefoxProfile is expected to read there.
class ActiveProfile : public ::testing::Test {
protected:
    fakes::Sandbox sandbox;
    QString installs() const { return sandbox.firefoxData() + QStringLiteral("/installs.ini"); }
    QString profiles() const { return sandbox.firefoxData() + QStringLiteral("/profiles.ini"); }
};

// The result is the text after the last slash of the installs.ini default. For example,
// "/Users/u/Elsewhere/work" gives "work". A trailing slash, an empty value, "." or ".." give an
// empty string, and so does a missing Default line.
TEST_F(ActiveProfile, LastPieceOfTheDefaultPath) {
    const Case cases[] = {
        {"relative path", "[308046B0AF4A39CB]\nDefault=Profiles/abcd1234.default-release\nLocked=1\n",
         "abcd1234.default-release"},
        {"bare folder name", "[A]\nDefault=work\n", "work"},
        {"absolute path", "[A]\nDefault=/Users/u/Elsewhere/work\n", "work"},
        {"trailing slash", "[A]\nDefault=Profiles/x/\n", ""},
        {"empty value", "[A]\nDefault=\n", ""},
        {"parent folder", "[A]\nDefault=Profiles/..\n", ""},
        {"bare parent folder", "[A]\nDefault=..\n", ""},
        {"current folder", "[A]\nDefault=Profiles/.\n", ""},
        {"no default line", "[A]\nLocked=1\n", ""},
    };
    for (const Case& c : cases) {
        // Every case overwrites the same installs.ini, so nothing carries over between cases;
        // profiles.ini is never written here.
        fakes::Sandbox::writeFile(installs(), QByteArray(c.text));
        EXPECT_EQ(GetActiveFirefoxProfile(), QString::fromUtf8(c.expected)) << c.what;
    }
}

TEST_F(ActiveProfile, ProfilesIniGivesOnlyTheLetterCase) {
    fakes::Sandbox::writeFile(installs(), "[A]\nDefault=Profiles/ABCD.default-release\n");
    EXPECT_EQ(GetActiveFirefoxProfile(), QStringLiteral("ABCD.default-release"));
    fakes::Sandbox::writeFile(profiles(), "[Profile1]\nName=other\nPath=Profiles/zzz.other\nDefault=1\n\n"
                                          "[Profile0]\nName=main\nPath=Profiles/abcd.default-release\n");
    EXPECT_EQ(GetActiveFirefoxProfile(), QStringLiteral("abcd.default-release"));
}

TEST_F(ActiveProfile, MissingOrUnreadableFiles) {
    // Without installs.ini, profiles.ini's own default is not consulted.
    fakes::Sandbox::writeFile(profiles(), "[Profile0]\nName=main\nPath=Profiles/abcd.default-release\nDefault=1\n");
    EXPECT_EQ(GetActiveFirefoxProfile(), QString());

    // An installs.ini that cannot be read counts as missing.
    QDir().mkpath(installs());
    EXPECT_EQ(GetActiveFirefoxProfile(), QString());
    // Removing the directory makes installs.ini missing again before the next step writes a real
    // file there.
    QDir(installs()).removeRecursively();

    // An unreadable profiles.ini leaves the default path as installs.ini spells it.
    fakes::Sandbox::writeFile(installs(), "[A]\nDefault=Profiles/ABCD.default-release\n");
    QFile::remove(profiles());
    // A directory at the profiles.ini path makes that file unreadable while installs.ini stays
    // valid.
    QDir().mkpath(profiles());
    EXPECT_EQ(GetActiveFirefoxProfile(), QStringLiteral("ABCD.default-release"));
}
