// The benchmark program. Modes:
//   ops <folder> <reps> times the file operations in-process on the sandboxes <folder>/typical and
//                       <folder>/stress (bench/run.sh lays them out), against a frame on the
//                       typical input and against grep and du run as processes on the stress one
//   startup             starts as the application does and exits once the Security page is painted
//   switch <reps>       starts likewise, then times page switches in-process
//   labels <file>       starts likewise, then writes what the window shows for stock_window
// startup, switch and labels read HOME and VANTIREL_ROOT from the environment; the `defaults`
// stand-in must come first on PATH. Result rows are printed as Markdown table rows.

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "catalogue/Catalogue.h"
#include "platform/HostServices.h"
#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/gui/HostGuiServices.h"
#include "profiles/ProfileReader.h"
#include "shell/App.h"
#include "shell/Window1.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "vantirel_bench: %s\n", why.c_str());
    std::exit(2);
}

// A dialog would wait for a click: in a measurement it means the sandbox is wrong.
class NoDialogs : public platform::Dialogs {
public:
    void messageBox(const QString& text) override { fail("unexpected message box: " + text.toStdString()); }
    platform::DialogButton messageDialog(const platform::MessageDialog& d) override {
        fail("unexpected message dialog: " + d.message.toStdString());
    }
};

void installServices() {
    platform::installHostServices();
    platform::guiServices().dialogs = std::make_unique<NoDialogs>();
}

// Runs a command as a child process, without a shell; returns its standard output.
struct ProcessRun {
    double ms = 0;
    std::string output;
};

ProcessRun runProcess(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) fail("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    ProcessRun run;
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) fail("cannot run " + argv[0]);
    ::close(pipeFds[1]);
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) run.output.append(buffer, std::size_t(n));
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.ms = msSince(start);
    ::close(pipeFds[0]);
    posix_spawn_file_actions_destroy(&actions);
    // grep -c answers 1 when it counts nothing; anything else is a failed run.
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) fail("failed: " + argv[0]);
    return run;
}

// A contender's times, one per round.
struct Times {
    std::vector<double> ms;
    double median() const { return ::median(ms); }
};

constexpr double kFrameMs = 1000.0 / 60;
constexpr double kStressLimitMs = 100;

// A ratio against a command, for the stress input. The command's work is the extra wall time a run
// takes for `kPasses` more passes over the input: the difference of two runs leaves out its own
// process start-up, as the in-process timing does for ours. A missed ratio is kept under the
// tie rule when the operation stays below a frame on the typical input and below 100 ms here.
struct Comparison {
    Times ours, base, more;
    int passes = 1;
    std::string baseLabel, moreLabel;
};

void printRatioRow(const char* what, const std::string& input, const char* reference, const Comparison& c,
                   double target, double typicalMs) {
    const double ours = c.ours.median();
    const double base = c.base.median();
    const double more = c.more.median();
    const double work = std::max((more - base) / c.passes, 0.001);
    const double ratio = ours / work;
    char verdict[160];
    if (ratio <= target)
        std::snprintf(verdict, sizeof verdict, "yes");
    else if (typicalMs < kFrameMs && ours < kStressLimitMs)
        std::snprintf(verdict, sizeof verdict, "tie rule: typical %.2f ms < 1 frame, stress %.1f ms < 100 ms",
                      typicalMs, ours);
    else
        std::snprintf(verdict, sizeof verdict, "NO");
    std::printf("| %s | %s | %.2f ms | %s: %.2f ms (%s %.1f ms, %s %.1f ms) | %.2f× | ≤ %g× | %s |\n", what,
                input.c_str(), ours, reference, work, c.baseLabel.c_str(), base, c.moreLabel.c_str(), more, ratio,
                target, verdict);
}

// The name set on the tenth line from the end of a prefs.js.
QString nameNearEnd(const QByteArray& prefs) {
    const QList<QByteArray> lines = prefs.trimmed().split('\n');
    const QByteArray line = lines.value(lines.size() - 10);
    const qsizetype open = line.indexOf('"');
    const qsizetype close = line.indexOf('"', open + 1);
    if (open < 0 || close < 0) fail("no preference near the end of prefs.js");
    return QString::fromUtf8(line.mid(open + 1, close - open - 1));
}

// One generated sandbox made the application's: its home and its active profile.
struct Sandbox {
    QString home;
    QString profile;     // its active profile's folder, as the application finds it
    std::string prefs;   // its prefs.js
    std::string cache;   // its cache2/entries folder
    QByteArray prefsBytes;
    QString nameNearEnd;
    std::string needle;  // the call of that name, for grep -F

