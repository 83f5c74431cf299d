// The card table's schema and triggers, and its statements on an open file.
#include "store/CardTable.h"

#include "store/SqliteSteps.h"

#include <sqlite3.h>

#include <utility>

namespace {

using Sql::BindBlob;
using Sql::BindText;
using Sql::ColumnBytes;

// A table with row numbers and a unique key rather than one without: a card holding a photo
// is tens of kilobytes, and a table without row numbers keeps whole rows in its key's tree,
// which SQLite advises against for rows past a twentieth of a page; here the key's index stays
// small (the key and a row number), and a large card lies in its row's overflow pages. The
// card comes last, so that the search reads an entry's words without reading through its photo.
//
// The triggers on contact keep each card behind its entry's key. A rename first clears the
// new key and then moves the card, in two statements rather than one UPDATE OR REPLACE: a
// trigger's own conflict clause gives way to that of the statement that fires it, so an
// UPDATE OR IGNORE of the shell's would otherwise leave the card behind. An insert clears a
// card left under its key by a program that wrote past these triggers. The triggers on the
// card table note its entry behind in the search index, whose words hold the card's; an
// update of the card's text alone changes no word. They note a key only where it is not
// noted yet, instead of INSERT OR IGNORE, for the same reason: PutCard's upsert fires them
// with its own conflict clause, and theirs would give way to it.
constexpr char kSchema[] =
    "CREATE TABLE IF NOT EXISTS kro_card (id INTEGER PRIMARY KEY, key BLOB NOT NULL UNIQUE,"
    " words TEXT NOT NULL, aligned BLOB NOT NULL, card TEXT NOT NULL);"
    "CREATE TRIGGER IF NOT EXISTS kro_card_by_insert AFTER INSERT ON contact BEGIN"
    " DELETE FROM kro_card WHERE key = substr(new.rec, 1, 60); END;"
    "CREATE TRIGGER IF NOT EXISTS kro_card_by_update AFTER UPDATE ON contact"
    " WHEN substr(old.rec, 1, 60) <> substr(new.rec, 1, 60) BEGIN"
    " DELETE FROM kro_card WHERE key = substr(new.rec, 1, 60);"
    " UPDATE kro_card SET key = substr(new.rec, 1, 60) WHERE key = substr(old.rec, 1, 60); END;"
    "CREATE TRIGGER IF NOT EXISTS kro_card_by_delete AFTER DELETE ON contact BEGIN"
    " DELETE FROM kro_card WHERE key = substr(old.rec, 1, 60); END;"
    "CREATE TRIGGER IF NOT EXISTS kro_card_words_by_insert AFTER INSERT ON kro_card BEGIN"
    " INSERT INTO kro_search_behind SELECT new.key WHERE NOT EXISTS"
    " (SELECT 1 FROM kro_search_behind WHERE key = new.key); END;"
    "CREATE TRIGGER IF NOT EXISTS kro_card_words_by_update AFTER UPDATE OF key, words ON kro_card BEGIN"
    " INSERT INTO kro_search_behind SELECT old.key WHERE NOT EXISTS"
    " (SELECT 1 FROM kro_search_behind WHERE key = old.key);"
    " INSERT INTO kro_search_behind SELECT new.key WHERE NOT EXISTS"
    " (SELECT 1 FROM kro_search_behind WHERE key = new.key); END;"
    "CREATE TRIGGER IF NOT EXISTS kro_card_words_by_delete AFTER DELETE ON kro_card BEGIN"
    " INSERT INTO kro_search_behind SELECT old.key WHERE NOT EXISTS"
    " (SELECT 1 FROM kro_search_behind WHERE key = old.key); END;"
    // A file that lacked a trigger may have lost entries meanwhile; their cards go with them.
    "DELETE FROM kro_card WHERE key NOT IN (SELECT key FROM contact);";

constexpr char kSchemaNames[] =
    "SELECT count(*) FROM sqlite_schema WHERE name IN ('kro_card', 'kro_card_by_insert', 'kro_card_by_update',"
    " 'kro_card_by_delete', 'kro_card_words_by_insert', 'kro_card_words_by_update', 'kro_card_words_by_delete')";

constexpr int kKeySize = 60;
constexpr int kRecordSize = 2000;

std::string_view KeyOf(const char* key)
{
    return {key, kKeySize};
}

// The card of the row s stands on, its words, aligned stamps and text in columns from on.
void ReadRow(sqlite3_stmt* s, int from, StoredCard* card)
{
    card->words = ColumnBytes(s, from);
    card->aligned = ColumnBytes(s, from + 1);
    card->card = ColumnBytes(s, from + 2);
}

}  // namespace

