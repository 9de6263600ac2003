// Hostile files fed to the real operations: each must end with the operation's message or a clear
// one, in reasonable time, and touch nothing but the files it is meant to write.

#include <sqlite3.h>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <optional>

#include "catalogue/Wnd_Inputbox.h"
#include "platform/SystemError.h"
#include "robustness/HostileFixture.h"
#include "support/Timing.h"

namespace {
// Texts are compared exactly. kCreated is expected as the first message box after each reload in
// the prefs.js tests, and as the only box when the opening work finds a usable profile folder.
const QString kCreated = QStringLiteral("Le fichier 'user.js' a été créé dans votre dossier de profil Firefox.");
const QString kCannotCreate =
    QStringLiteral("Erreur inconnue : impossible de créer le fichier 'user.js' dans le dossier de profil Firefox.");
const QString kNoActiveProfile = QStringLiteral("Erreur : Impossible de trouver le profil Firefox actif.");
const QString kNoProfileFolder = QStringLiteral("Erreur : Dossier de profil Firefox non défini.");
const QString kInfos = QStringLiteral("ToolIbartemInfos");
const QString kPrefsRow = QStringLiteral("Fichier Prefs.js");
// Operations on small files, or on a named pipe that they must not open, take well under a second
// even on a loaded machine; one that opened the pipe would wait there until the pipe lets it go.
constexpr qint64 kHangMs = 10000;
// The pipes are held for one second longer than the hang bound. An operation that opened one would
// therefore still be waiting past kHangMs, so the timing check fails before the pipe lets go.
constexpr qint64 kPatience = kHangMs + 1000;

// Builds the look-up dialog's success text. For example, found("Entier", "between", "42") gives
// "Résultat (Entier) trouvé pour 'between' :" followed by two line ends and "42".
QString found(const QString& kind, const QString& name, const QString& shown) {
    return QStringLiteral("Résultat (") + kind + QStringLiteral(") trouvé pour '") + name + QStringLiteral("' :\n\n") +
           shown;
}
// Builds the look-up dialog's text for a name that the file does not hold.
QString notFound(const QString& name) {
    return QStringLiteral("La préférence '") + name + QStringLiteral("' n'a pas été trouvée dans Firefox.");
}

// A name of exactly `length` characters, repeating `unit`.
QString nameOf(const QString& unit, qsizetype length) {
    // Appends whole copies of unit until the name is at least length long, then cuts it. For
    // example, unit "ab" with length 5 grows to "ababab" and is cut to "ababa"; a length of 0
    // gives an empty name.
    QString name;
    while (name.size() < length) name += unit;
    name.truncate(length);
    return name;
}

// The bytes of a literal, NULs included.
template <std::size_t N>
QByteArray bytes(const char (&literal)[N]) {
    // N counts the NUL that ends every literal, so N - 1 drops it. Passing the length explicitly
    // keeps embedded NULs that a C-string constructor would stop at. For example, bytes("a\0b")
    // has N = 4 and gives 3 bytes.
    return QByteArray(literal, N - 1);
}

// Bytes of every value but line ends, the same at each run.
QByteArray binaryChunk(int size, unsigned seed) {
    // Exactly size bytes come out, because each pass appends at most one byte and the loop stops
    // as soon as the size is reached.
    QByteArray out;
    while (out.size() < size) {
        // A fixed multiply-and-add step on the seed, so a given seed yields the same bytes on
        // every run.
        seed = seed * 1103515245u + 12345u;
        // Takes bits 16 to 23 of the state as the byte.
        const char c = static_cast<char>((seed >> 16) & 0xff);
        // CR and LF are skipped so that a chunk never adds a line. The callers put their own line
        // ends around it, and the expected reload and command counts rely on that.
        if (c != '\n' && c != '\r') out += c;
    }
    return out;
}

void sql(sqlite3* db, const char* statement) {
    // ASSERT_EQ in a void helper returns from sql only, not from the calling test. A failed
    // statement is reported with its text, and the test then goes on.
    ASSERT_EQ(sqlite3_exec(db, statement, nullptr, nullptr, nullptr), SQLITE_OK) << statement;
}
}  // namespace

