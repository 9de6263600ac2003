#include "profiles/Sqlite.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <sqlite3.h>

namespace Sqlite {

namespace {
// How a store is named to SQLite. A reader of a write-ahead-log database creates the log and its
// index beside the store when they are not there, and cannot remove them: files of Firefox's
// that would stay behind. Without a log, the store file holds every committed row, so it is read
// as it stands; with one (Firefox has the store open), the reader joins Firefox's own files.
QByteArray StoreUri(const QString& path) {
    const bool inUse = QFile::exists(path + QStringLiteral("-wal")) || QFile::exists(path + QStringLiteral("-journal"));
    return QByteArrayLiteral("file:") + QUrl::toPercentEncoding(path, "/") +
           (inUse ? QByteArray() : QByteArrayLiteral("?immutable=1"));
}

// SQLite's open of a named pipe or a device waits for a peer that may never come. Besides the
// store, it opens the journal, or the log and its index, when they are there: each must be a plain
// file.
bool opensWithoutWaiting(const QString& path) {
    if (!QFileInfo(path).isFile()) return false;
    for (const char* beside : {"-journal", "-wal", "-shm"}) {
        const QFileInfo file(path + QLatin1String(beside));
        if (file.exists() && !file.isFile()) return false;
    }
    return true;
}
}  // namespace

Database::Database(const QString& path) {
    if (!opensWithoutWaiting(path))
        throw Error(QString::fromUtf8(sqlite3_errstr(SQLITE_CANTOPEN)));
    const int rc = sqlite3_open_v2(StoreUri(path).constData(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = db_ ? lastMessage() : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(db_);
        db_ = nullptr;
        throw Error(message);
    }
}

Database::~Database() { sqlite3_close(db_); }

QString Database::lastMessage() const { return QString::fromUtf8(sqlite3_errmsg(db_)); }

Statement::Statement(Database& db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db.handle(), sql, -1, &stmt_, nullptr) != SQLITE_OK) {
        const QString message = db.lastMessage();
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        throw Error(message);
    }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

bool Statement::next() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw Error(db_.lastMessage());
}

int Statement::columnIndex(const char* column) const {
    const int count = sqlite3_column_count(stmt_);
    for (int i = 0; i < count; ++i) {
        if (sqlite3_stricmp(sqlite3_column_name(stmt_, i), column) == 0) return i;
    }
    throw Error(QStringLiteral("no such column: ") + QString::fromUtf8(column));
}

qint64 Statement::integer(const char* column) const { return sqlite3_column_int64(stmt_, columnIndex(column)); }

QString Statement::text(const char* column) const {
    const int i = columnIndex(column);
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
    return bytes ? QString::fromUtf8(bytes, sqlite3_column_bytes(stmt_, i)) : QString();
}

}  // namespace Sqlite
