// The whole card kept beside each entry of the data file: its text (a vCard 4.0, which the
// store keeps as it is given and never reads), the record's field stamps it was last aligned
// with, and the words the search is to find it by beside the record's own.
//
// The table is kept in step with the contact table by triggers in plain SQL, whatever program
// writes the file (the sqlite3 shell, an older version of this one): a deleted entry's card goes
// with it, a renamed entry's card follows its key, and an insert under a key clears a card left
// there. The record manager adds the table and its triggers at open where a file lacks them
// (CardTable). Each call below is a record-manager call: one thread at a time, InUse while a
// call of another thread is under way, FileNotOpen or NotStarted without an open file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

/// One entry's card as the data file keeps it.
struct StoredCard {
    /// The card's text, UTF-8.
    std::string card;
    /// What the caller keeps of the record the card was last aligned with (opaque to the store).
    std::string aligned;
    /// Words the search finds the entry by beside its record's (names in their own script,
    /// further numbers and e-mails); UTF-8, parted by blanks, folded by the search as the
    /// record's words are (SearchText::IndexWords). A number goes in as one word, "+33155550102"
    /// or "+33-1-55-55-01-02": a word of digits and the signs numbers are written with is kept
    /// as its digits, as the phone boxes are, and a number parted by blanks is found only by its parts.
    std::string words;
};

/// Stores the card of the entry whose key (60 bytes) is key, replacing the one it had: in the
/// transaction under way (an import's), else in one of its own, on disk when the call returns.
/// The entry must be in the file: KeyNotFound otherwise, and nothing is written. The search
/// index takes in the new words in the same transaction. Returns 0, or the status of the
/// failed write (inside a transaction, it then costs the whole transaction as a failed Insert does).
short PutCard(char* posBlock, const char* key, const StoredCard& card);

/// The card of the entry whose key (60 bytes) is key: 0, or KeyNotFound when the entry has
/// none (an entry saved in the window, a book from before cards), or the status of a failed read.
short GetCard(const char* posBlock, const char* key, StoredCard* card);

/// Removes the card of an entry (which then is its record alone), as PutCard writes. Returns 0
/// (also when it had none), or the status of the failed write.
short DropCard(char* posBlock, const char* key);

/// Hands every card of the open data file to take in key order, with its entry's key (60
/// bytes); valid during the call. Returns 0, or the status that ended the walk.
short ReadAllCards(const char* posBlock, const std::function<void(const char* key, const StoredCard& card)>& take);

/// Hands every record of the open data file (2000 bytes) to take in key order, each with its
/// card, or null for an entry without one; both valid during the call. take returns false to
/// end the walk there. Read in one statement, so a book of any size is walked in the memory of
/// one entry. Returns 0 (also when take ended the walk), IoError for a record not of the
/// record's size, or the status that ended the walk.
short ReadAllEntries(const char* posBlock, const std::function<bool(const char* record, const StoredCard* card)>& take);

/// How many entries of the open data file have a card. Returns 0, or the status of a failed read.
short CountCards(const char* posBlock, std::int64_t* count);
