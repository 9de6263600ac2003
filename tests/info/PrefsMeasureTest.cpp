/*
 * Checks two parts of the prefs.js measurement. PrefLineCounter takes bytes in pieces through
 * feed() and reports through count() how many lines start with user_pref in any letter case, after
 * optional spaces or tabs. MeasurePrefsFile finds prefs.js in a profile folder and returns size in
 * KiB as a double and commandCount as a long long, or an error entry. It keeps size beside the
 * error when the item exists but cannot be read as a file, and bindSocket supplies such an item.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "info/Gatherers.h"
#include "support/Fakes.h"

using info::MeasurePrefsFile;
using info::PrefLineCounter;
using platform::FolderItem;

namespace {
const QString kNotSet = QStringLiteral("Le dossier de profil Firefox n'est pas défini.");
const QString kNoPrefs = QStringLiteral("Le fichier prefs.js n'existe pas dans le dossier de profil.");

// Binds a Unix socket at path: an item that exists, is not a folder, and cannot be read even by root.
int bindSocket(const QString& path) {
    // Returns the bound descriptor, which the caller must close, or -1 when the path does not fit
    // or binding fails.
    const QByteArray bytes = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Using >= keeps at least one zero byte of the zero-initialised sun_path after the copied
    // name, so the name stays terminated.
    if (bytes.size() >= static_cast<qsizetype>(sizeof address.sun_path)) return -1;
    std::memcpy(address.sun_path, bytes.constData(), bytes.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // If socket() itself fails, its negative descriptor is returned as is.
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}
}  // namespace

// The match is a prefix at line start, not a whole word, since user_prefs.extended counts.
// Comments are not parsed: a // line fails only because // comes first, while a line inside a
// block comment counts. CR LF and a lone CR each end a line, and a line end inside the word breaks
// the match. Bytes other than spaces and tabs before the word, or a NUL inside it, stop a match.
TEST(PrefLineCounter, CountsLinesBeginningWithTheWordWhateverTheChunking) {
    using namespace std::string_literals;
    struct Case {
        std::string text;
        qint64 count;
    } cases[] = {
        {""s, 0},
        {"user_pref(\"a\", 1);\n"s, 1},
        {"user_pref(\"a\", 1);"s, 1},  // no final line end
        {"  \tuser_pref(\"a\", 1);\n"s, 1},
        {"USER_PREF(\"A\", 1);\nUser_Pref(\"b\", 2);\n"s, 2},
        {"// user_pref(\"a\", 1);\n"s, 0},
        {"/*\nuser_pref(\"in.block\", 1);\n*/\n"s, 1},
        {"user_pref\n"s, 1},
        {"user_prefs.extended\n"s, 1},
        {"user_pre\nf(\n"s, 0},
        {"x user_pref(\n"s, 0},
        {"\n\n   \n\t\n"s, 0},
        {"user_pref(\"a\",\n  \"on two lines\");\nuser_pref(\"b\",\nuser_pref(\"c\", 3);\n"s, 3},
        {"user_pref(\"a\", 1);\r\nuser_pref(\"b\", 2);\r\n"s, 2},
        {"user_pref(\"a\", 1);\ruser_pref(\"b\", 2);\r"s, 2},
        {"\x01\xff\0user_pref\n\xc2\xa0user_pref\nuser_\0pref\n"s, 0},
    };
    for (const Case& c : cases) {
        // Chunk sizes 1, 2 and 5 split the word across feed calls. size + 1 feeds the whole text
        // in one call, and for empty text it feeds nothing at all.
        for (std::size_t chunk : {std::size_t(1), std::size_t(2), std::size_t(5), c.text.size() + 1}) {
            PrefLineCounter counter;
            for (std::size_t at = 0; at < c.text.size(); at += chunk)
                counter.feed(c.text.data() + at, std::min(chunk, c.text.size() - at));
            EXPECT_EQ(counter.count(), c.count) << '"' << c.text << "\" in chunks of " << chunk;
        }
    }
}

