/*
 * Drives the information page of Window1 the way a page switch does. It calls RemoveAllRows, then
 * InfosListBoxHeader to lay out two columns, then LoadInformationOptions to add rows. The rows are
 * built from the window's FirefoxVersion, the App's FirefoxProfileFolder, and measurements of
 * prefs.js, places.sqlite and the disk cache. The InfoPage fixture makes a sandbox profile, points
 * the App at it, and derives the cache entries path from the sandbox home and the profile name.
 * Tests read rows back through show() and check number formats under two locales, repeat displays,
 * an unchanged disk, and which failures become rows and which reach sandbox.dialogs.
 */
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "LocaleGuard.h"
#include "shell/App.h"
#include "shell/Window1.h"
#include "support/Fakes.h"

namespace {
// Names both the profile folder and the cache sub-path, so the two stay in step.
const QString kProfileName = QStringLiteral("x1y2z3w4.default-release");

// A prefs.js of exactly `bytes` bytes holding `lines` preference lines.
QByteArray prefsJs(qsizetype bytes, int lines) {
    // The filler goes after a trailing // so it sits on a comment line and the preference count
    // stays at lines. bytes must be at least the size of the lines plus the two slashes for the
    // total to come out exact.
    QByteArray text;
    for (int i = 0; i < lines; ++i) text += "user_pref(\"p." + QByteArray::number(i) + "\", 1);\n";
    text += "//";
    text += QByteArray(bytes - text.size(), '-');
    return text;
}

// Row compares label and value together, and the operator<< below lets gtest print both halves of
// a mismatched row.
struct Row {
    QString label;
    QString value;
    bool operator==(const Row&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Row& row) {
    return out << row.label.toStdString() << " | " << row.value.toStdString();
}

class InfoPage : public ::testing::Test {
protected:
    fakes::Sandbox sandbox;
    // The page reads the profile folder from this App, so tests change FirefoxProfileFolder here
    // before building a Window1.
    App app;
    QString profile;
    QString entries;

    InfoPage() {
        profile = sandbox.makeProfile(kProfileName);
        // Only a path; each test creates what it needs at it.
        entries = sandbox.home() + QStringLiteral("/Library/Caches/Firefox/Profiles/") + kProfileName +
                  QStringLiteral("/cache2/entries");
        app.FirefoxProfileFolder = platform::FolderItem(profile);
    }

    static void sized(const QString& path, qint64 length) {
        // writeFile also creates missing parent folders, which ReadsOnly relies on when it plants
        // e0 without making the folder first.
        fakes::Sandbox::writeFile(path, QByteArray());
        QFile(path).resize(length);  // sparse: large sizes cost nothing
    }

