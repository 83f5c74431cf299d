// The record manager's calls on SQLite: one connection and a few prepared statements per open file.
#include "store/RecordManager.h"

#include "store/CardTable.h"
#include "store/SearchIndex.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

constexpr char kSchema[] =
    "CREATE TABLE contact ("
    " rec BLOB NOT NULL CHECK (typeof(rec) = 'blob' AND length(rec) = 2000),"
    " key BLOB GENERATED ALWAYS AS (substr(rec, 1, 60)) VIRTUAL);"
    "CREATE UNIQUE INDEX contact_key ON contact (key);";

// How many times the entries have changed, counted by triggers in the transaction of each
// change, whatever program makes it (the sqlite3 shell, an older version of this one); and the
// count the name lists were last written at, which the program records once their files are
// written. Lists whose count is not the entries' missed a change (a crash, a kill or a full
// disk kept them from being written) and are rebuilt; no clock is asked, so a change made a
// millisecond after the lists were written is seen like any other. The time of the last change
// (at) is what earlier versions dated their lists by; it is kept for them. A file that lacks
// any of it gets it when it is opened by this version: its lists' count is unknown (null) and
// they are rebuilt once, except in a new file, whose lists are its new book's.
constexpr char kChangeSchema[] =
    "CREATE TABLE IF NOT EXISTS kro_change (at INTEGER NOT NULL, changes INTEGER NOT NULL DEFAULT 0);"
    "INSERT INTO kro_change (at) SELECT 0 WHERE NOT EXISTS (SELECT 1 FROM kro_change);"
    "CREATE TRIGGER IF NOT EXISTS kro_changed_by_insert AFTER INSERT ON contact BEGIN"
    " UPDATE kro_change SET at = CAST((julianday('now') - 2440587.5) * 86400000 AS INTEGER), changes = changes + 1; END;"
    "CREATE TRIGGER IF NOT EXISTS kro_changed_by_update AFTER UPDATE ON contact BEGIN"
    " UPDATE kro_change SET at = CAST((julianday('now') - 2440587.5) * 86400000 AS INTEGER), changes = changes + 1; END;"
    "CREATE TRIGGER IF NOT EXISTS kro_changed_by_delete AFTER DELETE ON contact BEGIN"
    " UPDATE kro_change SET at = CAST((julianday('now') - 2440587.5) * 86400000 AS INTEGER), changes = changes + 1; END;"
    "CREATE TABLE IF NOT EXISTS kro_lists_mark (at_change INTEGER);"
    "INSERT INTO kro_lists_mark SELECT NULL WHERE NOT EXISTS (SELECT 1 FROM kro_lists_mark);";
// A file made by an earlier version: its count starts here, counted by triggers that replace
// those that only kept the time.
constexpr char kCountChanges[] =
    "ALTER TABLE kro_change ADD COLUMN changes INTEGER NOT NULL DEFAULT 0;"
    "DROP TRIGGER IF EXISTS kro_changed_by_insert; DROP TRIGGER IF EXISTS kro_changed_by_update;"
    "DROP TRIGGER IF EXISTS kro_changed_by_delete;";

// The lists of a new book are those its maker wrote beside the empty file.
constexpr char kNewBookMark[] = "UPDATE kro_lists_mark SET at_change = 0;";

// Position block: magic, handle of the open file, flags, and the key of the current position.
constexpr char kMagic[4] = {'K', 'R', 'O', '1'};
constexpr int kHandleAt = 4;
constexpr int kFlagsAt = 8;
constexpr int kKeyAt = 9;
constexpr unsigned char kPositioned = 1;  // Get Next may continue after the key
constexpr unsigned char kCurrent = 2;     // Update and Delete may act on the key

struct OpenFile {
    sqlite3* db = nullptr;
    dev_t device = 0;  // the file's identity, to know it again under another name
    ino_t inode = 0;
    sqlite3_stmt* getEqual = nullptr;
    sqlite3_stmt* walk = nullptr;  // records after ?1 in key order, stepped by Get Next
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* update = nullptr;
    sqlite3_stmt* remove = nullptr;
    SearchIndex* search = nullptr;  // the full-text index, its statements on db
    CardTable* cards = nullptr;     // the card behind each entry, its statements on db
    bool walking = false;  // walk has a row after the one Get Next returned last
    bool transaction = false;      // between BeginTransaction and its End or Abort
    bool transactionLost = false;  // a write of it failed: the transaction is given up
    int systemError = 0;           // the system's reason for the last call's failure (LastSystemError)
    int lostError = 0;             // and for the failure that gave the transaction up
    std::array<char, Btr::kKeySize> walkKey{};
};

bool g_started = false;
std::map<std::uint32_t, OpenFile> g_files;
std::uint32_t g_nextHandle = 1;

// The thread whose call is under way; none (the default id) between calls. Taking it costs
// one uncontended compare-and-swap, no lock.
std::atomic<std::thread::id> g_caller;
static_assert(std::atomic<std::thread::id>::is_always_lock_free);

