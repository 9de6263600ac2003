#include <QFile>
#include <gtest/gtest.h>

#include "catalogue/PendingStore.h"
#include "catalogue/Rows.h"
#include "catalogue/RowsGlue.h"
#include "profiles/PendingLine.h"
#include "profiles/PrefsJs.h"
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

    QString profilePath;
    QString userJsPath;
    void SetUp() override {
        profilePath = useProfile(S("abc.default-release"));
        userJsPath = profilePath + S("/user.js");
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
    // An earlier user.js of the application's own, whose line Firefox has read (its prefs.js holds
    // the value): cut back by the press with no copy kept.
    fakes::Sandbox::writeFile(profilePath + S("/prefs.js"), "user_pref(\"browser.warnOnQuit\", true);\n");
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

    // The next press finds only the application's lines, which Firefox has not read yet: no copy,
    // the first one stays, and they are written again.
    forgetCalls();
    w.modifiedPrefs = {S("user_pref('browser.warnOnQuit', true); // Section: Zen")};
    sandbox.dialogs->answers = {platform::DialogButton::Action, platform::DialogButton::Cancel};
    w.Btn_Apply_Pressed();
    EXPECT_EQ(sandbox.dialogs->boxes.last(),
              S("1 nouvel élément a été ajouté dans user.js.\n"
                "2 éléments enregistrés auparavant attendent encore le prochain démarrage de Firefox."));
    EXPECT_EQ(fakes::Sandbox::readFile(backup), byHand);
    EXPECT_FALSE(QFile::exists(backup + S("-2")));
}

