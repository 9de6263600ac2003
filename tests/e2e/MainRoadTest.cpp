// The main road through the real program objects, started as main() starts them, against a
// sandbox laid out by tools/make-sandbox.sh: the Security page, edits of each kind (one refused),
// "Appliquer", the exact user.js (which a real Firefox reads in firefox_reads_userjs.sh), and
// Firefox asked to quit and launched again.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

#include "catalogue/Catalogue.h"
#include "platform/HostServices.h"
#include "shell/App.h"
#include "shell/Window1.h"
#include "support/Fakes.h"
#include "support/WrittenUserJs.h"

namespace {

const QString kPs =
    QStringLiteral("ps -axo pid,command | grep '[F]irefox.app/Contents/MacOS/firefox' | awk '{print $1}'");

// Runs every command for real (the sandbox's stand-ins come first on PATH) and records it.
class RecordingCommands : public platform::HostCommandRunner {
public:
    QStringList lines;
    platform::CommandResult run(const QString& commandLine) override {
        lines.append(commandLine);
        return HostCommandRunner::run(commandLine);
    }
    std::unique_ptr<platform::PendingCommand> start(const QString& commandLine) override {
        lines.append(commandLine);
        return HostCommandRunner::start(commandLine);
    }
};

// Sends the quit event for real (SIGTERM to the sandbox's firefox) and records it.
class RecordingAppleEvents : public platform::HostAppleEvents {
public:
    QStringList quitSentTo;
    bool sendQuit(const QString& bundleIdentifier) override {
        quitSentTo.append(bundleIdentifier);
        return HostAppleEvents::sendQuit(bundleIdentifier);
    }
};

class MainRoad : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef Q_OS_LINUX
        GTEST_SKIP() << "the sandbox's stand-in macOS commands and the quit request by SIGTERM need Linux";
#endif
        ASSERT_TRUE(dir.isValid());
        QProcess make;
        make.start(QStringLiteral("bash"), {QStringLiteral(VANTIREL_SOURCE_DIR "/tools/make-sandbox.sh"), dir.path()});
        ASSERT_TRUE(make.waitForFinished(60000));
        ASSERT_EQ(make.exitCode(), 0) << make.readAllStandardError().toStdString();
        for (const QString& line : QString::fromUtf8(make.readAllStandardOutput()).split(QLatin1Char('\n'))) {
            if (line.startsWith(QStringLiteral("PROFILE="))) profile = line.mid(8);
        }
        ASSERT_FALSE(profile.isEmpty());

        saved = {qgetenv("HOME"), qgetenv("VANTIREL_ROOT"), qgetenv("PATH")};
        qputenv("HOME", (dir.path() + QStringLiteral("/home")).toLocal8Bit());
        qputenv("VANTIREL_ROOT", (dir.path() + QStringLiteral("/root")).toLocal8Bit());
        qputenv("PATH", QByteArray(VANTIREL_SOURCE_DIR "/tools/bin:") + saved[2]);

        auto s = std::make_unique<platform::Services>();
        auto c = std::make_unique<RecordingCommands>();
        auto a = std::make_unique<RecordingAppleEvents>();
        auto l = std::make_unique<fakes::Log>();
        auto d = std::make_unique<fakes::Dialogs>();
        auto k = std::make_unique<fakes::Desktop>();
        commands = c.get();
        events = a.get();
        log = l.get();
        dialogs = d.get();
        // The wait for Firefox to quit is real here: the sandbox's firefox ends on SIGTERM.
        k->onSleep = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };
        s->commands = std::move(c);
        s->appleEvents = std::move(a);
        s->log = std::move(l);
        platform::install(std::move(s));
        platform::guiServices() = {std::move(d), std::move(k), std::make_unique<fakes::Http>()};
    }

    void TearDown() override {
        if (saved.isEmpty()) return;  // SetUp stopped before it changed anything
        // End every firefox of this sandbox, whatever the test left running.
        for (qint64 pid : platform::HostAppleEvents::processesMatching(dir.path())) ::kill(static_cast<pid_t>(pid), SIGKILL);
        platform::install(nullptr);
        platform::guiServices() = {};
        qputenv("HOME", saved[0]);
        qputenv("VANTIREL_ROOT", saved[1]);
        qputenv("PATH", saved[2]);
    }

    QString firefoxPids() {
        platform::HostCommandRunner runner;
        return runner.run(kPs).output.trimmed();
    }

    static int rowOf(::ListBox1* list, const QString& name) {
        for (int row = 0; row < list->RowCount(); ++row)
            if (list->RowTagAt(row).toStringList().contains(name)) return row;
        return -1;
    }

    QTemporaryDir dir;
    QString profile;
    QList<QByteArray> saved;
    RecordingCommands* commands = nullptr;
    RecordingAppleEvents* events = nullptr;
    fakes::Log* log = nullptr;
    fakes::Dialogs* dialogs = nullptr;
};

