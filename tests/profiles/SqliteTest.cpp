#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "profiles/Sqlite.h"
#include "support/Fakes.h"

namespace {
QString S(const char* utf8) { return QString::fromUtf8(utf8); }

void exec(sqlite3* db, const char* sql) { ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }
}  // namespace

TEST(Sqlite, OpensReadOnlyAndNeverCreates) {
    fakes::Sandbox sandbox;
    const QString missing = sandbox.home() + S("/missing.sqlite");
    EXPECT_THROW(Sqlite::Database db(missing), Sqlite::Error);
    EXPECT_FALSE(QFile::exists(missing));

    const QString path = sandbox.home() + S("/store.sqlite");
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
    exec(raw, "CREATE TABLE Profiles (path TEXT, name TEXT); INSERT INTO Profiles VALUES ('p', NULL)");
    sqlite3_close(raw);
    Sqlite::Database db(path);
    try {
        Sqlite::Statement write(db, "INSERT INTO Profiles VALUES ('q', 'r')");
        write.next();
        FAIL() << "a store must not be writable";
    } catch (const Sqlite::Error& e) {
        EXPECT_EQ(e.message(), S("attempt to write a readonly database"));
    }
    Sqlite::Statement read(db, "SELECT path, name FROM Profiles");
    ASSERT_TRUE(read.next());
    EXPECT_EQ(read.text("PATH"), S("p"));
    EXPECT_EQ(read.text("name"), QString());
    EXPECT_THROW(read.text("avatar"), Sqlite::Error);
    EXPECT_FALSE(read.next());
}