TEST_F(ApplyTest, AFailedWriteIsShownWithTheCopyBeforeTheRestartAndPutsUserJsBack) {
    // A line of an earlier press that Firefox has not read yet, and one written by hand.
    const QByteArray byHand = (UserJs::Header() + S("\n\n") + UserJs::SectionHeading(S("Zen")) +
                               S("\nuser_pref(\"browser.warnOnQuit\", true);\n\nuser_pref(\"my.own\", \"kept\"); // mine\n"))
                                  .toUtf8();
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
    EXPECT_EQ(fakes::Sandbox::readFile(userJsPath), byHand);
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

// The user's flow across presses, declined or accepted restarts and the next day's start: after each
// step, every row shows what Firefox will get (its pending value, else what user.js sets, else what
// prefs.js holds, else the catalogue default), and user.js carries each applied value until
// Firefox's prefs.js holds it.
namespace {
const QString kNoCertDb = S("security.nocertdb");
const QString kRemoteDebug = S("devtools.debugger.remote-enabled");
const QString kKeptOne = S("\n1 élément enregistré auparavant attend encore le prochain démarrage de Firefox.");

struct Step {
    enum Kind { Set, Apply, ApplyAndRestart, NextDay, FirefoxReads } kind;
    QString name{};
    bool value = false;
};
Step set(const QString& name, bool value) { return {Step::Set, name, value}; }
const Step apply{Step::Apply};
const Step applyAndRestart{Step::ApplyAndRestart};
// The program quit and started again on the same profile.
const Step nextDay{Step::NextDay};
// Firefox starts, reads user.js and saves what it set in prefs.js.
const Step firefoxReads{Step::FirefoxReads};

struct FlowCase {
    const char* what;
    std::vector<Step> steps;
    QStringList userJsLines;  // the preference lines of user.js at the end
    QString lastReport;       // the last press's count message
};
}  // namespace

class ApplyFlow : public WindowTest {
protected:
    QString folder;
    std::unique_ptr<Window1> later;  // the window of the next day's start
    Window1* win = &w;

    // A profile whose user.js holds only the header, listed in a window of its own.
    void start(const QString& profileName) {
        later.reset();
        win = &w;
        folder = useProfile(profileName, "user_pref(\"browser.startup.page\", 3);\n");
        fakes::Sandbox::writeFile(folder + S("/user.js"), (UserJs::Header() + S("\n")).toUtf8());
        win->ReloadFirefoxProfile();
    }

    int rowOf(const QString& name) {
        for (int row = 0; row < win->ListBox1()->RowCount(); ++row)
            if (CatalogueRows::TagNames(win->ListBox1()->RowTagAt(row))->contains(name)) return row;
        ADD_FAILURE() << "no row for " << name.toStdString();
        return 0;
    }

    QStringList userJsLines() {
        QStringList lines;
        for (const QString& line : QString::fromUtf8(fakes::Sandbox::readFile(folder + S("/user.js"))).split(u'\n'))
            if (line.startsWith(S("user_pref("))) lines.append(line);
        return lines;
    }

    void run(const Step& step) {
        switch (step.kind) {
            case Step::Set:
                win->ListBox1()->item(rowOf(step.name), 2)->setCheckState(step.value ? Qt::Checked : Qt::Unchecked);
                break;
            case Step::Apply:
            case Step::ApplyAndRestart:
                sandbox.dialogs->answers = {platform::DialogButton::Action, step.kind == Step::Apply
                                                                                ? platform::DialogButton::Cancel
                                                                                : platform::DialogButton::Action};
                win->Btn_Apply_Pressed();
                break;
            case Step::NextDay:
                later = std::make_unique<Window1>();
                win = later.get();
                win->ReloadFirefoxProfile();
                break;
            case Step::FirefoxReads: {
                const QByteArray prefs = fakes::Sandbox::readFile(folder + S("/prefs.js"));
                fakes::Sandbox::writeFile(folder + S("/prefs.js"), prefs + userJsLines().join(u'\n').toUtf8() + "\n");
                break;
            }
        }
    }

    void expectRowsShowWhatFirefoxGets() {
        TextMap firefoxGets;  // user.js over prefs.js, as Firefox reads them at its start
        for (const char* file : {"/prefs.js", "/user.js"}) {
            QFile f(folder + S(file));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            PrefsJs::ReadInto(firefoxGets, f);
        }
        for (int row = 0; row < win->ListBox1()->RowCount(); ++row) {
            const QString name = CatalogueRows::TagNames(win->ListBox1()->RowTagAt(row))->first();
            QString expected = firefoxGets.value(name, win->ListBox1()->CellTextAt(row, 1));
            if (const qsizetype at = PendingStore::IndexOf(win->modifiedPrefs, name); at >= 0)
                expected = PendingLine::Parse(win->modifiedPrefs[at])->value;
            EXPECT_TRUE(CatalogueRows::SameValue(name, CatalogueRows::CurrentValueAt(*win->ListBox1(), row), expected))
                << name.toStdString() << " shows " << CatalogueRows::CurrentValueAt(*win->ListBox1(), row).toStdString()
                << ", Firefox gets " << expected.toStdString();
        }
    }
};

TEST_F(ApplyFlow, WhatWasAppliedStaysUntilFirefoxHasReadItAndCanBePutBack) {
    const QString nocertdbTrue = S("user_pref(\"security.nocertdb\", true);");
    const QString nocertdbFalse = S("user_pref(\"security.nocertdb\", false);");
    const QString remoteTrue = S("user_pref(\"devtools.debugger.remote-enabled\", true);");
    const QString wroteOne = S("1 nouvel élément a été ajouté dans user.js.");
    const FlowCase cases[] = {
        {"restart declined, then another row applied",
         {set(kNoCertDb, true), apply, set(kRemoteDebug, true), apply},
         {nocertdbTrue, remoteTrue}, wroteOne + kKeptOne},
        {"the next day, another row applied",
         {set(kNoCertDb, true), apply, nextDay, set(kRemoteDebug, true), apply},
         {nocertdbTrue, remoteTrue}, wroteOne + kKeptOne},
        {"Firefox has read the first line",
         {set(kNoCertDb, true), applyAndRestart, firefoxReads, set(kRemoteDebug, true), apply},
         {remoteTrue}, wroteOne},
        {"put back after a declined restart",
         {set(kNoCertDb, true), apply, set(kNoCertDb, false), apply}, {nocertdbFalse}, wroteOne},
        {"put back after an accepted restart",
         {set(kNoCertDb, true), applyAndRestart, set(kNoCertDb, false), apply}, {nocertdbFalse}, wroteOne},
        {"put back the next day",
         {set(kNoCertDb, true), apply, nextDay, set(kNoCertDb, false), apply}, {nocertdbFalse}, wroteOne},
        {"put back once Firefox has read it",
         {set(kNoCertDb, true), applyAndRestart, firefoxReads, nextDay, set(kNoCertDb, false), apply},
         {nocertdbFalse}, wroteOne},
        {"changed twice, put back to the applied value",
         {set(kNoCertDb, true), apply, set(kNoCertDb, false), set(kNoCertDb, true), apply},
         {nocertdbTrue}, S("Aucune modification à enregistrer.")},
    };
    for (const FlowCase& c : cases) {
        SCOPED_TRACE(c.what);
        start(QString::fromUtf8(c.what).replace(u' ', u'-'));
        for (const Step& step : c.steps) {
            run(step);
            expectRowsShowWhatFirefoxGets();
        }
        EXPECT_EQ(userJsLines(), c.userJsLines);
        EXPECT_EQ(sandbox.dialogs->boxes.last(), c.lastReport);
    }
}

TEST_F(ApplyFlow, TheNextDayTheAppliedRowShowsItsValueWithoutTheMark) {
    start(S("next.day"));
    run(set(kNoCertDb, true));
    run(apply);
    run(nextDay);
    const int row = rowOf(kNoCertDb);
    EXPECT_TRUE(win->ListBox1()->CellCheckBoxValueAt(row, 2));
    EXPECT_EQ(win->ListBox1()->CellTextAt(row, 0), S("Désactiver la base de données des certificats"));
    // A press with nothing new leaves the waiting line alone.
    run(apply);
    EXPECT_EQ(sandbox.dialogs->boxes.last(), S("Aucune modification à enregistrer."));
    EXPECT_EQ(userJsLines(), QStringList({S("user_pref(\"security.nocertdb\", true);")}));
}
