/*
 * Tests how Firefox profile groups reach the window: HasCustomFirefoxProfiles counts store rows,
 * LoadFirefoxProfilesIntoMenu fills the "load new profile" submenu, and choosing an item switches
 * the active profile. Each test writes a profiles.ini into the sandbox's Firefox data folder. Each
 * StoreID in that file names a SQLite file under "Profile Groups", which makeStore builds with
 * given (path, name) rows. The tests then check the count, the submenu's items, their checked
 * state and stored paths, the log lines, the dialogs, and the application's active profile folder.
 */
#include <QDir>
#include <QFile>
#include <QMenu>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "support/WindowFixture.h"

namespace {
QString S(const char* utf8) { return QString::fromUtf8(utf8); }
using Rows = QList<QPair<QString, QString>>;  // path, name

// A failing ASSERT_EQ here returns only from exec, not from the test that called it; the SQL text
// is streamed into the failure message.
void exec(sqlite3* db, const char* sql) { ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }
}  // namespace

class ProfileGroupsTest : public WindowTest {
protected:
    // A StoreID in profiles.ini becomes the file "<firefoxData>/Profile Groups/<id>.sqlite", so
    // the ini and the store must use the same id.
    QString storePath(const QString& id) const { return sandbox.firefoxData() + S("/Profile Groups/") + id + S(".sqlite"); }

    // Replaces the whole profiles.ini each time, so a test's listings are exactly the sections it
    // writes.
    void writeIni(const QByteArray& text) { fakes::Sandbox::writeFile(sandbox.firefoxData() + S("/profiles.ini"), text); }

    // A store as Firefox lays it out, or with another table when `schema` says so.
    void makeStore(const QString& id, const Rows& rows,
                   const char* schema = "CREATE TABLE Profiles (id INTEGER PRIMARY KEY, path TEXT NOT NULL UNIQUE, "
                                        "name TEXT NOT NULL, avatar TEXT, themeId TEXT)") {
        // sqlite3_open creates the database file but not its folder, so the folder is made first.
        QDir().mkpath(sandbox.firefoxData() + S("/Profile Groups"));
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(storePath(id).toUtf8().constData(), &db), SQLITE_OK);
        exec(db, schema);
        for (const auto& [path, name] : rows) {
            sqlite3_stmt* insert = nullptr;
            // Only path and name are filled, so avatar and themeId stay NULL. With a custom schema
            // that lacks these columns, rows must be empty, or this prepare fails the assertion.
            ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO Profiles (path, name) VALUES (?, ?)", -1, &insert, nullptr),
                      SQLITE_OK);
            const QByteArray p = path.toUtf8(), n = name.toUtf8();
            // The byte length is passed explicitly, so no terminating NUL is needed.
            // SQLITE_TRANSIENT makes SQLite take its own copy before the call returns.
            sqlite3_bind_text(insert, 1, p.constData(), p.size(), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, n.constData(), n.size(), SQLITE_TRANSIENT);
            EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
            sqlite3_finalize(insert);
        }
        sqlite3_close(db);
    }

    // Every helper below reads the actions of the menu hung on the window's LoadNewProfileItem, in
    // menu order.
    QMenu* submenu() { return w.LoadNewProfileItem()->menu(); }
    // The items' texts as the menu shows them, "&" taken as the shortcut marker it is there.
    QStringList itemTexts() {
        QStringList out;
        for (QAction* a : submenu()->actions()) out.append(a->iconText());
        return out;
    }
    QStringList checkedTexts() {
        QStringList out;
        for (QAction* a : submenu()->actions())
            if (a->isChecked()) out.append(a->iconText());
        return out;
    }
    // Returns the first action whose shown text matches, or nullptr; most callers dereference the
    // result straight away, so the name must be present.
    QAction* item(const QString& text) {
        for (QAction* a : submenu()->actions())
            if (a->iconText() == text) return a;
        return nullptr;
    }
};

