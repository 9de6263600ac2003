/*
 * Checks MeasureDiskCache. It takes a profile folder and a home path, looks for
 * Library/Caches/Firefox/Profiles/<profile folder name>/cache2/entries under that home, and
 * returns a map. A readable folder yields tailleKiB as a double and nombreEntrees as a long long,
 * with an info note when the folder is missing or holds no direct files. Any failure yields a map
 * holding only erreur. CacheFixture supplies a temporary home and profile, file() plants sized
 * entries, and measure() runs the call afresh, so a test can change the tree between measurements.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "info/Gatherers.h"
#include "support/Fakes.h"

using info::MeasureDiskCache;
using platform::FolderItem;

namespace {
const QString kNoProfile = QStringLiteral("Aucun profil Firefox valide sélectionné");
const QString kNotFolder = QStringLiteral("Le chemin du cache n'est pas un dossier valide");
// The apostrophe is a typographic one written as an escape, so the result must carry that exact
// character and not the ASCII quote.
const QString kNotCreated = QStringLiteral("Le cache n\u2019a pas encore été initialisé.");
const QString kEmpty = QStringLiteral("Le cache est présent mais ne contient aucune entrée.");

// A home and a profile folder named "p1.default", whose cache lies under the home's caches tree.
struct CacheFixture {
    QTemporaryDir home;
    QTemporaryDir profiles;
    FolderItem profile;
    QString entries;

    CacheFixture() {
        QDir().mkpath(profiles.path() + QStringLiteral("/p1.default"));
        profile = FolderItem(profiles.path() + QStringLiteral("/p1.default"));
        // Only a path: nothing is created here, so a fresh fixture measures a cache that does not
        // exist yet.
        entries = home.path() + QStringLiteral("/Library/Caches/Firefox/Profiles/p1.default/cache2/entries");
    }
    QString file(const QString& name, qint64 length) const {
        // writeFile creates any missing parent folders, which the nested name in the first test
        // relies on; resize then pads the empty file with zero bytes up to length.
        const QString path = fakes::Sandbox::writeFile(entries + QLatin1Char('/') + name, QByteArray());
        QFile(path).resize(length);
        return path;
    }
    QVariantMap measure() const { return MeasureDiskCache(profile, home.path()); }
};

// The type checks are strict: the values must be stored as Double and LongLong, not merely
// convertible. An empty info means the key must be absent, not present and empty.
void expectFigures(const QVariantMap& result, double kib, qint64 count, const QString& info) {
    EXPECT_FALSE(result.contains(QStringLiteral("erreur"))) << result.value(QStringLiteral("erreur")).toString().toStdString();
    EXPECT_EQ(result.value(QStringLiteral("tailleKiB")).typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(result.value(QStringLiteral("tailleKiB")).toDouble(), kib);
    EXPECT_EQ(result.value(QStringLiteral("nombreEntrees")).typeId(), QMetaType::LongLong);
    EXPECT_EQ(result.value(QStringLiteral("nombreEntrees")).toLongLong(), count);
    if (info.isEmpty())
        EXPECT_FALSE(result.contains(QStringLiteral("info")));
    else
        EXPECT_EQ(result.value(QStringLiteral("info")).toString(), info);
}

// keys() must be exactly erreur, so a failure carries no figures or note alongside it.
void expectOnlyError(const QVariantMap& result, const QString& text) {
    EXPECT_EQ(result.keys(), QStringList{QStringLiteral("erreur")});
    EXPECT_EQ(result.value(QStringLiteral("erreur")).toString(), text);
}
}  // namespace

// Counted are the direct files A1B2 (1024 bytes), C3D4 (2048) and .hidden (0), plus the link
// to-file (512 from its target). That makes 3584 bytes, 3584 / 1024 = 3.5 KiB over 4 entries, so
// hidden names and zero-length files both count.
TEST(MeasureDiskCache, CountsDirectFilesOfAnyNameSkippingFoldersAndBrokenLinks) {
    CacheFixture f;
    f.file(QStringLiteral("A1B2"), 1024);
    f.file(QStringLiteral("C3D4"), 2048);
    f.file(QStringLiteral(".hidden"), 0);
    f.file(QStringLiteral("doomed/nested"), 5000);  // inside a sub-folder: not counted
    QDir().mkpath(f.entries + QStringLiteral("/empty-sub"));
    const QString outside = fakes::Sandbox::writeFile(f.home.path() + QStringLiteral("/outside"), QByteArray(512, 'x'));
    QFile::link(outside, f.entries + QStringLiteral("/to-file"));              // counted, target's length
    // Resolves to the folder doomed, so it is skipped like any folder.
    QFile::link(f.entries + QStringLiteral("/doomed"), f.entries + QStringLiteral("/to-folder"));  // a folder
    QFile::link(f.home.path() + QStringLiteral("/nowhere"), f.entries + QStringLiteral("/dangling"));
    // loop-a and loop-b point at each other, so neither resolves; both are skipped without an
    // error.
    QFile::link(f.entries + QStringLiteral("/loop-b"), f.entries + QStringLiteral("/loop-a"));
    QFile::link(f.entries + QStringLiteral("/loop-a"), f.entries + QStringLiteral("/loop-b"));
    expectFigures(f.measure(), 3.5, 4, QString());
}

TEST(MeasureDiskCache, ExactQuotientOfTheTotal) {
    CacheFixture f;
    f.file(QStringLiteral("one"), 100);
    // 100 / 1024 = 0.09765625 exactly: the raw quotient, with no rounding.
    expectFigures(f.measure(), 0.09765625, 1, QString());
    // Together 100 + 1234467 = 1234567 bytes; the second measurement must see the new file.
    f.file(QStringLiteral("two"), 1234467);
    expectFigures(f.measure(), 1234567.0 / 1024.0, 2, QString());
}

TEST(MeasureDiskCache, AbsentOrEmptyCacheGivesZerosAndANote) {
    CacheFixture f;
    expectFigures(f.measure(), 0.0, 0, kNotCreated);
    // A file on the way to the folder: still nothing at the path.
    fakes::Sandbox::writeFile(f.entries.chopped(QStringLiteral("/entries").size()), "x");
    expectFigures(f.measure(), 0.0, 0, kNotCreated);
    QFile::remove(f.entries.chopped(QStringLiteral("/entries").size()));
    // A link to nothing in place of the folder.
    QDir().mkpath(QFileInfo(f.entries).absolutePath());
    // A dangling link at the folder path counts as not created, unlike the link cycle in the
    // failure test, which is an error.
    QFile::link(f.home.path() + QStringLiteral("/nowhere"), f.entries);
    expectFigures(f.measure(), 0.0, 0, kNotCreated);
    QFile::remove(f.entries);
    QDir().mkpath(f.entries + QStringLiteral("/sub"));
    fakes::Sandbox::writeFile(f.entries + QStringLiteral("/sub/inner"), "xyz");
    // The folder holds only a sub-folder: its nested file is not counted, and the note switches to
    // the empty-cache text.
    expectFigures(f.measure(), 0.0, 0, kEmpty);
}

TEST(MeasureDiskCache, HomeEndingWithASlashAndALinkedFolderResolve) {
    CacheFixture f;
    QTemporaryDir real;
    fakes::Sandbox::writeFile(real.path() + QStringLiteral("/e1"), QByteArray(2048, 'x'));
    QDir().mkpath(QFileInfo(f.entries).absolutePath());
    QFile::link(real.path(), f.entries);
    // The trailing slash on the home must not break the path, and the linked folder is followed:
    // 2048 bytes give 2.0 KiB and 1 entry.
    expectFigures(MeasureDiskCache(f.profile, f.home.path() + QLatin1Char('/')), 2.0, 1, QString());
}

TEST(MeasureDiskCache, FailuresStandAloneInTheErrorEntry) {
    CacheFixture f;
    // A default FolderItem and a profile path that was never created both fail with the same text.
    expectOnlyError(MeasureDiskCache(FolderItem(), f.home.path()), kNoProfile);
    expectOnlyError(MeasureDiskCache(FolderItem(f.profiles.path() + QStringLiteral("/deleted")), f.home.path()),
                    kNoProfile);

    // A file at the folder path is an error, not the not-created note.
    fakes::Sandbox::writeFile(f.entries, "not a folder");
    expectOnlyError(f.measure(), kNotFolder);
    QFile::remove(f.entries);

    // A link cycle in place of the folder: a clear text, not an exception nor "not created".
    QFile::link(f.entries + QStringLiteral("-twin"), f.entries);
    // Each link points at the other, so resolving entries never ends. The text must name the path,
    // then give a reason after " : ".
    QFile::link(f.entries, f.entries + QStringLiteral("-twin"));
    const QVariantMap cycle = f.measure();
    EXPECT_EQ(cycle.keys(), QStringList{QStringLiteral("erreur")});
    EXPECT_TRUE(cycle.value(QStringLiteral("erreur")).toString().startsWith(
        QStringLiteral("Impossible d'accéder au dossier du cache ") + f.entries + QStringLiteral(" : ")))
        << cycle.value(QStringLiteral("erreur")).toString().toStdString();
}