    explicit Sandbox(const QString& folder) : home(folder + QStringLiteral("/home")) {
        qputenv("HOME", QFile::encodeName(home));
        const QString name = FirefoxProfileReader::GetActiveFirefoxProfile();
        if (name.isEmpty()) fail("no active profile in " + home.toStdString());
        profile = home + QStringLiteral("/Library/Application Support/Firefox/Profiles/") + name;
        prefs = (profile + QStringLiteral("/prefs.js")).toStdString();
        cache = (home + QStringLiteral("/Library/Caches/Firefox/Profiles/") + name + QStringLiteral("/cache2/entries"))
                    .toStdString();
        QFile file(QString::fromStdString(prefs));
        if (!file.open(QIODevice::ReadOnly)) fail("cannot read " + prefs);
        prefsBytes = file.readAll();
        nameNearEnd = ::nameNearEnd(prefsBytes);
        needle = "user_pref(\"" + nameNearEnd.toStdString() + "\",";
    }
    void use(App& app) const {
        app.FirefoxProfileFolder = platform::FolderItem(profile);
        qputenv("HOME", QFile::encodeName(home));
    }
    std::string description() const {
        return "prefs.js, " + std::to_string(prefsBytes.count('\n')) + " lines, " +
               std::to_string(prefsBytes.size() / 1024) + " KiB";
    }
};

// The file operations on both sandboxes: in-process on the typical one against a frame, and on the
// stress one against grep and du run as processes, each round running every contender once, side
// by side; the first round only warms the caches.
int runOps(const QString& folder, int reps) {
    installServices();
    App app;
    Window1 window;  // built directly: its opening work is not what is measured here
    const Sandbox typical(folder + QStringLiteral("/typical"));
    const Sandbox stress(folder + QStringLiteral("/stress"));
    const std::string emptyFolder = (folder + QStringLiteral("/empty")).toStdString();

    // grep gets the file once, then once and `kPasses` times more; du gets an empty folder, then
    // the cache folder (du walks a folder given twice only once).
    constexpr int kPasses = 16;
    const auto grepArgs = [&stress](std::vector<std::string> args, int times) {
        for (int i = 0; i < times; ++i) args.push_back(stress.prefs);
        return args;
    };
    const std::vector<std::string> countArgs = {"grep", "-c", "user_pref"};
    const std::vector<std::string> firstArgs = {"grep", "-F", "-m1", stress.needle};

    Times typicalLoad, typicalLookup, typicalDisk;
    Comparison load, lookup, disk;
    load.passes = lookup.passes = kPasses;
    load.baseLabel = lookup.baseLabel = "1 pass";
    load.moreLabel = lookup.moreLabel = std::to_string(1 + kPasses) + " passes";
    disk.baseLabel = "empty folder";
    disk.moreLabel = "cache";
    const auto timed = [](auto&& call, Times& times, bool keep) {
        const Clock::time_point start = Clock::now();
        auto result = call();
        if (keep) times.ms.push_back(msSince(start));
        return result;
    };
    const auto cacheCount = [](const QVariantMap& measured) {
        return measured.value(QStringLiteral("nombreEntrees")).toLongLong();
    };
    qsizetype typicalPrefs = 0, stressPrefs = 0;
    for (int round = 0; round <= reps; ++round) {
        const bool keep = round > 0;
        typical.use(app);
        typicalPrefs = timed([&window] { return window.LoadPrefsIntoDictionary(); }, typicalLoad, keep).size();
        const OptionalPrefValue typicalValue = timed(
            [&window, &typical] { return window.GetFirefoxPreference(typical.nameNearEnd); }, typicalLookup, keep);
        const qint64 typicalEntries = cacheCount(timed([&window] { return window.ObtenirInfosCacheFirefox(); }, typicalDisk, keep));

        stress.use(app);
        stressPrefs = timed([&window] { return window.LoadPrefsIntoDictionary(); }, load.ours, keep).size();
        const ProcessRun grepCount = runProcess(grepArgs(countArgs, 1));
        const ProcessRun grepCountMore = runProcess(grepArgs(countArgs, 1 + kPasses));
        const OptionalPrefValue value =
            timed([&window, &stress] { return window.GetFirefoxPreference(stress.nameNearEnd); }, lookup.ours, keep);
        const ProcessRun grepFirst = runProcess(grepArgs(firstArgs, 1));
        const ProcessRun grepFirstMore = runProcess(grepArgs(firstArgs, 1 + kPasses));
        const qint64 entries = cacheCount(timed([&window] { return window.ObtenirInfosCacheFirefox(); }, disk.ours, keep));
        const ProcessRun duEmpty = runProcess({"du", "-s", "--apparent-size", emptyFolder});
        const ProcessRun du = runProcess({"du", "-s", "--apparent-size", stress.cache});

        // Every contender must have done the whole work.
        if (stressPrefs != std::stoll(grepCount.output)) fail("the loader and grep disagree on the preference count");
        if (!value || !typicalValue || grepFirst.output.empty()) fail("the preference near the end was not found");
        if (typicalEntries != 20000 || entries != 100000) fail("the cache measure missed entries");
        if (!keep) continue;
        load.base.ms.push_back(grepCount.ms);
        load.more.ms.push_back(grepCountMore.ms);
        lookup.base.ms.push_back(grepFirst.ms);
        lookup.more.ms.push_back(grepFirstMore.ms);
        disk.base.ms.push_back(duEmpty.ms);
        disk.more.ms.push_back(du.ms);
    }
    const double loadMs = typicalLoad.median();
    std::printf("| LoadPrefsIntoDictionary | typical: %s, %lld preferences | %.2f ms | one frame: 16.67 ms | %.2f frame | "
                "≤ 0.25 frame | %s |\n",
                typical.description().c_str(), static_cast<long long>(typicalPrefs), loadMs, loadMs / kFrameMs,
                loadMs <= 0.25 * kFrameMs ? "yes" : "NO");
    printRatioRow("LoadPrefsIntoDictionary",
                  "stress: " + stress.description() + ", " + std::to_string(stressPrefs) + " preferences",
                  "`grep -c user_pref`", load, 15, loadMs);
    printRatioRow("GetFirefoxPreference, name near the end",
                  "stress: " + stress.description() + ", line " + std::to_string(stress.prefsBytes.count('\n') - 9),
                  "`grep -F -m1`", lookup, 5, typicalLookup.median());
    printRatioRow("ObtenirInfosCacheFirefox", "stress: cache2/entries, 100,000 files", "`du -s --apparent-size`", disk,
                  1.3, typicalDisk.median());
    std::printf("On the typical input (20,000 cache entries): GetFirefoxPreference %.2f ms, "
                "ObtenirInfosCacheFirefox %.2f ms.\n",
                typicalLookup.median(), typicalDisk.median());
    return 0;
}