namespace hostile {

// Fixture for prefs.js contents. It adds lookUp on top of the sandbox, profile and snapshot
// helpers of HostileInput.
class PrefsJsInput : public HostileInput {
protected:
    // The message that the search dialog shows for a name typed in it, looked up in the active
    // profile's prefs.js by the main window.
    QString lookUp(const QString& typed) {
        Wnd_Inputbox dialog;
        dialog.PreferenceTextField()->setText(typed);
        // Counting the boxes before the click lets each call return only the message that this
        // look-up added.
        const qsizetype shownBefore = sandbox.dialogs->boxes.size();
        dialog.Button1()->click();
        // Exactly one new box is expected. If none appears, value below returns an empty string,
        // and the caller's comparison reports it instead of reading past the list.
        EXPECT_EQ(sandbox.dialogs->boxes.size(), shownBefore + 1);
        return sandbox.dialogs->boxes.value(shownBefore);
    }
};

// Each case gets its own profile folder. The same checks then run in order: reload, look-ups,
// statistics, messages, log and file changes.
TEST_F(PrefsJsInput, ReloadLookUpAndStatisticsReadWhatTheyCanAndTouchNothingElse) {
    // The repeated unit is made of characters that are special in regular expressions, and it is
    // cut to exactly 10,000 characters.
    const QString longName = nameOf(QStringLiteral("a.b(c)[d]*+?^$|{e}-"), 10000);
    const QString longText = nameOf(QStringLiteral("zyxwvutsrq"), 10000);
    // Same length as longName and equal except for the last character, so the look-up must compare
    // the whole name to report it absent.
    const QString absentLong = longName.left(9999) + QLatin1Char('#');
    // The expected value below is QString::fromUtf8 of the same bytes. The test therefore demands
    // the standard decoder's result without spelling it out.
    const QByteArray badValue = "caf\xe9 \xff\xfe";

    struct LookUp {
        QString typed;
        QString message;
    };
    struct Case {
        const char* what;
        QByteArray content;
        QList<QPair<QString, QString>> values;  // as the reload keeps them
        qsizetype entries;                      // in the reload's map
        QList<LookUp> lookUps;                  // typed in the search dialog
        qint64 commandLines;                    // counted by the statistics
    } cases[] = {
        {"NUL bytes in a name, a value, a line of their own and before a call",
         bytes("user_pref(\"a.b\", 1);\n"
               "user_pref(\"nul\0name\", \"x\0y\");\n"
               "\0\0\0\0\n"
               "\0user_pref(\"behind.nul\", 2);\n"
               "user_pref(\"c.d\", true);\n"),
         {{QString::fromUtf8("nul\0name", 8), QString::fromUtf8("x\0y", 3)}, {"a.b", "1"}, {"c.d", "true"}},
         3,
         // The look-up searches the whole text; the reload and the count take only lines that
         // begin with the call.
         {{"c.d", found("Booléen", "c.d", "True")}, {"behind.nul", found("Entier", "behind.nul", "2")}},
         3},
        {"binary garbage between the calls",
         "user_pref(\"before.garbage\", \"ok\");\n" + binaryChunk(4096, 1) + "\n" + "user_pref(\"between\", 42);\n" +
             binaryChunk(4096, 2) + "\n" + binaryChunk(4096, 3) + "\n" + "user_pref(\"after.garbage\", false);\n" +
             binaryChunk(100, 4),
         {{"before.garbage", "ok"}, {"between", "42"}, {"after.garbage", "false"}},
         3,
         {{"between", found("Entier", "between", "42")}, {"after.garbage", found("Booléen", "after.garbage", "False")}},
         3},
        {"invalid UTF-8 in values and names, and a sequence cut off at the end",
         "user_pref(\"bad.value\", \"" + badValue +
             "\");\n"
             "user_pref(\"bad\xc0\xafname\", 5);\n"
             "user_pref(\"\xed\xa0\x80surrogate\", 6);\n"
             "user_pref(\"good.after\", \"fine\");\n"
             "user_pref(\"last\", 9);\xe2\x82",
         {{"bad.value", QString::fromUtf8(badValue)}, {"good.after", "fine"}},
         5,
         {{"good.after", found("Chaîne", "good.after", "fine")},
          {"bad.value", found("Chaîne", "bad.value", QString::fromUtf8(badValue))},
          {"last", found("Entier", "last", "9")}},
         5},
        {"CR-only line ends",
         "user_pref(\"a.b\", 1);\ruser_pref(\"c.d\", \"x\");\r  user_pref(\"e.f\", true);\r// note\r"
         "user_pref(\"g.h\", 2.5);",
         {{"a.b", "1"}, {"c.d", "x"}, {"e.f", "true"}, {"g.h", "2.5"}},
         4,
         {{"e.f", found("Booléen", "e.f", "True")}, {"g.h", found("Entier", "g.h", "2.5")}},
         4},
        {"10,000-character names",
         "user_pref(\"" + longName.toUtf8() + "\", 7);\nuser_pref(\"" + longText.toUtf8() +
             "\", \"long\");\nuser_pref(\"z.z\", 1);\n",
         {{longName, "7"}, {longText, "long"}, {"z.z", "1"}},
         3,
         {{longName, found("Entier", longName, "7")},
          {longText, found("Chaîne", longText, "long")},
          {absentLong, notFound(absentLong)}},
         3},
    };

    // Numbers the profiles case1.default, case2.default and so on, so that no case sees an earlier
    // case's files.
    int n = 0;
    for (const Case& c : cases) {
        const QString profile = useProfile(QStringLiteral("case%1.default").arg(++n), c.content);
        // Clears what earlier cases recorded. boxes.value(0) below is then this reload's first
        // message, and the box count covers this case alone.
        forgetCalls();
        // Everything found under the sandbox before the operations. Only the profile's user.js may
        // differ afterwards.
        const Snapshot before = snapshot();

        w.ReloadFirefoxProfile();
        ASSERT_TRUE(w.prefsDict) << c.what;
        // entries is checked separately from values. A reload that also kept an unexpected extra
        // name would still fail here.
        EXPECT_EQ(w.prefsDict->size(), c.entries) << c.what;
        for (const auto& [name, value] : c.values) {
            EXPECT_TRUE(w.prefsDict->contains(name)) << c.what << ": " << name.left(40).toStdString();
            EXPECT_EQ(w.prefsDict->value(name).toStdString(), value.toStdString())
                << c.what << ": " << name.left(40).toStdString();
        }
        // The list must show rows even when the file is mostly garbage.
        EXPECT_GT(w.ListBox1()->RowCount(), 0) << c.what;

        for (const LookUp& l : c.lookUps) EXPECT_EQ(lookUp(l.typed).toStdString(), l.message.toStdString()) << c.what;

        w.ActivateToolbarItem(kInfos);
        const QVariantMap stats = w.GetPrefsFileInfo();
        EXPECT_FALSE(stats.contains(QStringLiteral("error"))) << c.what;
        // The size is compared as an exact double: the file's byte count divided by 1024. For
        // example, a content of 4,096 bytes must give 4.0.
        EXPECT_EQ(stats.value(QStringLiteral("size")).toDouble(), c.content.size() / 1024.0) << c.what;
        EXPECT_EQ(stats.value(QStringLiteral("commandCount")).toLongLong(), c.commandLines) << c.what;
        // The row must end with the same count that the statistics report, for example "Ko (3
        // entrées)".
        EXPECT_TRUE(infoRow(kPrefsRow).endsWith(QStringLiteral("Ko (%1 entrées)").arg(c.commandLines)))
            << c.what << ": " << infoRow(kPrefsRow).toStdString();

        EXPECT_EQ(sandbox.dialogs->boxes.value(0).toStdString(), kCreated.toStdString()) << c.what;
        // One box from the reload plus one per look-up, and no other.
        EXPECT_EQ(sandbox.dialogs->boxes.size(), 1 + c.lookUps.size()) << c.what;
        EXPECT_TRUE(sandbox.log->lines.isEmpty()) << c.what << ": " << sandbox.log->lines.join(" | ").toStdString();
        // user.js is the only path allowed to appear or change; any other difference is printed as
        // lines.
        EXPECT_EQ(Lines(Differences(before, snapshot(), {profile + QStringLiteral("/user.js")})), "") << c.what;
    }
}

// The content is one line of about 50 MB. Each operation is timed against a plain read of the same
// file made just before it.
TEST_F(PrefsJsInput, FiftyMegabytesOnOneLineStayResponsive) {
    // Calls with no line end between them, led by a catalogued preference: the reload reads the
    // one line as that preference, whose value, the rest of the line, reaches the list.
    const QByteArray filler = "user_pref(\"filler.pref\", 12345);";
    // filler is 32 bytes, so filler.repeated(50,000,000 / 32) gives 1,562,500 copies, exactly
    // 50,000,000 bytes between the leading and trailing calls.
    const QByteArray content = "user_pref(\"browser.safebrowsing.malware.enabled\", true);" +
                               filler.repeated(50'000'000 / filler.size()) + "user_pref(\"near.the.end\", 42);";
    const QString profile = useProfile(QStringLiteral("huge.default"), content);
    forgetCalls();
    const Snapshot before = snapshot();
    // Shown so that the grab below draws the page instead of an unshown widget.
    w.show();
    // What any operation on the file costs at least: reading its bytes and decoding them. The hangs
    // these operations had took half a minute to forever, hundreds of times that at least.
    const auto plainRead = [&] {
        return Timed([&] {
            QFile file(profile + QStringLiteral("/prefs.js"));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            // The content is all ASCII, so its decoded length equals its byte count. This check
            // also confirms that the reference read covered the whole file.
            EXPECT_EQ(QString::fromUtf8(file.readAll()).size(), content.size());
        });
    };
    const auto timedAgainstAPlainRead = [&](const char* what, const std::function<void()>& operation) {
        // A fresh reference is taken for each operation, so load on the machine that changes
        // between operations affects both sides alike.
        const qint64 reference = plainRead();
        const qint64 took = Timed(operation);
        // std::max keeps the bound above zero when the reference read takes 0 ms. Otherwise the
        // limit would be 0 and every operation would fail.
        EXPECT_LT(took, timing::kTimesAPlainPass * std::max<qint64>(reference, 1))
            << what << ": " << took << " ms, a plain read of the file " << reference << " ms";
    };

    timedAgainstAPlainRead("reload", [&] { w.ReloadFirefoxProfile(); });
    timedAgainstAPlainRead("drawing the Security page", [&] { w.grab(); });
    ASSERT_TRUE(w.prefsDict);
    // A single line yields a single entry, whatever the line holds.
    EXPECT_EQ(w.prefsDict->size(), 1);
    EXPECT_TRUE(w.prefsDict->value(QStringLiteral("browser.safebrowsing.malware.enabled"))
                    .startsWith(QStringLiteral("true);user_pref(\"filler.pref\", 12345);")));

    QString message;
    // An absent name makes the look-up scan the whole 50 MB text.
    timedAgainstAPlainRead("absent name", [&] { message = lookUp(QStringLiteral("no.such.pref")); });
    EXPECT_EQ(message.toStdString(), notFound(QStringLiteral("no.such.pref")).toStdString());
    timedAgainstAPlainRead("name near the end", [&] { message = lookUp(QStringLiteral("near.the.end")); });
    EXPECT_EQ(message.toStdString(),
              found(QStringLiteral("Entier"), QStringLiteral("near.the.end"), QStringLiteral("42")).toStdString());

    timedAgainstAPlainRead("information page", [&] { w.ActivateToolbarItem(kInfos); });
    // The one line counts as one command, so the row reads "1 entrées".
    EXPECT_TRUE(infoRow(kPrefsRow).endsWith(QStringLiteral("Ko (1 entrées)"))) << infoRow(kPrefsRow).toStdString();

    EXPECT_EQ(sandbox.dialogs->boxes.value(0).toStdString(), kCreated.toStdString());
    EXPECT_TRUE(sandbox.log->lines.isEmpty()) << sandbox.log->lines.join(" | ").toStdString();
    EXPECT_EQ(Lines(Differences(before, snapshot(), {profile + QStringLiteral("/user.js")})), "");
}

// prefs.js is a FIFO. Every operation must refuse it within kHangMs, without blocking on the open.
TEST_F(PrefsJsInput, PrefsJsThatIsANamedPipe) {
    const QString profile = sandbox.makeProfile(QStringLiteral("pipe.default"));
    // The profile folder is set directly, without the opening work, so that only the reload,
    // look-up and information page touch the pipe.
    app.FirefoxProfileFolder = platform::FolderItem(profile);
    const QString prefsJs = profile + QStringLiteral("/prefs.js");
    Pipe pipe(prefsJs, kPatience);
    forgetCalls();
    const Snapshot before = snapshot();

    EXPECT_LT(Timed([&] { w.ReloadFirefoxProfile(); }), kHangMs) << "reload";
    ASSERT_TRUE(w.prefsDict);
    // The refused file leaves an empty map rather than none.
    EXPECT_TRUE(w.prefsDict->isEmpty());
    QString message;
    EXPECT_LT(Timed([&] { message = lookUp(QStringLiteral("a.b")); }), kHangMs) << "look-up";
    EXPECT_EQ(message.toStdString(), notFound(QStringLiteral("a.b")).toStdString());
    EXPECT_LT(Timed([&] { w.ActivateToolbarItem(kInfos); }), kHangMs) << "information page";
    EXPECT_EQ(infoRow(QStringLiteral("Erreur")).toStdString(), "Erreur : prefs.js n'est pas un fichier ordinaire");

    const QString refused =
        QStringLiteral("Erreur lecture prefs.js : ") + prefsJs + QStringLiteral(" n'est pas un fichier ordinaire");
    // Exactly two refusals are logged, and nothing else.
    EXPECT_EQ(Lines(sandbox.log->lines), Lines({refused, refused}));
    EXPECT_EQ(Lines(Differences(before, snapshot(), {profile + QStringLiteral("/user.js")})), "");
}

// Each case rewrites installs.ini, and profiles.ini when given, then runs the application's
// opening work and the window's own. The active folder, the boxes and the file changes must match.
TEST_F(HostileInput, InstallsAndProfilesIniThatPointAnywhere) {
    const QByteArray prefs = "user_pref(\"a.b\", 1);\n";
    sandbox.makeProfile(QStringLiteral("good.default"), &prefs);
    // A profile named x under the profiles folder, as opposed to the one written straight under
    // the Firefox data folder on the next line.
    sandbox.makeProfile(QStringLiteral("x"), &prefs);
    // Where "Profiles/../x" leads for Firefox: never where the application looks.
    fakes::Sandbox::writeFile(sandbox.firefoxData() + QStringLiteral("/x/prefs.js"), prefs);
    // Built from bytes that are not valid UTF-8, through the same decoder the case's expected
    // folder relies on.
    const QString unreadableName = profilePath(QString::fromUtf8("\xff\xfe.default"));

    struct Case {
        const char* what;
        QByteArray installsIni;
        QByteArray profilesIni;  // none when empty
        QString folder;          // the active profile folder after the opening work; none when empty
        QStringList boxes;       // of the opening work, then of the window's
        QStringList written;     // the files the window's reload may create
        bool installsIsAPipe = false;
    } cases[] = {
        {"Default=..", "[4F96D1932A9F858E]\nDefault=..\nLocked=1\n", "", "", {kNoActiveProfile, kNoProfileFolder}, {}},
        {"Default=../..", "[4F96D1932A9F858E]\nDefault=../..\n", "", "", {kNoActiveProfile, kNoProfileFolder}, {}},
        {"Default=/", "[4F96D1932A9F858E]\nDefault=/\n", "", "", {kNoActiveProfile, kNoProfileFolder}, {}},
        {"Default=Profiles/../x",
         "[4F96D1932A9F858E]\nDefault=Profiles/../x\n",
         "",
         profilePath("x"),
         {kCreated},
         {profilePath("x") + "/user.js"}},
        {"invalid UTF-8 in the profile's name",
         "[4F96D1932A9F858E]\nDefault=Profiles/\xff\xfe.default\n",
         "",
         unreadableName,
         {kCannotCreate},
         {}},
        {"invalid UTF-8 around the lines that count, in both files",
         "[\xff\xfe]\nLocked=\xc0\xaf\nDefault=Profiles/good.default\n\xe2\x82",
         "[Profile0]\nName=\xff\nPath=Profiles/GOOD.default\xfe\nStoreID=\xfe\xff\n[Profile\xc0]\nStoreID=x\n",
         profilePath("good.default"),
         {kCreated},
         {profilePath("good.default") + "/user.js"}},
        {"CR-only line ends",
         "[4F96D1932A9F858E]\rDefault=Profiles/good.default\rLocked=1\r",
         "",
         "",
         {kNoActiveProfile, kNoProfileFolder},
         {}},
        {"installs.ini a named pipe", "", "", "", {kNoActiveProfile, kNoProfileFolder}, {}, true},
    };

    const QString installs = sandbox.firefoxData() + QStringLiteral("/installs.ini");
    const QString profiles = sandbox.firefoxData() + QStringLiteral("/profiles.ini");
    for (const Case& c : cases) {
        // Both files are removed before each case, so a previous case's installs.ini or
        // profiles.ini cannot carry over.
        QFile::remove(installs);
        // Declared inside the loop, so any pipe is destroyed at the end of its case, before the
        // next case removes installs.ini.
        std::optional<Pipe> pipe;
        if (c.installsIsAPipe)
            pipe.emplace(installs, kPatience);
        else
            fakes::Sandbox::writeFile(installs, c.installsIni);
        QFile::remove(profiles);
        // An empty profilesIni means that no profiles.ini exists at all, not an empty file.
        if (!c.profilesIni.isEmpty()) fakes::Sandbox::writeFile(profiles, c.profilesIni);
        forgetCalls();
        const Snapshot before = snapshot();

        // Only the application's opening work is timed, because that is where installs.ini and
        // profiles.ini are read.
        EXPECT_LT(Timed([&] { app.Event_Opening(); }), kHangMs) << c.what;
        EXPECT_EQ(app.FirefoxProfileFolder.nativePath().toStdString(), c.folder.toStdString()) << c.what;
        // The window's opening runs after the folder is checked, and its boxes follow the opening
        // work's in the expected list.
        w.Event_Opening();

        EXPECT_EQ(Lines(sandbox.dialogs->boxes), Lines(c.boxes)) << c.what;
        // No case may end the application, even when no profile is found.
        EXPECT_TRUE(sandbox.desktop->quitCodes.isEmpty()) << c.what;
        EXPECT_FALSE(w.LoadNewProfileItem()->isVisible()) << c.what;
        // Only the files listed in written may change. For a profile outside the looked-up place,
        // that is its user.js.
        EXPECT_EQ(Lines(Differences(before, snapshot(), c.written)), "") << c.what;
    }
}

// Seven store IDs, each naming a store under Profile Groups. Only the readable ones with a path
// column may add menu items, and the opening must finish within kHangMs.
TEST_F(HostileInput, ProfileGroupStoresThatAreNoDatabaseLackAColumnAreInUseOrAreNoFile) {
    const QString profile = useProfile(QStringLiteral("a.default"));
    const QString groups = sandbox.firefoxData() + QStringLiteral("/Profile Groups/");
    fakes::Sandbox::writeFile(sandbox.firefoxData() + QStringLiteral("/profiles.ini"),
                              "[Profile0]\nStoreID=notdb\n[Profile1]\nStoreID=nopath\n"
                              "[Profile2]\nStoreID=closed\n[Profile3]\nStoreID=inuse\n"
                              "[Profile4]\nStoreID=pipe\n[Profile5]\nStoreID=folder\n[Profile6]\nStoreID=journal\n");
    // 3,000 bytes of 'x', so the file exists but has no SQLite header.
    fakes::Sandbox::writeFile(groups + QStringLiteral("notdb.sqlite"), QByteArray(3000, 'x'));

    const auto open = [&groups](const char* id) {
        // sqlite3_open creates the file when it is absent, so this helper both creates and opens a
        // store.
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open((groups + QLatin1String(id) + QStringLiteral(".sqlite")).toUtf8().constData(), &db),
                  SQLITE_OK);
        return db;
    };
    sqlite3* db = open("nopath");
    // The Profiles table has no path column.
    sql(db,
        "CREATE TABLE Profiles (id INTEGER PRIMARY KEY, name TEXT); INSERT INTO Profiles (name) VALUES ('N1'), ('N2')");
    sqlite3_close(db);
    // Firefox keeps its stores in write-ahead-log mode; once it has closed one, the store file
    // stands alone.
    db = open("closed");
    sql(db,
        "PRAGMA journal_mode=WAL; CREATE TABLE Profiles (id INTEGER PRIMARY KEY, path TEXT, name TEXT);"
        "INSERT INTO Profiles (path, name) VALUES ('Profiles/a.default', 'A'), ('Profiles/b.default', 'B')");
    sqlite3_close(db);
    // While Firefox runs, a store's latest rows may still be in its log only.
    sqlite3* firefox = open("inuse");
    // Autocheckpoint is off and this connection stays open, so row C stays in the write-ahead log,
    // not in the store file.
    sql(firefox,
        "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
        "CREATE TABLE Profiles (id INTEGER PRIMARY KEY, path TEXT, name TEXT);"
        "INSERT INTO Profiles (path, name) VALUES ('Profiles/c.default', 'C')");
    // Neither a pipe nor a folder is a store, and a store whose journal is a pipe is not opened.
    Pipe pipe(groups + QStringLiteral("pipe.sqlite"), kPatience);
    ASSERT_TRUE(QDir().mkpath(groups + QStringLiteral("folder.sqlite")));
    // Left in the default rollback-journal mode. A FIFO then takes the journal's name beside it.
    db = open("journal");
    sql(db,
        "CREATE TABLE Profiles (id INTEGER PRIMARY KEY, path TEXT, name TEXT);"
        "INSERT INTO Profiles (path, name) VALUES ('Profiles/d.default', 'D')");
    sqlite3_close(db);
    Pipe journal(groups + QStringLiteral("journal.sqlite-journal"), kPatience);
    forgetCalls();
    const Snapshot before = snapshot();

