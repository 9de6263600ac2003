// What was applied, and a real Firefox (Debian's firefox-esr, or a firefox on PATH) starting on the
// profile between two of the program's days: it takes the profile's lock, reads user.js and saves
// prefs.js its own way (no line for a value equal to its default), and the next day's Apply leaves
// out every line it has read, those it saved no value for included. The times the program goes by
// are checked as this Firefox leaves them, so that a Firefox that changes them shows here. Skipped
// without a Firefox.

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "catalogue/Rows.h"
#include "profiles/UserJsFormat.h"
#include "support/WindowFixture.h"

namespace {
QString S(const char* utf8) { return QString::fromUtf8(utf8); }

int rowOf(Window1& w, const QString& name) {
    for (int row = 0; row < w.ListBox1()->RowCount(); ++row)
        if (CatalogueRows::TagNames(w.ListBox1()->RowTagAt(row))->contains(name)) return row;
    ADD_FAILURE() << "no row for " << name.toStdString();
    return 0;
}

std::string text(const QString& path) { return fakes::Sandbox::readFile(path).toStdString(); }

// A user.js as the program writes these lines of the Security page.
std::string securityBlock(const char* lines) {
    return (UserJs::Header() + S("\n\n") + UserJs::SectionHeading(S("Security & Protection")) + S("\n") + S(lines) +
            S("\n"))
        .toStdString();
}

void press(fakes::Sandbox& sandbox, Window1& w) {
    sandbox.dialogs->answers = {platform::DialogButton::Action, platform::DialogButton::Cancel};  // no restart
    w.Btn_Apply_Pressed();
}
}  // namespace

using RealFirefox = WindowTest;

TEST_F(RealFirefox, TheNextDayAnApplyLeavesOutWhatFirefoxHasRead) {
    QString firefox = QStandardPaths::findExecutable(S("firefox-esr"));
    if (firefox.isEmpty()) firefox = QStandardPaths::findExecutable(S("firefox"));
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
    ASSERT_EQ(text(userJs), securityBlock("user_pref(\"browser.safebrowsing.malware.enabled\", true);\n"
                                          "user_pref(\"keyword.enabled\", false);\n"));

    // Firefox starts, headless, and quits the normal way. A home of its own keeps the machine's
    // Firefox settings out; the whole process group ends should it hang.
    const platform::FileTimes written = *platform::FolderItem(userJs).times();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "LD_PRELOAD"}) env.remove(S(name));
    env.insert(S("HOME"), home.path());
    env.insert(S("MOZ_HEADLESS"), S("1"));
    env.insert(S("MOZ_CRASHREPORTER_DISABLE"), S("1"));
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(S("bash"), {S(VANTIREL_SOURCE_DIR "/tools/run-limited.sh"), S("90"), firefox, S("--headless"),
                          S("--no-remote"), S("--profile"), folder, S("--screenshot"), home.path() + S("/shot.png"),
                          S("about:blank")});
    ASSERT_TRUE(run.waitForFinished(120000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAll().toStdString();
    const QByteArray prefsJs = fakes::Sandbox::readFile(folder + S("/prefs.js"));
    EXPECT_TRUE(prefsJs.contains("user_pref(\"keyword.enabled\", false);\n")) << prefsJs.toStdString();
    EXPECT_FALSE(prefsJs.contains("browser.safebrowsing.malware.enabled")) << prefsJs.toStdString();
    EXPECT_TRUE(prefsJs.contains("user_pref(\"toolkit.startup.last_success\", ")) << prefsJs.toStdString();
    // It took the lock after user.js was written, and saved prefs.js after it took the lock.
    const std::optional<platform::FileTimes> lock = platform::FolderItem(folder + S("/.parentlock")).times();
    ASSERT_TRUE(lock);
    EXPECT_GT(lock->modified, std::max(written.modified, written.statusChanged));
    EXPECT_GT(platform::FolderItem(folder + S("/prefs.js")).times()->modified, lock->modified);

    // The next day: the rows show what Firefox holds, unmarked, and the next press writes only its own line.
    Window1 nextDay;
    nextDay.ReloadFirefoxProfile();
    EXPECT_TRUE(nextDay.ListBox1()->CellCheckBoxValueAt(rowOf(nextDay, malware), 2));
    EXPECT_FALSE(nextDay.ListBox1()->CellCheckBoxValueAt(rowOf(nextDay, keyword), 2));
    for (const QString& name : {malware, keyword})
        EXPECT_FALSE(nextDay.ListBox1()->CellTextAt(rowOf(nextDay, name), 0).startsWith(CatalogueRows::ChangeMark));
    nextDay.ListBox1()->item(rowOf(nextDay, location), 2)->setCheckState(Qt::Unchecked);
    press(sandbox, nextDay);
    EXPECT_EQ(text(userJs), securityBlock("user_pref(\"geo.provider.use_corelocation\", false);\n"));
    EXPECT_EQ(sandbox.dialogs->boxes.last().toStdString(), "1 nouvel élément a été ajouté dans user.js.");
}
