/*
 * Drives the main window's user.js operations against a sandboxed profile. CleanUserJS cuts the
 * file back to the fixed header, and InitUserJSFile rewrites it with the header alone, falling
 * back to the Desktop when its flag is true. Each test sets the profile folder through useProfile,
 * writes a starting file and calls one operation. It then checks the bytes left on disk, any
 * numbered .bak copy, the log lines, the message boxes and the commands the sandbox recorded.
 * Refusals are checked for their French message and for leaving nothing created.
 */
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "ExpectedUserJsHeader.h"
#include "support/WindowFixture.h"

namespace {
// Turns a UTF-8 literal into a QString, so the accented French messages compare exactly.
QString str(const char* utf8) { return QString::fromUtf8(utf8); }
}  // namespace

// The profiles made here hold no prefs.js. This useProfile takes the place of the base fixture's
// one, which writes a prefs.js, and gives the name a default.
class UserJsFile : public WindowTest {
protected:
    // An empty profile folder: user.js is all these operations touch.
    QString useProfile(const QString& name = QStringLiteral("abcd.default-release")) {
        const QString path = sandbox.makeProfile(name);
        // Setting the application's profile folder is what makes the window's operations look for
        // user.js here.
        app.FirefoxProfileFolder = platform::FolderItem(path);
        return path;
    }
    // Where InitUserJSFile(true) writes when the profile has no user.js.
    QString desktopUserJs() const { return sandbox.home() + QStringLiteral("/Desktop/user.js"); }
};

TEST_F(UserJsFile, WindowHeaderIsTheFixedHeader) { EXPECT_EQ(w.GetUserJSHeader().toUtf8(), expectedHeader()); }

TEST_F(UserJsFile, CleanCutsBackToTheHeaderAndOneEmptyLine) {
    const QString userJs = useProfile() + QStringLiteral("/user.js");
    const QByteArray written = expectedHeader() + "\n\n/*** [SECTION Zen] ***/\nuser_pref(\"browser.warnOnQuit\", false);\n\n";
    fakes::Sandbox::writeFile(userJs, written);
    EXPECT_TRUE(w.CleanUserJS());
    const QByteArray bytes = fakes::Sandbox::readFile(userJs);
    EXPECT_EQ(bytes, expectedHeader() + '\n');
    // The file is expectedHeader() plus one '\n', and it holds 17 line ends, so the header itself
    // carries 16.
    EXPECT_EQ(bytes.count('\n'), 17);
    EXPECT_EQ(sandbox.log->lines, QStringList{str("Nettoyage du fichier user.js terminé et en-tête réécrit.")});
    EXPECT_TRUE(sandbox.dialogs->boxes.isEmpty());
    // The file held only the header and a section block, so no backup copy is made.
    EXPECT_FALSE(QFileInfo::exists(userJs + str(".bak")));
}

TEST_F(UserJsFile, CleanKeepsHandWrittenLinesInACopyThatIsNeverOverwritten) {
    const QString userJs = useProfile() + QStringLiteral("/user.js");
    // Bytes that are not UTF-8 are kept as they are.
    const QByteArray byHand = "// by hand\nuser_pref(\"a.b\", 1);\r\n/*** [SECTION Zen] ***/\nuser_pref(\"c\", \"\xFF\");\n";
    fakes::Sandbox::writeFile(userJs, byHand);
    EXPECT_TRUE(w.CleanUserJS());
    // The copy keeps the CRLF ending and the 0xFF byte exactly as they were.
    EXPECT_EQ(fakes::Sandbox::readFile(userJs + str(".bak")), byHand);
    EXPECT_EQ(fakes::Sandbox::readFile(userJs), expectedHeader() + '\n');
    EXPECT_EQ(sandbox.log->lines, QStringList({str("Copie de sauvegarde de user.js : ") + userJs + str(".bak"),
                                               str("Nettoyage du fichier user.js terminé et en-tête réécrit.")}));

    // The next copies take the next free names; a link to nothing keeps its name taken.
    ASSERT_TRUE(QFile::link(sandbox.home() + str("/nowhere"), userJs + str(".bak-2")));
    fakes::Sandbox::writeFile(userJs, "second\n");
    EXPECT_TRUE(w.CleanUserJS());
    // With .bak taken and the dangling .bak-2 link counted as taken, the next copy lands in
    // .bak-3.
    EXPECT_EQ(fakes::Sandbox::readFile(userJs + str(".bak-3")), QByteArray("second\n"));
    EXPECT_EQ(fakes::Sandbox::readFile(userJs + str(".bak")), byHand);
    // The copy was not written through the link, so the link's target still does not exist.
    EXPECT_FALSE(QFileInfo::exists(sandbox.home() + str("/nowhere")));

    // InitUserJSFile empties the file as well, and keeps the user's lines first.
    fakes::Sandbox::writeFile(userJs, "third\n");
    EXPECT_TRUE(w.InitUserJSFile(false));
    EXPECT_EQ(fakes::Sandbox::readFile(userJs + str(".bak-4")), QByteArray("third\n"));
}

