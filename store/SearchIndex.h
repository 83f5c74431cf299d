// The full-text index in the data file: an FTS5 trigram index over each entry's folded words
// (its record's and its card's, CardTable), kept in step with the contact table by the record
// manager's own writes.
//
// Triggers in plain SQL note the key of every entry that is inserted, changed or deleted, by
// whatever program writes the file (the sqlite3 shell, an older version of this one); the
// record manager brings those entries into the index in the same transaction as its write, and
// at start-up whatever others left behind. The index can therefore lag behind the entries only
// by entries it knows it lacks, never disagree with them unnoticed.
#pragma once

#include "store/SearchText.h"

#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class SearchIndex {
public:
    /// Gives the data file the index's tables and triggers where it lacks any of them, in a
    /// transaction of its own; all the entries of a file that had no index (or lost part of it)
    /// are then noted as behind, at once, for KeepInStep to bring in. Returns SQLite's result code.
    static int AddTo(sqlite3* db);

    /// Prepares the statements of the index on db, which has the index and the card table
    /// (AddTo, CardTable::AddTo). Returns SQLite's result code.
    int Prepare(sqlite3* db);
    /// Finalizes the statements; the connection stays the caller's.
    void Finalize();

    /// Brings every entry noted as behind into the index, inside the transaction under way:
    /// its old words out, its words now in; many at once by rebuilding the whole index, which
    /// is quicker. Returns SQLITE_OK, or the result code of the failed step (the caller rolls
    /// the transaction back).
    int KeepInStep();

    /// From a transaction's Begin (on) to its End or Abort (off): KeepInStep writes the words
    /// table at once and leaves the trigram index to WriteDeferred, before the commit.
    void Defer(bool on);
    /// Brings the entries noted as behind into the index (KeepInStep: the record manager's
    /// writes inside a transaction leave that to here) and writes into the trigram index what
    /// was left to the end of the transaction, in one pass. Returns SQLITE_OK, or the result code of the failed step (the caller rolls back).
    int WriteDeferred();

    /// How many entries the index lacks or holds out of date. Returns SQLite's result code.
    int Behind(std::int64_t* entries);

    /// The entries whose words match query: the records of the first limit in key order, and
    /// the count of all of them. Inside a transaction it first writes what was deferred
    /// (WriteDeferred), so that the search sees the transaction's writes. Returns SQLITE_OK or
    /// the failed step's code.
    int Find(const SearchText::Query& query, int limit, std::vector<std::string>* records, std::int64_t* count);

private:
    int Refresh(const std::string& key);
    int Rebuild();

    sqlite3* m_db = nullptr;
    bool m_deferring = false;  // inside a transaction of the record manager's
    sqlite3_stmt* m_behind = nullptr;      // keys noted as behind
    sqlite3_stmt* m_forget = nullptr;      // empties that note
    sqlite3_stmt* m_oldWords = nullptr;    // an entry's row in the index
    sqlite3_stmt* m_dropWords = nullptr;   // takes its words out of the trigram index
    sqlite3_stmt* m_dropRow = nullptr;     // and its row out of the words table
    sqlite3_stmt* m_record = nullptr;      // the entry of a key
    sqlite3_stmt* m_cardWords = nullptr;   // the words of its card (CardTable)
    sqlite3_stmt* m_addRow = nullptr;      // an entry's words into the words table
    sqlite3_stmt* m_addWords = nullptr;    // and into the trigram index
    sqlite3_stmt* m_match = nullptr;       // the rows whose words match
    sqlite3_stmt* m_lastId = nullptr;      // the highest row of the words table
    sqlite3_stmt* m_keyOf = nullptr;       // the key of a row
    sqlite3_stmt* m_inKeyOrder = nullptr;  // the rows in key order
    sqlite3_stmt* m_noteAdded = nullptr;   // a row whose words wait for the end of the transaction
    sqlite3_stmt* m_unnoteAdded = nullptr; // a row that went again before it
    sqlite3_stmt* m_noteDropped = nullptr; // a row whose old words are to come out then
};