TEST_F(ProfileGroupsTest, CountSumsEveryListingOfEveryStore) {
    // With no profiles.ini at all, the count is zero.
    EXPECT_EQ(w.HasCustomFirefoxProfiles(), 0);  // no profiles.ini

    writeIni("[Profile0]\nStoreID=one\n[Profile1]\nStoreID=one\n[Profile2]\nStoreID=absent\n");
    makeStore(S("one"), {{S("Profiles/a.default"), S("A")}, {S("Profiles/b.work"), S("B")}});
    // Two listings of store "one" times its two rows gives 4. The listing of "absent" adds
    // nothing.
    EXPECT_EQ(w.HasCustomFirefoxProfiles(), 4);
    // A StoreID with no file behind it is not an error and leaves the log empty.
    EXPECT_TRUE(sandbox.log->lines.isEmpty());
}

TEST_F(ProfileGroupsTest, BadStoresAreLoggedAndSkipped) {
    writeIni("[Profile0]\nStoreID=junk\n[Profile1]\nStoreID=notable\n[Profile2]\nStoreID=good\n"
             "[Profile3]\nStoreID=nopath\n[Profile4]\nStoreID=folder\n");
    // A text file at a store's path, so opening or querying it fails with "file is not a
    // database".
    fakes::Sandbox::writeFile(storePath(S("junk")), "this is no database, only text that goes on for a while.");
    makeStore(S("notable"), {}, "CREATE TABLE Other (x)");
    makeStore(S("good"), {{S("Profiles/a.default"), S("A")}, {S("Profiles/b.work"), S("B")}});
    makeStore(S("nopath"), {}, "CREATE TABLE Profiles (id INTEGER PRIMARY KEY, path TEXT, label TEXT)");
    // A directory at a store's path, which gives the "unable to open database file" error.
    QDir().mkpath(storePath(S("folder")));

    // Only the good store's two rows are counted. The store without a name column raises no error
    // here, because it still has a Profiles table.
    EXPECT_EQ(w.HasCustomFirefoxProfiles(), 2);
    // A folder is not opened: it fails as a store that cannot be opened.
    const QStringList countErrors = {S("Erreur SQLite: file is not a database"), S("Erreur SQLite: no such table: Profiles"),
                                     S("Erreur SQLite: unable to open database file")};
    EXPECT_EQ(sandbox.log->lines, countErrors);

    // The menu pass meets the same stores, and the one without a name column, after the good one.
    sandbox.log->lines.clear();
    // The menu pass reads names, so it also fails on the "nopath" store, giving four new errors
    // after the three the count pass logged.
    w.LoadFirefoxProfilesIntoMenu(w.LoadNewProfileItem());
    EXPECT_EQ(itemTexts(), QStringList({S("A"), S("B")}));
    EXPECT_EQ(sandbox.log->lines,
              countErrors + QStringList({S("Erreur SQLite: file is not a database"), S("Erreur SQLite: no such table: Profiles"),
                                         S("Erreur SQLite: no such column: name"),
                                         S("Erreur SQLite: unable to open database file")}));
}