// Holds the record manager for one call. The open files, their connections and statements and
// the position blocks are one thread's at a time. The End of an import's transaction runs in a
// thread of its own while the import's caller files the lists: a call of the caller meanwhile,
// or an End that comes while another thread's call runs, is a fault of the program, and is
// refused here instead of being ruled out by a comment at the import. A call from inside a call
// of the same thread (from a take of ReadAllRecords, say) goes on within it.
class OneCaller {
public:
    OneCaller()
    {
        const std::thread::id self = std::this_thread::get_id();
        std::thread::id holder;
        m_holds = g_caller.compare_exchange_strong(holder, self, std::memory_order_acquire, std::memory_order_relaxed);
        m_mayGoOn = m_holds || holder == self;
        assert(m_mayGoOn && "a record-manager call while a call of another thread is under way");
    }
    ~OneCaller()
    {
        if (m_holds)
            g_caller.store(std::thread::id(), std::memory_order_release);
    }
    OneCaller(const OneCaller&) = delete;
    OneCaller& operator=(const OneCaller&) = delete;

    bool MayGoOn() const { return m_mayGoOn; }

private:
    bool m_holds = false;
    bool m_mayGoOn = false;
};

std::uint32_t ReadBE(const unsigned char* p, int n)
{
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i)
        v = (v << 8) | p[i];
    return v;
}

void CloseFile(OpenFile& f)
{
    for (sqlite3_stmt* s : {f.getEqual, f.walk, f.insert, f.update, f.remove})
        sqlite3_finalize(s);
    if (f.search != nullptr)
        f.search->Finalize();
    delete f.search;
    if (f.cards != nullptr)
        f.cards->Finalize();
    delete f.cards;
    sqlite3_close(f.db);
    f = OpenFile{};
}

short StatusOf(int rc)
{
    switch (rc & 0xFF) {
    case SQLITE_OK:
    case SQLITE_DONE:
    case SQLITE_ROW: return Btr::Success;
    case SQLITE_CONSTRAINT: return Btr::DuplicateKey;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return Btr::FileLocked;
    case SQLITE_NOTADB: return Btr::NotADataFile;
    case SQLITE_READONLY:
    case SQLITE_PERM: return Btr::AccessDenied;
    default: return Btr::IoError;
    }
}

// Keeps the system's reason for the result code of the call under way, none for a success or a
// failure that is not the system's (a constraint, a damaged page), for LastSystemError.
// Returns rc.
int NoteFailure(OpenFile& f, int rc)
{
    switch (rc & 0xFF) {
    // The engine says "full" for a write the disk had no room for, without the error number.
    case SQLITE_FULL: f.systemError = ENOSPC; break;
    case SQLITE_IOERR: f.systemError = sqlite3_system_errno(f.db); break;
    default: f.systemError = 0;
    }
    return rc;
}

int Exec(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// The size of the write-ahead log beside the data file, -1 when there is none.
off_t LogSize(const std::string& path)
{
    struct stat wal {};
    return ::stat((path + "-wal").c_str(), &wal) == 0 ? wal.st_size : -1;
}

// Looks at the file's header before the database engine touches it, so that a file that is
// not ours is never written to. Returns 0 for an empty file or one of ours. With a log
// beside it (logBeside), the file's wholeness is left to QuickCheck.
short CheckHeader(const std::string& path, bool logBeside)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Btr::AccessDenied;
    struct stat st {};
    unsigned char h[100];
    const bool statOk = ::fstat(fd, &st) == 0;
    const ssize_t got = statOk && st.st_size > 0 ? ::pread(fd, h, sizeof h, 0) : 0;
    ::close(fd);
    if (!statOk)
        return Btr::IoError;
    if (st.st_size == 0)
        return Btr::Success;
    if (got != ssize_t(sizeof h) || std::memcmp(h, "SQLite format 3", 16) != 0
        || std::int32_t(ReadBE(h + 68, 4)) != Btr::kApplicationId)
        return Btr::NotADataFile;

    // A file cut short: the header tells how many pages the file holds. With a log beside
    // it, the header only knows the last checkpoint, and a checkpoint cut off half way may
    // leave it ahead of the file; the pages then live in the log, and the quick check
    // reads the file through it instead.
    std::uint32_t pageSize = ReadBE(h + 16, 2);
    if (pageSize == 1)
        pageSize = 65536;
    const std::uint32_t pages = ReadBE(h + 28, 4);
    const bool pagesValid = pages != 0 && ReadBE(h + 24, 4) == ReadBE(h + 92, 4);
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0)
        return Btr::NotADataFile;
    if (!logBeside && (st.st_size % pageSize != 0 || (pagesValid && st.st_size < off_t(pages) * pageSize)))
        return Btr::IoError;
    return Btr::Success;
}

// SQLite's quick check of every page, read through the log: 0 when its one answer is "ok",
// IoError for any fault it names or meets. It only reads, so a damaged file is refused
// before its log is written into it.
short QuickCheck(sqlite3* db)
{
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &s, nullptr);
    int rows = 0;
    bool ok = false;
    while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        ok = ++rows == 1 && text != nullptr && std::strcmp(text, "ok") == 0;
        rc = SQLITE_OK;
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE && StatusOf(rc) == Btr::FileLocked)
        return Btr::FileLocked;
    return rc == SQLITE_DONE && ok ? Btr::Success : Btr::IoError;
}

