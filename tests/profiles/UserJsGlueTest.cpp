#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "profiles/Maker.h"
#include "profiles/UserJsBackup.h"
#include "profiles/UserJsFormat.h"
#include "shell/App.h"
#include "shell/Window1.h"
#include "support/Fakes.h"

namespace {

QString str(const char* utf8) { return QString::fromUtf8(utf8); }

// The header as it must be, written out here line by line.
QByteArray expectedHeader() {
    const QStringList lines = {
        str("//"),
        str("/* Vous pouvez copier+coller ce fichier et l'utiliser tel quel."),
        str(" *"),
        str(" * Si vous modifiez votre about:config pendant que le programme est en cours d'exécution, les modifications"),
        str(" * seront écrasées par le fichier user.js au redémarrage de l'application."),
        str(" * Si vous modifiez votre about:config pendant que le programme est en cours d'exécution, les modifications"),
        str(" * seront écrasées par le user.js lorsque l'application redémarrera."),
        str(" *"),
        str(" * Pour modifier durablement les préférences, vous devrez éditer le fichier user.js."),
        str(" */"),
        str(""),
        str("/****************************************************************************"),
        str(" * Vantirel") + QString(65, QLatin1Char(' ')) + str("*"),
        str(" * version: 1.1") + QString(61, QLatin1Char(' ')) + str("*"),
        str(" * url: https://www.torvik.fr") + QString(47, QLatin1Char(' ')) + str("*"),
        str(" ****************************************************************************/"),
    };
    QByteArray bytes;
    for (const QString& line : lines) bytes += line.toUtf8() + '\n';
    return bytes;
}

}  // namespace

TEST(UserJsHeader, SixteenFixedLinesAndAStarBox) {
    const QByteArray header = UserJs::Header().toUtf8();
    EXPECT_EQ(header, expectedHeader());
    EXPECT_FALSE(header.startsWith("\xEF\xBB\xBF"));
    EXPECT_FALSE(header.contains('\r'));

    QList<QByteArray> lines = header.split('\n');
    ASSERT_EQ(lines.size(), 17);
    EXPECT_TRUE(lines.takeLast().isEmpty());  // the text ends with a line feed
    EXPECT_EQ(lines[3], lines[5]);
    EXPECT_TRUE(lines[10].isEmpty());
    const int widths[] = {77, 77, 77, 77, 78};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(lines[11 + i].size(), widths[i]) << "line " << 12 + i;
    for (int i = 12; i <= 14; ++i) EXPECT_EQ(lines[i].at(76), '*') << "line " << i + 1;
    EXPECT_TRUE(lines[14].contains(Maker::WebSite));
    EXPECT_EQ(lines[15].at(76), '*');
    EXPECT_EQ(lines[15].at(77), '/');
}

TEST(UserJsFormat, DiagnosticMarkersAndSectionLines) {
    EXPECT_EQ(UserJs::D1, str("/* START: Préférence interne personnalisée pour tester les erreurs de syntaxe"));
    EXPECT_EQ(UserJs::D2, str(" * [NOTE] Toutes les erreurs de syntaxe ne provoquent pas l'interruption de l'analyse, "
                              "c'est-à-dire que le fait"));
    EXPECT_EQ(UserJs::D3, str(" * d'atteindre la dernière préférence de déboggage ne signifie pas nécessairement que "
                              "toutes les préférences ont été appliquées. ***/"));
    EXPECT_EQ(UserJs::D4,
              str(R"(user_pref("vantirel_user.js.parrot", "START: Voyons si quelque chose ne vas pas...");)"));
    EXPECT_EQ(UserJs::E1, str("/* END: Préférence interne personnalisée pour tester les erreurs de syntaxe ***/"));
    EXPECT_EQ(UserJs::E2, str(R"(user_pref("vantirel_user.js.parrot", "SUCCÈS: Tout fonctionne correctement !");)"));
    EXPECT_EQ(UserJs::SectionMarker(str("Zen")),
              str(R"(user_pref("vantirel_user.js.parrot", "Une erreur de syntaxe a été détectée dans la section Zen!");)"));
    EXPECT_EQ(UserJs::SectionHeading(str("Zen")), str("/*** [SECTION Zen] ***/"));
    EXPECT_EQ(UserJs::SectionHeading(str("Security & Protection")), str("/*** [SECTION Security & Protection] ***/"));
    EXPECT_EQ(UserJs::SectionNames(),
              QStringList({str("Security & Protection"), str("Privacy & Anonymity"), str("Zen"),
                           str("Network & Connectivity"), str("System & customization"),
                           str("Optimization & Performance")}));
}