TEST_F(MainRoad, EditApplyAndRestart) {
    {
        App app;
        app.StartUp();
        Window1* w = Window1::Existing();
        ASSERT_NE(w, nullptr);

        // Start-up showed nothing and ended on the Security page of the sandbox's profile.
        EXPECT_TRUE(dialogs->shown.isEmpty()) << dialogs->shown.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(app.FirefoxProfileFolder.nativePath(), profile);
        EXPECT_EQ(w->FirefoxVersion, QStringLiteral("137.0.1"));
        EXPECT_TRUE(w->Toolbar11()->ToolbarItemSecure->isChecked());
        EXPECT_EQ(w->CurrentSection, QStringLiteral("Security & Protection"));
        EXPECT_EQ(w->ListBox1()->RowCount(),
                  static_cast<int>(Catalogue::AdmittedRows(Catalogue::SecurityRows(), QStringLiteral("137.0.1")).size()));
        // The profile sets this one to false; the list shows the profile's value, not the default.
        const int malware = rowOf(w->ListBox1(), QStringLiteral("browser.safebrowsing.malware.enabled"));
        ASSERT_GE(malware, 0);
        EXPECT_FALSE(w->ListBox1()->CellCheckBoxValueAt(malware, 2));

        // Untick a check box as the user does.
        const int downloads = rowOf(w->ListBox1(), QStringLiteral("browser.safebrowsing.downloads.enabled"));
        ASSERT_GE(downloads, 0);
        ASSERT_TRUE(w->ListBox1()->CellCheckBoxValueAt(downloads, 2));
        w->ListBox1()->item(downloads, 2)->setCheckState(Qt::Unchecked);
        EXPECT_TRUE(w->ListBox1()->CellTextAt(downloads, 0).startsWith(QStringLiteral("• ")));

        // A number on an integer row: a decimal is refused and the cell put back, a whole number taken.
        const int pinning = rowOf(w->ListBox1(), QStringLiteral("security.cert_pinning.enforcement_level"));
        ASSERT_GE(pinning, 0);
        w->ListBox1()->item(pinning, 2)->setText(QStringLiteral("3.5"));
        EXPECT_EQ(dialogs->boxes, QStringList({QStringLiteral(
                                      "Valeur refusée pour « Niveau de sécurité pour l'épinglage des certificats SSL (0 à 2) "
                                      "⚠️ » : « 3.5 ». Cette préférence attend un nombre entier entre -2\u202F147\u202F483\u202F648 et "
                                      "2\u202F147\u202F483\u202F647.")}));
        EXPECT_EQ(w->ListBox1()->CellTextAt(pinning, 2), QStringLiteral("1"));
        ASSERT_EQ(w->modifiedPrefs.size(), 1);
        w->ListBox1()->item(pinning, 2)->setText(QStringLiteral("2"));

        // Another page through its toolbar button, and a text typed there, apostrophe and quotes included.
        w->Toolbar11()->ToolbarItemPrivacy->trigger();
        EXPECT_EQ(w->CurrentSection, QStringLiteral("Privacy & Anonymity"));
        const int portal = rowOf(w->ListBox1(), QStringLiteral("captivedetect.canonicalURL"));
        ASSERT_GE(portal, 0);
        w->ListBox1()->item(portal, 2)->setText(QStringLiteral("http://localhost/l'été \"ok\""));
        ASSERT_EQ(w->modifiedPrefs.size(), 3);

        // A running Firefox, which the restart must ask to quit.
        {
            platform::HostCommandRunner runner;
            runner.run(QStringLiteral("open -a Firefox"));
            for (int i = 0; i < 100 && firefoxPids().isEmpty(); ++i) QThread::msleep(50);
            ASSERT_FALSE(firefoxPids().isEmpty());
        }
        commands->lines.clear();
        log->lines.clear();

        // "Appliquer", then every question answered with its action button.
        w->Btn_Apply()->click();

        QFile expected(QStringLiteral(VANTIREL_FIXTURES "/e2e-user.js"));
        ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
        EXPECT_EQ(withoutMarkLine(fakes::Sandbox::readFile(profile + QStringLiteral("/user.js"))), expected.readAll());

        ASSERT_EQ(dialogs->dialogs.size(), 2);
        EXPECT_EQ(dialogs->dialogs[0].message, QStringLiteral("Souhaitez-vous enregistrer les modifications ?"));
        EXPECT_EQ(dialogs->dialogs[1].title, QStringLiteral("Redémarrage de Firefox"));
        EXPECT_EQ(dialogs->boxes.last(), QStringLiteral("3 nouveaux éléments ont été ajoutés dans user.js."));
        EXPECT_TRUE(w->modifiedPrefs.isEmpty());

        EXPECT_EQ(events->quitSentTo, QStringList({QStringLiteral("org.mozilla.firefox")}));
        ASSERT_GE(commands->lines.size(), 3);
        EXPECT_EQ(commands->lines.first(), kPs);
        EXPECT_EQ(commands->lines.last(), QStringLiteral("open -a Firefox"));
        for (int i = 0; i + 1 < commands->lines.size(); ++i) EXPECT_EQ(commands->lines[i], kPs);
        EXPECT_EQ(log->lines, QStringList({QStringLiteral("Firefox a été relancé avec succès."),
                                           QStringLiteral("Firefox a redémarré avec succès")}));

        // The sandbox's Firefox was started twice: before the walk and by the restart.
        for (int i = 0; i < 100 && firefoxPids().isEmpty(); ++i) QThread::msleep(50);
        EXPECT_FALSE(firefoxPids().isEmpty());
        QFile firefoxLog(dir.path() + QStringLiteral("/firefox.log"));
        ASSERT_TRUE(firefoxLog.open(QIODevice::ReadOnly));
        EXPECT_EQ(firefoxLog.readAll().count("start "), 2);

        delete w;
    }

    // The next day's start. The sandbox's Firefox reads no user.js and records no start in prefs.js,
    // which does not hold the applied values: the rows show them, and an Apply of another row keeps
    // their lines.
    dialogs->shown.clear();
    dialogs->boxes.clear();
    App app;
    app.StartUp();
    Window1* w = Window1::Existing();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(dialogs->shown.isEmpty()) << dialogs->shown.join(QLatin1Char('|')).toStdString();
    const int downloads = rowOf(w->ListBox1(), QStringLiteral("browser.safebrowsing.downloads.enabled"));
    ASSERT_GE(downloads, 0);
    EXPECT_FALSE(w->ListBox1()->CellCheckBoxValueAt(downloads, 2));
    EXPECT_FALSE(w->ListBox1()->CellTextAt(downloads, 0).startsWith(QStringLiteral("• ")));
    EXPECT_EQ(w->ListBox1()->CellTextAt(rowOf(w->ListBox1(), QStringLiteral("security.cert_pinning.enforcement_level")), 2),
              QStringLiteral("2"));

    const int nocertdb = rowOf(w->ListBox1(), QStringLiteral("security.nocertdb"));
    ASSERT_GE(nocertdb, 0);
    w->ListBox1()->item(nocertdb, 2)->setCheckState(Qt::Checked);
    w->Btn_Apply()->click();

    QFile nextDay(QStringLiteral(VANTIREL_FIXTURES "/e2e-next-day-user.js"));
    ASSERT_TRUE(nextDay.open(QIODevice::ReadOnly));
    EXPECT_EQ(withoutMarkLine(fakes::Sandbox::readFile(profile + QStringLiteral("/user.js"))), nextDay.readAll());
    EXPECT_EQ(dialogs->boxes.last(),
              QStringLiteral("1 nouvel élément a été ajouté dans user.js.\n3 éléments enregistrés auparavant attendent "
                             "encore le prochain démarrage de Firefox."));
    delete w;
}

}  // namespace
