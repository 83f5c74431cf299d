// The full-text index's tables, its upkeep inside the record manager's transactions, and the search.
#include "store/SearchIndex.h"

#include "store/SqliteSteps.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

namespace {

constexpr int kRecordSize = 2000;
// From this many entries behind, rebuilding the whole index is quicker than one by one.
constexpr int kRebuildFrom = 2000;
// The empty key, which no entry has, stands in the note of entries behind for all of them: a
// file given the index has every entry behind, and noting each one would slow its first open.

// The words of each entry in a table of their own, by key, so that the index never depends on
// the contact table's row numbers (a VACUUM may renumber them); the trigram index reads its text
// from there. Its tokenizer keeps case: the words and the queries are folded already.
constexpr char kSchema[] =
    "CREATE TABLE IF NOT EXISTS kro_search_text (id INTEGER PRIMARY KEY, key BLOB NOT NULL UNIQUE,"
    " words TEXT NOT NULL);"
    "CREATE VIRTUAL TABLE IF NOT EXISTS kro_search USING fts5(words, content = 'kro_search_text',"
    " content_rowid = 'id', tokenize = 'trigram case_sensitive 1');"
    // The words of a whole book go to disk in a few large segments instead of many small ones
    // to be merged: a build from scratch takes half the time.
    "INSERT INTO kro_search (kro_search, rank) VALUES ('hashsize', 33554432);"
    "CREATE TABLE IF NOT EXISTS kro_search_behind (key BLOB PRIMARY KEY) WITHOUT ROWID;"
    "CREATE TRIGGER IF NOT EXISTS kro_search_by_insert AFTER INSERT ON contact BEGIN"
    " INSERT OR IGNORE INTO kro_search_behind VALUES (substr(new.rec, 1, 60)); END;"
    "CREATE TRIGGER IF NOT EXISTS kro_search_by_update AFTER UPDATE ON contact BEGIN"
    " INSERT OR IGNORE INTO kro_search_behind VALUES (substr(old.rec, 1, 60));"
    " INSERT OR IGNORE INTO kro_search_behind VALUES (substr(new.rec, 1, 60)); END;"
    "CREATE TRIGGER IF NOT EXISTS kro_search_by_delete AFTER DELETE ON contact BEGIN"
    " INSERT OR IGNORE INTO kro_search_behind VALUES (substr(old.rec, 1, 60)); END;"
    "INSERT OR IGNORE INTO kro_search_behind VALUES (X'');";

constexpr char kSchemaNames[] =
    "SELECT count(*) FROM sqlite_schema WHERE name IN ('kro_search_text', 'kro_search', 'kro_search_behind',"
    " 'kro_search_by_insert', 'kro_search_by_update', 'kro_search_by_delete')";

using Sql::BindBlob;
using Sql::BindText;
using Sql::ColumnBytes;
using Sql::Exec;
using Sql::Run;

}  // namespace

int SearchIndex::AddTo(sqlite3* db)
{
    return Sql::AddWhereMissing(db, kSchemaNames, 6, kSchema);
}

