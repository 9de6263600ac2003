#include "profiles/Sqlite.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibrary>
#include <QUrl>
#include <dlfcn.h>
#include <mutex>

#include "platform/Modules.h"
#include "profiles/SqliteModule.h"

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

// The module while a Database is open, and until the work that opened it hands back to the event
// loop: the stores are read one after the other, and a pass opens each of them, so releasing it
// with each Database would load SQLite again for every store.
struct Module {
    std::mutex lock;
    QStringList folders;
    QLibrary library;
    const Api* api = nullptr;
    int users = 0;
    bool releasePosted = false;
    // SQLite came into the process with the module, so it leaves with it, shut down first. When
    // it was there before (linked by someone else), its other users may still have connections.
    bool ownsSqlite = false;
};

Module& TheModule() {
    static Module module;
    return module;
}

const Api* Acquire() {
    Module& m = TheModule();
    const std::lock_guard guard(m.lock);
    if (!m.api) {
        m.ownsSqlite = !dlsym(RTLD_DEFAULT, "sqlite3_shutdown");
        const QStringList folders = m.folders.isEmpty() ? platform::moduleFolders() : m.folders;
        const auto api = reinterpret_cast<ApiFunction>(platform::loadModule(folders, ModuleName, ApiSymbol, m.library));
        if (!api)
            throw Error(QStringLiteral("Le module SQLite de Vantirel (") + QLatin1String(ModuleName) +
                        QStringLiteral(") est introuvable."));
        m.api = api();
    }
    ++m.users;
    return m.api;
}

// With the lock held.
void UnloadIfUnused(Module& m) {
    if (m.users > 0 || !m.api) return;
    if (m.ownsSqlite) m.api->shutdown();
    m.api = nullptr;
    m.library.unload();
}

// Called once the caller's connection is closed.
void Release() {
    Module& m = TheModule();
    const std::lock_guard guard(m.lock);
    if (--m.users > 0) return;
    if (!QCoreApplication::instance()) return UnloadIfUnused(m);
    if (m.releasePosted) return;
    m.releasePosted = true;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            Module& m = TheModule();
            const std::lock_guard guard(m.lock);
            m.releasePosted = false;
            UnloadIfUnused(m);
        },
        Qt::QueuedConnection);
}
}  // namespace

void SetModuleFolders(const QStringList& folders) {
    Module& m = TheModule();
    const std::lock_guard guard(m.lock);
    m.folders = folders;
}

Database::Database(const QString& path) : api_(Acquire()) {
    const int rc =
        api_->open_v2(StoreUri(path).constData(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = db_ ? lastMessage() : QString::fromUtf8(api_->errstr(rc));
        api_->close(db_);
        db_ = nullptr;
        Release();
        throw Error(message);
    }
}

Database::~Database() {
    api_->close(db_);
    Release();
}

QString Database::lastMessage() const { return QString::fromUtf8(api_->errmsg(db_)); }

Statement::Statement(Database& db, const char* sql) : db_(db) {
    if (db.api_->prepare_v2(db.handle(), sql, -1, &stmt_, nullptr) != SQLITE_OK) {
        const QString message = db.lastMessage();
        db.api_->finalize(stmt_);
        stmt_ = nullptr;
        throw Error(message);
    }
}

Statement::~Statement() { db_.api_->finalize(stmt_); }

bool Statement::next() {
    const int rc = db_.api_->step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw Error(db_.lastMessage());
}

int Statement::columnIndex(const char* column) const {
    const Api& api = *db_.api_;
    const int count = api.column_count(stmt_);
    for (int i = 0; i < count; ++i) {
        if (api.stricmp(api.column_name(stmt_, i), column) == 0) return i;
    }
    throw Error(QStringLiteral("no such column: ") + QString::fromUtf8(column));
}

qint64 Statement::integer(const char* column) const { return db_.api_->column_int64(stmt_, columnIndex(column)); }

QString Statement::text(const char* column) const {
    const int i = columnIndex(column);
    const auto* bytes = reinterpret_cast<const char*>(db_.api_->column_text(stmt_, i));
    return bytes ? QString::fromUtf8(bytes, db_.api_->column_bytes(stmt_, i)) : QString();
}

}  // namespace Sqlite