    EXPECT_LT(Timed([&] { w.Event_Opening(); }), kHangMs);
    // Taken while the firefox connection is still open. Closing the last connection to a WAL store
    // checkpoints it and removes its log files, which would change the folder.
    const Snapshot after = snapshot();
    sqlite3_close(firefox);

    const QString notDb = QStringLiteral("Erreur SQLite: file is not a database");
    const QString cannotOpen = QStringLiteral("Erreur SQLite: unable to open database file");
    // Counted once to show the menu, once more as it is filled, then listed.
    const QStringList count = {notDb, cannotOpen, cannotOpen, cannotOpen};
    // Each count logs one line per failing store: notdb, then the three that cannot be opened. The
    // missing path column is logged only when the stores are listed, so only the listing reports
    // it.
    EXPECT_EQ(Lines(sandbox.log->lines),
              Lines(count + count +
                    QStringList({notDb, QStringLiteral("Erreur SQLite: no such column: path"), cannotOpen, cannotOpen,
                                 cannotOpen})));
    EXPECT_TRUE(w.LoadNewProfileItem()->isVisible());
    QStringList items;
    for (const QAction* item : w.LoadNewProfileItem()->menu()->actions()) items.append(item->text());
    // A and B come from the closed store, and C from the open store's log only. The stores with no
    // path column or that cannot be read add nothing.
    EXPECT_EQ(Lines(items), Lines({"A", "B", "C"}));
    EXPECT_TRUE(w.Toolbar11()->ToolbarItemSecure->isChecked());
    EXPECT_GT(w.ListBox1()->RowCount(), 0);
    EXPECT_EQ(Lines(sandbox.dialogs->boxes), Lines({kCreated}));
    // A reader of a store in use takes its turn in the index that it shares with Firefox.
    EXPECT_EQ(Lines(Differences(before, after,
                                {profile + QStringLiteral("/user.js"), groups + QStringLiteral("inuse.sqlite-shm")})),
              "");
}

