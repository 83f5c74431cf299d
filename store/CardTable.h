// The card table in the data file (the store's side of Cards.h): its schema and the triggers
// that keep it in step with the contact table, and its statements on one open file.
//
// The triggers are plain SQL, so that whatever program writes the contact table (the sqlite3
// shell, an older version of this one) keeps the cards behind their entries, and every change
// of a card notes its entry as behind in the search index (SearchIndex), whose words hold the
// card's words.
#pragma once

#include "store/Cards.h"

#include <cstdint>
#include <functional>

struct sqlite3;
struct sqlite3_stmt;

class CardTable {
public:
    /// Gives the data file the card table and its triggers where it lacks any of them, in a
    /// transaction of its own; cards whose entry went while a trigger was missing go then.
    /// db has the search index already (SearchIndex::AddTo). Returns SQLite's result code.
    static int AddTo(sqlite3* db);

    /// Prepares the statements on db, which has the table (AddTo). Returns SQLite's result code.
    int Prepare(sqlite3* db);
    /// Finalizes the statements; the connection stays the caller's.
    void Finalize();

    /// The statement that stores card under key (60 bytes) when the entry is there, with its
    /// parameters bound to key and card, which must outlive its step: it changes one row, or
    /// none when the file has no entry of that key.
    sqlite3_stmt* BindPut(const char* key, const StoredCard& card);
    /// The statement that removes the card of key (60 bytes), bound as BindPut's: it changes
    /// one row, or none when there was no card.
    sqlite3_stmt* BindDrop(const char* key);

    /// Reads the card of key (60 bytes) into *card; *found tells whether there was one. Returns
    /// SQLITE_OK or the failed step's code.
    int Get(const char* key, StoredCard* card, bool* found);
    /// Counts the cards. Returns SQLITE_OK or the failed step's code.
    int Count(std::int64_t* count);
    /// Hands every card to take in key order, as ReadAllCards does. Returns SQLITE_OK or the
    /// failed step's code.
    int ReadAll(const std::function<void(const char* key, const StoredCard& card)>& take);
    /// Hands every record with its card (null for none) to take in key order, as
    /// ReadAllEntries does. Returns SQLITE_OK (also when take stopped the walk), SQLITE_CORRUPT
    /// for a record not of the record's size, or the failed step's code.
    int ReadEntries(const std::function<bool(const char* record, const StoredCard* card)>& take);

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_put = nullptr;    // a card in, or over the one the entry had
    sqlite3_stmt* m_drop = nullptr;   // a card out
    sqlite3_stmt* m_get = nullptr;    // the card of a key
    sqlite3_stmt* m_count = nullptr;  // how many there are
};

/// The record manager's side of the card calls (RecordManager.cpp, which keeps the open files):
/// each runs under its rule of one caller at a time, on the open file of posBlock, and returns
/// NotStarted, FileNotOpen or InUse before touching anything.
///
/// CardWrite runs the statement bind returns as the record manager runs an Insert: as part of
/// the transaction under way (a failure costs the whole of it) or in one of its own, on disk
/// when it returns, with the search index brought into step in the same transaction. Returns
/// 0, NoCurrentRecord when the statement changed no row, or the status of the failed write.
short CardWrite(char* posBlock, const std::function<sqlite3_stmt*(CardTable& cards)>& bind);
/// CardRead runs read, which returns SQLite's result code. Returns 0 or the status of that code.
short CardRead(const char* posBlock, const std::function<int(CardTable& cards)>& read);
