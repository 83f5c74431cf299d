// Our keyed record manager: the classic calls and statuses, kept in an SQLite database.
//
// One table holds the 2000-byte records; key 0 is bytes 0..59, unique, ascending by unsigned
// byte value. Every Insert, Update and Delete is one transaction and is on disk when the call
// returns, unless it is part of a transaction begun with BeginTransaction; the search index
// (SearchIndex) is written in the same transaction. An open file is held exclusively until Close, so a second program on the same
// file is refused with FileLocked instead of sharing it.
//
// The record manager serves one thread at a time: a call (any of those below) made while a
// call of another thread is under way, such as an End that runs in a thread of its own, is a
// fault of the program. It stops a build with assertions (Debug) at once, and elsewhere is
// refused with InUse, having touched nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace SearchText {
struct Query;
}

namespace Btr {

enum Operation : short {
    Open = 0,
    Close = 1,
    Insert = 2,
    Update = 3,
    Delete = 4,
    GetEqual = 5,
    GetNext = 6,
    GetFirst = 12,
    BeginTransaction = 19,
    EndTransaction = 20,
    AbortTransaction = 21,
};

// Statuses, numbered as classic keyed record managers number them.
constexpr short Success = 0;
constexpr short InvalidOperation = 1;
constexpr short IoError = 2;
constexpr short FileNotOpen = 3;
constexpr short KeyNotFound = 4;
constexpr short DuplicateKey = 5;
constexpr short InvalidKeyNumber = 6;
constexpr short NoCurrentRecord = 8;
constexpr short EndOfFile = 9;
constexpr short FileNotFound = 12;
constexpr short NotStarted = 20;
constexpr short KeyBufferTooShort = 21;
constexpr short DataBufferTooShort = 22;
constexpr short NotADataFile = 30;
constexpr short TransactionActive = 37;
constexpr short NoTransaction = 39;
constexpr short AccessDenied = 46;
constexpr short InUse = 84;
constexpr short FileLocked = 85;


constexpr int kPosBlockSize = 128;
constexpr int kRecordSize = 2000;
constexpr int kKeySize = 60;

/// The SQLite application id that marks a data file of this program ("KROP").
constexpr std::int32_t kApplicationId = 0x4B524F50;

}  // namespace Btr

/// Starts the record manager. The option string is accepted for its form's sake and
/// otherwise ignored. Returns 0, or IoError when the database engine cannot start.
short WBtrvInit(const char* options);

/// One record operation, with the classic arguments:
/// - Open: keyBuffer holds the file's path (keyLength bytes, trailing blanks ignored);
///   keyNumber is the open mode. A 0-byte file is an empty data file and gets its schema.
///   FileNotFound when the file is missing or not a regular file; FileLocked when another
///   program has it open, and at once, before the file is touched, when this program has it
///   open already under any name; AccessDenied when it or its directory cannot be written;
///   NotADataFile when its header, application id or tables are not those of this program;
///   IoError when it is ours but damaged. Damaged means: with no write-ahead log beside it,
///   shorter than its header's page count or not whole pages (the pages themselves are not
///   read, so a large book opens quickly); with a non-empty log left beside it by a program
///   that ended without Close, any fault SQLite's quick check finds in the file read through
///   that log. A log SQLite cannot use (its header garbage, its end cut off) counts up to its
///   last whole transaction, or as none. A refused file is not written to: the file, its log
///   and the directory stay as they were. An accepted file's log is written into it at Close.
/// - Close: ends the use of the position block.
/// - Insert, Update: store the 2000 bytes of dataBuffer (*dataLength must be 2000).
///   Update replaces the current record; DuplicateKey leaves the file as it was.
/// - Delete: removes the current record.
/// - GetEqual: the record whose key equals keyBuffer; a key shorter than 60 bytes is taken
///   as followed by blanks. GetFirst, GetNext: the first record, the one after the current
///   position, in key order. A Get copies the record into dataBuffer and its key into
///   keyBuffer (at most keyLength bytes). A failed Get leaves no current record, so a
///   following Update or Delete gives NoCurrentRecord instead of touching another entry.
/// - BeginTransaction, EndTransaction, AbortTransaction: the Inserts, Updates and Deletes
///   between Begin and End are one transaction of the file, on disk when End returns, or
///   none of them: after Abort, a Close without End, a crash, or a failed End. Begin while
///   one is under way: TransactionActive; End or Abort without Begin: NoTransaction. A write
///   that fails inside a transaction for anything but a duplicate key (a full disk, an I/O
///   error) costs the whole of it: every later write of it is refused with IoError, End
///   tells IoError, and nothing of it is kept.
/// Returns one of the statuses above.
short btrcall(short operation, char* posBlock, char* dataBuffer, unsigned short* dataLength,
              char* keyBuffer, short keyLength, short keyNumber);