    // One display of the page, as the page switch makes it, read back from the list.
    static std::vector<Row> show(Window1& w) {
        // Clearing first matters: the header step leaves existing rows in place, so without it a
        // second display would append its rows after the first.
        w.ListBox1()->RemoveAllRows();
        w.InfosListBoxHeader();
        w.LoadInformationOptions();
        std::vector<Row> rows;
        for (int r = 0; r < w.ListBox1()->RowCount(); ++r)
            rows.push_back({w.ListBox1()->CellTextAt(r, 0), w.ListBox1()->CellTextAt(r, 1)});
        return rows;
    }
};
}  // namespace

TEST_F(InfoPage, HeaderHasTwoResizableColumns) {
    Window1 w;
    // Start from the opposite state, not resizable and with a three-column row, so each
    // expectation shows a change made by the header step.
    w.ListBox1()->SetColumnsResizable(false);
    w.ListBox1()->AddRow({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    w.InfosListBoxHeader();
    ::ListBox1* list = w.ListBox1();
    EXPECT_EQ(list->columnCount(), 2);
    EXPECT_EQ(list->ColumnWidths(), QStringLiteral("40%, 60%"));
    EXPECT_EQ(list->HeaderAt(0), QStringLiteral("Information"));
    EXPECT_EQ(list->HeaderAt(1), QStringLiteral("Valeur"));
    EXPECT_TRUE(list->ColumnsResizable());
    EXPECT_EQ(list->RowCount(), 1);  // rows are the page switch's business
}

TEST_F(InfoPage, SixPlainRowsUnderFrenchAndEnglishSettings) {
    struct Case {
        QLocale::Language language;
        QLocale::Territory territory;
        qsizetype prefsBytes;
        int prefsLines;
        qint64 placesBytes;
        QList<qint64> cacheFiles;
        QString prefsValue, placesValue, cacheValue, cacheCount;
    };
    // The French group separator is taken from QLocale rather than typed, so the expectation
    // matches whatever character the locale supplies.
    const QString gap = QLocale(QLocale::French, QLocale::France).groupSeparator();
    // Worked figures for the first two cases: prefs is 52429 / 1024 = 51.2, shown with a comma
    // decimal in both locales. Places is 1234567890 / 1e6 = 1234.57, shown with the locale's
    // decimal and no grouping. Cache is 1234000 + 567 = 1234567 bytes, and 1234567 / 1024 =
    // 1205.63 is rounded to 1206 and grouped by the locale. With 1536000 bytes, prefs 1500.0 takes
    // the locale's group separator but still a comma decimal, hence 1,500,0Ko under English. An
    // empty cache gives an empty number before KiB.
    const Case cases[] = {
        {QLocale::English, QLocale::UnitedStates, 52429, 310, 1234567890, {1234000, 567},
         QStringLiteral("51,2Ko (310 entrées)"), QStringLiteral("1234.6 Mo"), QStringLiteral("1,206 KiB"), QStringLiteral("2")},
        {QLocale::French, QLocale::France, 52429, 310, 1234567890, {1234000, 567},
         QStringLiteral("51,2Ko (310 entrées)"), QStringLiteral("1234,6 Mo"), QStringLiteral("1") + gap + QStringLiteral("206 KiB"),
         QStringLiteral("2")},
        {QLocale::English, QLocale::UnitedStates, 1536000, 12, 0, {},
         QStringLiteral("1,500,0Ko (12 entrées)"), QStringLiteral("0.0 Mo"), QStringLiteral(" KiB"), QStringLiteral("0")},
        {QLocale::French, QLocale::France, 1536000, 12, 0, {},
         QStringLiteral("1") + gap + QStringLiteral("500,0Ko (12 entrées)"), QStringLiteral("0,0 Mo"), QStringLiteral(" KiB"),
         QStringLiteral("0")},
        {QLocale::French, QLocale::France, 0, 0, 1, {0, 0, 0},
         QStringLiteral("0,0Ko (0 entrées)"), QStringLiteral("0,0 Mo"), QStringLiteral(" KiB"), QStringLiteral("3")},
    };
    for (const Case& c : cases) {
        // Restores the previous default locale at the end of each pass.
        LocaleGuard guard(c.language, c.territory);
        // Removes the whole cache2 folder, so entry files from an earlier case do not add to this
        // one.
        QDir(QFileInfo(entries).absolutePath()).removeRecursively();
        fakes::Sandbox::writeFile(profile + QStringLiteral("/prefs.js"), prefsJs(c.prefsBytes, c.prefsLines));
        sized(profile + QStringLiteral("/places.sqlite"), c.placesBytes);
        QDir().mkpath(entries);
        // Three zero-length files in the last case still count as 3 entries while the size stays
        // empty.
        for (int i = 0; i < c.cacheFiles.size(); ++i) sized(entries + QStringLiteral("/e") + QString::number(i), c.cacheFiles[i]);

        Window1 w;
        w.FirefoxVersion = QStringLiteral("137.0.1");
        const std::vector<Row> expected = {
            {QStringLiteral("Version de Firefox"), QStringLiteral("137.0.1")},
            {QStringLiteral("Profil en cours d'utilisation"), profile},
            {QStringLiteral("Fichier Prefs.js"), c.prefsValue},
            {QStringLiteral("Taille de places.sqlite (marque-pages et historiques)"), c.placesValue},
            {QStringLiteral("Cache disque utilisé"), c.cacheValue},
            {QStringLiteral("Nombre d'entrées du cache disque"), c.cacheCount},
        };
        // Prints the locale name, so a failure says which pass it came from.
        EXPECT_EQ(show(w), expected) << QLocale().name().toStdString();
        // Shown again: measured afresh into the emptied list, never piled up.
        EXPECT_EQ(show(w), expected);

        ::ListBox1* list = w.ListBox1();
        // Rows are plain text: no tag, default cell type, and neither editable nor checkable in
        // either column.
        for (int r = 0; r < list->RowCount(); ++r) {
            EXPECT_FALSE(list->RowTagAt(r).isValid());
            for (int col = 0; col < 2; ++col) {
                EXPECT_EQ(list->CellTypeAt(r, col), ::ListBox1::CellType::Default);
                EXPECT_FALSE(list->item(r, col)->flags() & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable));
            }
        }
        // A successful display opens no dialog.
        EXPECT_TRUE(sandbox.dialogs->shown.isEmpty());
    }
}

TEST_F(InfoPage, ReadsOnly) {
    fakes::Sandbox::writeFile(profile + QStringLiteral("/prefs.js"), "user_pref(\"a\", 1);\n");
    sized(entries + QStringLiteral("/e0"), 10);
    // Lists every item under the sandbox home and root with its size and its modification time to
    // the millisecond. Equal lists before and after a display mean the page created, removed or
    // rewrote nothing.
    const auto snapshot = [this] {
        QStringList items;
        for (const QString& base : {sandbox.home(), sandbox.root()}) {
            QDirIterator it(base, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QFileInfo info(it.next());
                items << info.filePath() + QLatin1Char(' ') + QString::number(info.size()) + QLatin1Char(' ') +
                             info.lastModified().toString(Qt::ISODateWithMs);
            }
        }
        // Sorted, so the comparison does not depend on directory iteration order.
        items.sort();
        return items;
    };
    const QStringList before = snapshot();
    Window1 w;
    // Six rows confirm the display really measured everything before the second snapshot is taken.
    EXPECT_EQ(show(w).size(), 6u);
    EXPECT_EQ(snapshot(), before);
}

// With no profile folder the page stops after the places row: there are no cache rows, and no
// dialog reports the cache either.
TEST_F(InfoPage, WithoutAProfileFolderFourRowsAndNoMessage) {
    app.FirefoxProfileFolder = platform::FolderItem();
    Window1 w;  // version never read: empty first value
    const std::vector<Row> expected = {
        {QStringLiteral("Version de Firefox"), QString()},
        {QStringLiteral("Profil en cours d'utilisation"), QStringLiteral("Profil actif non trouvé")},
        {QStringLiteral("Erreur"), QStringLiteral("Le dossier de profil Firefox n'est pas défini.")},
        {QStringLiteral("places.sqlite"), QStringLiteral("non défini")},
    };
    EXPECT_EQ(show(w), expected);
    EXPECT_TRUE(sandbox.dialogs->shown.isEmpty());
}

// The profile folder is gone, so prefs and places become error rows and no cache rows follow. The
// cache's failure text reaches the user as a message box instead.
TEST_F(InfoPage, RemovedProfileFolderFourRowsThenTheCacheMessage) {
    QDir(profile).removeRecursively();
    Window1 w;
    w.FirefoxVersion = QStringLiteral("128.0");
    const std::vector<Row> expected = {
        {QStringLiteral("Version de Firefox"), QStringLiteral("128.0")},
        {QStringLiteral("Profil en cours d'utilisation"), QStringLiteral("Profil actif non trouvé")},
        {QStringLiteral("Erreur"), QStringLiteral("Le fichier prefs.js n'existe pas dans le dossier de profil.")},
        {QStringLiteral("places.sqlite"), QStringLiteral("Fichier non trouvé")},
    };
    EXPECT_EQ(show(w), expected);
    EXPECT_EQ(sandbox.dialogs->boxes, QStringList{QStringLiteral("Aucun profil Firefox valide sélectionné")});
}

TEST_F(InfoPage, CacheErrorComesAfterTheRowsAlreadyAdded) {
    // prefs.js exists but places.sqlite was never written, and a plain file now sits at the
    // entries path.
    fakes::Sandbox::writeFile(profile + QStringLiteral("/prefs.js"), "user_pref(\"a\", 1);\n");
    fakes::Sandbox::writeFile(entries, "a file where the folder should be");
    Window1 w;
    int rowsWhenShown = -1;
    // Records the row count at the moment the dialog opens, proving the four rows were added
    // before the cache error was shown.
    sandbox.dialogs->onShow = [&] { rowsWhenShown = w.ListBox1()->RowCount(); };
    const std::vector<Row> rows = show(w);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[3], (Row{QStringLiteral("places.sqlite"), QStringLiteral("Fichier non trouvé")}));
    EXPECT_EQ(rowsWhenShown, 4);
    // The message box carries the cache's not-a-folder text, and no cache rows are added.
    EXPECT_EQ(sandbox.dialogs->boxes, QStringList{QStringLiteral("Le chemin du cache n'est pas un dossier valide")});
}

// A places failure replaces only its own row with an Erreur row, and the cache is still measured.
// Its empty entries folder yields an empty size before KiB and a count of 0 with no dialog, so the
// empty-cache note appears nowhere.
TEST_F(InfoPage, PlacesErrorsBecomeARowAndTheCacheRowsFollow) {
    fakes::Sandbox::writeFile(profile + QStringLiteral("/prefs.js"), "user_pref(\"a\", 1);\n");
    QDir().mkpath(entries);
    const QString places = profile + QStringLiteral("/places.sqlite");
    const struct {
        std::function<void()> make;
        QString value;  // empty: any non-empty reason
    } cases[] = {
        {[&] { QDir().mkpath(places); }, QStringLiteral("places.sqlite est un dossier")},
        {[&] {
             // Two links point at each other, so places.sqlite never resolves; the reason text is
             // not fixed, only required to be non-empty.
             QFile::link(places + QStringLiteral("-twin"), places);
             QFile::link(places, places + QStringLiteral("-twin"));
         },
         QString()},
    };
    for (const auto& c : cases) {
        c.make();
        Window1 w;
        const std::vector<Row> rows = show(w);
        ASSERT_EQ(rows.size(), 6u);
        EXPECT_EQ(rows[3].label, QStringLiteral("Erreur"));
        if (c.value.isEmpty())
            EXPECT_FALSE(rows[3].value.isEmpty());
        else
            EXPECT_EQ(rows[3].value, c.value);
        EXPECT_EQ(rows[4], (Row{QStringLiteral("Cache disque utilisé"), QStringLiteral(" KiB")}));
        EXPECT_EQ(rows[5], (Row{QStringLiteral("Nombre d'entrées du cache disque"), QStringLiteral("0")}));
        // Both removals run because a case may leave a folder or links behind; the next case then
        // starts with nothing at the places path.
        QDir(places).removeRecursively();
        QFile::remove(places);
        QFile::remove(places + QStringLiteral("-twin"));
    }
    EXPECT_TRUE(sandbox.dialogs->shown.isEmpty());
}