int SearchIndex::Prepare(sqlite3* db)
{
    m_db = db;
    // Within a transaction of many writes, the trigram index is written once at its end: FTS5
    // writes what it holds to disk at every statement of the transaction (its savepoints), and
    // an import would make a segment of every entry and spend its time merging them. These
    // tables, of this connection only and rolled back with the transaction, hold meanwhile the
    // rows whose words are to go in and those whose old words are to come out.
    int rc = Exec(db, "CREATE TEMP TABLE IF NOT EXISTS kro_search_added (id INTEGER PRIMARY KEY);"
                      "CREATE TEMP TABLE IF NOT EXISTS kro_search_dropped (id INTEGER PRIMARY KEY, words TEXT NOT NULL);");
    if (rc != SQLITE_OK)
        return rc;
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&m_behind, "SELECT key FROM kro_search_behind LIMIT ?1"},
        {&m_forget, "DELETE FROM kro_search_behind"},
        {&m_oldWords, "SELECT id, words FROM kro_search_text WHERE key = ?1"},
        {&m_dropWords, "INSERT INTO kro_search (kro_search, rowid, words) VALUES ('delete', ?1, ?2)"},
        {&m_dropRow, "DELETE FROM kro_search_text WHERE id = ?1"},
        {&m_record, "SELECT rec FROM contact WHERE key = ?1"},
        {&m_cardWords, "SELECT words FROM kro_card WHERE key = ?1"},
        {&m_addRow, "INSERT INTO kro_search_text (key, words) VALUES (?1, ?2)"},
        {&m_addWords, "INSERT INTO kro_search (rowid, words) VALUES (?1, ?2)"},
        {&m_match, "SELECT rowid FROM kro_search WHERE kro_search MATCH ?1"},
        {&m_lastId, "SELECT max(id) FROM kro_search_text"},
        {&m_keyOf, "SELECT key FROM kro_search_text WHERE id = ?1"},
        {&m_inKeyOrder, "SELECT id, key FROM kro_search_text ORDER BY key"},
        {&m_noteAdded, "INSERT INTO temp.kro_search_added (id) VALUES (?1)"},
        {&m_unnoteAdded, "DELETE FROM temp.kro_search_added WHERE id = ?1"},
        {&m_noteDropped, "INSERT INTO temp.kro_search_dropped (id, words) VALUES (?1, ?2)"},
    };
    for (const auto& [stmt, sql] : statements) {
        rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
        if (rc != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
}

void SearchIndex::Finalize()
{
    for (sqlite3_stmt** s :
         {&m_behind, &m_forget, &m_oldWords, &m_dropWords, &m_dropRow, &m_record, &m_cardWords, &m_addRow, &m_addWords,
          &m_match, &m_lastId, &m_keyOf, &m_inKeyOrder, &m_noteAdded, &m_unnoteAdded, &m_noteDropped}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    m_db = nullptr;
}

int SearchIndex::KeepInStep()
{
    std::vector<std::string> keys;
    sqlite3_bind_int(m_behind, 1, kRebuildFrom);
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(m_behind)) == SQLITE_ROW)
        keys.push_back(ColumnBytes(m_behind, 0));
    sqlite3_reset(m_behind);
    if (rc != SQLITE_DONE)
        return rc;
    if (keys.empty())
        return SQLITE_OK;
    // The empty key sorts first.
    if (keys.size() >= size_t(kRebuildFrom) || keys.front().empty())
        return Rebuild();
    for (const std::string& key : keys) {
        if ((rc = Refresh(key)) != SQLITE_OK)
            return rc;
    }
    return Run(m_forget);
}