TEST_F(UserJsFile, CleanRefusesWithAMessage) {
    EXPECT_FALSE(w.CleanUserJS());
    // With no profile folder set, the refusal is shown as a box, not logged.
    EXPECT_EQ(sandbox.dialogs->boxes, QStringList{str("Erreur : le dossier de profil Firefox n'est pas défini.")});

    const QString folder = useProfile();
    sandbox.dialogs->boxes.clear();
    EXPECT_FALSE(w.CleanUserJS());
    EXPECT_EQ(sandbox.dialogs->boxes, QStringList{str("Le fichier user.js n'existe pas.")});
    // Cleaning a missing file does not create it.
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/user.js")));

    QDir().mkpath(folder + QStringLiteral("/user.js"));
    sandbox.dialogs->boxes.clear();
    EXPECT_FALSE(w.CleanUserJS());
    EXPECT_EQ(sandbox.dialogs->boxes, QStringList{str("Erreur : ") + folder + str("/user.js est un dossier")});
    // None of the three refusals wrote a log line.
    EXPECT_TRUE(sandbox.log->lines.isEmpty());
}

TEST_F(UserJsFile, InitRewritesAnExistingFileWithTheHeaderOnly) {
    const QString userJs = useProfile() + QStringLiteral("/user.js");
    fakes::Sandbox::writeFile(userJs, "user_pref(\"a.b\", 1);\n");
    EXPECT_TRUE(w.InitUserJSFile(false));
    // Unlike CleanUserJS, this rewrite ends at the header with no extra empty line, and no folder
    // is opened.
    EXPECT_EQ(fakes::Sandbox::readFile(userJs), expectedHeader());
    EXPECT_TRUE(sandbox.dialogs->boxes.isEmpty());
    EXPECT_TRUE(sandbox.commands->lines.isEmpty());
}

TEST_F(UserJsFile, InitWithoutFileOrFolder) {
    EXPECT_FALSE(w.InitUserJSFile(true));
    EXPECT_EQ(sandbox.dialogs->boxes, QStringList{str("Erreur : le dossier de profil Firefox n'est pas défini.")});

    const QString folder = useProfile();
    sandbox.dialogs->boxes.clear();
    // Without the Desktop fallback, a missing user.js fails with no box, and nothing is written in
    // either place.
    EXPECT_FALSE(w.InitUserJSFile(false));
    EXPECT_TRUE(sandbox.dialogs->boxes.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/user.js")));
    EXPECT_FALSE(QFileInfo::exists(desktopUserJs()));
}

TEST_F(UserJsFile, InitFallsBackToTheDesktopAndOpensTheProfileFolder) {
    // A profile name with an apostrophe, a semicolon and $(x) tests the quoting of the open
    // command.
    const QString folder = useProfile(QStringLiteral("it's mine; $(x)"));
    QDir().mkpath(sandbox.home() + QStringLiteral("/Desktop"));
    fakes::Sandbox::writeFile(desktopUserJs(), "older content that is longer than nothing\n");
    EXPECT_TRUE(w.InitUserJSFile(true));
    // The longer earlier Desktop file is cut down to the header, with none of its old tail left.
    EXPECT_EQ(fakes::Sandbox::readFile(desktopUserJs()), expectedHeader());
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/user.js")));
    EXPECT_EQ(sandbox.commands->lines,
              QStringList{QStringLiteral("open '") + sandbox.firefoxData() + QStringLiteral("/Profiles/it'\\''s mine; $(x)'")});
    EXPECT_EQ(sandbox.dialogs->boxes,
              QStringList{str("Le fichier 'user.js' a été créé sur le Bureau. Veuillez le déplacer manuellement dans "
                              "votre dossier de profil Firefox.")});
}

TEST_F(UserJsFile, InitFallbackForAProfileFolderThatIsNotThere) {
    app.FirefoxProfileFolder = platform::FolderItem(sandbox.firefoxData() + QStringLiteral("/Profiles/gone"));
    QDir().mkpath(sandbox.home() + QStringLiteral("/Desktop"));
    EXPECT_TRUE(w.InitUserJSFile(true));
    EXPECT_EQ(fakes::Sandbox::readFile(desktopUserJs()), expectedHeader());
    // A profile folder that does not exist still gets the Desktop file, but no open command.
    EXPECT_TRUE(sandbox.commands->lines.isEmpty());
    EXPECT_EQ(sandbox.dialogs->boxes.size(), 1);
}

TEST_F(UserJsFile, InitReportsAFileError) {
    useProfile();
    QDir().mkpath(desktopUserJs());
    // A directory at the Desktop path makes the fallback fail with that path in the message, and
    // nothing is opened.
    EXPECT_FALSE(w.InitUserJSFile(true));
    EXPECT_EQ(sandbox.dialogs->boxes,
              QStringList{str("Erreur lors de l'initialisation de user.js : ") + desktopUserJs() + str(" est un dossier")});
    EXPECT_TRUE(sandbox.commands->lines.isEmpty());
}