// Sizes are bytes / 1024 with no rounding: 2048 gives 2.0, 1000 gives 0.9765625. In the 66-byte
// case the // line is skipped and the tab-indented upper-case line counts, giving 2.
TEST(MeasurePrefsFile, SizeInKilobytesAndCommandCount) {
    QTemporaryDir dir;
    const FolderItem profile(dir.path());
    struct Case {
        QByteArray bytes;
        double size;
        qint64 count;
    } cases[] = {
        {QByteArray(), 0.0, 0},
        {QByteArray(2048, ' '), 2.0, 0},
        {QByteArray(1000, 'x'), 0.9765625, 0},
        // 66 bytes.
        {QByteArray("user_pref(\"a\", true);\n  // user_pref(\"b\", 1);\n\tUSER_PREF(\"c\", 2);\n"), 66.0 / 1024.0, 2},
    };
    for (const Case& c : cases) {
        fakes::Sandbox::writeFile(dir.path() + QStringLiteral("/prefs.js"), c.bytes);
        const QVariantMap result = MeasurePrefsFile(profile);
        // keys() comes back sorted, so this exact list proves that nothing besides size and
        // commandCount is present.
        ASSERT_EQ(result.keys(), (QStringList{QStringLiteral("commandCount"), QStringLiteral("size")}))
            << result.value(QStringLiteral("error")).toString().toStdString();
        EXPECT_DOUBLE_EQ(result.value(QStringLiteral("size")).toDouble(), c.size);
        EXPECT_EQ(result.value(QStringLiteral("size")).typeId(), QMetaType::Double);
        EXPECT_EQ(result.value(QStringLiteral("commandCount")).toLongLong(), c.count);
        EXPECT_EQ(result.value(QStringLiteral("commandCount")).typeId(), QMetaType::LongLong);
    }
}

TEST(MeasurePrefsFile, LargeBinaryFileIsReadInChunksWithoutLosingLinesAtTheSeams) {
    QTemporaryDir dir;
    // 3 MiB of bytes without line ends, with preference lines straddling the 64 KiB read seams.
    QByteArray bytes(3 * 1024 * 1024, '\xff');
    // The leading line end starts a fresh line, so the user_pref after it counts even though it
    // straddles a seam.
    const QByteArray line("\nuser_pref(\"x\", 1);\n");
    for (qsizetype seam : {qsizetype(65536), qsizetype(2 * 65536), qsizetype(40 * 65536)})
        bytes.replace(seam - 7, line.size(), line);
    // An early NUL must not end reading: the size still covers all 3 MiB, 3 * 1024 * 1024 / 1024 =
    // 3072 KiB.
    bytes[100] = '\0';
    fakes::Sandbox::writeFile(dir.path() + QStringLiteral("/prefs.js"), bytes);
    const QVariantMap result = MeasurePrefsFile(FolderItem(dir.path()));
    EXPECT_DOUBLE_EQ(result.value(QStringLiteral("size")).toDouble(), 3072.0);
    EXPECT_EQ(result.value(QStringLiteral("commandCount")).toLongLong(), 3);
    EXPECT_FALSE(result.contains(QStringLiteral("error")));
}

TEST(MeasurePrefsFile, EachDisplayMeasuresTheFileAgain) {
    QTemporaryDir dir;
    const QString path = fakes::Sandbox::writeFile(dir.path() + QStringLiteral("/prefs.js"), "user_pref(\"a\", 1);\n");
    EXPECT_EQ(MeasurePrefsFile(FolderItem(dir.path())).value(QStringLiteral("commandCount")).toLongLong(), 1);
    fakes::Sandbox::writeFile(path, QByteArray(1024, ' ') + "\nuser_pref(\"a\", 1);\nuser_pref(\"b\", 1);\n");
    // The second call must read the rewritten file rather than reuse the first result, giving 2
    // commands and more than 1 KiB.
    const QVariantMap second = MeasurePrefsFile(FolderItem(dir.path()));
    EXPECT_EQ(second.value(QStringLiteral("commandCount")).toLongLong(), 2);
    EXPECT_GT(second.value(QStringLiteral("size")).toDouble(), 1.0);
}