bool HasOurSchema(sqlite3* db, short* status)
{
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(
        db, "SELECT count(*) FROM sqlite_schema WHERE name IN ('contact', 'contact_key')", -1, &s, nullptr);
    int found = 0;
    if (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW)
        found = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    *status = rc == SQLITE_ROW ? (found == 2 ? Btr::Success : Btr::NotADataFile) : StatusOf(rc);
    return *status == Btr::Success;
}

// Gives a data file the count of its changes and the lists' mark when it lacks them (kChangeSchema).
short EnsureChangeRecord(sqlite3* db)
{
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db,
                                "SELECT (SELECT count(*) FROM sqlite_schema WHERE name IN ('kro_change', 'kro_lists_mark',"
                                " 'kro_changed_by_insert', 'kro_changed_by_update', 'kro_changed_by_delete')),"
                                " (SELECT count(*) FROM sqlite_schema WHERE name = 'kro_change'),"
                                " (SELECT count(*) FROM pragma_table_info('kro_change') WHERE name = 'changes')",
                                -1, &s, nullptr);
    int found = 0;
    bool table = false;
    bool counted = false;
    if (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
        found = sqlite3_column_int(s, 0);
        table = sqlite3_column_int(s, 1) == 1;
        counted = sqlite3_column_int(s, 2) == 1;
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_ROW)
        return StatusOf(rc);
    if (found == 5 && counted)
        return Btr::Success;
    const std::string add = std::string("BEGIN; ") + (table && !counted ? kCountChanges : "") + kChangeSchema + " COMMIT;";
    return StatusOf(Exec(db, add.c_str()));
}

short Prepare(OpenFile& f)
{
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&f.getEqual, "SELECT rec FROM contact WHERE key = ?1"},
        {&f.walk, "SELECT rec FROM contact WHERE key > ?1 ORDER BY key"},
        {&f.insert, "INSERT INTO contact (rec) VALUES (?1)"},
        {&f.update, "UPDATE contact SET rec = ?1 WHERE key = ?2"},
        {&f.remove, "DELETE FROM contact WHERE key = ?1"},
    };
    for (const auto& [stmt, sql] : statements) {
        const int rc = sqlite3_prepare_v3(f.db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
        if (rc != SQLITE_OK)
            return rc == SQLITE_ERROR ? Btr::NotADataFile : StatusOf(rc);
    }
    f.search = new SearchIndex;
    f.cards = new CardTable;
    int rc = f.search->Prepare(f.db);
    if (rc == SQLITE_OK)
        rc = f.cards->Prepare(f.db);
    if (rc != SQLITE_OK)
        return rc == SQLITE_ERROR ? Btr::NotADataFile : StatusOf(rc);
    return Btr::Success;
}

