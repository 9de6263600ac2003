#include <QFile>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

#include "catalogue/PendingStore.h"
#include "catalogue/Rows.h"
#include "catalogue/RowsGlue.h"
#include "profiles/PendingLine.h"
#include "profiles/PrefsJs.h"
#include "profiles/UserJsFormat.h"
#include "support/Faults.h"
#include "support/WindowFixture.h"
#include "support/WrittenUserJs.h"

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

    EXPECT_EQ(withoutMarkLine(fakes::Sandbox::readFile(userJsPath)),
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
    EXPECT_EQ(withoutMarkLine(fakes::Sandbox::readFile(userJsPath)),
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

TEST_F(ApplyTest, AFailedWriteIsShownWithTheCopyBeforeTheRestartAndLeavesUserJsAsItWas) {
    // A line of an earlier press that Firefox has not read yet, and one written by hand.
    const QByteArray byHand = (UserJs::Header() + S("\n\n") + UserJs::SectionHeading(S("Zen")) +
                               S("\nuser_pref(\"browser.warnOnQuit\", true);\n\nuser_pref(\"my.own\", \"kept\"); // mine\n"))
                                  .toUtf8();
    fakes::Sandbox::writeFile(userJsPath, byHand);
    const std::optional<fakes::Sandbox::Times> before = fakes::Sandbox::times(userJsPath);
    sandbox.dialogs->answers = {platform::DialogButton::Action, platform::DialogButton::Cancel};
    {
        // Room for the copy, not for the longer new user.js.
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
    EXPECT_EQ(fakes::Sandbox::times(userJsPath)->modified, before->modified);
    EXPECT_EQ(fakes::Sandbox::times(userJsPath)->statusChanged, before->statusChanged);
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

// The user's flow across presses, declined and accepted restarts, the program's quit and the next
// day's start, with Firefox played as it behaves. At each start it reads user.js whole (a
// byte-order mark passed over, strings and /* */ comments over line ends, // and # comments to the
// line's end, a value of another kind than the preference's passed over, the last assignment it
// takes winning) and keeps what it read, the mark of the write too, at its first save of prefs.js
// a few seconds in, saving no value equal to its own default. A press may come between its read
// and that save; a start can be killed before or after it; a second start on a profile in use
// reads nothing, and the running Firefox saves prefs.js whenever a value changes. The user may change a value in Firefox, or
// user.js by hand. Once the program has looked (at its start, and after each write of user.js),
// every row shows what Firefox will have (its pending value, else the line of user.js Firefox has
// not read yet, else prefs.js, else the row's default), and a row with a pending line carries the
// mark.
namespace {
const QString kNoCertDb = S("security.nocertdb");
const QString kRemoteDebug = S("devtools.debugger.remote-enabled");
const QString kKeyword = S("keyword.enabled");
const QString kLocation = S("geo.provider.use_corelocation");
const QString kShortcuts = S("permissions.default.shortcuts");
const QString kMalware = S("browser.safebrowsing.malware.enabled");
const QString kWroteOne = S("1 nouvel élément a été ajouté dans user.js.");
const QString kKeptOne = S("\n1 élément enregistré auparavant attend encore le prochain démarrage de Firefox.");
const QString kKeptTwo = S("\n2 éléments enregistrés auparavant attendent encore le prochain démarrage de Firefox.");
const QString kCopied = S("\nVotre ancien user.js a été sauvegardé dans %1/user.js.bak");
constexpr qint64 kHour = 3600 * qint64(1000000000);

// Firefox's own defaults of the preferences the flows set; it saves no value equal to them.
const QHash<QString, QString> kFirefoxDefaults = {
    {kNoCertDb, S("false")}, {kRemoteDebug, S("false")}, {kKeyword, S("true")},
    {kLocation, S("true")},  {kShortcuts, S("0")},       {kMalware, S("true")},
    {S("browser.safebrowsing.phishing.enabled"), S("true")}};

QString line(const QString& name, const QString& value) { return S("user_pref(\"") + name + S("\", ") + value + S(");"); }
QString line(const QString& name, const char* value) { return line(name, S(value)); }

// The assignments of a prefs.js or user.js, in file order: name, and value as written. Each token
// is matched where the last one ended, so a string or a comment hides what it holds, over line
// ends too; the text decoded passes over a byte-order mark.
QList<std::pair<QString, QString>> assignments(const QString& path) {
    static const QRegularExpression token(
        S(R"re("(?:[^"\\]|\\.)*"|'(?:[^'\\]|\\.)*'|/\*.*?\*/|//[^\r\n]*|#[^\r\n]*|)re"
          R"re(user_pref\s*\(\s*"([^"]+)"\s*,\s*("(?:[^"\\]|\\.)*"|[^\s)]+)\s*\)\s*;)re"),
        QRegularExpression::DotMatchesEverythingOption);
    QList<std::pair<QString, QString>> out;
    for (const QRegularExpressionMatch& m : token.globalMatch(QString::fromUtf8(fakes::Sandbox::readFile(path)))) {
        if (m.hasCaptured(1)) out.append({m.captured(1), m.captured(2)});
    }
    return out;
}

struct Step {
    enum Kind {
        Set,                      // a check box ticked or unticked
        Type,                     // a text typed into a cell
        Apply,                    // "Appliquer", the restart declined
        ApplyAndRestart,          // "Appliquer", the restart accepted: Firefox starts, and quits later
        NextDay,                  // the program quit and started again
        FirefoxStartsAndQuits,    // Firefox started, saved its prefs.js and quit
        FirefoxRuns,              // Firefox started and saved its prefs.js, and runs on
        FirefoxReads,             // Firefox started and read user.js, and has not saved yet
        FirefoxSaves,             // ... and saves what it read
        FirefoxQuits,             // ... and quits
        FirefoxKilledBeforeSave,  // Firefox started and was killed before its first save
        FirefoxKilledAfterSave,   // Firefox started, saved its prefs.js and was killed
        SecondFirefox,            // a second Firefox started on the profile while one runs
        SetInFirefox,             // the user changed a value in Firefox
        EditUserJs,               // the user edited user.js by hand
        FailedPreparation,        // "Appliquer" when the copy of user.js cannot be written
        WriteError,               // "Appliquer" when the new user.js cannot be written
        ShowModifiedOnly,         // the modified-only box ticked
        ExpectListed,             // the row is in the list
    } kind;
    QString name{};
    QString value{};
};
Step set(const QString& name, bool on) { return {Step::Set, name, on ? S("true") : S("false")}; }
Step type(const QString& name, const char* text) { return {Step::Type, name, S(text)}; }
Step setInFirefox(const QString& name, const char* value) { return {Step::SetInFirefox, name, S(value)}; }
Step editUserJs(const char* how, const QString& name = {}) { return {Step::EditUserJs, name, S(how)}; }
Step expectListed(const QString& name) { return {Step::ExpectListed, name}; }
const Step apply{Step::Apply};
const Step applyAndRestart{Step::ApplyAndRestart};
const Step nextDay{Step::NextDay};
const Step firefoxStartsAndQuits{Step::FirefoxStartsAndQuits};
const Step firefoxRuns{Step::FirefoxRuns};
const Step firefoxReads{Step::FirefoxReads};
const Step firefoxSaves{Step::FirefoxSaves};
const Step firefoxQuits{Step::FirefoxQuits};
const Step firefoxKilledBeforeSave{Step::FirefoxKilledBeforeSave};
const Step firefoxKilledAfterSave{Step::FirefoxKilledAfterSave};
const Step secondFirefox{Step::SecondFirefox};
const Step failedPreparation{Step::FailedPreparation};
const Step writeError{Step::WriteError};
const Step showModifiedOnly{Step::ShowModifiedOnly};

// A value applied and read by Firefox, then as many presses, each with another value of a second
// row, before Firefox's first save; the first value is changed in Firefox, and a third row applied.
std::vector<Step> pressesBeforeTheFirstSave(int presses) {
    std::vector<Step> steps = {set(kKeyword, false), apply, firefoxReads};
    static const char* const values[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
    for (int i = 0; i < presses; ++i) {
        steps.push_back(type(kShortcuts, values[i]));
        steps.push_back(apply);
    }
    steps.insert(steps.end(), {firefoxSaves, setInFirefox(kKeyword, "true"), set(kLocation, false), apply});
    return steps;
}

struct FlowCase {
    const char* what;
    std::vector<Step> steps;
    QStringList userJsLines;  // the preference lines of user.js at the end, less the mark's
    QString lastReport;       // the last press's count message; "%1" stands for the profile folder
    QMap<QString, QString> firefoxEndsWith;  // what Firefox holds after its next start
    QByteArray prefsJs{};     // what prefs.js holds at first
    bool copied = false;      // the last press kept the user.js it found in user.js.bak
};
}  // namespace

class ApplyFlow : public WindowTest {
protected:
    QString folder;
    std::unique_ptr<Window1> later;  // the window of the next day's start
    Window1* win = &w;
    bool unread = false;      // user.js changed since Firefox last read and kept it
    bool stale = false;       // Firefox or the user changed files since the program last looked
    QByteArray beforePress;   // user.js as the last press found it
    QMap<QString, QString> read;  // what a started Firefox read and has not saved yet
    QByteArray readUserJsBytes;   // the user.js it read

    QString userJsPath() const { return folder + S("/user.js"); }
    QString prefsJsPath() const { return folder + S("/prefs.js"); }

    // A profile that Firefox last ran on an hour ago, whose user.js holds only the header, listed
    // in a window of its own.
    void start(const QString& profileName, const FlowCase& c) {
        later.reset();
        win = &w;
        win->cb_ShowModifiedOnly()->setChecked(false);
        folder = useProfile(profileName, "user_pref(\"browser.startup.page\", 3);\n" + c.prefsJs);
        fakes::Sandbox::writeFile(userJsPath(), (UserJs::Header() + S("\n")).toUtf8());
        unread = false;
        stale = false;
        win->ReloadFirefoxProfile();
    }

    // Firefox saves its values, less those equal to its defaults.
    void savePrefsJs(const QMap<QString, QString>& values) {
        QByteArray text;
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            if (kFirefoxDefaults.value(it.key()) != it.value())
                text += "user_pref(\"" + it.key().toUtf8() + "\", " + it.value().toUtf8() + ");\n";
        }
        fakes::Sandbox::writeFile(prefsJsPath(), text);
    }
    QMap<QString, QString> savedValues() {
        QMap<QString, QString> values;
        for (const auto& [name, value] : assignments(prefsJsPath())) values.insert(name, value);
        return values;
    }
    // The values Firefox takes from user.js: those of the kind of the preference's default.
    QMap<QString, QString> takenFromUserJs() {
        const auto kind = [](const QString& value) {
            return value.startsWith(u'"') ? 's' : value == S("true") || value == S("false") ? 'b' : 'i';
        };
        QMap<QString, QString> values;
        for (const auto& [name, value] : assignments(userJsPath())) {
            if (!kFirefoxDefaults.contains(name) || kind(kFirefoxDefaults[name]) == kind(value)) values.insert(name, value);
        }
        return values;
    }
    // Firefox reads user.js over what it saved before.
    void readUserJs() {
        read = savedValues();
        read.insert(takenFromUserJs());
        readUserJsBytes = fakes::Sandbox::readFile(userJsPath());
    }
    QString firefoxHolds(const QString& name) { return savedValues().value(name, kFirefoxDefaults.value(name)); }

    int rowOf(const QString& name) {
        for (int row = 0; row < win->ListBox1()->RowCount(); ++row)
            if (CatalogueRows::TagNames(win->ListBox1()->RowTagAt(row))->contains(name)) return row;
        ADD_FAILURE() << "no row for " << name.toStdString();
        return 0;
    }

    QStringList userJsLines() {
        QStringList lines;
        for (const auto& [name, value] : assignments(userJsPath()))
            if (name != UserJs::WrittenPref) lines.append(line(name, value));
        return lines;
    }

    void press(bool restart) {
        beforePress = fakes::Sandbox::readFile(userJsPath());
        sandbox.dialogs->answers = {platform::DialogButton::Action,
                                    restart ? platform::DialogButton::Action : platform::DialogButton::Cancel};
        win->Btn_Apply_Pressed();
    }

    // The user's edits of user.js.
    void edit(const Step& step, QByteArray bytes) {
        const QByteArray own = step.name.isEmpty() ? QByteArray() : line(step.name, "true").toUtf8();
        if (step.value == S("a line above the header")) bytes.prepend("// Mes réglages\n");
        if (step.value == S("a note left open above the blocks")) bytes.replace("\n\n/***", "\n/* Mes réglages\n\n/***");
        if (step.value == S("CR LF")) bytes.replace("\n", "\r\n");
        if (step.value == S("CR")) bytes.replace("\n", "\r");
        if (step.value == S("a byte that is not UTF-8")) bytes.append("// r\xE9glages\n");
        if (step.value == S("the header's first line deleted")) bytes.remove(0, bytes.indexOf('\n') + 1);
        if (step.value == S("the header altered")) bytes.replace("Vous pouvez", "Vous pourrez");
        if (step.value == S("in Latin-1")) bytes = QString::fromUtf8(bytes).toLatin1();
        if (step.value == S("a line put within /* */")) bytes.replace(own, "/*\n" + own + "\n*/");
        if (step.value == S("a line indented, with a comment after it")) bytes.replace(own, "    " + own + " // mine");
        if (step.value == S("the line set again below the blocks")) bytes.append(line(step.name, "false").toUtf8() + "\n");
        if (step.value == S("the line's value changed")) bytes.replace(line(step.name, "2").toUtf8(), line(step.name, "3").toUtf8());
        if (step.value == S("an empty line after each heading")) bytes.replace("] ***/\n", "] ***/\n\n");
        if (step.value == S("a catalogue line below the blocks")) bytes.append("\n// Mes réglages\n" + line(step.name, "false").toUtf8() + "\n");
        if (step.value == S("a line of the wrong kind below the blocks")) bytes.append(line(step.name, "\"1\"").toUtf8() + "\n");
        if (step.value == S("the mark's year edited")) bytes.replace("vantirel_user.js.written\", \"2", "vantirel_user.js.written\", \"1");
        fakes::Sandbox::writeFile(userJsPath(), bytes);
        // A user.js put back from a copy that kept its date, or whose date or permissions changed.
        if (step.value == S("dated last week")) fakes::Sandbox::setModified(userJsPath(), fakes::Sandbox::now() - 7 * 24 * kHour);
        if (step.value == S("dated next week")) {
            fakes::Sandbox::setModified(userJsPath(), fakes::Sandbox::now() + 7 * 24 * kHour);
            QFile(userJsPath()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
    }

    void run(const Step& step) {
        const platform::FolderItem userJs(userJsPath());
        QByteArray bytes = fakes::Sandbox::readFile(userJsPath());
        const std::optional<fakes::Sandbox::Times> times = fakes::Sandbox::times(userJs.nativePath());
        switch (step.kind) {
            case Step::Set:
                win->ListBox1()->item(rowOf(step.name), 2)->setCheckState(step.value == S("true") ? Qt::Checked : Qt::Unchecked);
                break;
            case Step::Type:
                win->ListBox1()->item(rowOf(step.name), 2)->setText(step.value);
                break;
            case Step::Apply:
                press(false);
                break;
            case Step::ApplyAndRestart:
                press(true);
                noteWrite(bytes);
                run(firefoxStartsAndQuits);  // the restart
                break;
            case Step::NextDay:
                later = std::make_unique<Window1>();
                win = later.get();
                win->ReloadFirefoxProfile();
                stale = false;
                break;
            case Step::FirefoxStartsAndQuits:
                run(firefoxRuns);
                run(firefoxQuits);
                return;
            case Step::FirefoxRuns:
            case Step::FirefoxKilledAfterSave:
                run(firefoxReads);
                run(firefoxSaves);
                return;
            case Step::FirefoxReads:
                readUserJs();
                return;  // the program has not looked yet
            case Step::FirefoxSaves:
                savePrefsJs(read);
                unread = bytes != readUserJsBytes;
                return;
            case Step::FirefoxQuits:
                savePrefsJs(savedValues());
                return;
            case Step::FirefoxKilledBeforeSave:
                return;
            case Step::SecondFirefox:
                // It finds the profile in use and reads nothing, and the running Firefox saves.
                savePrefsJs(savedValues());
                return;
            case Step::SetInFirefox: {
                QMap<QString, QString> values = savedValues();
                values.insert(step.name, step.value);
                savePrefsJs(values);
                stale = true;
                return;
            }
            case Step::EditUserJs:
                edit(step, bytes);
                unread = true;
                stale = true;
                return;
            case Step::FailedPreparation:
            case Step::WriteError: {
                {
                    // Room for neither the copy nor the new user.js, or for the copy alone.
                    const faults::FileSizeLimit limit(step.kind == Step::FailedPreparation ? bytes.size() - 1 : bytes.size());
                    press(false);
                }
                const QString failure = step.kind == Step::FailedPreparation
                                            ? S("Erreur : Impossible de préparer le fichier user.js.")
                                            : S("Erreur d'écriture dans user.js : Fichier trop volumineux");
                EXPECT_TRUE(sandbox.dialogs->boxes.contains(failure)) << sandbox.dialogs->boxes.join(u'|').toStdString();
                // user.js as Firefox last saw it, its times included.
                EXPECT_EQ(fakes::Sandbox::readFile(userJsPath()), bytes);
                EXPECT_EQ(fakes::Sandbox::times(userJs.nativePath())->modified, times->modified);
                EXPECT_EQ(fakes::Sandbox::times(userJs.nativePath())->statusChanged, times->statusChanged);
                break;
            }
            case Step::ShowModifiedOnly:
                win->cb_ShowModifiedOnly()->setChecked(true);
                break;
            case Step::ExpectListed:
                rowOf(step.name);
                break;
        }
        noteWrite(bytes);
        if (!stale) expectRowsShowWhatFirefoxWillHave();
    }

    // A user.js that the program wrote since it held those bytes: Firefox has not read it, and the
    // program has looked at what it wrote. Every write carries a mark of its own.
    void noteWrite(QByteArray& bytes) {
        const QByteArray nowBytes = fakes::Sandbox::readFile(userJsPath());
        if (nowBytes == bytes) return;
        bytes = nowBytes;
        unread = true;
        stale = false;
    }

    void expectRowsShowWhatFirefoxWillHave() {
        QMap<QString, QString> willHave = savedValues();
        if (unread) willHave.insert(takenFromUserJs());
        for (int row = 0; row < win->ListBox1()->RowCount(); ++row) {
            const QStringList names = *CatalogueRows::TagNames(win->ListBox1()->RowTagAt(row));
            const QString name = names.first();
            QString expected = willHave.value(name, win->ListBox1()->CellTextAt(row, 1));
            if (const qsizetype at = PendingStore::IndexOf(win->modifiedPrefs, name); at >= 0)
                expected = PendingLine::Parse(win->modifiedPrefs[at])->value;
            const QString shown = CatalogueRows::CurrentValueAt(*win->ListBox1(), row);
            EXPECT_TRUE(CatalogueRows::SameValue(name, shown, expected))
                << name.toStdString() << " shows " << shown.toStdString() << ", Firefox will have " << expected.toStdString();
            if (PendingStore::HoldsAny(win->modifiedPrefs, names)) {
                EXPECT_TRUE(win->ListBox1()->CellTextAt(row, 0).startsWith(CatalogueRows::ChangeMark))
                    << name.toStdString() << " has a pending line and no mark";
            }
        }
    }
};

TEST_F(ApplyFlow, WhatWasAppliedStaysUntilFirefoxHasReadItAndCanBePutBack) {
    const QString noCertDbOn = line(kNoCertDb, "true");
    const QString noCertDbOff = line(kNoCertDb, "false");
    const QString remoteOn = line(kRemoteDebug, "true");
    const QString locationOff = line(kLocation, "false");
    const QString malwareOn = line(kMalware, "true");
    const QMap<QString, QString> bothOn = {{kNoCertDb, S("true")}, {kRemoteDebug, S("true")}};
    const QMap<QString, QString> onlyRemoteOn = {{kNoCertDb, S("false")}, {kRemoteDebug, S("true")}};
    const QByteArray malwareOff = "user_pref(\"browser.safebrowsing.malware.enabled\", false);\n";
    const FlowCase cases[] = {
        {"restart declined, then another row applied",
         {set(kNoCertDb, true), apply, set(kRemoteDebug, true), apply},
         {noCertDbOn, remoteOn}, kWroteOne + kKeptOne, bothOn},
        {"the next day, another row applied",
         {set(kNoCertDb, true), apply, nextDay, set(kRemoteDebug, true), apply},
         {noCertDbOn, remoteOn}, kWroteOne + kKeptOne, bothOn},
        {"Firefox has read the first line",
         {set(kNoCertDb, true), applyAndRestart, set(kRemoteDebug, true), apply}, {remoteOn}, kWroteOne, bothOn},
        {"put back after a declined restart",
         {set(kNoCertDb, true), apply, set(kNoCertDb, false), apply}, {noCertDbOff}, kWroteOne, {{kNoCertDb, S("false")}}},
        {"put back after an accepted restart",
         {set(kNoCertDb, true), applyAndRestart, set(kNoCertDb, false), apply}, {noCertDbOff}, kWroteOne,
         {{kNoCertDb, S("false")}}},
        {"put back the next day",
         {set(kNoCertDb, true), apply, nextDay, set(kNoCertDb, false), apply}, {noCertDbOff}, kWroteOne,
         {{kNoCertDb, S("false")}}},
        {"put back once Firefox has read it",
         {set(kNoCertDb, true), apply, firefoxStartsAndQuits, nextDay, set(kNoCertDb, false), apply}, {noCertDbOff},
         kWroteOne, {{kNoCertDb, S("false")}}},
        {"changed twice, put back to the applied value",
         {set(kNoCertDb, true), apply, set(kNoCertDb, false), set(kNoCertDb, true), apply},
         {noCertDbOn}, S("Aucune modification à enregistrer."), {{kNoCertDb, S("true")}}},
        // Firefox saves no line for its own default: only the mark of the write tells that it has read one.
        {"a line at Firefox's default leaves once Firefox has started",
         {set(kMalware, true), apply, firefoxStartsAndQuits, nextDay, set(kLocation, false), apply},
         {locationOff}, kWroteOne, {{kMalware, S("true")}, {kLocation, S("false")}}, malwareOff},
        {"put back to Firefox's default, which leaves once Firefox has started",
         {set(kNoCertDb, true), apply, firefoxStartsAndQuits, nextDay, set(kNoCertDb, false), apply,
          firefoxStartsAndQuits, nextDay, set(kRemoteDebug, true), apply},
         {remoteOn}, kWroteOne, onlyRemoteOn},
        {"an Apply while Firefox runs",
         {set(kMalware, true), apply, firefoxRuns, set(kLocation, false), apply, setInFirefox(kMalware, "false"),
          firefoxQuits, nextDay, set(kRemoteDebug, true), apply},
         {locationOff, remoteOn}, kWroteOne + kKeptOne,
         {{kMalware, S("false")}, {kLocation, S("false")}, {kRemoteDebug, S("true")}}, malwareOff},
        {"a start killed before its first save",
         {set(kMalware, true), apply, firefoxKilledBeforeSave, set(kLocation, false), apply},
         {malwareOn, locationOff}, kWroteOne + kKeptOne, {{kMalware, S("true")}, {kLocation, S("false")}}, malwareOff},
        {"a start killed after its first save",
         {set(kMalware, true), apply, firefoxKilledAfterSave, nextDay, set(kLocation, false), apply},
         {locationOff}, kWroteOne, {{kMalware, S("true")}, {kLocation, S("false")}}, malwareOff},
        // A start that reads nothing: prefs.js is saved, without the mark.
        {"a second Firefox while one runs from before the write",
         {firefoxRuns, set(kMalware, true), apply, secondFirefox, nextDay, set(kLocation, false), apply},
         {malwareOn, locationOff}, kWroteOne + kKeptOne, {{kMalware, S("true")}, {kLocation, S("false")}}, malwareOff},
        // A press between Firefox's read of user.js and its first save: the mark Firefox keeps is the
        // earlier write's, which the new one names with the lines it carries from it.
        {"a press before Firefox's first save, then a value read changed in Firefox",
         {set(kKeyword, false), apply, firefoxReads, set(kRemoteDebug, true), apply, firefoxSaves,
          setInFirefox(kKeyword, "true"), set(kLocation, false), apply},
         {remoteOn, locationOff}, kWroteOne + kKeptOne,
         {{kKeyword, S("true")}, {kRemoteDebug, S("true")}, {kLocation, S("false")}}},
        {"eight presses before Firefox's first save", pressesBeforeTheFirstSave(8), {line(kShortcuts, "8"), locationOff},
         kWroteOne + kKeptOne, {{kKeyword, S("true")}, {kShortcuts, S("8")}, {kLocation, S("false")}}},
        // A write names eight earlier ones at most: of the oldest, the value tells, and the value
        // changed in Firefox since looks unread.
        {"nine presses before Firefox's first save", pressesBeforeTheFirstSave(9),
         {line(kKeyword, "false"), line(kShortcuts, "9"), locationOff}, kWroteOne + kKeptTwo,
         {{kKeyword, S("false")}, {kShortcuts, S("9")}, {kLocation, S("false")}}},
        {"prefs.js holding the mark of an earlier write",
         {set(kNoCertDb, true), applyAndRestart, set(kMalware, true), apply, nextDay, set(kLocation, false), apply},
         {malwareOn, locationOff}, kWroteOne + kKeptOne,
         {{kNoCertDb, S("true")}, {kMalware, S("true")}, {kLocation, S("false")}}, malwareOff},
        // The user's later choice in Firefox is Firefox's: neither shown over nor written back.
        {"a Boolean changed in Firefox since it started",
         {set(kKeyword, false), apply, firefoxStartsAndQuits, setInFirefox(kKeyword, "true"), nextDay,
          set(kRemoteDebug, true), apply},
         {remoteOn}, kWroteOne, {{kKeyword, S("true")}, {kRemoteDebug, S("true")}}},
        {"an integer changed in Firefox since it started",
         {type(kShortcuts, "2"), apply, firefoxStartsAndQuits, setInFirefox(kShortcuts, "1"), nextDay,
          set(kRemoteDebug, true), apply},
         {remoteOn}, kWroteOne, {{kShortcuts, S("1")}, {kRemoteDebug, S("true")}}},
        // After a write, a row no longer shows a value that was waiting and is not written again.
        {"a waiting value Firefox has read, then changed there while the program runs",
         {set(kKeyword, false), apply, firefoxRuns, setInFirefox(kKeyword, "true"), set(kRemoteDebug, true), apply,
          set(kKeyword, false), apply},
         {remoteOn, line(kKeyword, "false")}, kWroteOne + kKeptOne, {{kKeyword, S("false")}, {kRemoteDebug, S("true")}}},
        {"the same, the waiting value first seen the next day",
         {set(kKeyword, false), apply, nextDay, firefoxRuns, setInFirefox(kKeyword, "true"), set(kRemoteDebug, true),
          apply, set(kKeyword, false), apply},
         {remoteOn, line(kKeyword, "false")}, kWroteOne + kKeptOne, {{kKeyword, S("false")}, {kRemoteDebug, S("true")}}},
        {"no start since the write, Firefox holding another value",
         {type(kShortcuts, "2"), apply, nextDay, set(kRemoteDebug, true), apply},
         {line(kShortcuts, "2"), remoteOn}, kWroteOne + kKeptOne, {{kShortcuts, S("2")}, {kRemoteDebug, S("true")}},
         "user_pref(\"permissions.default.shortcuts\", 1);\n"},
        // Times decide nothing.
        {"a user.js dated last week that Firefox has not read",
         {set(kMalware, true), apply, editUserJs("dated last week"), nextDay, set(kRemoteDebug, true), apply},
         {malwareOn, remoteOn}, kWroteOne + kKeptOne, {{kMalware, S("true")}, {kRemoteDebug, S("true")}}, malwareOff},
        {"a user.js dated next week, its permissions changed, after Firefox read it",
         {set(kMalware, true), apply, firefoxStartsAndQuits, editUserJs("dated next week"), nextDay,
          set(kRemoteDebug, true), apply},
         {remoteOn}, kWroteOne, {{kMalware, S("true")}, {kRemoteDebug, S("true")}}, malwareOff},
        // The user's own edits of user.js go into the copy; the lines Firefox takes and has not
        // read stay.
        {"a line above the header",
         {set(kNoCertDb, true), apply, editUserJs("a line above the header"), set(kRemoteDebug, true), apply},
         {noCertDbOn, remoteOn}, kWroteOne + kKeptOne + kCopied, bothOn, {}, true},
        {"a note left open above the blocks",
         {set(kNoCertDb, true), apply, editUserJs("a note left open above the blocks"), nextDay,
          set(kRemoteDebug, true), apply},
         {noCertDbOn, remoteOn}, kWroteOne + kKeptOne + kCopied, bothOn, {}, true},
        {"CR LF line ends",
         {set(kNoCertDb, true), apply, nextDay, editUserJs("CR LF"), nextDay, set(kRemoteDebug, true), apply},
         {noCertDbOn, remoteOn}, kWroteOne + kKeptOne + kCopied, bothOn, {}, true},
        {"CR line ends",
         {set(kNoCertDb, true), apply, editUserJs("CR"), nextDay, set(kRemoteDebug, true), apply},
         {noCertDbOn, remoteOn}, kWroteOne + kKeptOne + kCopied, bothOn, {}, true},
        {"a byte that is not UTF-8",
         {set(kNoCertDb, true), apply, editUserJs("a byte that is not UTF-8"), set(kRemoteDebug, true), apply},
         {noCertDbOn, remoteOn}, kWroteOne + kKeptOne + kCopied, bothOn, {}, true},
        {"the header's first line deleted",
         {set(kNoCertDb, true), apply, editUserJs("the header's first line deleted"), nextDay, set(kRemoteDebug, true),
          apply},
         {noCertDbOn, remoteOn}, kWroteOne + kKeptOne + kCopied, bothOn, {}, true},
        {"the header altered",
         {set(kNoCertDb, true), apply, editUserJs("the header altered"), nextDay, set(kRemoteDebug, true), apply},
         {noCertDbOn, remoteOn}, kWroteOne + kKeptOne + kCopied, bothOn, {}, true},
        {"the whole file in Latin-1",
         {set(kNoCertDb, true), apply, editUserJs("in Latin-1"), nextDay, set(kRemoteDebug, true), apply},
         {noCertDbOn, remoteOn}, kWroteOne + kKeptOne + kCopied, bothOn, {}, true},
        {"an own line indented, with a comment after it",
         {set(kNoCertDb, true), apply, editUserJs("a line indented, with a comment after it", kNoCertDb), nextDay,
          set(kRemoteDebug, true), apply},
         {noCertDbOn, remoteOn}, kWroteOne + kKeptOne + kCopied, bothOn, {}, true},
        {"an own line put within /* */",
         {set(kNoCertDb, true), set(kRemoteDebug, true), apply, editUserJs("a line put within /* */", kNoCertDb),
          nextDay, set(kLocation, false), apply},
         {remoteOn, locationOff}, kWroteOne + kKeptOne + kCopied, {{kNoCertDb, S("false")}, {kRemoteDebug, S("true")}},
         {}, true},
        // Wherever Firefox takes a value of a catalogue preference from, it is carried until read.
        {"an own line set again below the blocks",
         {set(kNoCertDb, true), set(kRemoteDebug, true), apply, editUserJs("the line set again below the blocks", kNoCertDb),
          set(kLocation, false), apply},
         {remoteOn, noCertDbOff, locationOff}, kWroteOne + kKeptTwo + kCopied,
         {{kNoCertDb, S("false")}, {kRemoteDebug, S("true")}}, {}, true},
        {"an empty line after each heading",
         {set(kNoCertDb, true), set(kRemoteDebug, true), apply, editUserJs("an empty line after each heading"), nextDay,
          set(kLocation, false), apply},
         {noCertDbOn, remoteOn, locationOff}, kWroteOne + kKeptTwo + kCopied,
         {{kNoCertDb, S("true")}, {kRemoteDebug, S("true")}, {kLocation, S("false")}}, {}, true},
        {"a catalogue line of the user's below the blocks",
         {set(kNoCertDb, true), apply, editUserJs("a catalogue line below the blocks", kKeyword), nextDay,
          set(kRemoteDebug, true), apply},
         {noCertDbOn, line(kKeyword, "false"), remoteOn}, kWroteOne + kKeptTwo + kCopied,
         {{kNoCertDb, S("true")}, {kKeyword, S("false")}, {kRemoteDebug, S("true")}}, {}, true},
        {"a line of the wrong kind below the blocks, which Firefox passes over",
         {type(kShortcuts, "2"), apply, editUserJs("a line of the wrong kind below the blocks", kShortcuts), nextDay,
          set(kRemoteDebug, true), apply},
         {line(kShortcuts, "2"), remoteOn}, kWroteOne + kKeptOne + kCopied, {{kShortcuts, S("2")}, {kRemoteDebug, S("true")}},
         {}, true},
        {"a hand edit of the mark, which then speaks for nothing",
         {set(kMalware, true), apply, firefoxStartsAndQuits, editUserJs("the mark's year edited"), nextDay,
          set(kRemoteDebug, true), apply},
         {malwareOn, remoteOn}, kWroteOne + kKeptOne + kCopied, {{kMalware, S("true")}, {kRemoteDebug, S("true")}},
         malwareOff, true},
        // A line edited after Firefox read it: Firefox has not read the edit.
        {"a read line's value changed by hand",
         {type(kShortcuts, "2"), apply, firefoxStartsAndQuits, editUserJs("the line's value changed", kShortcuts),
          nextDay, set(kRemoteDebug, true), apply},
         {line(kShortcuts, "3"), remoteOn}, kWroteOne + kKeptOne + kCopied, {{kShortcuts, S("3")}, {kRemoteDebug, S("true")}},
         {}, true},
        // The mark and the filter tell what the next press writes.
        {"a row put back to its first-seen value",
         {set(kNoCertDb, true), apply, set(kNoCertDb, false), showModifiedOnly, expectListed(kNoCertDb), apply},
         {noCertDbOff}, kWroteOne, {{kNoCertDb, S("false")}}},
        // A press that fails leaves user.js as it was, its times included.
        {"after a failed preparation",
         {set(kNoCertDb, true), apply, editUserJs("a line above the header"), set(kRemoteDebug, true), failedPreparation,
          apply},
         {noCertDbOn, remoteOn}, kWroteOne + kKeptOne + kCopied, bothOn, {}, true},
        {"after a write error",
         {set(kNoCertDb, true), apply, firefoxStartsAndQuits, setInFirefox(kNoCertDb, "false"), nextDay,
          set(kRemoteDebug, true), writeError, apply},
         {remoteOn}, kWroteOne, onlyRemoteOn},
    };
    for (const FlowCase& c : cases) {
        SCOPED_TRACE(c.what);
        start(QString::fromUtf8(c.what).replace(u' ', u'-').remove(u'\'').remove(u'/').remove(u'*').remove(u','), c);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "step " << i + 1);
            run(c.steps[i]);
        }
        EXPECT_EQ(userJsLines().join(u'\n').toStdString(), c.userJsLines.join(u'\n').toStdString());
        withoutMarkLine(fakes::Sandbox::readFile(userJsPath()));
        EXPECT_EQ(sandbox.dialogs->boxes.last().toStdString(), QString(c.lastReport).replace(S("%1"), folder).toStdString());
        if (c.copied) {
            EXPECT_EQ(fakes::Sandbox::readFile(userJsPath() + S(".bak")), beforePress);
        }

        // Firefox's next start, and the program's: what Firefox holds is what the rows show.
        run(firefoxStartsAndQuits);
        run(nextDay);
        for (auto it = c.firefoxEndsWith.cbegin(); it != c.firefoxEndsWith.cend(); ++it)
            EXPECT_EQ(firefoxHolds(it.key()), it.value()) << it.key().toStdString();
    }
}

TEST_F(ApplyFlow, TheNextDayTheAppliedRowShowsItsValueWithoutTheMark) {
    start(S("next.day"), {});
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
