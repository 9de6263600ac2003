#pragma once
// The interface of the SQLite module (sqlite/), a shared library loaded by Sqlite::Database only
// while a store is read, so that SQLite's code is not kept in the process the rest of the time.

#include <sqlite3.h>

namespace Sqlite {

// The SQLite functions the wrapper calls, as the module links them.
struct Api {
    decltype(&sqlite3_open_v2) open_v2;
    decltype(&sqlite3_close) close;
    decltype(&sqlite3_errmsg) errmsg;
    decltype(&sqlite3_errstr) errstr;
    decltype(&sqlite3_prepare_v2) prepare_v2;
    decltype(&sqlite3_finalize) finalize;
    decltype(&sqlite3_step) step;
    decltype(&sqlite3_column_count) column_count;
    decltype(&sqlite3_column_name) column_name;
    decltype(&sqlite3_stricmp) stricmp;
    decltype(&sqlite3_column_int64) column_int64;
    decltype(&sqlite3_column_text) column_text;
    decltype(&sqlite3_column_bytes) column_bytes;
    decltype(&sqlite3_shutdown) shutdown;
};

using ApiFunction = const Api* (*)();

inline constexpr char ModuleName[] = "vantirel_sqlite";
inline constexpr char ApiSymbol[] = "vantirel_sqlite_api";

}  // namespace Sqlite
