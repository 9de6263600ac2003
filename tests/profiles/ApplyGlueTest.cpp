#include <QFile>
#include <gtest/gtest.h>

#include "profiles/UserJsFormat.h"
#include "support/Faults.h"
#include "support/WindowFixture.h"

namespace {
QString S(const char* utf8) { return QString::fromUtf8(utf8); }
const QString kRestartTitle = S("Redémarrage de Firefox");
}  // namespace

class ApplyTest : public WindowTest {
protected:
    const QStringList store = {S("user_pref('dom.popup_allowed_events', \"l'été\"); // Section: Zen"), S("   "),
                               S("user_pref('browser.safebrowsing.malware.enabled', false); // Section: Security & Protection"), QString()};
    const QStringList nonBlank = {store[0], store[2]};

    QString userJsPath;
    void SetUp() override {
        userJsPath = useProfile(S("abc.default-release")) + S("/user.js");
        w.modifiedPrefs = store;
        w.prefsDict = TextMap();
        w.prefsDict->insert(S("browser.safebrowsing.malware.enabled"), S("false"));
    }
    // The preparation of user.js belongs to another unit; the written-file cases need it.
    bool restartAsked() const {
        for (const auto& d : sandbox.dialogs->dialogs)
            if (d.title == kRestartTitle) return true;
        return false;
    }
};

TEST_F(ApplyTest, CancelChangesNothing) {
    fakes::Sandbox::writeFile(userJsPath, "old");
    sandbox.dialogs->answers = {platform::DialogButton::Cancel};
    w.Btn_Apply_Pressed();

    ASSERT_EQ(sandbox.dialogs->dialogs.size(), 1);
    ExpectDialog(sandbox.dialogs->dialogs[0],
                 Dialog(platform::DialogIcon::Caution, QString(), S("Souhaitez-vous enregistrer les modifications ?"),
                        S("Ces modifications remplaceront les réglages définis dans Firefox."), S("Appliquer"), true,
                        S("Annuler")));
    EXPECT_EQ(w.modifiedPrefs, store);
    EXPECT_EQ(fakes::Sandbox::readFile(userJsPath), QByteArray("old"));
    EXPECT_TRUE(sandbox.commands->lines.isEmpty());
}

TEST_F(ApplyTest, OnlyBlankLinesLeaveUserJsAndFirefoxAlone) {
    fakes::Sandbox::writeFile(userJsPath, "old");
    w.modifiedPrefs = {QString(), S(" \t ")};
    w.Btn_Apply_Pressed();
    EXPECT_EQ(sandbox.dialogs->shown, QStringList({S("Souhaitez-vous enregistrer les modifications ?"),
                                                   S("Aucune modification à enregistrer.")}));
    EXPECT_TRUE(w.modifiedPrefs.isEmpty());
    EXPECT_EQ(fakes::Sandbox::readFile(userJsPath), QByteArray("old"));
    EXPECT_TRUE(sandbox.commands->lines.isEmpty());
    EXPECT_TRUE(sandbox.log->lines.isEmpty());
}

TEST_F(ApplyTest, FailedPreparationStopsBeforeTheRestart) {
    // No user.js: the preparation refuses and creates nothing.
    w.Btn_Apply_Pressed();
    EXPECT_EQ(sandbox.dialogs->boxes.last(), S("Erreur : Impossible de préparer le fichier user.js."));
    EXPECT_EQ(w.modifiedPrefs, nonBlank);
    EXPECT_FALSE(QFile::exists(userJsPath));
    EXPECT_FALSE(restartAsked());
    EXPECT_TRUE(sandbox.commands->lines.isEmpty());
}

TEST_F(ApplyTest, WritesTheBlocksThenRestarts) {
    // An earlier user.js of the application's own, cut back by the press with no copy kept.
    fakes::Sandbox::writeFile(userJsPath, (UserJs::Header() + S("\n\n") + UserJs::SectionHeading(S("Zen")) +
                                           S("\nuser_pref(\"browser.warnOnQuit\", true);\n\n"))
                                              .toUtf8());
    sandbox.dialogs->answers = {platform::DialogButton::Action, platform::DialogButton::Cancel};
    w.Btn_Apply_Pressed();

    EXPECT_EQ(fakes::Sandbox::readFile(userJsPath),
              (UserJs::Header() + S("\n\n") + UserJs::SectionHeading(S("Security & Protection")) +
               S("\nuser_pref(\"browser.safebrowsing.malware.enabled\", false);\n\n") + UserJs::SectionHeading(S("Zen")) +
               S("\nuser_pref(\"dom.popup_allowed_events\", \"l'été\");\n\n"))
                  .toUtf8());
    EXPECT_TRUE(w.modifiedPrefs.isEmpty());
    EXPECT_EQ(w.prefsDict->value(S("browser.safebrowsing.malware.enabled")), S("false"));
    EXPECT_EQ(sandbox.dialogs->boxes.last(), S("2 nouveaux éléments ont été ajoutés dans user.js."));
    EXPECT_TRUE(restartAsked());
    EXPECT_EQ(sandbox.log->lines.last(), S("Échec du redémarrage de Firefox"));

    // Nothing new to write: the file keeps this press's lines.
    const QByteArray written = fakes::Sandbox::readFile(userJsPath);
    w.Btn_Apply_Pressed();
    EXPECT_EQ(sandbox.dialogs->boxes.last(), S("Aucune modification à enregistrer."));
    EXPECT_EQ(fakes::Sandbox::readFile(userJsPath), written);
    EXPECT_FALSE(QFile::exists(userJsPath + S(".bak")));
}