TEST_F(ProfileGroupsTest, MenuListsEachPathOnceWithTheActiveOneChecked) {
    // Makes "abc.default-release" the active profile folder before the menu is built.
    useProfile(S("abc.default-release"));
    writeIni("[Profile0]\nStoreID=one\n[Profile1]\nStoreID=one\n[Profile2]\nStoreID=two\n");
    // "profiles/B.WORK" in store two repeats "Profiles/b.work" but for letter case, so "Doublon"
    // must not appear. "elsewhere/abc.default-release" is a different path and does appear.
    makeStore(S("one"), {{S("Profiles/ABC.default-release"), S("Perso")}, {S("Profiles/b.work"), S("Travail")}});
    makeStore(S("two"), {{S("profiles/B.WORK"), S("Doublon")}, {S("elsewhere/abc.default-release"), S("Copie")},
                         {S("Profiles/c.Profile 1"), S("Jeux")}});
    // Children from an earlier pass do not stay.
    submenu()->addAction(S("ancien"));

    w.LoadFirefoxProfilesIntoMenu(w.LoadNewProfileItem());
    EXPECT_EQ(itemTexts(), QStringList({S("Perso"), S("Travail"), S("Copie"), S("Jeux")}));
    // Checking follows the last folder name against the active profile, ignoring case, so both
    // "Perso" (ABC...) and "Copie" are checked.
    EXPECT_EQ(checkedTexts(), QStringList({S("Perso"), S("Copie")}));
    for (QAction* a : submenu()->actions()) EXPECT_TRUE(a->isCheckable());
    // Each action's data holds the path exactly as the store wrote it, spaces and letter case
    // included.
    EXPECT_EQ(item(S("Jeux"))->data().toString(), S("Profiles/c.Profile 1"));

    // With no active profile folder, the same four items are listed and none is checked.
    app.FirefoxProfileFolder = platform::FolderItem();
    w.LoadFirefoxProfilesIntoMenu(w.LoadNewProfileItem());
    EXPECT_EQ(itemTexts().size(), 4);
    EXPECT_TRUE(checkedTexts().isEmpty());
}

TEST_F(ProfileGroupsTest, NamesShowAsWrittenAmpersandsIncluded) {
    writeIni("[Profile0]\nStoreID=one\n");
    makeStore(S("one"), {{S("Profiles/a.perso"), S("Perso & Pro")}, {S("Profiles/b.rd"), S("R&D")},
                         {S("Profiles/c.x"), S("&&")}});
    w.LoadFirefoxProfilesIntoMenu(w.LoadNewProfileItem());
    // Names with single, spaced or doubled ampersands come back exactly as stored, none lost to
    // shortcut handling.
    EXPECT_EQ(itemTexts(), QStringList({S("Perso & Pro"), S("R&D"), S("&&")}));
    ASSERT_NE(item(S("R&D")), nullptr);
    EXPECT_EQ(item(S("R&D"))->data().toString(), S("Profiles/b.rd"));
}

TEST_F(ProfileGroupsTest, ChoosingAProfileSwitchesAndReloads) {
    struct Case {
        const char* tag;
        const char* folder;
    } cases[] = {
        {"Profiles/xyz.Profile 1", "xyz.Profile 1"},
        {"PROFILES/xyz.Profile 2", "xyz.Profile 2"},
        {"xyz.Profile 3", "xyz.Profile 3"},
    };
    useProfile(S("abc.default-release"));
    writeIni("[Profile0]\nStoreID=one\n");
    Rows rows = {{S("Profiles/abc.default-release"), S("Actuel")}, {S("elsewhere/abc.default-release"), S("Copie")}};
    const QByteArray prefsJs = "user_pref(\"a\", 1);\n";
    for (const Case& c : cases) {
        // Rows keep the "Actuel" and "Copie" entries and gain one per case. The case's folder name
        // doubles as the item's name, and a real profile folder with a prefs.js is made for it.
        rows.append({S(c.tag), S(c.folder)});
        sandbox.makeProfile(S(c.folder), &prefsJs);
    }
    makeStore(S("one"), rows);
    w.LoadFirefoxProfilesIntoMenu(w.LoadNewProfileItem());
    // Before any choice, the two rows whose last folder name matches the active profile are
    // checked.
    ASSERT_EQ(checkedTexts(), QStringList({S("Actuel"), S("Copie")}));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // Pending modified prefs are set before each choice, so their clearing by the switch can
        // be seen.
        w.modifiedPrefs = {S("user_pref('a', 2); // Section: Zen")};
        forgetCalls();
        item(S(c.folder))->trigger();  // through the menu, as the user chooses it

        // Each tag, whether its prefix is "Profiles/", "PROFILES/" or missing, resolves to a
        // folder under "<firefoxData>/Profiles".
        const QString folder = sandbox.firefoxData() + S("/Profiles/") + S(c.folder);
        EXPECT_EQ(app.FirefoxProfileFolder.nativePath(), folder);
        // After the switch only the chosen item is checked; "Actuel" and "Copie", which share the
        // old folder name, are unchecked.
        EXPECT_EQ(checkedTexts(), QStringList({S(c.folder)}));
        EXPECT_TRUE(w.modifiedPrefs.isEmpty());
        // Switching leaves a user.js in the newly chosen profile folder.
        EXPECT_TRUE(QFile::exists(folder + S("/user.js")));
        EXPECT_EQ(sandbox.log->lines.last(), S("Nouveau profil actif : ") + folder);
    }
}