class UserJsFile : public ::testing::Test {
protected:
    fakes::Sandbox sandbox;
    App app;
    Window1 window;

    QString useProfile(const QString& name = QStringLiteral("abcd.default-release")) {
        const QString path = sandbox.makeProfile(name);
        app.FirefoxProfileFolder = platform::FolderItem(path);
        return path;
    }
    QString desktopUserJs() const { return sandbox.home() + QStringLiteral("/Desktop/user.js"); }
};

TEST_F(UserJsFile, WindowHeaderIsTheFixedHeader) { EXPECT_EQ(window.GetUserJSHeader().toUtf8(), expectedHeader()); }

TEST_F(UserJsFile, CleanCutsBackToTheHeaderAndOneEmptyLine) {
    const QString userJs = useProfile() + QStringLiteral("/user.js");
    const QByteArray written = expectedHeader() + "\n\n/*** [SECTION Zen] ***/\nuser_pref(\"browser.warnOnQuit\", false);\n\n";
    fakes::Sandbox::writeFile(userJs, written);
    EXPECT_TRUE(window.CleanUserJS());
    const QByteArray bytes = fakes::Sandbox::readFile(userJs);
    EXPECT_EQ(bytes, expectedHeader() + '\n');
    EXPECT_EQ(bytes.count('\n'), 17);
    EXPECT_EQ(sandbox.log->lines, QStringList{str("Nettoyage du fichier user.js terminé et en-tête réécrit.")});
    EXPECT_TRUE(sandbox.dialogs->boxes.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(userJs + str(".bak")));
}

TEST_F(UserJsFile, CleanKeepsHandWrittenLinesInACopyThatIsNeverOverwritten) {
    const QString userJs = useProfile() + QStringLiteral("/user.js");
    // Bytes that are not UTF-8 are kept as they are.
    const QByteArray byHand = "// by hand\nuser_pref(\"a.b\", 1);\r\n/*** [SECTION Zen] ***/\nuser_pref(\"c\", \"\xFF\");\n";
    fakes::Sandbox::writeFile(userJs, byHand);
    platform::FolderItem backup;
    EXPECT_TRUE(window.CleanUserJS(&backup));
    EXPECT_EQ(backup.nativePath(), userJs + str(".bak"));
    EXPECT_EQ(fakes::Sandbox::readFile(userJs + str(".bak")), byHand);
    EXPECT_EQ(fakes::Sandbox::readFile(userJs), expectedHeader() + '\n');
    EXPECT_EQ(sandbox.log->lines, QStringList({str("Copie de sauvegarde de user.js : ") + userJs + str(".bak"),
                                               str("Nettoyage du fichier user.js terminé et en-tête réécrit.")}));

    // The next copies take the next free names; a link to nothing keeps its name taken.
    ASSERT_TRUE(QFile::link(sandbox.home() + str("/nowhere"), userJs + str(".bak-2")));
    fakes::Sandbox::writeFile(userJs, "second\n");
    EXPECT_TRUE(window.CleanUserJS(&backup));
    EXPECT_EQ(backup.nativePath(), userJs + str(".bak-3"));
    EXPECT_EQ(fakes::Sandbox::readFile(userJs + str(".bak-3")), QByteArray("second\n"));
    EXPECT_EQ(fakes::Sandbox::readFile(userJs + str(".bak")), byHand);
    EXPECT_FALSE(QFileInfo::exists(sandbox.home() + str("/nowhere")));

    // InitUserJSFile empties the file as well, and keeps the user's lines first.
    fakes::Sandbox::writeFile(userJs, "third\n");
    EXPECT_TRUE(window.InitUserJSFile(false));
    EXPECT_EQ(fakes::Sandbox::readFile(userJs + str(".bak-4")), QByteArray("third\n"));
}