TEST(MeasurePrefsFile, LinksAreFollowed) {
    QTemporaryDir dir;
    // The target holds 2046 spaces, a line end and the 13 bytes of user_pref(1); for 2060 bytes in
    // all. The expected size is the target's, not the link's.
    fakes::Sandbox::writeFile(dir.path() + QStringLiteral("/elsewhere/real.js"), QByteArray(2046, ' ') + "\nuser_pref(1);");
    QDir().mkpath(dir.path() + QStringLiteral("/profile"));
    QFile::link(dir.path() + QStringLiteral("/elsewhere/real.js"), dir.path() + QStringLiteral("/profile/prefs.js"));
    const QVariantMap result = MeasurePrefsFile(FolderItem(dir.path() + QStringLiteral("/profile")));
    EXPECT_DOUBLE_EQ(result.value(QStringLiteral("size")).toDouble(), 2060.0 / 1024.0);
    EXPECT_EQ(result.value(QStringLiteral("commandCount")).toLongLong(), 1);
}

// A missing profile folder gives its own text. An empty folder, a removed one, a plain file in
// place of the folder and a dangling prefs.js link all read as no prefs.js. Only the link cycle
// turns into a generic Erreur : message.
TEST(MeasurePrefsFile, FailuresEndInTheErrorEntry) {
    QTemporaryDir dir;
    const QString base = dir.path();
    QDir().mkpath(base + QStringLiteral("/empty"));
    QDir().mkpath(base + QStringLiteral("/folder/prefs.js"));
    QDir().mkpath(base + QStringLiteral("/dangling"));
    QFile::link(base + QStringLiteral("/nowhere"), base + QStringLiteral("/dangling/prefs.js"));
    QDir().mkpath(base + QStringLiteral("/cycle"));
    QFile::link(base + QStringLiteral("/cycle/other"), base + QStringLiteral("/cycle/prefs.js"));
    QFile::link(base + QStringLiteral("/cycle/prefs.js"), base + QStringLiteral("/cycle/other"));
    fakes::Sandbox::writeFile(base + QStringLiteral("/plainfile"), "x");

    // Shapes without a size: the text exactly, or "Erreur : " and the reason.
    struct Case {
        FolderItem folder;
        QString error;  // empty: any text that begins with "Erreur : "
    } cases[] = {
        {FolderItem(), kNotSet},
        {FolderItem(base + QStringLiteral("/empty")), kNoPrefs},
        {FolderItem(base + QStringLiteral("/removed")), kNoPrefs},
        {FolderItem(base + QStringLiteral("/plainfile")), kNoPrefs},
        {FolderItem(base + QStringLiteral("/dangling")), kNoPrefs},
        {FolderItem(base + QStringLiteral("/cycle")), QString()},
    };
    for (const Case& c : cases) {
        const QVariantMap result = MeasurePrefsFile(c.folder);
        // Only error: none of these shapes has a size to report.
        ASSERT_EQ(result.keys(), QStringList{QStringLiteral("error")}) << c.folder.nativePath().toStdString();
        const QString error = result.value(QStringLiteral("error")).toString();
        if (c.error.isEmpty()) {
            EXPECT_TRUE(error.startsWith(QStringLiteral("Erreur : "))) << error.toStdString();
            // Longer than the nine characters of "Erreur : ", so some reason follows the prefix.
            EXPECT_GT(error.size(), 9);
        } else {
            EXPECT_EQ(error, c.error);
        }
    }
}

// A folder and a socket named prefs.js both exist and have a size but cannot be read as a file.
// The error must start with "Erreur : prefs.js " and the size entry stays beside it.
TEST(MeasurePrefsFile, AnItemThatCannotBeReadKeepsItsSizeBesideTheError) {
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + QStringLiteral("/folder/prefs.js"));
    QDir().mkpath(dir.path() + QStringLiteral("/socket"));
    const int socket = bindSocket(dir.path() + QStringLiteral("/socket/prefs.js"));
    // Without the socket the second case would test a missing file instead, so the test stops
    // here.
    ASSERT_GE(socket, 0);
    for (const char* name : {"/folder", "/socket"}) {
        const QVariantMap result = MeasurePrefsFile(FolderItem(dir.path() + QLatin1String(name)));
        EXPECT_EQ(result.keys(), (QStringList{QStringLiteral("error"), QStringLiteral("size")})) << name;
        EXPECT_TRUE(result.value(QStringLiteral("error")).toString().startsWith(QStringLiteral("Erreur : prefs.js ")))
            << result.value(QStringLiteral("error")).toString().toStdString();
    }
    ::close(socket);
}