int SearchIndex::Refresh(const std::string& key)
{
    // The entry's words now, when it is still there.
    bool present = false;
    std::string words;
    BindBlob(m_record, 1, key);
    int rc = sqlite3_step(m_record);
    if (rc == SQLITE_ROW && sqlite3_column_bytes(m_record, 0) == kRecordSize) {
        present = true;
        // With the words of its card, when it has one.
        BindBlob(m_cardWords, 1, key);
        const int card = sqlite3_step(m_cardWords);
        const std::string cardWords = card == SQLITE_ROW ? ColumnBytes(m_cardWords, 0) : std::string();
        sqlite3_reset(m_cardWords);
        if (card != SQLITE_ROW && card != SQLITE_DONE) {
            sqlite3_reset(m_record);
            return card;
        }
        words = SearchText::IndexWords(static_cast<const char*>(sqlite3_column_blob(m_record, 0)), cardWords);
    }
    sqlite3_reset(m_record);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return rc;

    BindBlob(m_oldWords, 1, key);
    rc = sqlite3_step(m_oldWords);
    if (rc == SQLITE_ROW) {
        const sqlite3_int64 id = sqlite3_column_int64(m_oldWords, 0);
        const std::string old(reinterpret_cast<const char*>(sqlite3_column_text(m_oldWords, 1)),
                              size_t(sqlite3_column_bytes(m_oldWords, 1)));
        sqlite3_reset(m_oldWords);
        if (present && old == words)
            return SQLITE_OK;
        // The trigram index forgets a row only when told the words it was given; a row added
        // since the transaction began has not reached it yet.
        if (m_deferring) {
            sqlite3_bind_int64(m_unnoteAdded, 1, id);
            if ((rc = Run(m_unnoteAdded)) != SQLITE_OK)
                return rc;
            if (sqlite3_changes(m_db) == 0) {
                sqlite3_bind_int64(m_noteDropped, 1, id);
                BindText(m_noteDropped, 2, old);
                if ((rc = Run(m_noteDropped)) != SQLITE_OK)
                    return rc;
            }
        } else {
            sqlite3_bind_int64(m_dropWords, 1, id);
            BindText(m_dropWords, 2, old);
            if ((rc = Run(m_dropWords)) != SQLITE_OK)
                return rc;
        }
        sqlite3_bind_int64(m_dropRow, 1, id);
        if ((rc = Run(m_dropRow)) != SQLITE_OK)
            return rc;
    } else {
        sqlite3_reset(m_oldWords);
        if (rc != SQLITE_DONE)
            return rc;
    }
    if (!present)
        return SQLITE_OK;
    BindBlob(m_addRow, 1, key);
    BindText(m_addRow, 2, words);
    if ((rc = Run(m_addRow)) != SQLITE_OK)
        return rc;
    const sqlite3_int64 id = sqlite3_last_insert_rowid(m_db);
    if (m_deferring) {
        sqlite3_bind_int64(m_noteAdded, 1, id);
        return Run(m_noteAdded);
    }
    sqlite3_bind_int64(m_addWords, 1, id);
    BindText(m_addWords, 2, words);
    return Run(m_addWords);
}

int SearchIndex::Rebuild()
{
    int rc = Exec(m_db, "DELETE FROM kro_search_text");
    sqlite3_stmt* walk = nullptr;
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(m_db,
                                "SELECT c.key, c.rec, k.words FROM contact c LEFT JOIN kro_card k ON k.key = c.key"
                                " ORDER BY c.key",
                                -1, &walk, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(walk)) == SQLITE_ROW) {
        if (sqlite3_column_bytes(walk, 1) != kRecordSize) {
            rc = SQLITE_CORRUPT;
            break;
        }
        const auto* cardWords = reinterpret_cast<const char*>(sqlite3_column_text(walk, 2));
        const std::string words = SearchText::IndexWords(
            static_cast<const char*>(sqlite3_column_blob(walk, 1)),
            cardWords == nullptr ? std::string_view() : std::string_view(cardWords, size_t(sqlite3_column_bytes(walk, 2))));
        sqlite3_bind_blob(m_addRow, 1, sqlite3_column_blob(walk, 0), sqlite3_column_bytes(walk, 0), SQLITE_STATIC);
        BindText(m_addRow, 2, words);
        rc = Run(m_addRow);
    }
    sqlite3_finalize(walk);
    if (rc != SQLITE_DONE)
        return rc;
    // The trigram index reads all the words afresh in one pass; what waited for the end of
    // the transaction is in it then.
    if ((rc = Exec(m_db, "INSERT INTO kro_search (kro_search) VALUES ('rebuild');"
                         " DELETE FROM temp.kro_search_added; DELETE FROM temp.kro_search_dropped;"))
        != SQLITE_OK)
        return rc;
    return Run(m_forget);
}

void SearchIndex::Defer(bool on)
{
    m_deferring = on;
}