TEST(UserJsBackup, OnlyWhatTheApplicationCanHaveWrittenNeedsNoCopy) {
    const QString header = UserJs::Header();
    const QString zen = UserJs::SectionHeading(str("Zen"));
    const QString network = UserJs::SectionHeading(str("Network & Connectivity"));
    // A Boolean, a text and an integer preference of the Zen and Network pages.
    const QString inZen = header + str("\n\n") + zen + str("\n");
    const QString inNetwork = header + str("\n\n") + network + str("\n");
    const QString own[] = {
        QString(),
        header,
        header + str("\n"),
        inZen + str("user_pref(\"browser.warnOnQuit\", false);\nuser_pref(\"dom.popup_allowed_events\", \"x \\\"y\\\" "
                    "\\\\ é\");\n\n") +
            network + str("\nuser_pref(\"network.http.speculative-parallel-limit\", -7);\n\n"),
        inNetwork + str("user_pref(\"network.http.speculative-parallel-limit\", 2147483647);\n"
                        "user_pref(\"network.http.speculative-parallel-limit\", -2147483648);\n"
                        "user_pref(\"network.http.speculative-parallel-limit\", 0);\n"),
        inZen + str("user_pref(\"dom.popup_allowed_events\", \"\");\nuser_pref(\"dom.popup_allowed_events\", \"true\");\n"
                    "user_pref(\"dom.popup_allowed_events\", \"a\\u0001b\");\n"),
        header + str("\n") + UserJs::D1 + str("\n") + UserJs::D2 + str("\n") + UserJs::D3 + str("\n") + UserJs::D4 +
            str("\n\n") + zen + str("\n") + UserJs::SectionMarker(str("Zen")) +
            str("\nuser_pref(\"browser.warnOnQuit\", true);\n\n") + UserJs::E1 + str("\n") + UserJs::E2 + str("\n"),
    };
    for (const QString& content : own) EXPECT_TRUE(UserJs::HoldsOnlyOwnLines(content)) << content.toStdString();

    const QString foreign[] = {
        str("user_pref(\"browser.warnOnQuit\", true);\n"),                          // no header
        header.left(header.size() - 3) + str("\n"),                                 // header edited
        header + str("\nuser_pref(\"browser.warnOnQuit\", true);\n"),               // outside any block
        inZen + str("// mine\n"),                                                   // a comment
        inZen + str("user_pref(\"browser.warnOnQuit\", true); // mine\n"),          // after a line
        inZen + str("user_pref(\"browser.warnOnQuit\", true);\r\n"),                // another line end
        inZen + str("user_pref(\"browser.warnOnQuit\", true); user_pref(\"browser.warnOnQuit\", false);\n"),
        inZen + str("pref(\"browser.warnOnQuit\", true);\n"),
        inZen + str("user_pref(\"dom.popup_allowed_events\", \"x\"y\");\n"),        // unescaped quote
        header + str("\n\n/*** [SECTION Elsewhere] ***/\nuser_pref(\"browser.warnOnQuit\", true);\n"),
        // Names the application never writes, or not in that block.
        inZen + str("user_pref(\"my.hand.added\", \"keep me\");\n"),
        inNetwork + str("user_pref(\"network.trr.uri\", \"https://my.doh/\");\n"),
        inNetwork + str("user_pref(\"browser.warnOnQuit\", true);\n"),              // a Zen preference
        inZen + str("user_pref(\"Browser.warnOnQuit\", true);\n"),                  // another name for Firefox
        inZen + str("user_pref(\"vantirel_user.js.parrot\", \"mine\");\n"),
        // Values the application never writes for that preference's kind.
        inZen + str("user_pref(\"browser.warnOnQuit\", 5);\n"),
        inZen + str("user_pref(\"browser.warnOnQuit\", TRUE);\n"),
        inZen + str("user_pref(\"browser.warnOnQuit\", \"true\");\n"),
        inZen + str("user_pref(\"my.int\", 99999999999999999999);\n"),
        inNetwork + str("user_pref(\"network.http.speculative-parallel-limit\", 99999999999999999999);\n"),
        inNetwork + str("user_pref(\"network.http.speculative-parallel-limit\", 2147483648);\n"),
        inNetwork + str("user_pref(\"network.http.speculative-parallel-limit\", 007);\n"),
        inNetwork + str("user_pref(\"network.http.speculative-parallel-limit\", -0);\n"),
        inNetwork + str("user_pref(\"network.http.speculative-parallel-limit\", \"20\");\n"),
        inNetwork + str("user_pref(\"network.http.speculative-parallel-limit\", 1.5);\n"),
        inZen + str("user_pref(\"dom.popup_allowed_events\", true);\n"),            // a text written bare
        inZen + str("user_pref(\"dom.popup_allowed_events\", \"\\x41\");\n"),        // another escape
        inZen + str("user_pref(\"dom.popup_allowed_events\", \"a\\\");\n"),        // a lone backslash
    };
    for (const QString& content : foreign) EXPECT_FALSE(UserJs::HoldsOnlyOwnLines(content)) << content.toStdString();
}

