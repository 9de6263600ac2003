// A real Firefox (Debian's firefox-esr, or a firefox on PATH) on the profiles the program writes:
// it keeps the mark of a write in prefs.js once it has read user.js, so that the next day's Apply
// leaves out every line it has read, those it saved no value for included; and from each hand-edited
// user.js it takes what the program takes for its own lines. Skipped without a Firefox.

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

#include "catalogue/Catalogue.h"
#include "catalogue/Rows.h"
#include "profiles/HandEditedUserJs.h"
#include "profiles/PrefsJs.h"
#include "profiles/UserJsContent.h"
#include "profiles/UserJsFormat.h"
#include "support/WindowFixture.h"
#include "support/WrittenUserJs.h"

namespace {
QString S(const char* utf8) { return QString::fromUtf8(utf8); }

QString firefoxPath() {
    const QString esr = QStandardPaths::findExecutable(S("firefox-esr"));
    return esr.isEmpty() ? QStandardPaths::findExecutable(S("firefox")) : esr;
}

int rowOf(Window1& w, const QString& name) {
    for (int row = 0; row < w.ListBox1()->RowCount(); ++row)
        if (CatalogueRows::TagNames(w.ListBox1()->RowTagAt(row))->contains(name)) return row;
    ADD_FAILURE() << "no row for " << name.toStdString();
    return 0;
}

// A user.js as the program writes these lines of the Security page, less its mark.
std::string securityBlock(const char* lines) {
    return (UserJs::Header() + S("\n\n") + UserJs::SectionHeading(S("Security & Protection")) + S("\n") + S(lines) +
            S("\n"))
        .toStdString();
}

// One "name = value" line a preference.
std::string shown(const QMap<QString, QString>& values) {
    QString text;
    for (auto it = values.cbegin(); it != values.cend(); ++it) text += it.key() + S(" = ") + it.value() + u'\n';
    return text.toStdString();
}

void press(fakes::Sandbox& sandbox, Window1& w) {
    sandbox.dialogs->answers = {platform::DialogButton::Action, platform::DialogButton::Cancel};  // no restart
    w.Btn_Apply_Pressed();
}

// Firefox, headless, on a profile, in a process group of its own that ends with this object. A
// home of its own keeps the machine's Firefox settings out. With `screenshot`, it loads a blank
// page, saves a picture and quits the normal way.
class Firefox {
public:
    Firefox(const QString& executable, const QString& profile, bool screenshot) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "LD_PRELOAD"}) env.remove(S(name));
        env.insert(S("HOME"), home_.path());
        env.insert(S("MOZ_HEADLESS"), S("1"));
        env.insert(S("MOZ_CRASHREPORTER_DISABLE"), S("1"));
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.setChildProcessModifier([] { ::setsid(); });
        QStringList arguments = {S("--headless"), S("--no-remote"), S("--profile"), profile};
        if (screenshot) arguments << S("--screenshot") << home_.path() + S("/shot.png");
        process_.start(executable, arguments << S("about:blank"));
    }
    ~Firefox() { kill(); }
    Firefox(const Firefox&) = delete;
    Firefox& operator=(const Firefox&) = delete;

    QProcess& process() { return process_; }
    // The whole group, at once, as a crash or a forced quit would end it.
    void kill() {
        if (process_.processId() > 0 && process_.state() != QProcess::NotRunning) ::kill(-pid_t(process_.processId()), SIGKILL);
        process_.waitForFinished(10000);
    }

private:
    QTemporaryDir home_;
    QProcess process_;
};
}  // namespace

using RealFirefox = WindowTest;

