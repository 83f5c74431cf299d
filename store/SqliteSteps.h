// Small steps on SQLite that the tables kept beside the contact table (the search index, the
// cards) share: running SQL, binding and reading bytes, and adding a schema to a file that
// lacks it.
#pragma once

#include <sqlite3.h>

#include <string>
#include <string_view>

namespace Sql {

/// Runs sql (one statement or several) on db. Returns SQLite's result code.
inline int Exec(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

/// Steps a statement that returns no row and makes it ready again, its parameters cleared.
/// Returns SQLITE_OK or the failed step's code.
inline int Run(sqlite3_stmt* s)
{
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

/// Binds text (UTF-8; never NULL, also when empty) to parameter i; it must outlive the
/// statement's step.
inline void BindText(sqlite3_stmt* s, int i, std::string_view text)
{
    sqlite3_bind_text(s, i, text.empty() ? "" : text.data(), int(text.size()), SQLITE_STATIC);
}

/// Binds bytes as a blob (never NULL, also when empty) to parameter i; they must outlive the
/// statement's step.
inline void BindBlob(sqlite3_stmt* s, int i, std::string_view bytes)
{
    sqlite3_bind_blob(s, i, bytes.empty() ? "" : bytes.data(), int(bytes.size()), SQLITE_STATIC);
}

/// The bytes of column i of the row s stands on; empty for NULL.
inline std::string ColumnBytes(sqlite3_stmt* s, int i)
{
    const void* p = sqlite3_column_blob(s, i);
    return p == nullptr ? std::string() : std::string(static_cast<const char*>(p), size_t(sqlite3_column_bytes(s, i)));
}

/// Runs schema (statements that each create what is missing only) in a transaction of its own
/// unless countNames, a query of how many of the schema's names sqlite_schema holds, counts
/// all of them (names). Returns SQLite's result code; a failure leaves the file as it was.
inline int AddWhereMissing(sqlite3* db, const char* countNames, int names, const char* schema)
{
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, countNames, -1, &s, nullptr);
    int found = 0;
    if (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW)
        found = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    if (rc != SQLITE_ROW)
        return rc;
    if (found == names)
        return SQLITE_OK;
    rc = Exec(db, (std::string("BEGIN IMMEDIATE; ") + schema + " COMMIT;").c_str());
    if (rc != SQLITE_OK && sqlite3_get_autocommit(db) == 0)
        Exec(db, "ROLLBACK");
    return rc;
}

}  // namespace Sql