// Each case shapes the profile's cache2/entries folder, then opens the information page. The cache
// rows, the boxes and an unchanged sandbox are checked.
TEST_F(HostileInput, CacheEntriesThatLeadNowhereOrInCircles) {
    struct Case {
        const char* what;
        std::function<void(const QString& entries)> make;
        QStringList rows;   // size and count rows; none when a message is due
        QStringList boxes;  // what the page shows in message boxes
    } cases[] = {
        {"a file among links to nothing, to each other, to themselves and to folders",
         [](const QString& e) {
             // A regular file resized to 2,048 bytes is the only entry that counts, which gives "2
             // KiB" and one entry.
             ASSERT_TRUE(QFile(fakes::Sandbox::writeFile(e + "/A1B2", QByteArray())).resize(2048));
             // The targets are relative to the link's own folder, so loop1 and loop2 point at each
             // other and self points at itself.
             ASSERT_TRUE(QFile::link(e + "/../gone", e + "/dangling"));
             ASSERT_TRUE(QFile::link("loop2", e + "/loop1"));
             ASSERT_TRUE(QFile::link("loop1", e + "/loop2"));
             ASSERT_TRUE(QFile::link("self", e + "/self"));
             ASSERT_TRUE(QFile::link(".", e + "/here"));
             ASSERT_TRUE(QFile::link("..", e + "/up"));
         },
         {"2 KiB", "1"},
         {}},
        {"the entries folder a link to itself",
         [](const QString& e) {
             // Only the parent is made, because the entries path itself has to be the link.
             ASSERT_TRUE(QDir().mkpath(QFileInfo(e).path()));
             // The relative target "entries" names the link itself, so resolving it fails with
             // ELOOP.
             ASSERT_TRUE(QFile::link("entries", e));
         },
         {},
         {QStringLiteral("Impossible d'accéder au dossier du cache ") + "%1" + " : " + platform::SystemErrorText(ELOOP)}},
        {"the entries folder a link to nothing",
         [](const QString& e) {
             ASSERT_TRUE(QDir().mkpath(QFileInfo(e).path()));
             // A link to a missing target counts as an empty cache with no message, unlike the
             // self-link.
             ASSERT_TRUE(QFile::link("nowhere", e));
         },
         {" KiB", "0"},
         {}},
    };

    int n = 0;
    for (const Case& c : cases) {
        const QString name = QStringLiteral("cache%1.default").arg(++n);
        useProfile(name);
        const QString entries = sandbox.home() + QStringLiteral("/Library/Caches/Firefox/Profiles/") + name +
                                QStringLiteral("/cache2/entries");
        c.make(entries);
        forgetCalls();
        const Snapshot before = snapshot();

        w.ActivateToolbarItem(kInfos);

        // When the message is due, both rows must be empty strings.
        EXPECT_EQ(Lines({infoRow("Cache disque utilisé"), infoRow("Nombre d'entrées du cache disque")}),
                  Lines(c.rows.isEmpty() ? QStringList({QString(), QString()}) : c.rows))
            << c.what;
        QStringList boxes;
        // %1 in each expected box is filled with the entries path of this case.
        for (const QString& box : c.boxes) boxes.append(box.arg(entries));
        EXPECT_EQ(Lines(sandbox.dialogs->boxes), Lines(boxes)) << c.what;
        // No exceptions are passed, so the information page must change no file at all.
        EXPECT_EQ(Lines(Differences(before, snapshot())), "") << c.what;
    }
}