TEST_F(UserJsFile, CleanRefusesWithAMessage) {
    EXPECT_FALSE(window.CleanUserJS());
    EXPECT_EQ(sandbox.dialogs->boxes, QStringList{str("Erreur : le dossier de profil Firefox n'est pas défini.")});

    const QString folder = useProfile();
    sandbox.dialogs->boxes.clear();
    EXPECT_FALSE(window.CleanUserJS());
    EXPECT_EQ(sandbox.dialogs->boxes, QStringList{str("Le fichier user.js n'existe pas.")});
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/user.js")));

    QDir().mkpath(folder + QStringLiteral("/user.js"));
    sandbox.dialogs->boxes.clear();
    EXPECT_FALSE(window.CleanUserJS());
    EXPECT_EQ(sandbox.dialogs->boxes, QStringList{str("Erreur : ") + folder + str("/user.js est un dossier")});
    EXPECT_TRUE(sandbox.log->lines.isEmpty());
}

TEST_F(UserJsFile, InitRewritesAnExistingFileWithTheHeaderOnly) {
    const QString userJs = useProfile() + QStringLiteral("/user.js");
    fakes::Sandbox::writeFile(userJs, "user_pref(\"a.b\", 1);\n");
    EXPECT_TRUE(window.InitUserJSFile(false));
    EXPECT_EQ(fakes::Sandbox::readFile(userJs), expectedHeader());
    EXPECT_TRUE(sandbox.dialogs->boxes.isEmpty());
    EXPECT_TRUE(sandbox.commands->lines.isEmpty());
}

TEST_F(UserJsFile, InitWithoutFileOrFolder) {
    EXPECT_FALSE(window.InitUserJSFile(true));
    EXPECT_EQ(sandbox.dialogs->boxes, QStringList{str("Erreur : le dossier de profil Firefox n'est pas défini.")});

    const QString folder = useProfile();
    sandbox.dialogs->boxes.clear();
    EXPECT_FALSE(window.InitUserJSFile(false));
    EXPECT_TRUE(sandbox.dialogs->boxes.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/user.js")));
    EXPECT_FALSE(QFileInfo::exists(desktopUserJs()));
}

TEST_F(UserJsFile, InitFallsBackToTheDesktopAndOpensTheProfileFolder) {
    const QString folder = useProfile(QStringLiteral("it's mine; $(x)"));
    QDir().mkpath(sandbox.home() + QStringLiteral("/Desktop"));
    fakes::Sandbox::writeFile(desktopUserJs(), "older content that is longer than nothing\n");
    EXPECT_TRUE(window.InitUserJSFile(true));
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
    EXPECT_TRUE(window.InitUserJSFile(true));
    EXPECT_EQ(fakes::Sandbox::readFile(desktopUserJs()), expectedHeader());
    EXPECT_TRUE(sandbox.commands->lines.isEmpty());
    EXPECT_EQ(sandbox.dialogs->boxes.size(), 1);
}

TEST_F(UserJsFile, InitReportsAFileError) {
    useProfile();
    QDir().mkpath(desktopUserJs());
    EXPECT_FALSE(window.InitUserJSFile(true));
    EXPECT_EQ(sandbox.dialogs->boxes,
              QStringList{str("Erreur lors de l'initialisation de user.js : ") + desktopUserJs() + str(" est un dossier")});
    EXPECT_TRUE(sandbox.commands->lines.isEmpty());
}