TEST_F(ProfileGroupsTest, RefusedChoicesChangeNothing) {
    // The returned path is the active folder, which every refused case must leave in place.
    const QString active = useProfile(S("abc.default-release"));
    // A profile folder made without prefs.js, to be refused as invalid rather than missing.
    sandbox.makeProfile(S("noprefs.default"));
    // Folders beside Profiles that a path must not reach.
    fakes::Sandbox::writeFile(sandbox.firefoxData() + S("/outside/prefs.js"), "");
    // A real prefs.js in a subfolder of the active profile, so that path is refused even though
    // the file exists.
    fakes::Sandbox::writeFile(sandbox.firefoxData() + S("/Profiles/abc.default-release/sub/prefs.js"), "");
    const QString missing = S("Le dossier du profil est introuvable : ");
    struct Case {
        const char* tag;
        QString message;
    } cases[] = {
        {"Profiles/gone.default", missing + S("gone.default")},
        {"Profiles/noprefs.default", S("Ce dossier de profil est invalide (prefs.js introuvable).")},
        {"Profiles/../outside", missing + S("../outside")},
        {"..", missing + S("..")},
        {"Profiles/", missing},
        {"Profiles/.", missing + S(".")},
        {"Profiles/abc.default-release/sub", missing + S("abc.default-release/sub")},
    };
    writeIni("[Profile0]\nStoreID=one\n");
    Rows rows = {{S("Profiles/abc.default-release"), S("Actuel")}};
    // Each tag is used as both path and name, so item(tag) finds the action for each case.
    for (const Case& c : cases) rows.append({S(c.tag), S(c.tag)});
    makeStore(S("one"), rows);
    w.LoadFirefoxProfilesIntoMenu(w.LoadNewProfileItem());
    const QStringList pending = {S("user_pref('a', 2); // Section: Zen")};
    w.modifiedPrefs = pending;

    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        forgetCalls();
        item(S(c.tag))->trigger();
        // Each refusal shows exactly one dialog, with the folder part after "Profiles/" quoted in
        // the missing-folder message.
        EXPECT_EQ(sandbox.dialogs->shown, QStringList({c.message}));
        EXPECT_EQ(app.FirefoxProfileFolder.nativePath(), active);
        EXPECT_EQ(checkedTexts(), QStringList({S("Actuel")}));
        EXPECT_EQ(w.modifiedPrefs, pending);
        // A refused choice writes nothing to the log.
        EXPECT_TRUE(sandbox.log->lines.isEmpty());
    }
    // Called directly, the handler reports a refusal by returning false.
    EXPECT_FALSE(w.ProfileMenuItemSelected(item(S(".."))));

    // Without the Profiles folder nothing can be chosen.
    app.FirefoxProfileFolder = platform::FolderItem();
    // With the Profiles folder gone, even the listed active profile cannot be chosen.
    QDir(sandbox.firefoxData() + S("/Profiles")).removeRecursively();
    forgetCalls();
    EXPECT_FALSE(w.ProfileMenuItemSelected(item(S("Actuel"))));
    EXPECT_EQ(sandbox.dialogs->shown, QStringList({S("Le dossier des profils Firefox est introuvable.")}));
    // The active folder stays null instead of being set to the unreachable path.
    EXPECT_TRUE(app.FirefoxProfileFolder.isNull());
}