short OpenData(char* posBlock, const char* keyBuffer, short keyLength)
{
    std::string path(keyBuffer, std::max<short>(keyLength, 0));
    path = path.substr(0, path.find('\0'));
    while (!path.empty() && path.back() == ' ')
        path.pop_back();

    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return Btr::FileNotFound;
    // Closing any descriptor of a file drops every lock this process holds on it, those of
    // the connection that has it open included. A file open here already, under whatever
    // name, is therefore refused before anything opens it again.
    for (const auto& [handle, open] : g_files) {
        if (open.device == st.st_dev && open.inode == st.st_ino)
            return Btr::FileLocked;
    }
    const std::string dir = path.find('/') == std::string::npos ? "." : path.substr(0, path.rfind('/') + 1);
    // The engine writes a log beside the file, so both must be writable.
    if (::access(path.c_str(), R_OK | W_OK) != 0 || ::access(dir.c_str(), W_OK | X_OK) != 0)
        return Btr::AccessDenied;
    const off_t logAtStart = LogSize(path);
    if (const short s = CheckHeader(path, logAtStart > 0); s != Btr::Success)
        return s;

    OpenFile f;
    f.device = st.st_dev;
    f.inode = st.st_ino;
    int rc = sqlite3_open_v2(path.c_str(), &f.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        CloseFile(f);
        return StatusOf(rc);
    }
    sqlite3_extended_result_codes(f.db, 1);
    // Until the file is accepted, closing the connection must not write the log into the
    // file and delete it: a refused file stays as it was, its log included.
    sqlite3_db_config(f.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // Held until Close: a second program on the file is refused rather than shared. Taken
    // before the first read, so the log's index lives in this process's memory and no
    // shared-memory file is made beside the data file.
    short status = StatusOf(Exec(f.db, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;"));
    // A log left by a program that ended without Close: the file is read whole through it
    // before anything is written. Without a log the header's test stands, so that a large
    // book opens without reading every page. The check runs on this connection, which holds
    // the lock already: a read-only one cannot take the exclusive lock (its descriptor is
    // read-only, so SQLite fails with an I/O error), and without that lock it would need a
    // shared-memory file beside the data file.
    if (status == Btr::Success && (logAtStart > 0 || LogSize(path) > 0))
        status = QuickCheck(f.db);
    if (status == Btr::Success && !HasOurSchema(f.db, &status) && status == Btr::NotADataFile) {
        // Only an empty file may lack the schema: it is a new phone book.
        const bool empty = st.st_size == 0;
        if (empty) {
            // The schema is written through the rollback journal, so that the file's own
            // header carries the application id before the write-ahead log takes over.
            const std::string create = std::string("BEGIN; ") + kSchema + kChangeSchema + kNewBookMark + " PRAGMA application_id = "
                + std::to_string(Btr::kApplicationId) + "; PRAGMA user_version = 1; COMMIT;";
            status = StatusOf(Exec(f.db, create.c_str()));
        }
    }
    // Inside a transaction, a write whose triggers write too first copies each page it
    // changes into a statement journal, so that it can be undone alone; in a file, that is
    // one more disk write of a few pages for each entry of an import. In memory it holds one statement's
    // pages at most, and the temporary tables of the search index a few row numbers.
    if (status == Btr::Success)
        status = StatusOf(Exec(f.db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; PRAGMA temp_store = MEMORY;"));
    if (status == Btr::Success)
        status = EnsureChangeRecord(f.db);
    // A file written before the search index existed gets its tables here, and the entries
    // are noted as behind; the program builds the index at start-up (BuildSearchIndex).
    if (status == Btr::Success)
        status = StatusOf(SearchIndex::AddTo(f.db));
    // And one written before the cards gets their table, empty: the entries' words stay as they are.
    if (status == Btr::Success)
        status = StatusOf(CardTable::AddTo(f.db));
    if (status == Btr::Success)
        status = Prepare(f);
    if (status != Btr::Success) {
        // Reading a file kept in WAL mode makes an empty log beside it. Closing with a
        // checkpoint removes that log again and has nothing to write into the file; a log
        // that lay there before is kept as it was.
        if (logAtStart < 0 && LogSize(path) == 0)
            sqlite3_db_config(f.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        CloseFile(f);
        return status;
    }
    // Accepted: from now on Close writes the log into the file and removes it.
    sqlite3_db_config(f.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

    const std::uint32_t handle = g_nextHandle++;
    g_files[handle] = f;
    std::memset(posBlock, 0, Btr::kPosBlockSize);
    std::memcpy(posBlock, kMagic, sizeof kMagic);
    std::memcpy(posBlock + kHandleAt, &handle, sizeof handle);
    return Btr::Success;
}

OpenFile* FileOf(const char* posBlock)
{
    if (std::memcmp(posBlock, kMagic, sizeof kMagic) != 0)
        return nullptr;
    std::uint32_t handle = 0;
    std::memcpy(&handle, posBlock + kHandleAt, sizeof handle);
    const auto it = g_files.find(handle);
    return it == g_files.end() ? nullptr : &it->second;
}

// The open file of a call's position block, or nullptr with the call's answer in *status:
// InUse while another thread's call is under way, NotStarted, or FileNotOpen.
OpenFile* CalledFile(const OneCaller& call, const char* posBlock, short* status)
{
    *status = !call.MayGoOn() ? Btr::InUse : !g_started ? Btr::NotStarted : Btr::FileNotOpen;
    return call.MayGoOn() && g_started && posBlock != nullptr ? FileOf(posBlock) : nullptr;
}

unsigned char& Flags(char* posBlock)
{
    return reinterpret_cast<unsigned char&>(posBlock[kFlagsAt]);
}

void StopWalk(OpenFile& f)
{
    sqlite3_reset(f.walk);
    f.walking = false;
}

// Ends a transaction of a write's own: committed when rc tells success, else rolled back.
// Returns the result code of the whole.
int EndOwnTransaction(sqlite3* db, int rc)
{
    if (rc == SQLITE_DONE || rc == SQLITE_OK)
        rc = Exec(db, "COMMIT") == SQLITE_OK ? SQLITE_DONE : sqlite3_extended_errcode(db);
    // A COMMIT that failed may leave the transaction open: nothing of it is to be kept.
    if (sqlite3_get_autocommit(db) == 0)
        Exec(db, "ROLLBACK");
    return rc;
}

// Runs a write statement, with the search index brought into step after it, as one
// transaction of its own, or as a part of the one under way.
short Write(OpenFile& f, sqlite3_stmt* s)
{
    StopWalk(f);
    if (f.transactionLost) {
        sqlite3_clear_bindings(s);
        f.systemError = f.lostError;
        return Btr::IoError;
    }
    const bool own = !f.transaction;
    int rc = own ? Exec(f.db, "BEGIN IMMEDIATE") : SQLITE_OK;
    if (rc == SQLITE_OK)
        rc = sqlite3_step(s);
    const int changes = sqlite3_changes(f.db);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    // Inside a transaction the index catches up once, before the commit or a search
    // (WriteDeferred): an import's entry written and then given its card is indexed once, and
    // an import of thousands is indexed in one pass.
    if (rc == SQLITE_DONE && own) {
        const int indexed = f.search->KeepInStep();
        if (indexed != SQLITE_OK)
            rc = indexed;
    }
    if (own)
        rc = EndOwnTransaction(f.db, rc);
    NoteFailure(f, rc);
    if (own) {
        if (rc != SQLITE_DONE)
            return StatusOf(rc);
        return changes == 1 ? Btr::Success : Btr::NoCurrentRecord;
    }
    // A full disk or an I/O error may make SQLite roll the whole transaction back, or only
    // the statement: either way the transaction is given up, and the writes after it must not
    // go on one by one as transactions of their own.
    if (f.transaction && ((rc != SQLITE_DONE && (rc & 0xFF) != SQLITE_CONSTRAINT) || sqlite3_get_autocommit(f.db) != 0)) {
        f.transactionLost = true;
        f.lostError = f.systemError;
        const short status = StatusOf(rc);
        return status == Btr::Success ? Btr::IoError : status;
    }
    if (rc != SQLITE_DONE)
        return StatusOf(rc);
    return changes == 1 ? Btr::Success : Btr::NoCurrentRecord;
}

short Transaction(OpenFile& f, short op)
{
    StopWalk(f);
    if (op == Btr::BeginTransaction) {
        if (f.transaction)
            return Btr::TransactionActive;
        const short status = StatusOf(NoteFailure(f, Exec(f.db, "BEGIN IMMEDIATE")));
        f.transaction = status == Btr::Success;
        f.transactionLost = false;
        f.lostError = 0;
        f.search->Defer(f.transaction);
        return status;
    }
    if (!f.transaction)
        return Btr::NoTransaction;
    const bool lost = std::exchange(f.transactionLost, false);
    f.transaction = false;
    short status = Btr::Success;
    if (op == Btr::EndTransaction && !lost) {
        const int indexed = f.search->WriteDeferred();
        status = StatusOf(NoteFailure(f, indexed == SQLITE_OK ? Exec(f.db, "COMMIT") : indexed));
    } else if (op == Btr::EndTransaction) {
        status = Btr::IoError;
        f.systemError = f.lostError;
    }
    f.search->Defer(false);
    // A COMMIT that failed may leave the transaction open: nothing of it is to be kept.
    if (sqlite3_get_autocommit(f.db) == 0)
        Exec(f.db, "ROLLBACK");
    return status;
}

// A record's bytes in column column of the row, or null when they are not a whole record.
const char* RecordOfRow(sqlite3_stmt* s, int column)
{
    const void* rec = sqlite3_column_blob(s, column);
    return rec != nullptr && sqlite3_column_bytes(s, column) == Btr::kRecordSize ? static_cast<const char*>(rec)
                                                                                 : nullptr;
}

// Hands the row that statement s stands on to the caller and makes it the current record.
short TakeRow(sqlite3_stmt* s, int recColumn, char* posBlock, char* dataBuffer, unsigned short* dataLength,
              char* keyBuffer, short keyLength)
{
    const char* rec = RecordOfRow(s, recColumn);
    if (rec == nullptr)
        return Btr::IoError;
    std::memcpy(dataBuffer, rec, Btr::kRecordSize);
    *dataLength = Btr::kRecordSize;
    std::memcpy(posBlock + kKeyAt, rec, Btr::kKeySize);
    if (keyBuffer != nullptr && keyLength > 0)
        std::memcpy(keyBuffer, rec, std::min<int>(keyLength, Btr::kKeySize));
    Flags(posBlock) = kPositioned | kCurrent;
    return Btr::Success;
}

short Get(OpenFile& f, short op, char* posBlock, char* dataBuffer, unsigned short* dataLength,
          char* keyBuffer, short keyLength)
{
    if (op == Btr::GetNext && !(Flags(posBlock) & kPositioned))
        return Btr::NoCurrentRecord;
    Flags(posBlock) &= ~kCurrent;

    if (op == Btr::GetEqual) {
        StopWalk(f);
        if (keyLength <= 0)
            return Btr::KeyBufferTooShort;
        std::array<char, Btr::kKeySize> key;
        key.fill(' ');
        std::memcpy(key.data(), keyBuffer, std::min<int>(keyLength, Btr::kKeySize));
        sqlite3_bind_blob(f.getEqual, 1, key.data(), Btr::kKeySize, SQLITE_STATIC);
        const int rc = sqlite3_step(f.getEqual);
        short status = rc == SQLITE_ROW ? TakeRow(f.getEqual, 0, posBlock, dataBuffer, dataLength, keyBuffer, keyLength)
                     : rc == SQLITE_DONE ? Btr::KeyNotFound
                                         : StatusOf(NoteFailure(f, rc));
        if (status != Btr::Success)
            Flags(posBlock) = 0;
        sqlite3_reset(f.getEqual);
        return status;
    }

    // Get First and Get Next step one statement in key order; it is restarted only when the
    // position block no longer stands where the walk left off.
    // Get First walks from the empty key, which sorts before every stored one.
    const bool first = op == Btr::GetFirst;
    const char* after = posBlock + kKeyAt;
    if (first || !f.walking || std::memcmp(f.walkKey.data(), after, Btr::kKeySize) != 0) {
        StopWalk(f);
        sqlite3_bind_blob(f.walk, 1, after, first ? 0 : Btr::kKeySize, SQLITE_TRANSIENT);
    }
    const int rc = sqlite3_step(f.walk);
    if (rc != SQLITE_ROW) {
        StopWalk(f);
        return rc == SQLITE_DONE ? Btr::EndOfFile : StatusOf(NoteFailure(f, rc));
    }
    const short status = TakeRow(f.walk, 0, posBlock, dataBuffer, dataLength, keyBuffer, keyLength);
    if (status != Btr::Success) {
        StopWalk(f);
        return status;
    }
    f.walking = true;
    std::memcpy(f.walkKey.data(), posBlock + kKeyAt, Btr::kKeySize);
    return Btr::Success;
}

}  // namespace

short WBtrvInit(const char* options)
{
    const OneCaller call;
    if (!call.MayGoOn())
        return Btr::InUse;
    (void)options;
    if (sqlite3_initialize() != SQLITE_OK)
        return Btr::IoError;
    g_started = true;
    return Btr::Success;
}

short btrcall(short operation, char* posBlock, char* dataBuffer, unsigned short* dataLength, char* keyBuffer,
              short keyLength, short keyNumber)
{
    const OneCaller call;
    if (!call.MayGoOn())
        return Btr::InUse;
    if (!g_started)
        return Btr::NotStarted;
    if (posBlock == nullptr)
        return Btr::FileNotOpen;
    if (operation == Btr::Open)
        return keyBuffer == nullptr ? Btr::FileNotFound : OpenData(posBlock, keyBuffer, keyLength);

    OpenFile* f = FileOf(posBlock);
    if (f == nullptr)
        return Btr::FileNotOpen;
    f->systemError = 0;
    if (operation == Btr::Close) {
        std::uint32_t handle = 0;
        std::memcpy(&handle, posBlock + kHandleAt, sizeof handle);
        CloseFile(*f);
        g_files.erase(handle);
        std::memset(posBlock, 0, Btr::kPosBlockSize);
        return Btr::Success;
    }
    if (operation == Btr::BeginTransaction || operation == Btr::EndTransaction || operation == Btr::AbortTransaction)
        return Transaction(*f, operation);
    if (keyNumber != 0)
        return Btr::InvalidKeyNumber;
    if (dataBuffer == nullptr || dataLength == nullptr
        || (operation != Btr::Delete && *dataLength < Btr::kRecordSize))
        return Btr::DataBufferTooShort;

    switch (operation) {
    case Btr::Insert:
    case Btr::Update: {
        if (*dataLength != Btr::kRecordSize)
            return Btr::DataBufferTooShort;
        const bool update = operation == Btr::Update;
        if (update && !(Flags(posBlock) & kCurrent))
            return Btr::NoCurrentRecord;
        sqlite3_stmt* s = update ? f->update : f->insert;
        sqlite3_bind_blob(s, 1, dataBuffer, Btr::kRecordSize, SQLITE_STATIC);
        if (update)
            sqlite3_bind_blob(s, 2, posBlock + kKeyAt, Btr::kKeySize, SQLITE_STATIC);
        const short status = Write(*f, s);
        if (status == Btr::Success && update)
            std::memcpy(posBlock + kKeyAt, dataBuffer, Btr::kKeySize);
        return status;
    }
    case Btr::Delete: {
        if (!(Flags(posBlock) & kCurrent))
            return Btr::NoCurrentRecord;
        sqlite3_bind_blob(f->remove, 1, posBlock + kKeyAt, Btr::kKeySize, SQLITE_STATIC);
        const short status = Write(*f, f->remove);
        if (status == Btr::Success)
            Flags(posBlock) = kPositioned;  // Get Next goes on after the removed key
        return status;
    }
    case Btr::GetEqual:
    case Btr::GetNext:
    case Btr::GetFirst:
        return Get(*f, operation, posBlock, dataBuffer, dataLength, keyBuffer, keyLength);
    default:
        return Btr::InvalidOperation;
    }
}

short ListsMark(const char* posBlock, std::int64_t* changes, std::int64_t* listsAt)
{
    *changes = 0;
    *listsAt = -1;
    const OneCaller call;
    short refused = Btr::Success;
    OpenFile* f = CalledFile(call, posBlock, &refused);
    if (f == nullptr)
        return refused;
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(f->db, "SELECT changes, (SELECT at_change FROM kro_lists_mark) FROM kro_change", -1,
                                &s, nullptr);
    if (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
        *changes = sqlite3_column_int64(s, 0);
        if (sqlite3_column_type(s, 1) != SQLITE_NULL)
            *listsAt = sqlite3_column_int64(s, 1);
    }
    sqlite3_finalize(s);
    // A file whose record of changes was emptied by hand cannot tell.
    return rc == SQLITE_ROW ? Btr::Success : rc == SQLITE_DONE ? Btr::IoError : StatusOf(rc);
}

short MarkListsWritten(char* posBlock)
{
    const OneCaller call;
    short refused = Btr::Success;
    OpenFile* f = CalledFile(call, posBlock, &refused);
    if (f == nullptr)
        return refused;
    if (f->transaction)
        return Btr::TransactionActive;
    StopWalk(*f);
    int rc = Exec(f->db, "BEGIN IMMEDIATE");
    if (rc == SQLITE_OK)
        rc = Exec(f->db, "UPDATE kro_lists_mark SET at_change = (SELECT changes FROM kro_change)");
    return StatusOf(NoteFailure(*f, EndOwnTransaction(f->db, rc)));
}

int LastSystemError(const char* posBlock)
{
    const OneCaller call;
    const OpenFile* f = call.MayGoOn() && g_started && posBlock != nullptr ? FileOf(posBlock) : nullptr;
    return f == nullptr ? 0 : f->systemError;
}

namespace {

// Steps a statement that reads records through to its end, handing each row to take, which
// returns false to stop with IoError. Returns the status that ended it.
template <typename Take>
short EachRow(sqlite3* db, const char* sql, Take take)
{
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    short status = Btr::Success;
    while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
        if (!take(s)) {
            status = Btr::IoError;
            break;
        }
        rc = SQLITE_OK;
    }
    sqlite3_finalize(s);
    if (status == Btr::Success && rc != SQLITE_DONE)
        status = StatusOf(rc);
    return status;
}

// The place in key order of each record, found by its rowid as the records come in rowid order.
class Ranks {
public:
    // keyOrder: the rowids in key order.
    explicit Ranks(const std::vector<std::int64_t>& keyOrder)
    {
        if (keyOrder.empty())
            return;
        const auto [lo, hi] = std::minmax_element(keyOrder.begin(), keyOrder.end());
        m_first = *lo;
        // Rowids of a book lie close together (deletions leave gaps): a table by rowid then;
        // far apart, the pairs sorted by rowid, met in step with the reading.
        if (std::uint64_t(*hi - *lo) < 4 * std::uint64_t(keyOrder.size()) + 1024) {
            m_byRowid.assign(size_t(*hi - *lo + 1), -1);
            for (size_t r = 0; r < keyOrder.size(); ++r)
                m_byRowid[size_t(keyOrder[r] - m_first)] = std::int64_t(r);
        } else {
            m_sorted.reserve(keyOrder.size());
            for (size_t r = 0; r < keyOrder.size(); ++r)
                m_sorted.emplace_back(keyOrder[r], std::int64_t(r));
            std::sort(m_sorted.begin(), m_sorted.end());
        }
    }
    // The rank of the record with rowid, for rowids ascending; -1 for one the key order lacks.
    std::int64_t Next(std::int64_t rowid)
    {
        if (m_sorted.empty()) {
            const std::uint64_t at = std::uint64_t(rowid - m_first);
            return at < m_byRowid.size() ? m_byRowid[at] : -1;
        }
        while (m_next < m_sorted.size() && m_sorted[m_next].first < rowid)
            ++m_next;
        return m_next < m_sorted.size() && m_sorted[m_next].first == rowid ? m_sorted[m_next++].second : -1;
    }

private:
    std::int64_t m_first = 0;
    std::vector<std::int64_t> m_byRowid;
    std::vector<std::pair<std::int64_t, std::int64_t>> m_sorted;
    size_t m_next = 0;
};

}  // namespace

short ReadAllRecords(char* posBlock, const std::function<void(const char* record)>& take)
{
    const OneCaller call;
    short refused = Btr::Success;
    OpenFile* f = CalledFile(call, posBlock, &refused);
    if (f == nullptr)
        return refused;
    StopWalk(*f);
    Flags(posBlock) = 0;
    return EachRow(f->db, "SELECT rec FROM contact", [&](sqlite3_stmt* s) {
        const char* rec = RecordOfRow(s, 0);
        if (rec != nullptr)
            take(rec);
        return rec != nullptr;
    });
}

short ReadAllRecordsRanked(char* posBlock, const std::function<void(std::int64_t count, bool inKeyOrder)>& count,
                           const std::function<void(const char* record, std::int64_t rank)>& take)
{
    const OneCaller call;
    short refused = Btr::Success;
    OpenFile* f = CalledFile(call, posBlock, &refused);
    if (f == nullptr)
        return refused;
    StopWalk(*f);
    Flags(posBlock) = 0;
    // Both readings in one transaction, so that they see the same records.
    const bool own = sqlite3_get_autocommit(f->db) != 0;
    if (own && Exec(f->db, "BEGIN") != SQLITE_OK)
        return StatusOf(sqlite3_extended_errcode(f->db));
    std::vector<std::int64_t> keyOrder;
    short status = EachRow(f->db, "SELECT rowid FROM contact ORDER BY key", [&](sqlite3_stmt* s) {
        keyOrder.push_back(sqlite3_column_int64(s, 0));
        return true;
    });
    if (status == Btr::Success) {
        Ranks ranks(keyOrder);
        const std::int64_t records = std::int64_t(keyOrder.size());
        const bool inKeyOrder = std::is_sorted(keyOrder.begin(), keyOrder.end());
        keyOrder = {};
        count(records, inKeyOrder);
        std::int64_t read = 0;
        status = EachRow(f->db, "SELECT rowid, rec FROM contact ORDER BY rowid", [&](sqlite3_stmt* s) {
            const char* rec = RecordOfRow(s, 1);
            const std::int64_t rank = ranks.Next(sqlite3_column_int64(s, 0));
            if (rec == nullptr || rank < 0 || read == records)
                return false;
            take(rec, rank);
            ++read;
            return true;
        });
        if (status == Btr::Success && read != records)
            status = Btr::IoError;
    }
    if (own)
        Exec(f->db, "COMMIT");
    return status;
}

short ReleaseCache(const char* posBlock)
{
    const OneCaller call;
    if (!call.MayGoOn())
        return Btr::InUse;
    OpenFile* f = g_started && posBlock != nullptr ? FileOf(posBlock) : nullptr;
    if (f == nullptr)
        return Btr::FileNotOpen;
    sqlite3_db_release_memory(f->db);
    return Btr::Success;
}

short MapWholeFile(const char* posBlock, bool on)
{
    const OneCaller call;
    if (!call.MayGoOn())
        return Btr::InUse;
    OpenFile* f = g_started && posBlock != nullptr ? FileOf(posBlock) : nullptr;
    if (f == nullptr)
        return Btr::FileNotOpen;
    // The map's size changes only while no statement holds a page of it.
    StopWalk(*f);
    sqlite3_reset(f->getEqual);
    // As large as the engine allows (it cuts the size down to its own limit, 2 GB here); a
    // larger file is read as before past that.
    return StatusOf(Exec(f->db, on ? "PRAGMA mmap_size = 1099511627776" : "PRAGMA mmap_size = 0"));
}

short SearchIndexBehind(const char* posBlock, std::int64_t* entries)
{
    *entries = 0;
    const OneCaller call;
    if (!call.MayGoOn())
        return Btr::InUse;
    OpenFile* f = g_started && posBlock != nullptr ? FileOf(posBlock) : nullptr;
    if (f == nullptr)
        return Btr::FileNotOpen;
    return StatusOf(f->search->Behind(entries));
}

short BuildSearchIndex(const char* posBlock)
{
    const OneCaller call;
    if (!call.MayGoOn())
        return Btr::InUse;
    OpenFile* f = g_started && posBlock != nullptr ? FileOf(posBlock) : nullptr;
    if (f == nullptr)
        return Btr::FileNotOpen;
    StopWalk(*f);
    if (f->transactionLost)
        return Btr::IoError;
    if (f->transaction) {
        const int rc = f->search->KeepInStep();
        f->transactionLost = rc != SQLITE_OK;
        return StatusOf(rc);
    }
    int rc = Exec(f->db, "BEGIN IMMEDIATE");
    if (rc == SQLITE_OK)
        rc = f->search->KeepInStep();
    return StatusOf(EndOwnTransaction(f->db, rc));
}

short SearchEntries(const char* posBlock, const SearchText::Query& query, int limit,
                    std::vector<std::string>* records, std::int64_t* count)
{
    records->clear();
    *count = 0;
    const OneCaller call;
    if (!call.MayGoOn())
        return Btr::InUse;
    OpenFile* f = g_started && posBlock != nullptr ? FileOf(posBlock) : nullptr;
    if (f == nullptr)
        return Btr::FileNotOpen;
    // The walk of Get Next stays where it stood: the search uses statements of its own.
    const int rc = f->search->Find(query, limit, records, count);
    // Inside a transaction the search first writes the index's deferred part; after a failure
    // part of it may be written, and the transaction is given up like after any failed write.
    if (rc != SQLITE_OK && f->transaction)
        f->transactionLost = true;
    return StatusOf(rc);
}

short CardWrite(char* posBlock, const std::function<sqlite3_stmt*(CardTable& cards)>& bind)
{
    const OneCaller call;
    short refused = Btr::Success;
    OpenFile* f = CalledFile(call, posBlock, &refused);
    if (f == nullptr)
        return refused;
    return Write(*f, bind(*f->cards));
}

short CardRead(const char* posBlock, const std::function<int(CardTable& cards)>& read)
{
    const OneCaller call;
    short refused = Btr::Success;
    const OpenFile* f = CalledFile(call, posBlock, &refused);
    if (f == nullptr)
        return refused;
    return StatusOf(read(*f->cards));
}

short WBtrvStop()
{
    const OneCaller call;
    if (!call.MayGoOn())
        return Btr::InUse;
    for (auto& [handle, f] : g_files)
        CloseFile(f);
    g_files.clear();
    g_started = false;
    return Btr::Success;
}