TEST_F(RealFirefox, KeepsTheMarkOfAWriteSoTheNextDayAnApplyLeavesOutWhatItRead) {
    const QString firefox = firefoxPath();
    if (firefox.isEmpty()) GTEST_SKIP() << "no firefox-esr or firefox on PATH (tools/install-deps.sh installs firefox-esr)";

    const QString malware = S("browser.safebrowsing.malware.enabled");
    const QString keyword = S("keyword.enabled");
    const QString location = S("geo.provider.use_corelocation");
    const QString folder = useProfile(S("real.firefox"), "user_pref(\"browser.safebrowsing.malware.enabled\", false);\n");
    const QString userJs = folder + S("/user.js");
    fakes::Sandbox::writeFile(userJs, (UserJs::Header() + S("\n")).toUtf8());
    w.ReloadFirefoxProfile();

    // Back to Firefox's own default, which it saves no line for, and away from it.
    w.ListBox1()->item(rowOf(w, malware), 2)->setCheckState(Qt::Checked);
    w.ListBox1()->item(rowOf(w, keyword), 2)->setCheckState(Qt::Unchecked);
    press(sandbox, w);
    const QByteArray written = fakes::Sandbox::readFile(userJs);
    ASSERT_EQ(withoutMarkLine(written).toStdString(),
              securityBlock("user_pref(\"browser.safebrowsing.malware.enabled\", true);\n"
                            "user_pref(\"keyword.enabled\", false);\n"));
    const QString mark = UserJs::Read(written).mark;
    const QByteArray markLine = UserJs::MarkLine(mark).toUtf8() + '\n';

    // Firefox starts and runs on; it is killed once its first save of prefs.js holds the mark, which
    // comes a few seconds in, under ten on a loaded machine.
    {
        Firefox running(firefox, folder, false);
        ASSERT_TRUE(running.process().waitForStarted(10000));
        for (int waited = 0; waited < 180 && !fakes::Sandbox::readFile(folder + S("/prefs.js")).contains(markLine); ++waited)
            QThread::sleep(1);
        running.kill();
    }
    const QByteArray prefsJs = fakes::Sandbox::readFile(folder + S("/prefs.js"));
    EXPECT_TRUE(prefsJs.contains(markLine)) << prefsJs.toStdString();
    EXPECT_TRUE(prefsJs.contains("user_pref(\"keyword.enabled\", false);\n")) << prefsJs.toStdString();
    EXPECT_FALSE(prefsJs.contains("browser.safebrowsing.malware.enabled")) << prefsJs.toStdString();

    // The next day: the rows show what Firefox holds, unmarked, and the next press writes only its own line.
    Window1 nextDay;
    nextDay.ReloadFirefoxProfile();
    EXPECT_TRUE(nextDay.ListBox1()->CellCheckBoxValueAt(rowOf(nextDay, malware), 2));
    EXPECT_FALSE(nextDay.ListBox1()->CellCheckBoxValueAt(rowOf(nextDay, keyword), 2));
    for (const QString& name : {malware, keyword})
        EXPECT_FALSE(nextDay.ListBox1()->CellTextAt(rowOf(nextDay, name), 0).startsWith(CatalogueRows::ChangeMark));
    nextDay.ListBox1()->item(rowOf(nextDay, location), 2)->setCheckState(Qt::Unchecked);
    press(sandbox, nextDay);
    EXPECT_EQ(withoutMarkLine(fakes::Sandbox::readFile(userJs)).toStdString(),
              securityBlock("user_pref(\"geo.provider.use_corelocation\", false);\n"));
    EXPECT_EQ(sandbox.dialogs->boxes.last().toStdString(), "1 nouvel élément a été ajouté dans user.js.");
}

TEST_F(RealFirefox, TakesFromEachHandEditedUserJsTheCatalogueValuesTheProgramTakesForItsOwnLines) {
    const QString firefox = firefoxPath();
    if (firefox.isEmpty()) GTEST_SKIP() << "no firefox-esr or firefox on PATH (tools/install-deps.sh installs firefox-esr)";

    const std::vector<handedited::Case> cases = handedited::Cases();
    std::vector<QString> profiles;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        profiles.push_back(sandbox.makeProfile(S("edited%1").arg(i), nullptr));
        fakes::Sandbox::writeFile(profiles.back() + S("/user.js"), cases[i].bytes);
    }
    // A few at a time, each quitting the normal way, which saves prefs.js; a batch takes under ten
    // seconds on a loaded machine.
    constexpr std::size_t together = 4;
    for (std::size_t first = 0; first < cases.size(); first += together) {
        std::vector<std::unique_ptr<Firefox>> batch;
        for (std::size_t i = first; i < std::min(cases.size(), first + together); ++i)
            batch.push_back(std::make_unique<Firefox>(firefox, profiles[i], true));
        for (const auto& run : batch) ASSERT_TRUE(run->process().waitForFinished(300000)) << run->process().readAll().toStdString();
    }

    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        // Every catalogue preference Firefox holds is one of the own lines that the program takes
        // from the file (the logic tests hold it to the table), at its value, but those the case
        // names; a name with other letters in capitals is another preference.
        QMap<QString, QString> expected;
        for (const QString& line : cases[i].own) expected.insert(PrefsJs::ParseLine(line)->first, PrefsJs::ParseLine(line)->second);
        for (auto it = cases[i].firefox.cbegin(); it != cases[i].firefox.cend(); ++it) {
            if (it.value().isEmpty()) expected.remove(it.key());
            else expected.insert(it.key(), it.value());
        }
        QMap<QString, QString> held;
        for (const QByteArray& line : fakes::Sandbox::readFile(profiles[i] + S("/prefs.js")).split('\n')) {
            const auto assignment = PrefsJs::ParseLine(QString::fromUtf8(line));
            if (assignment && (Catalogue::PageOf(assignment->first) || cases[i].firefox.contains(assignment->first)))
                held.insert(assignment->first, assignment->second);
        }
        EXPECT_EQ(shown(held), shown(expected));
    }
}