// Ends the event loop once the main list has been painted with the Security page's rows.
class ListedProbe : public QObject {
public:
    int paints = 0;
    bool quitWhenListed = true;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint) return false;
        Window1* window = Window1::Existing();
        if (!window || watched != window->ListBox1()->viewport() || window->ListBox1()->RowCount() == 0) return false;
        ++paints;
        if (quitWhenListed && !quitting_ && securityShown(*window)) {
            quitting_ = true;
            // After this paint has finished.
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        }
        return false;
    }

private:
    static bool securityShown(Window1& window) {
        for (QAction* button : window.Toolbar11()->Buttons())
            if (button && button->isChecked()) return button->objectName() == QLatin1String("ToolbarItemSecure");
        return false;
    }
    bool quitting_ = false;
};

// The application's start as main() makes it, ending once the Security page is on screen.
int runStartUp() {
    installServices();
    ListedProbe probe;
    qApp->installEventFilter(&probe);
    App app;
    const int code = app.Run();
    if (probe.paints == 0) fail("the Security page was never painted");
    return code;
}

// Runs pending events until the main list has painted again.
void settle(ListedProbe& probe) {
    const int before = probe.paints;
    for (int i = 0; i < 1000 && probe.paints == before; ++i) QCoreApplication::processEvents();
    if (probe.paints == before) fail("the list was not painted after a page switch");
}

// Starts as main() does, without the event loop, and returns the window once its list is painted.
Window1& openSettled(App& app, ListedProbe& probe) {
    probe.quitWhenListed = false;
    qApp->installEventFilter(&probe);
    app.StartUp();
    Window1* window = Window1::Existing();
    if (!window) fail("no main window");
    settle(probe);
    return *window;
}