int SearchIndex::WriteDeferred()
{
    if (!m_deferring)
        return SQLITE_OK;
    if (const int rc = KeepInStep(); rc != SQLITE_OK)
        return rc;
    // One statement each, so that FTS5 takes all the rows in before it writes to disk.
    return Exec(m_db, "INSERT INTO kro_search (kro_search, rowid, words) SELECT 'delete', id, words"
                      " FROM temp.kro_search_dropped;"
                      " INSERT INTO kro_search (rowid, words) SELECT t.id, t.words FROM temp.kro_search_added a"
                      " JOIN kro_search_text t ON t.id = a.id;"
                      " DELETE FROM temp.kro_search_added; DELETE FROM temp.kro_search_dropped;");
}

int SearchIndex::Behind(std::int64_t* entries)
{
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(m_db,
                                "SELECT CASE WHEN EXISTS (SELECT 1 FROM kro_search_behind WHERE key = X'')"
                                " THEN (SELECT count(*) FROM contact) ELSE (SELECT count(*) FROM kro_search_behind) END",
                                -1, &s, nullptr);
    if (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW)
        *entries = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    return rc == SQLITE_ROW ? SQLITE_OK : rc;
}

int SearchIndex::Find(const SearchText::Query& query, int limit, std::vector<std::string>* records,
                      std::int64_t* count)
{
    records->clear();
    *count = 0;
    if (query.Empty())
        return SQLITE_OK;
    int rc = WriteDeferred();
    if (rc != SQLITE_OK)
        return rc;
    // The rows that match, from the trigram index alone, in row order; the query's text only
    // ever goes in as a bound parameter.
    std::vector<sqlite3_int64> ids;
    BindText(m_match, 1, query.match);
    while ((rc = sqlite3_step(m_match)) == SQLITE_ROW)
        ids.push_back(sqlite3_column_int64(m_match, 0));
    sqlite3_reset(m_match);
    sqlite3_clear_bindings(m_match);
    if (rc != SQLITE_DONE)
        return rc;
    *count = std::int64_t(ids.size());
    if (ids.empty())
        return SQLITE_OK;

    // The first ones in key order: with few matches, their keys looked up and sorted; with
    // many, the words table walked in key order until enough of them came by, which takes
    // about limit * rows / matches steps.
    sqlite3_int64 rows = 0;
    if ((rc = sqlite3_step(m_lastId)) == SQLITE_ROW)
        rows = sqlite3_column_int64(m_lastId, 0);
    sqlite3_reset(m_lastId);
    if (rc != SQLITE_ROW)
        return rc;
    std::vector<std::string> keys;
    const double matches = double(ids.size());
    if (matches * matches > double(limit) * double(rows) / 16) {
        while (int(keys.size()) < limit && (rc = sqlite3_step(m_inKeyOrder)) == SQLITE_ROW) {
            if (std::binary_search(ids.begin(), ids.end(), sqlite3_column_int64(m_inKeyOrder, 0)))
                keys.push_back(ColumnBytes(m_inKeyOrder, 1));
        }
        sqlite3_reset(m_inKeyOrder);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            return rc;
    } else {
        for (const sqlite3_int64 id : ids) {
            sqlite3_bind_int64(m_keyOf, 1, id);
            rc = sqlite3_step(m_keyOf);
            if (rc == SQLITE_ROW)
                keys.push_back(ColumnBytes(m_keyOf, 0));
            sqlite3_reset(m_keyOf);
            if (rc != SQLITE_ROW && rc != SQLITE_DONE)
                return rc;
        }
        const auto shown = keys.begin() + std::min<std::ptrdiff_t>(limit, std::ptrdiff_t(keys.size()));
        std::partial_sort(keys.begin(), shown, keys.end(), [](const std::string& a, const std::string& b) {
            const int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
            return c != 0 ? c < 0 : a.size() < b.size();
        });
        keys.erase(shown, keys.end());
    }
    for (const std::string& key : keys) {
        BindBlob(m_record, 1, key);
        rc = sqlite3_step(m_record);
        if (rc == SQLITE_ROW && sqlite3_column_bytes(m_record, 0) == kRecordSize)
            records->push_back(ColumnBytes(m_record, 0));
        sqlite3_reset(m_record);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            return rc;
    }
    return SQLITE_OK;
}
