#include "profiles/Sqlite.h"

#include <sqlite3.h>

namespace Sqlite {

Database::Database(const QString& path) {
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READONLY, nullptr);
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