int CardTable::AddTo(sqlite3* db)
{
    return Sql::AddWhereMissing(db, kSchemaNames, 7, kSchema);
}

int CardTable::Prepare(sqlite3* db)
{
    m_db = db;
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        // Stored only beside an entry, and over the card it had in the same row.
        {&m_put, "INSERT INTO kro_card (key, words, aligned, card) SELECT ?1, ?2, ?3, ?4"
                 " WHERE EXISTS (SELECT 1 FROM contact WHERE key = ?1)"
                 " ON CONFLICT (key) DO UPDATE SET words = excluded.words, aligned = excluded.aligned,"
                 " card = excluded.card"},
        {&m_drop, "DELETE FROM kro_card WHERE key = ?1"},
        {&m_get, "SELECT words, aligned, card FROM kro_card WHERE key = ?1"},
        {&m_count, "SELECT count(*) FROM kro_card"},
    };
    for (const auto& [stmt, sql] : statements) {
        const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
        if (rc != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
}

void CardTable::Finalize()
{
    for (sqlite3_stmt** s : {&m_put, &m_drop, &m_get, &m_count}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    m_db = nullptr;
}

sqlite3_stmt* CardTable::BindPut(const char* key, const StoredCard& card)
{
    BindBlob(m_put, 1, KeyOf(key));
    BindText(m_put, 2, card.words);
    BindBlob(m_put, 3, card.aligned);
    BindText(m_put, 4, card.card);
    return m_put;
}

sqlite3_stmt* CardTable::BindDrop(const char* key)
{
    BindBlob(m_drop, 1, KeyOf(key));
    return m_drop;
}

int CardTable::Get(const char* key, StoredCard* card, bool* found)
{
    BindBlob(m_get, 1, KeyOf(key));
    const int rc = sqlite3_step(m_get);
    *found = rc == SQLITE_ROW;
    if (*found)
        ReadRow(m_get, 0, card);
    sqlite3_reset(m_get);
    sqlite3_clear_bindings(m_get);
    return rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int CardTable::Count(std::int64_t* count)
{
    const int rc = sqlite3_step(m_count);
    if (rc == SQLITE_ROW)
        *count = sqlite3_column_int64(m_count, 0);
    sqlite3_reset(m_count);
    return rc == SQLITE_ROW ? SQLITE_OK : rc;
}

int CardTable::ReadAll(const std::function<void(const char* key, const StoredCard& card)>& take)
{
    // A statement of the call's own: take may call GetCard, or walk the cards again.
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(m_db, "SELECT key, words, aligned, card FROM kro_card ORDER BY key", -1, &s, nullptr);
    StoredCard card;
    while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
        const void* key = sqlite3_column_blob(s, 0);
        if (key == nullptr || sqlite3_column_bytes(s, 0) != kKeySize) {
            rc = SQLITE_CORRUPT;
            break;
        }
        ReadRow(s, 1, &card);
        take(static_cast<const char*>(key), card);
        rc = SQLITE_OK;
    }
    sqlite3_finalize(s);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int CardTable::ReadEntries(const std::function<bool(const char* record, const StoredCard* card)>& take)
{
    // One statement in key order along the contact's key index, each card found by its key:
    // the records and their cards come together, however many there are, without either
    // table held in memory to be matched up.
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(m_db,
                                "SELECT c.rec, k.words, k.aligned, k.card FROM contact AS c"
                                " LEFT JOIN kro_card AS k ON k.key = c.key ORDER BY c.key",
                                -1, &s, nullptr);
    StoredCard card;
    while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
        const void* rec = sqlite3_column_blob(s, 0);
        if (rec == nullptr || sqlite3_column_bytes(s, 0) != kRecordSize) {
            rc = SQLITE_CORRUPT;
            break;
        }
        const bool hasCard = sqlite3_column_type(s, 1) != SQLITE_NULL;
        if (hasCard)
            ReadRow(s, 1, &card);
        if (!take(static_cast<const char*>(rec), hasCard ? &card : nullptr)) {
            rc = SQLITE_DONE;
            break;
        }
        rc = SQLITE_OK;
    }
    sqlite3_finalize(s);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}
