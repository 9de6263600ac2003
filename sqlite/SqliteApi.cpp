// The SQLite module: the only code linked with SQLite, loaded by Sqlite::Database.
#include "profiles/SqliteModule.h"

#include <type_traits>

// Exported with C linkage and default visibility so that it can be looked up in the built module
// by this unmangled name.
extern "C" __attribute__((visibility("default"))) const Sqlite::Api* vantirel_sqlite_api() {
    // Compilation fails unless this function's type is exactly Sqlite::ApiFunction.
    static_assert(std::is_same_v<decltype(&vantirel_sqlite_api), Sqlite::ApiFunction>);
    // Designated initializers must follow Sqlite::Api's member order, and static storage keeps the
    // returned pointer valid for the whole run.
    static constexpr Sqlite::Api api{
        .open_v2 = &sqlite3_open_v2,
        .close = &sqlite3_close,
        .errmsg = &sqlite3_errmsg,
        .errstr = &sqlite3_errstr,
        .prepare_v2 = &sqlite3_prepare_v2,
        .finalize = &sqlite3_finalize,
        .step = &sqlite3_step,
        .column_count = &sqlite3_column_count,
        .column_name = &sqlite3_column_name,
        .stricmp = &sqlite3_stricmp,
        .column_int64 = &sqlite3_column_int64,
        .column_text = &sqlite3_column_text,
        .column_bytes = &sqlite3_column_bytes,
        .shutdown = &sqlite3_shutdown,
    };
    return &api;
}