TEST_F(ApplyTest, HandWrittenLinesAreKeptInACopyNamedInTheReport) {
    const QByteArray byHand = (UserJs::Header() + S("\nuser_pref(\"my.own\", \"kept\"); // mine\n")).toUtf8();
    fakes::Sandbox::writeFile(userJsPath, byHand);
    sandbox.dialogs->answers = {platform::DialogButton::Action, platform::DialogButton::Cancel};
    w.Btn_Apply_Pressed();

    const QString backup = userJsPath + S(".bak");
    EXPECT_EQ(fakes::Sandbox::readFile(backup), byHand);
    EXPECT_EQ(fakes::Sandbox::readFile(userJsPath),
              (UserJs::Header() + S("\n\n") + UserJs::SectionHeading(S("Security & Protection")) +
               S("\nuser_pref(\"browser.safebrowsing.malware.enabled\", false);\n\n") + UserJs::SectionHeading(S("Zen")) +
               S("\nuser_pref(\"dom.popup_allowed_events\", \"l'été\");\n\n"))
                  .toUtf8());
    EXPECT_EQ(sandbox.dialogs->boxes.last(), S("2 nouveaux éléments ont été ajoutés dans user.js.\n"
                                               "Votre ancien user.js a été sauvegardé dans ") + backup);
    EXPECT_TRUE(sandbox.log->lines.contains(S("Copie de sauvegarde de user.js : ") + backup));

    // The next press finds only the application's lines: no copy, and the first one stays.
    forgetCalls();
    w.modifiedPrefs = {S("user_pref('browser.warnOnQuit', true); // Section: Zen")};
    sandbox.dialogs->answers = {platform::DialogButton::Action, platform::DialogButton::Cancel};
    w.Btn_Apply_Pressed();
    EXPECT_EQ(sandbox.dialogs->boxes.last(), S("1 nouvel élément a été ajouté dans user.js."));
    EXPECT_EQ(fakes::Sandbox::readFile(backup), byHand);
    EXPECT_FALSE(QFile::exists(backup + S("-2")));
}

TEST_F(ApplyTest, AFailedWriteIsShownWithTheCopyBeforeTheRestart) {
    const QByteArray byHand = (UserJs::Header() + S("\nuser_pref(\"my.own\", \"kept\"); // mine\n")).toUtf8();
    fakes::Sandbox::writeFile(userJsPath, byHand);
    sandbox.dialogs->answers = {platform::DialogButton::Action, platform::DialogButton::Cancel};
    {
        // Room for the copy and the header, not for the lines after it.
        const faults::FileSizeLimit limit(byHand.size());
        w.Btn_Apply_Pressed();
    }

    EXPECT_EQ(sandbox.dialogs->shown,
              QStringList({S("Souhaitez-vous enregistrer les modifications ?"),
                           S("Erreur d'écriture dans user.js : Fichier trop volumineux\n"
                             "Votre ancien user.js a été sauvegardé dans ") + userJsPath + S(".bak"),
                           S("Firefox doit être relancé pour prendre en compte les modifications de la configuration.")}));
    EXPECT_EQ(fakes::Sandbox::readFile(userJsPath + S(".bak")), byHand);
    EXPECT_EQ(w.modifiedPrefs, nonBlank);
}

TEST_F(ApplyTest, DiagnosticLinesFollowTheMenuCheckMark) {
    fakes::Sandbox::writeFile(userJsPath, UserJs::Header().toUtf8());
    w.DebugItem()->setCheckable(true);
    w.DebugItem()->setChecked(true);
    w.modifiedPrefs = {S("user_pref('x', 1); // Section: nowhere")};
    w.Btn_Apply_Pressed();

    EXPECT_EQ(fakes::Sandbox::readFile(userJsPath),
              (UserJs::Header() + S("\n") + UserJs::D1 + S("\n") + UserJs::D2 + S("\n") + UserJs::D3 + S("\n") +
               UserJs::D4 + S("\n\n") + UserJs::E1 + S("\n") + UserJs::E2 + S("\n"))
                  .toUtf8());
    EXPECT_TRUE(w.modifiedPrefs.isEmpty());
    EXPECT_TRUE(sandbox.dialogs->boxes.contains(S("Aucun élément n'a été ajouté dans user.js.")));
    EXPECT_TRUE(restartAsked());
    EXPECT_EQ(sandbox.log->lines.last(), S("Firefox a redémarré avec succès"));
}