int runSwitch(int reps) {
    installServices();
    ListedProbe probe;
    App app;
    Window1* window = &openSettled(app, probe);

    const QString pages[] = {QStringLiteral("ToolbarItemPrivacy"), QStringLiteral("ToolIbartemInfos")};
    std::vector<double> times[2];
    int rows[2] = {0, 0};
    for (int round = 0; round <= reps; ++round) {
        for (int p = 0; p < 2; ++p) {
            const Clock::time_point start = Clock::now();
            window->ActivateToolbarItem(pages[p]);
            settle(probe);
            const double ms = msSince(start);
            rows[p] = window->ListBox1()->RowCount();
            if (round > 0) times[p].push_back(ms);
            // Back to the first page, so that each timed switch changes what is shown.
            window->ActivateToolbarItem(QStringLiteral("ToolbarItemSecure"));
            settle(probe);
        }
    }
    // The Informations page lists the cache folder afresh, each entry's length included: the floor
    // under its switch is du on that folder, and reading the folder's names alone.
    const QString cache = platform::homePath() + QStringLiteral("/Library/Caches/Firefox/Profiles/") +
                          app.FirefoxProfileFolder.name() + QStringLiteral("/cache2/entries");
    const std::filesystem::path cachePath(QFile::encodeName(cache).toStdString());
    std::vector<double> du, namesAlone;
    for (int round = 0; round <= reps; ++round) {
        const ProcessRun run = runProcess({"du", "-s", "--apparent-size", cache.toStdString()});
        const Clock::time_point start = Clock::now();
        const auto names = std::distance(std::filesystem::directory_iterator(cachePath), std::filesystem::directory_iterator());
        const double ms = msSince(start);
        if (names != 20000) fail("the cache folder does not hold the typical entries");
        if (round == 0) continue;
        du.push_back(run.ms);
        namesAlone.push_back(ms);
    }
    const char* names[] = {"Privacy", "Informations"};
    for (int p = 0; p < 2; ++p) {
        const double ms = median(times[p]);
        const double worst = *std::max_element(times[p].begin(), times[p].end());
        std::string verdict = ms < kFrameMs ? "yes" : "NO";
        if (p == 1 && ms >= kFrameMs) {
            char floor[200];
            std::snprintf(floor, sizeof floor,
                          ": the page measures 20,000 cache entries; `du -s --apparent-size` on them takes %.2f ms, "
                          "reading their names alone %.2f ms",
                          median(du), median(namesAlone));
            verdict += floor;
        }
        std::printf("| page switch to %s (%d rows listed) | typical | %.2f ms (slowest %.2f ms) | one frame: "
                    "16.67 ms | %.2f frame | < 1 frame | %s |\n",
                    names[p], rows[p], ms, worst, ms / kFrameMs, verdict.c_str());
    }
    return 0;
}

// Writes the texts the opened window shows, one tab-separated line per element, for the
// stock-widget window that gives the floor of a start-up drawing the same things.
int runLabels(const QString& file) {
    installServices();
    ListedProbe probe;
    App app;
    Window1* window = &openSettled(app, probe);

    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) fail("cannot write " + file.toStdString());
    QTextStream s(&out);
    const auto field = [](QString text) { return text.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')); };
    s << "title\t" << field(window->windowTitle()) << '\n';
    for (QAction* menu : window->menuBar()->actions()) {
        s << "menu\t" << field(menu->text()) << '\n';
        if (menu->menu())
            for (QAction* item : menu->menu()->actions()) s << "item\t" << (item->isSeparator() ? QStringLiteral("-") : field(item->text())) << '\n';
    }
    for (const Catalogue::Page& page : Catalogue::Pages()) s << "tool\t" << field(page.caption) << '\t' << page.imageName << '\n';
    ::ListBox1* list = window->ListBox1();
    s << "header";
    for (int c = 0; c < list->columnCount(); ++c) s << '\t' << field(list->HeaderAt(c));
    s << '\n';
    for (int row = 0; row < list->RowCount(); ++row) {
        s << "row";
        for (int c = 0; c < list->columnCount(); ++c) {
            // The kind of cell before its text: D plain, T editable, C0 or C1 a check box.
            switch (list->CellTypeAt(row, c)) {
            case ::ListBox1::CellType::CheckBox: s << (list->CellCheckBoxValueAt(row, c) ? "\tC1:" : "\tC0:"); break;
            case ::ListBox1::CellType::TextField: s << "\tT:"; break;
            default: s << "\tD:"; break;
            }
            s << field(list->CellTextAt(row, c));
        }
        s << '\n';
    }
    s << "check\t" << field(window->cb_ShowModifiedOnly()->text()) << '\n';
    s << "button\t" << field(window->Btn_Apply()->text()) << '\n';
    s.flush();
    if (out.error() != QFileDevice::NoError) fail("cannot write " + file.toStdString());
    return 0;
}

int usage() {
    std::fprintf(stderr, "usage: vantirel_bench ops <folder> <reps> | startup | switch <reps> | labels <file>\n");
    return 64;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) return usage();
    const std::string mode = argv[1];

    // As main() sets it up, so that start-up does the same work.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QApplication application(argc, argv);
    if (mode == "ops" && argc == 4) return runOps(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    if (mode == "startup" && argc == 2) return runStartUp();
    if (mode == "switch" && argc == 3) return runSwitch(std::atoi(argv[2]));
    if (mode == "labels" && argc == 3) return runLabels(QString::fromLocal8Bit(argv[2]));
    return usage();
}