/// How the name lists stand against the entries of the open data file. *changes counts the
/// Inserts, Updates and Deletes of entries the file has taken: triggers in plain SQL count each
/// in the change's own transaction, whatever program makes it (the sqlite3 shell, an older
/// version of this one). *listsAt is the count MarkListsWritten last recorded: 0 in a new file,
/// -1 (none) in a file made before the count, until its lists are written. Lists whose count
/// differs from the entries' missed a change. Returns 0, or the status of a failed read (then
/// *changes is 0 and *listsAt -1).
short ListsMark(const char* posBlock, std::int64_t* changes, std::int64_t* listsAt);

/// Records in the open data file that the name lists were written at its present count of
/// changes (ListsMark), in a transaction of its own, on disk when the call returns; the program
/// calls it once the side files are written, so that a crash or a full disk between the two
/// leaves lists that are rebuilt rather than lists that pass for current. The entries and
/// their count stay as they are. Returns 0, TransactionActive inside a transaction (nothing
/// written), or the status of the failed write (the mark then stays as it was).
short MarkListsWritten(char* posBlock);

/// The system's reason for the failure of the last call on the open data file (btrcall's, or
/// MarkListsWritten): ENOSPC when the engine found the disk full, else the error number of the
/// system call that failed under it. A write refused because its transaction was given up, and
/// the End of that transaction, tell the reason that gave it up. 0 when the call succeeded or
/// failed for a reason that is not the system's (DuplicateKey, a damaged page), or when no file
/// is open in posBlock. The statuses stay as they are: a full disk is IoError, as any failed
/// write. Touches nothing.
int LastSystemError(const char* posBlock);

/// Hands every record of the open data file to take (its 2000 bytes, where the engine holds
/// them, valid during the call), in the order the file stores them: one pass over the file's
/// pages, where a walk by key reads a page for nearly every record of a large book. Leaves no
/// record current. Returns 0, or the status that ended the reading (records handed on before
/// it stay handed on).
short ReadAllRecords(char* posBlock, const std::function<void(const char* record)>& take);

/// As ReadAllRecords, with each record's place in key order (0 for the first key, as Get First
/// and Get Next walk) handed beside it; count is told how many records there are before the
/// first one comes, and whether the file stores them in key order (each one's place is then
/// its place in the reading). The key order is read from the key index alone, so that the records
/// themselves are read in one pass over the pages as stored: at 1,000,000 entries that is less
/// than half the time of a walk by key, which seeks a page for every record. A file whose key
/// index and records disagree ends the reading with IoError.
short ReadAllRecordsRanked(char* posBlock, const std::function<void(std::int64_t count, bool inKeyOrder)>& count,
                           const std::function<void(const char* record, std::int64_t rank)>& take);

/// Gives back the memory the open data file's cache holds for pages read before, as after a
/// walk through the whole file. Returns 0, or FileNotOpen.
short ReleaseCache(const char* posBlock);

/// Reads the open data file through a memory map while on, for a reading of the whole file: a
/// mapped page is read where it lies instead of being copied into the cache (ReadAllRecordsRanked
/// takes half the time at 100,000 entries, three fifths at 1,000,000). Off gives the map back,
/// so that the memory after the reading is what it was before; the map is not kept, since a
/// failing disk under a mapped file ends the program instead of failing a call. A walk under
/// way is given up (Get Next starts again after its key). Returns 0, FileNotOpen, or the status
/// of a change the engine refused (the file is then read as before).
short MapWholeFile(const char* posBlock, bool on);

/// How many entries the open data file's search index lacks or holds out of date: those
/// another program wrote (the triggers of SearchIndex note them), or all of a file written
/// before the index existed. Returns 0, or the status of a failed read.
short SearchIndexBehind(const char* posBlock, std::int64_t* entries);

/// Brings the open data file's search index in step with its entries, in one transaction of
/// its own (or inside the one under way). Insert, Update and Delete keep it in step
/// themselves; this is for what other programs left behind. Returns 0, or the status of the
/// failed write (the index then stays as it was).
short BuildSearchIndex(const char* posBlock);

/// The entries of the open data file whose words match query (SearchText::BuildQuery): the
/// 2000-byte records of the first limit of them in key order, and the count of all. Leaves
/// the current record and the position as they were. Inside a transaction it sees the
/// transaction's writes, and a failure gives the transaction up as a failed write does.
/// Returns 0, or the status of the failure.
short SearchEntries(const char* posBlock, const SearchText::Query& query, int limit,
                    std::vector<std::string>* records, std::int64_t* count);

/// Stops the record manager; files still open are closed. Returns 0.
short WBtrvStop();