// user.js is replaced by a folder, a dangling link or a FIFO. Reload, Apply and the reset must
// each give their messages, and only the reset may change files.
TEST_F(HostileInput, UserJsThatIsNoFileAcrossReloadApplyAndReset) {
    const QString elsewhere = sandbox.home() + QStringLiteral("/Elsewhere");
    // The folder exists but holds no user.js, so the link made into it dangles.
    QDir().mkpath(elsewhere);

    struct Case {
        const char* what;
        std::function<void(const QString& userJs)> make;  // none for a named pipe
        QStringList reload, apply, reset;                 // the message boxes of each
        bool resetRemovesIt = false;
    } cases[] = {
        {"a folder holding a file",
         [](const QString& u) { fakes::Sandbox::writeFile(u + "/notes.txt", "mine"); },
         {},
         {"Erreur : %1 est un dossier", "Erreur : Impossible de préparer le fichier user.js."},
         {"Le fichier prefs.js a été renommé en prefs.js-old.",
          "Erreur lors de la suppression de user.js : Impossible de supprimer le dossier %1"}},
        {"a link to a file outside the profile that is not there",
         [&elsewhere](const QString& u) { ASSERT_TRUE(QFile::link(elsewhere + "/user.js", u)); },
         {kCannotCreate},
         {"Le fichier user.js n'existe pas.", "Erreur : Impossible de préparer le fichier user.js."},
         {"Le fichier prefs.js a été renommé en prefs.js-old.", "Le fichier user.js n'a pas été trouvé."}},
        {"a named pipe",
         nullptr,
         {},
         {"Erreur : %1 n'est pas un fichier ordinaire", "Erreur : Impossible de préparer le fichier user.js."},
         {"Le fichier prefs.js a été renommé en prefs.js-old.", "Le fichier user.js a été supprimé avec succès."},
         true},
    };

    int n = 0;
    for (const Case& c : cases) {
        const QString profile = useProfile(QStringLiteral("userjs%1.default").arg(++n));
        const QString userJs = profile + QStringLiteral("/user.js");
        std::optional<Pipe> pipe;
        // A null make marks the pipe case. The pipe lives in the optional until the end of the
        // iteration.
        if (c.make)
            c.make(userJs);
        else
            pipe.emplace(userJs, kPatience);
        // Fills %1 with this case's user.js path, and leaves texts without %1 as they are.
        const auto expected = [&userJs](const QStringList& texts) {
            QStringList out;
            for (const QString& t : texts) out.append(t.contains("%1") ? t.arg(userJs) : t);
            return out;
        };

        forgetCalls();
        Snapshot before = snapshot();
        w.ReloadFirefoxProfile();
        EXPECT_EQ(Lines(sandbox.dialogs->boxes), Lines(expected(c.reload))) << c.what << ", reload";
        EXPECT_GT(w.ListBox1()->RowCount(), 0) << c.what;
        // Even the dangling-link case, whose reload reports that it cannot create user.js, must
        // leave every file as it was.
        EXPECT_EQ(Lines(Differences(before, snapshot())), "") << c.what << ", reload";

        const QStringList pending = {QStringLiteral(
            "user_pref('browser.safebrowsing.malware.enabled', false); // Section: Security & Protection")};
        // One pending change is set directly, without going through the page.
        w.modifiedPrefs = pending;
        forgetCalls();
        before = snapshot();
        w.Btn_Apply_Pressed();
        EXPECT_EQ(Lines(sandbox.dialogs->boxes), Lines(expected(c.apply))) << c.what << ", Apply";
        // A refused Apply runs no command.
        EXPECT_TRUE(sandbox.commands->lines.isEmpty()) << c.what << ", Apply";
        // The pending change stays pending, so a later Apply can still write it.
        EXPECT_EQ(Lines(w.modifiedPrefs), Lines(pending)) << c.what;
        EXPECT_EQ(Lines(Differences(before, snapshot())), "") << c.what << ", Apply";

        forgetCalls();
        before = snapshot();
        EXPECT_TRUE(app.InitIPrefsItem_Action()) << c.what;
        EXPECT_EQ(Lines(sandbox.dialogs->boxes), Lines(expected(c.reset))) << c.what << ", reset";
        // The reset renames prefs.js to prefs.js-old, so both paths are allowed to change.
        QStringList reset = {profile + QStringLiteral("/prefs.js"), profile + QStringLiteral("/prefs.js-old")};
        // Only the pipe is removed; the folder and the link remain.
        if (c.resetRemovesIt) reset.append(userJs);
        EXPECT_EQ(Lines(Differences(before, snapshot(), reset)), "") << c.what << ", reset";
        EXPECT_FALSE(QFile::exists(profile + QStringLiteral("/prefs.js"))) << c.what;
        // exists() follows links and reports false for a dangling one. isSymLink also catches a
        // link that was kept.
        EXPECT_EQ(QFileInfo(userJs).exists() || QFileInfo(userJs).isSymLink(), !c.resetRemovesIt) << c.what;
    }
}

}  // namespace hostile
