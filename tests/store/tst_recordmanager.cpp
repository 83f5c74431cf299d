// The record manager: operations and statuses, key order, duplicates, files it refuses,
// a file left with its log, a second program on the same file, crash safety, and calls
// of one thread at a time.
#include "store/RecordManager.h"
#include "tests/support/FullDisk.h"
#include "tests/support/SyscallFaults.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Unprivileged.h"

#include <QtTest>

#include <sqlite3.h>

#include <csignal>
#include <random>
#include <thread>

namespace {

// Builds a whole record: last name in bytes 0 to 29, first name in 30 to 59, both blank-padded,
// and fill in the rest. Truncation is on, so a name over 30 bytes is cut and cannot push its
// neighbour along. The first 60 bytes serve as the key; a different fill tells two records with
// the same key apart.
QByteArray Record(const QByteArray& last, const QByteArray& first, char fill = '.')
{
    QByteArray r(Btr::kRecordSize, fill);
    r.replace(0, 60, last.leftJustified(30, ' ', true) + first.leftJustified(30, ' ', true));
    return r;
}

// One open data file, as the program holds it.
struct Db {
    // Goes along with every call. All zeros means no file is open, the state badCallStatuses
    // builds by hand to get FileNotOpen.
    char pos[Btr::kPosBlockSize] = {};
    // Both buffers live on between calls: what one call leaves here is what the next one sends
    // unless it is given something new.
    QByteArray data = QByteArray(Btr::kRecordSize, '\0');
    QByteArray key = QByteArray(Btr::kKeySize, ' ');

    // The file name travels in the key buffer's place, from a local copy, so the key member keeps
    // its contents.
    short Open(const QString& path)
    {
        QByteArray name = QFile::encodeName(path);
        unsigned short len = Btr::kRecordSize;
        return btrcall(Btr::Open, pos, data.data(), &len, name.data(), short(name.size()), 0);
    }
    // An empty rec or a null k leaves that buffer as the last call left it, so Call(GetEqual, {},
    // key) changes only the key. The assignments share the caller's bytes, but the non-const
    // data() detaches them, so a Get cannot write into the caller's array.
    short Call(short op, const QByteArray& rec = {}, QByteArray k = {})
    {
        if (!rec.isEmpty())
            data = rec;
        if (!k.isNull())
            key = k;
        // Set afresh for each call, since the length is passed by address and may come back
        // changed.
        unsigned short len = Btr::kRecordSize;
        return btrcall(op, pos, data.data(), &len, key.data(), short(key.size()), 0);
    }
    short Close() { return Call(Btr::Close); }
    // Collects the keys from the record data, not from the key buffer. Any status but Success
    // stops it, so an error looks like a short file unless the caller takes end and compares it
    // with EndOfFile. It moves the position: a test that needs a current record must fetch one
    // again afterwards.
    QList<QByteArray> Walk(short* end = nullptr)
    {
        QList<QByteArray> keys;
        short s = Call(Btr::GetFirst);
        for (; s == Btr::Success; s = Call(Btr::GetNext))
            keys.append(data.left(Btr::kKeySize));
        if (end != nullptr)
            *end = s;
        return keys;
    }
};

// Hidden and system entries count too, so that no stray file goes unnoticed. entryList sorts by
// name, so two listings can be compared directly.
QStringList Listing(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

}  // namespace

class TestRecordManager : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_path;
    // Opened by init. A test that needs the file for another program, a fork or a copy has to
    // close this first, as it keeps the file locked.
    Db m_db;
    QByteArray m_book;     // a book of kBookSize entries, closed cleanly ...
    QByteArray m_bookLog;  // ... and the log of kLogged more from a writer killed before Close
    // fileWithLog counts on these two: 150 entries from the file alone, 155 with the whole log,
    // 154 when the log's last entry is lost.
    static constexpr int kBookSize = 150;
    static constexpr int kLogged = 5;

    // A new, empty data file: a 0-byte file gets its schema at the first open.
    QString NewDataFile(const QString& name = QStringLiteral("Kro_Phon.dta"))
    {
        const QString path = m_dir.filePath(name);
        // Tests share names within m_dir, so what an earlier one left under this name has to go
        // first.
        QFile::remove(path);
        Write(path, {});
        return path;
    }

    // Makes m_book and m_bookLog once: the log is that of a real writer killed after its
    // Inserts had returned, so the file and its log are as a crash leaves them.
    void MakeBookWithLog()
    {
        // m_book is set only after the writer has ended as it should, so a failed attempt leaves
        // it empty and the next row tries again.
        if (!m_book.isEmpty())
            return;
        const QString path = NewDataFile(QStringLiteral("book.dta"));
        Db db;
        QCOMPARE(db.Open(path), Btr::Success);
        for (int i = 0; i < kBookSize; ++i)
            QCOMPARE(db.Call(Btr::Insert, Record(QByteArray::number(i), "n", char('a' + i % 26))), Btr::Success);
        // Closed before the fork, so that the child can open the file itself and no SQLite
        // connection to it is carried into another process.
        QCOMPARE(db.Close(), Btr::Success);
        const pid_t pid = fork();
        // The child leaves by _exit or by SIGKILL. Returning would run the remaining tests a
        // second time in the copied process.
        if (pid == 0) {
            Db writer;
            if (writer.Open(path) != Btr::Success)
                _exit(1);
            // These keys start with "Logged", the book's with a digit, so none is refused as a
            // duplicate.
            for (int i = 0; i < kLogged; ++i) {
                if (writer.Call(Btr::Insert, Record("Logged " + QByteArray::number(i), "n")) != Btr::Success)
                    _exit(2);
            }
            ::kill(getpid(), SIGKILL);
        }
        int st = 0;
        QCOMPARE(waitpid(pid, &st, 0), pid);
        // Tells the intended kill from a child that gave up with _exit(1) or _exit(2), whose log
        // would be missing entries.
        QVERIFY(WIFSIGNALED(st));
        // Both files are read before anything opens the book again, because SQLite would take the
        // log into the database and remove it.
        m_book = ReadAll(path);
        m_bookLog = ReadAll(path + QStringLiteral("-wal"));
        // Without a log the rows of fileWithLog would test nothing.
        QVERIFY(!m_bookLog.isEmpty());
    }

private Q_SLOTS:
    void initTestCase() { QCOMPARE(WBtrvInit("/m:48 /p:4096 /b:16 /f:20 /l:20 /n:12"), Btr::Success); }

    void init()
    {
        m_path = NewDataFile();
        // A fresh Db zeroes the position block and restores both buffers to full size;
        // shortKeyIsBlankPadded, for one, ends with a key of only 30 bytes.
        m_db = Db{};
        QCOMPARE(m_db.Open(m_path), Btr::Success);
    }
    // The status is ignored: several tests have closed the file themselves, and a failed check can
    // end a test at any point.
    void cleanup() { m_db.Close(); }

    void emptyFileStatuses()
    {
        QCOMPARE(m_db.Call(Btr::GetFirst), Btr::EndOfFile);
        // A failed GetFirst sets no position, so there is nothing to go on from. EndOfFile comes
        // only after a position was reached, as in failedGetLeavesNoCurrentRecord.
        QCOMPARE(m_db.Call(Btr::GetNext), Btr::NoCurrentRecord);
        QCOMPARE(m_db.Call(Btr::Update, Record("A", "B")), Btr::NoCurrentRecord);
        QCOMPARE(m_db.Call(Btr::Delete), Btr::NoCurrentRecord);
        QCOMPARE(m_db.Call(Btr::GetEqual, {}, Record("A", "B").left(60)), Btr::KeyNotFound);
    }

    void badCallStatuses()
    {
        // With this record stored the key below would be found, so each refusal comes from the bad
        // argument and not from a missing entry.
        QCOMPARE(m_db.Call(Btr::Insert, Record("Smith", "Ann")), Btr::Success);
        // These calls go to btrcall directly, since Db::Call passes a full length and key number 0
        // each time. Each differs from a valid call in one argument, which is why len is put back
        // in between.
        unsigned short len = 100;
        char buf[Btr::kRecordSize];
        QByteArray key = Record("Smith", "Ann").left(60);
        QCOMPARE(btrcall(Btr::GetEqual, m_db.pos, buf, &len, key.data(), 60, 0), Btr::DataBufferTooShort);
        // One byte short is already too short.
        len = Btr::kRecordSize - 1;
        QCOMPARE(btrcall(Btr::Insert, m_db.pos, buf, &len, key.data(), 60, 0), Btr::DataBufferTooShort);
        len = Btr::kRecordSize;
        QCOMPARE(btrcall(Btr::GetEqual, m_db.pos, buf, &len, key.data(), 60, 1), Btr::InvalidKeyNumber);
        QCOMPARE(btrcall(Btr::GetEqual, m_db.pos, buf, &len, key.data(), 0, 0), Btr::KeyBufferTooShort);
        QCOMPARE(btrcall(99, m_db.pos, buf, &len, key.data(), 60, 0), Btr::InvalidOperation);
        char closed[Btr::kPosBlockSize] = {};
        QCOMPARE(btrcall(Btr::GetFirst, closed, buf, &len, key.data(), 60, 0), Btr::FileNotOpen);
        // None of the refused calls stored anything or spoiled the open file's position block.
        QCOMPARE(m_db.Walk(), QList<QByteArray>{key});
    }

    void insertGetAndReopen()
    {
        // Blank first and last names are ordinary keys, so two of the three records have one.
        const QList<QByteArray> recs = {Record("Smith", "Ann", 'a'), Record("Jones", "", 'b'), Record("", "Zed", 'c')};
        for (const QByteArray& r : recs)
            QCOMPARE(m_db.Call(Btr::Insert, r), Btr::Success);
        QCOMPARE(m_db.Close(), Btr::Success);
        QCOMPARE(m_db.Open(m_path), Btr::Success);
        for (const QByteArray& r : recs) {
            // Wiped so that the bytes compared must come from the file; the buffer could otherwise
            // still hold the same record from an earlier call.
            m_db.data.fill('\0');
            QCOMPARE(m_db.Call(Btr::GetEqual, {}, r.left(60)), Btr::Success);
            QCOMPARE(m_db.data, r);
        }
        // The walk hands back each key in the key buffer too.
        QCOMPARE(m_db.Call(Btr::GetFirst, {}, QByteArray(60, ' ')), Btr::Success);
        // The blank last name sorts first, a blank (32) being lower than any letter. The key
        // buffer was all blanks before, so "Zed" in it was put there by GetFirst.
        QCOMPARE(m_db.key, recs[2].left(60));
    }

    // Key order is by unsigned byte value, so bytes above 127 sort after "z".
    void keyOrderUnsignedBytes()
    {
        // The names sit at the edges of the order: " lead" (32) before "9th" (57), "Adams" before
        // "adams" (65 and 97), and "Adams" before "Adams-Ng", because its padding blank (32) is
        // below the hyphen (45).
        const QList<QByteArray> lasts = {"zeta", "\xC9mile", "Adams", "adams", "\x80uro", " lead", "9th", "Adams-Ng"};
        for (const QByteArray& last : lasts)
            QCOMPARE(m_db.Call(Btr::Insert, Record(last, "X")), Btr::Success);
        QList<QByteArray> expected;
        for (const QByteArray& last : lasts)
            expected.append(Record(last, "X").left(60));
        // A plain char may be signed, which would make 0xC9 -55 and sort it before the letters; as
        // unsigned it is 201.
        std::sort(expected.begin(), expected.end(), [](const QByteArray& a, const QByteArray& b) {
            return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
                return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
            });
        });
        QCOMPARE(m_db.Walk(), expected);
        // Checks the expected list itself, so that a mistake in the comparison above cannot agree
        // with the same mistake in the walk.
        QCOMPARE(expected.last(), Record("\xC9mile", "X").left(60));
        // Read whole as stored, each of them once, byte for byte; with their ranks, each where
        // the walk by key gives it.
        QList<QByteArray> records;
        // All the entries have the first name X, so the last name from the key is enough to build
        // the full record again.
        for (const QByteArray& key : expected)
            records.append(Record(key.left(30), "X"));
        // Collected in whatever order they arrive; the contents are compared at the end of the
        // test, after sorting.
        QList<QByteArray> stored;
        QCOMPARE(ReadAllRecords(m_db.pos, [&](const char* rec) { stored.append(QByteArray(rec, Btr::kRecordSize)); }),
                 Btr::Success);
        QList<QByteArray> ranked;
        // Both start with values the callback has to replace: the right answers are 8 and false.
        std::int64_t told = -1;
        bool keyOrderTold = true;
        // The first callback has to come before any record, as it sizes the list that the second
        // one indexes by rank. "zeta" goes in first but belongs at rank 5, so storing by arrival
        // would fail the comparison.
        QCOMPARE(ReadAllRecordsRanked(
                     m_db.pos,
                     [&](std::int64_t count, bool inKeyOrder) {
                         told = count;
                         keyOrderTold = inKeyOrder;
                         ranked.resize(count);
                     },
                     [&](const char* rec, std::int64_t rank) { ranked[rank] = QByteArray(rec, Btr::kRecordSize); }),
                 Btr::Success);
        QCOMPARE(told, records.size());
        QVERIFY(!keyOrderTold);  // stored as inserted
        QCOMPARE(ranked, records);
        // Rowids far apart (a file another program wrote, or many deletions) rank alike.
        QCOMPARE(m_db.Close(), Btr::Success);
        {
            // m_db is closed for this, since its lock keeps other connections out.
            sqlite3* db = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(m_path).constData(), &db), SQLITE_OK);
            // Rowid 1 becomes 1000000012 and 2 becomes 2000000019. The stored order stays the same
            // and only the gaps grow, so ranks may not be derived from rowids as if these were
            // dense.
            QCOMPARE(sqlite3_exec(db, "UPDATE contact SET rowid = rowid * 1000000007 + 5", nullptr, nullptr, nullptr),
                     SQLITE_OK);
            sqlite3_close(db);
        }
        QCOMPARE(m_db.Open(m_path), Btr::Success);
        // Sized beforehand, because the count callback does nothing in this call.
        QList<QByteArray> far(records.size());
        QCOMPARE(ReadAllRecordsRanked(
                     m_db.pos, [](std::int64_t, bool) {}, [&](const char* rec, std::int64_t rank) { far[rank] = QByteArray(rec, Btr::kRecordSize); }),
                 Btr::Success);
        QCOMPARE(far, records);
        QVERIFY(stored != records);  // the file does not store them in key order
        // Sorts by place in records. A record that is not there gets -1 and moves to the front, so
        // a wrong, missing or repeated one makes the comparison below fail.
        std::sort(stored.begin(), stored.end(), [&](const QByteArray& a, const QByteArray& b) {
            return records.indexOf(a) < records.indexOf(b);
        });
        QCOMPARE(stored, records);
    }

    void duplicateKeys()
    {
        // The fill digit shows which write a record came from: '2' and '4' are the refused ones
        // and must never be read back.
        QCOMPARE(m_db.Call(Btr::Insert, Record("Smith", "Ann", '1')), Btr::Success);
        QCOMPARE(m_db.Call(Btr::Insert, Record("Smith", "Ann", '2')), Btr::DuplicateKey);
        QCOMPARE(m_db.Call(Btr::Insert, Record("Smith", "Bob", '3')), Btr::Success);
        // Renaming Bob to Ann is refused and leaves Bob as he was.
        QCOMPARE(m_db.Call(Btr::GetEqual, {}, Record("Smith", "Bob").left(60)), Btr::Success);
        QCOMPARE(m_db.Call(Btr::Update, Record("Smith", "Ann", '4')), Btr::DuplicateKey);
        // The other side of the refused rename: Ann must still hold '1' and not the '4' of the
        // Update.
        QCOMPARE(m_db.Call(Btr::GetEqual, {}, Record("Smith", "Ann").left(60)), Btr::Success);
        QCOMPARE(m_db.data, Record("Smith", "Ann", '1'));
        QCOMPARE(m_db.Call(Btr::GetEqual, {}, Record("Smith", "Bob").left(60)), Btr::Success);
        QCOMPARE(m_db.data, Record("Smith", "Bob", '3'));
        QCOMPARE(m_db.Walk().size(), 2);
    }

    void updateAndDeleteActOnTheCurrentRecord()
    {
        for (const char* last : {"A", "B", "C"})
            QCOMPARE(m_db.Call(Btr::Insert, Record(last, "")), Btr::Success);
        QCOMPARE(m_db.Call(Btr::GetEqual, {}, Record("B", "").left(60)), Btr::Success);
        // An Update may change the key: the entry is renamed and stays current.
        QCOMPARE(m_db.Call(Btr::Update, Record("Bb", "", 'u')), Btr::Success);
        // No Get in between: this works only if the record is still current under its new key,
        // "Bb".
        QCOMPARE(m_db.Call(Btr::Update, Record("Bc", "", 'v')), Btr::Success);
        QCOMPARE(m_db.Call(Btr::GetEqual, {}, Record("B", "").left(60)), Btr::KeyNotFound);
        QCOMPARE(m_db.Call(Btr::GetEqual, {}, Record("Bc", "").left(60)), Btr::Success);
        QCOMPARE(m_db.data, Record("Bc", "", 'v'));

        QCOMPARE(m_db.Call(Btr::Delete), Btr::Success);
        // The delete leaves no current record, so a repeated Delete or an Update cannot fall on a
        // neighbour. The place in key order is kept all the same, and the GetNext below starts
        // from it.
        QCOMPARE(m_db.Call(Btr::Delete), Btr::NoCurrentRecord);
        QCOMPARE(m_db.Call(Btr::Update, Record("Bc", "")), Btr::NoCurrentRecord);
        // Get Next goes on after the removed key.
        QCOMPARE(m_db.Call(Btr::GetNext), Btr::Success);
        QCOMPARE(m_db.data.left(1), QByteArray("C"));
        QCOMPARE(m_db.Call(Btr::GetNext), Btr::EndOfFile);
        QCOMPARE(m_db.Walk(), (QList<QByteArray>{Record("A", "").left(60), Record("C", "").left(60)}));
    }

    // After a failed Get no record is current, so a stray Update cannot hit another entry.
    void failedGetLeavesNoCurrentRecord()
    {
        QCOMPARE(m_db.Call(Btr::Insert, Record("A", "", 'a')), Btr::Success);
        QCOMPARE(m_db.Call(Btr::GetEqual, {}, Record("A", "").left(60)), Btr::Success);
        QCOMPARE(m_db.Call(Btr::GetEqual, {}, Record("Gone", "").left(60)), Btr::KeyNotFound);
        QCOMPARE(m_db.Call(Btr::Update, Record("A", "", 'x')), Btr::NoCurrentRecord);
        QCOMPARE(m_db.Call(Btr::GetFirst), Btr::Success);
        // Running off the end clears the current record as well, although the GetFirst before it
        // had set one.
        QCOMPARE(m_db.Call(Btr::GetNext), Btr::EndOfFile);
        QCOMPARE(m_db.Call(Btr::Delete), Btr::NoCurrentRecord);
        QCOMPARE(m_db.Call(Btr::GetEqual, {}, Record("A", "").left(60)), Btr::Success);
        // The fill is still 'a': neither the refused Update with 'x' nor the refused Delete
        // touched the entry.
        QCOMPARE(m_db.data, Record("A", "", 'a'));
    }

    // A key of the last name alone stands for the last name followed by blanks.
    void shortKeyIsBlankPadded()
    {
        QCOMPARE(m_db.Call(Btr::Insert, Record("Acme", "", 'a')), Btr::Success);
        // Matches because the stored first name is blank; an entry with a first name has a
        // different key.
        QCOMPARE(m_db.Call(Btr::GetEqual, {}, QByteArray("Acme").leftJustified(30, ' ')), Btr::Success);
        QCOMPARE(m_db.data, Record("Acme", "", 'a'));
        // The key buffer passed here is only 30 bytes long, so no more than that may be handed
        // back.
        QCOMPARE(m_db.key, QByteArray("Acme").leftJustified(30, ' '));
    }

    // A walk interrupted by a write or by a Get Equal goes on after the current key.
    void walkAcrossWrites()
    {
        for (const char* last : {"A", "C", "E"})
            QCOMPARE(m_db.Call(Btr::Insert, Record(last, "")), Btr::Success);
        QCOMPARE(m_db.Call(Btr::GetFirst), Btr::Success);
        // The position stays on A. Had Insert moved it to B, the next GetNext would give C; had
        // the walk been fixed at GetFirst, it would give C too. B shows that the next key is
        // looked up when asked for.
        QCOMPARE(m_db.Call(Btr::Insert, Record("B", "")), Btr::Success);
        QCOMPARE(m_db.Call(Btr::GetNext), Btr::Success);
        QCOMPARE(m_db.data.left(1), QByteArray("B"));
        // GetEqual moves the position, so the walk goes on from C to E.
        QCOMPARE(m_db.Call(Btr::GetEqual, {}, Record("C", "").left(60)), Btr::Success);
        QCOMPARE(m_db.Call(Btr::GetNext), Btr::Success);
        QCOMPARE(m_db.data.left(1), QByteArray("E"));
    }

    void refusedFiles_data()
    {
        // The kind tells refusedFiles what to build. Content that is not this program's gives
        // NotADataFile; a damaged data file of its own gives IoError.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<short>("status");
        QTest::newRow("missing") << "missing" << Btr::FileNotFound;
        QTest::newRow("directory") << "directory" << Btr::FileNotFound;
        QTest::newRow("text file") << "text" << Btr::NotADataFile;
        QTest::newRow("random bytes") << "random" << Btr::NotADataFile;
        QTest::newRow("other sqlite database") << "foreign" << Btr::NotADataFile;
        QTest::newRow("truncated") << "truncated" << Btr::IoError;
        QTest::newRow("corrupted schema page") << "corrupted" << Btr::IoError;
    }
    void refusedFiles()
    {
        QFETCH(QString, kind);
        QFETCH(short, status);
        // An own data file with some records, closed cleanly.
        for (int i = 0; i < 50; ++i)
            QCOMPARE(m_db.Call(Btr::Insert, Record(QByteArray::number(i), "x")), Btr::Success);
        // Closed so that the file read next is complete by itself, without a log beside it.
        QCOMPARE(m_db.Close(), Btr::Success);
        const QByteArray own = ReadAll(m_path);

        const QString path = m_dir.filePath(kind + QStringLiteral(".dta"));
        // Stays null for "missing" and "directory", which skips both the writing and the
        // comparison afterwards.
        QByteArray content;
        if (kind == u"directory") {
            QVERIFY(QDir().mkpath(path));
        } else if (kind == u"text") {
            content = "Smith, John\r\n555-1234\r\n";
        } else if (kind == u"random") {
            // A fixed seed gives the same bytes in every run.
            std::mt19937 rng(7);
            for (int i = 0; i < 8192; ++i)
                content.append(char(rng()));
        } else if (kind == u"foreign") {
            sqlite3* db = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
            // The table has the same name, contact, as in a real data file, so the name alone must
            // not be enough to be accepted.
            QCOMPARE(sqlite3_exec(db, "CREATE TABLE contact (rec BLOB); INSERT INTO contact VALUES (x'00');", nullptr,
                                  nullptr, nullptr),
                     SQLITE_OK);
            // Closed before reading, so that the content is the finished database.
            sqlite3_close(db);
            content = ReadAll(path);
        } else if (kind == u"truncated") {
            // The first half keeps the start of the file, so it still passes for SQLite but lacks
            // pages.
            content = own.left(own.size() / 2);
        } else if (kind == u"corrupted") {
            content = own;
            // The first 100 bytes are SQLite's file header and stay intact, so the file is still
            // recognised. The schema after them is overwritten: byte 100 becomes 700 mod 256 =
            // 188.
            for (int i = 100; i < 4096; ++i)
                content[i] = char(i * 7);
        }
        if (!content.isNull())
            QVERIFY(Write(path, content));

        Db db;
        QCOMPARE(db.Open(path), status);
        if (!content.isNull())
            QCOMPARE(ReadAll(path), content);
        // After a refused open the position block counts as closed, and neither a changed file nor
        // a log may be left behind.
        QCOMPARE(db.Call(Btr::GetFirst), Btr::FileNotOpen);
        QVERIFY(!QFile::exists(path + QStringLiteral("-wal")));
    }

    void readOnlyFileOrDirectory_data()
    {
        QTest::addColumn<bool>("directoryReadOnly");
        QTest::newRow("read-only file") << false;
        QTest::newRow("read-only directory") << true;
    }
    void readOnlyFileOrDirectory()
    {
        QFETCH(bool, directoryReadOnly);
        QCOMPARE(m_db.Call(Btr::Insert, Record("Smith", "Ann")), Btr::Success);
        QCOMPARE(m_db.Close(), Btr::Success);
        // A directory of its own, so that the changed permissions do not reach the files of the
        // other tests.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Kro_Phon.dta"));
        QVERIFY(QFile::copy(m_path, path));
        const QByteArray before = ReadAll(path);
        // In Qt's masks each hex digit is one class of user, 4 for read, 2 for write and 1 for
        // execute. One row makes only the file read-only, the other only the directory, where
        // SQLite has to create its log beside the file.
        QFile::setPermissions(path, directoryReadOnly ? QFile::Permissions(0x6666) : QFile::Permissions(0x4444));
        QFile::setPermissions(dir.path(), directoryReadOnly ? QFile::Permissions(0x5555) : QFile::Permissions(0x7777));

        // Permission bits do not hold root back, so the open goes through RunUnprivileged, with
        // the status passed on as an int.
        const int status = RunUnprivileged([&] {
            Db db;
            return int(db.Open(path));
        });
        // Given back before the first check, which may leave the function: without write
        // permission the directory could not be emptied and removed.
        QFile::setPermissions(dir.path(), QFile::Permissions(0x7700));
        QCOMPARE(status, int(Btr::AccessDenied));
        QCOMPARE(ReadAll(path), before);
    }

    // A file left with the log of a writer that ended without Close. A damaged one is refused
    // before the log is written into it, and everything beside it stays as it was; a whole
    // one opens with what its log holds, a log SQLite cannot use counting as none.
    void fileWithLog_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("log");
        QTest::addColumn<short>("status");
        QTest::addColumn<int>("records");
        QTest::newRow("whole") << "whole" << "as left" << Btr::Success << kBookSize + kLogged;
        // Each Insert is a transaction of its own, and SQLite uses a log only up to its last
        // complete commit. Cutting the last frame loses the fifth entry: 150 + 5 - 1 = 154.
        QTest::newRow("whole, log's last frame cut") << "whole" << "last frame cut" << Btr::Success
                                                     << kBookSize + kLogged - 1;
        QTest::newRow("whole, log's header garbage") << "whole" << "header garbage" << Btr::Success << kBookSize;
        // The record count of the refused rows is not looked at, as the test returns before the
        // walk.
        QTest::newRow("cut by three pages") << "cut by three pages" << "as left" << Btr::IoError << 0;
        QTest::newRow("cut inside its first page") << "cut to 2382 bytes" << "as left" << Btr::IoError << 0;
        QTest::newRow("cut, log's header garbage") << "cut by three pages" << "header garbage" << Btr::IoError << 0;
    }
    void fileWithLog()
    {
        QFETCH(QString, file);
        QFETCH(QString, log);
        QFETCH(short, status);
        QFETCH(int, records);
        MakeBookWithLog();
        // A failed check in MakeBookWithLog returns only from there, so the test has to stop by
        // itself.
        if (QTest::currentTestFailed())
            return;
        // SQLite keeps the page size in bytes 16 and 17, high byte first: 0x10 and 0x00 give 4096.
        // The casts keep a byte above 127 from turning negative.
        const int pageSize = (uchar(m_book[16]) << 8) | uchar(m_book[17]);
        QByteArray content = m_book;
        if (file == u"cut by three pages")
            content.chop(3 * pageSize);
        else if (file == u"cut to 2382 bytes")
            content.truncate(2382);
        QByteArray logContent = m_bookLog;
        // A log frame is a 24-byte header and a page of at least 512 bytes, so taking off 100
        // bytes damages only the last one.
        if (log == u"last frame cut")
            logContent.chop(100);
        else if (log == u"header garbage")
            logContent.replace(0, 32, QByteArray(32, '\x5A'));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Kro_Phon.dta"));
        QVERIFY(Write(path, content));
        QVERIFY(Write(path + QStringLiteral("-wal"), logContent));
        // Taken before the open, so that a file created or removed by a refusal shows.
        const QStringList listing = Listing(dir.path());

        Db db;
        QCOMPARE(db.Open(path), status);
        if (status != Btr::Success) {
            QCOMPARE(ReadAll(path), content);
            QCOMPARE(ReadAll(path + QStringLiteral("-wal")), logContent);
            QCOMPARE(Listing(dir.path()), listing);
            return;
        }
        // Starts as Success, so the EndOfFile checked below must come from Walk; an error halfway
        // would otherwise only look like a wrong count.
        short end = Btr::Success;
        QCOMPARE(db.Walk(&end).size(), records);
        QCOMPARE(end, Btr::EndOfFile);
        QCOMPARE(db.Close(), Btr::Success);
    }

    // A second open of a file this program has open, under its own name or another, is
    // refused, and the refusal keeps the lock: a separate program still cannot read the file.
    // (A forked child would not show it: it inherits SQLite's own note of the lock and
    // refuses itself even when the lock is gone.)
    void secondOpenIsRefused_data()
    {
        QTest::addColumn<bool>("hardLink");
        QTest::newRow("same name") << false;
        QTest::newRow("another name of the file") << true;
    }
    void secondOpenIsRefused()
    {
        QFETCH(bool, hardLink);
        const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        QVERIFY2(!sqlite3.isEmpty(), "the sqlite3 command-line tool is missing (make test installs it)");
        QCOMPARE(m_db.Call(Btr::Insert, Record("Smith", "Ann")), Btr::Success);
        QString name = m_path;
        if (hardLink) {
            // A hard link is the same file under another path, so comparing names does not find
            // it.
            name = m_dir.filePath(QStringLiteral("other name.dta"));
            QFile::remove(name);
            QCOMPARE(::link(QFile::encodeName(m_path).constData(), QFile::encodeName(name).constData()), 0);
        }
        Db second;
        // On POSIX systems, closing any descriptor of a file drops all the locks the process holds
        // on it through fcntl. A refusal that opened and closed the file would silently unlock it
        // for others, which the separate program below would notice.
        QCOMPARE(second.Open(name), Btr::FileLocked);

        QProcess other;
        other.start(sqlite3, {m_path, QStringLiteral("SELECT count(*) FROM contact;")});
        QVERIFY(other.waitForFinished(-1));
        const QByteArray said = other.readAllStandardOutput() + other.readAllStandardError();
        // Both conditions are needed: a failure for another reason, such as a missing table, does
        // not prove the lock.
        QVERIFY2(other.exitCode() != 0 && said.contains("locked"), said.constData());

        QCOMPARE(m_db.Walk().size(), 1);
        QCOMPARE(m_db.Close(), Btr::Success);
        // The Db that was refused can be used again once the first one has closed.
        QCOMPARE(second.Open(name), Btr::Success);
        QCOMPARE(second.Walk().size(), 1);
        QCOMPARE(second.Close(), Btr::Success);
    }

    // Every change of an entry is counted in its own transaction, by this program or the sqlite3
    // shell; a refused or given-up one is not; the lists' mark takes the count and counts
    // nothing itself. A file from an earlier version gets the count at its next open, its
    // lists' mark unknown, and keeps the time of its last change for that version.
    void changesAreCounted()
    {
        const auto mark = [](Db& db) {
            std::int64_t changes = -2;
            std::int64_t listsAt = -2;
            return ListsMark(db.pos, &changes, &listsAt) == Btr::Success ? std::pair{changes, listsAt}
                                                                         : std::pair{std::int64_t(-2), std::int64_t(-2)};
        };
        using Mark = std::pair<std::int64_t, std::int64_t>;
        QCOMPARE(mark(m_db), Mark(0, 0));  // a new book's lists are its own
        QCOMPARE(m_db.Call(Btr::Insert, Record("Adams", "Al")), Btr::Success);
        QCOMPARE(m_db.Call(Btr::Insert, Record("Adams", "Al")), Btr::DuplicateKey);
        QCOMPARE(m_db.Call(Btr::GetEqual, {}, Record("Adams", "Al").left(60)), Btr::Success);
        QCOMPARE(m_db.Call(Btr::Update, Record("Adams", "Al", 'u')), Btr::Success);
        QCOMPARE(m_db.Call(Btr::Delete), Btr::Success);
        QCOMPARE(mark(m_db), Mark(3, 0));
        QCOMPARE(m_db.Call(Btr::BeginTransaction), Btr::Success);
        QCOMPARE(m_db.Call(Btr::Insert, Record("Baker", "Bo")), Btr::Success);
        QCOMPARE(MarkListsWritten(m_db.pos), Btr::TransactionActive);
        QCOMPARE(m_db.Call(Btr::AbortTransaction), Btr::Success);
        QCOMPARE(mark(m_db), Mark(3, 0));
        QCOMPARE(m_db.Call(Btr::BeginTransaction), Btr::Success);
        QCOMPARE(m_db.Call(Btr::Insert, Record("Baker", "Bo")), Btr::Success);
        QCOMPARE(m_db.Call(Btr::Insert, Record("Cole", "Cy")), Btr::Success);
        QCOMPARE(m_db.Call(Btr::EndTransaction), Btr::Success);
        QCOMPARE(MarkListsWritten(m_db.pos), Btr::Success);
        QCOMPARE(mark(m_db), Mark(5, 5));
        QCOMPARE(m_db.Close(), Btr::Success);

        // The sqlite3 shell a moment after the lists were marked: its change is counted.
        const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        QVERIFY2(!shell.isEmpty(), "the sqlite3 command-line tool is missing (make test installs it)");
        QCOMPARE(QProcess::execute(shell, {m_path, QStringLiteral("DELETE FROM contact WHERE rowid = (SELECT min(rowid) FROM contact)")}), 0);
        QCOMPARE(m_db.Open(m_path), Btr::Success);
        QCOMPARE(mark(m_db), Mark(6, 5));
        QCOMPARE(m_db.Close(), Btr::Success);

        // As an earlier version left it: the time of the last change, no count, no mark; and
        // as one before that: nothing.
        for (const char* earlier : {"DROP TABLE kro_lists_mark; DROP TRIGGER kro_changed_by_insert;"
                                    " DROP TRIGGER kro_changed_by_update; DROP TRIGGER kro_changed_by_delete;"
                                    " ALTER TABLE kro_change DROP COLUMN changes;"
                                    " CREATE TRIGGER kro_changed_by_insert AFTER INSERT ON contact BEGIN"
                                    " UPDATE kro_change SET at = 1; END;"
                                    " CREATE TRIGGER kro_changed_by_update AFTER UPDATE ON contact BEGIN"
                                    " UPDATE kro_change SET at = 1; END;"
                                    " CREATE TRIGGER kro_changed_by_delete AFTER DELETE ON contact BEGIN"
                                    " UPDATE kro_change SET at = 1; END; UPDATE kro_change SET at = 0;",
                                    "DROP TABLE kro_lists_mark; DROP TRIGGER kro_changed_by_insert;"
                                    " DROP TRIGGER kro_changed_by_update; DROP TRIGGER kro_changed_by_delete;"
                                    " DROP TABLE kro_change;"}) {
            sqlite3* raw = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(m_path).constData(), &raw), SQLITE_OK);
            QCOMPARE(sqlite3_exec(raw, earlier, nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(raw);
            QCOMPARE(m_db.Open(m_path), Btr::Success);
            QCOMPARE(mark(m_db), Mark(0, -1));
            QCOMPARE(m_db.Call(Btr::Insert, Record("Dahl", QByteArray::number(qHash(QByteArray(earlier))))), Btr::Success);
            QCOMPARE(mark(m_db), Mark(1, -1));
            QCOMPARE(m_db.Close(), Btr::Success);
            // The earlier version finds the four names it looks for, and its time goes on.
            QCOMPARE(sqlite3_open(QFile::encodeName(m_path).constData(), &raw), SQLITE_OK);
            sqlite3_stmt* st = nullptr;
            QCOMPARE(sqlite3_prepare_v2(raw, "SELECT (SELECT count(*) FROM sqlite_schema WHERE name LIKE 'kro_change%'),"
                                             " (SELECT at FROM kro_change)", -1, &st, nullptr),
                     SQLITE_OK);
            QCOMPARE(sqlite3_step(st), SQLITE_ROW);
            QCOMPARE(sqlite3_column_int(st, 0), 4);
            QVERIFY(sqlite3_column_int64(st, 1) > 1);
            sqlite3_finalize(st);
            sqlite3_close(raw);
            QCOMPARE(m_db.Open(m_path), Btr::Success);
            QCOMPARE(MarkListsWritten(m_db.pos), Btr::Success);
            QCOMPARE(mark(m_db), Mark(1, 1));
            QCOMPARE(m_db.Close(), Btr::Success);
        }
        QCOMPARE(m_db.Open(m_path), Btr::Success);
    }

    // The writes between Begin and End are kept all together, or after an Abort, a Close
    // without End or a writer killed before End, none of them.
    void transactions_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QStringList>("kept");
        // Listed in key order, as Walk returns them. The transaction adds A and B and deletes
        // Before, so a part of it being kept matches neither list.
        const QStringList before = {QStringLiteral("Before"), QStringLiteral("Kept")};
        const QStringList after = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("Kept")};
        QTest::newRow("End") << "end" << after;
        QTest::newRow("Abort") << "abort" << before;
        QTest::newRow("Close without End") << "close" << before;
        QTest::newRow("writer killed before End") << "kill" << before;
    }
    void transactions()
    {
        QFETCH(QString, ending);
        QFETCH(QStringList, kept);
        const auto names = [](Db& db) {
            QStringList out;
            for (const QByteArray& key : db.Walk())
                out.append(QString::fromLatin1(key.left(30).trimmed()));
            return out;
        };
        QCOMPARE(m_db.Call(Btr::Insert, Record("Before", "n")), Btr::Success);
        QCOMPARE(m_db.Call(Btr::Insert, Record("Kept", "n")), Btr::Success);
        // End and Abort are refused when nothing was begun.
        QCOMPARE(m_db.Call(Btr::EndTransaction), Btr::NoTransaction);
        QCOMPARE(m_db.Call(Btr::AbortTransaction), Btr::NoTransaction);
        // The chain stops at the first unexpected status and returns false. The second Begin and
        // the duplicate A are meant to be refused, and the transaction must go on after both, up
        // to the Delete of the record fetched just before.
        const auto write = [](Db& db) {
            return db.Call(Btr::BeginTransaction) == Btr::Success && db.Call(Btr::BeginTransaction) == Btr::TransactionActive
                && db.Call(Btr::Insert, Record("A", "n")) == Btr::Success
                && db.Call(Btr::Insert, Record("B", "n")) == Btr::Success
                && db.Call(Btr::Insert, Record("A", "n")) == Btr::DuplicateKey
                && db.Call(Btr::GetEqual, {}, Record("Before", "n").left(60)) == Btr::Success
                && db.Call(Btr::Delete) == Btr::Success;
        };
        if (ending == QStringLiteral("kill")) {
            // The child needs the file, and the lock held here would refuse it.
            QCOMPARE(m_db.Close(), Btr::Success);
            const pid_t pid = fork();
            if (pid == 0) {
                Db writer;
                if (writer.Open(m_path) != Btr::Success || !write(writer))
                    _exit(1);
                ::kill(getpid(), SIGKILL);
            }
            int st = 0;
            QCOMPARE(waitpid(pid, &st, 0), pid);
            QVERIFY(WIFSIGNALED(st));
        } else {
            // For "close" neither branch below applies, so Close meets a transaction that is still
            // open.
            QVERIFY(write(m_db));
            if (ending == QStringLiteral("end"))
                QCOMPARE(m_db.Call(Btr::EndTransaction), Btr::Success);
            if (ending == QStringLiteral("abort")) {
                QCOMPARE(m_db.Call(Btr::AbortTransaction), Btr::Success);
                // Checked before the Close as well, so that the undoing is seen to come from Abort
                // itself.
                QCOMPARE(names(m_db), kept);
            }
            QCOMPARE(m_db.Close(), Btr::Success);
        }
        QCOMPARE(m_db.Open(m_path), Btr::Success);
        QCOMPARE(names(m_db), kept);
        // A new transaction can begin after any ending.
        QCOMPARE(m_db.Call(Btr::BeginTransaction), Btr::Success);
        QCOMPARE(m_db.Call(Btr::AbortTransaction), Btr::Success);
    }

    // An End in a thread of its own, as the import runs it, holds the record manager while it
    // writes to disk: every call of another thread meanwhile is refused and touches nothing
    // (a build with assertions stops at the first), and once the End is over the transaction
    // is kept and calls go on. In a child, so that the stop ends the child alone.
    void callsWhileAnotherThreadEndsAreRefused()
    {
        QCOMPARE(m_db.Close(), Btr::Success);
        const pid_t pid = fork();
        if (pid == 0) {
            // The stop of an assertion ends the child without QtTest's stack trace.
            std::signal(SIGABRT, SIG_DFL);
            Db ender;
            if (ender.Open(m_path) != Btr::Success || ender.Call(Btr::BeginTransaction) != Btr::Success
                || ender.Call(Btr::Insert, Record("Ended", "n")) != Btr::Success)
                _exit(1);
            // Buffers of its own: the refused calls share nothing with the End but the file.
            Db other = ender;
            // A call that is let through waits for the engine, which the held End keeps, for
            // ever: the alarm then ends the child.
            alarm(60);
            SyscallFaults::holdSyncs = true;
            short ended = -1;
            std::thread end([&] { ended = ender.Call(Btr::EndTransaction); });
            SyscallFaults::syncsHeld.wait(0);
            std::int64_t changed = 0;
            const bool refused = other.Call(Btr::Insert, Record("Other", "n")) == Btr::InUse
                              && other.Call(Btr::GetEqual, {}, Record("Ended", "n").left(60)) == Btr::InUse
                              && other.Call(Btr::EndTransaction) == Btr::InUse
                              && ListsMark(other.pos, &changed, &changed) == Btr::InUse
                              && ReadAllRecords(other.pos, [](const char*) {}) == Btr::InUse;
            SyscallFaults::ReleaseSyncs();
            end.join();
            if (!refused)
                _exit(2);
            if (ended != Btr::Success)
                _exit(3);
            if (other.Call(Btr::GetEqual, {}, Record("Ended", "n").left(60)) != Btr::Success
                || other.Call(Btr::Close) != Btr::Success)
                _exit(4);
            _exit(0);
        }
        int st = 0;
        QCOMPARE(waitpid(pid, &st, 0), pid);
#ifdef NDEBUG
        QVERIFY2(WIFEXITED(st), "a call was let through while the End ran");
        QCOMPARE(WEXITSTATUS(st), 0);
        const QList<QByteArray> kept = {Record("Ended", "n").left(60)};
#else
        QVERIFY(WIFSIGNALED(st));
        QCOMPARE(WTERMSIG(st), SIGABRT);
        // Stopped inside the End: nothing of the transaction is on disk.
        const QList<QByteArray> kept;
#endif
        QCOMPARE(m_db.Open(m_path), Btr::Success);
        QCOMPARE(m_db.Walk(), kept);
    }

    // A transaction the disk has no room for is given up whole: no write of it is kept, not
    // even those that went in before the disk was full, nor one tried after room was made.
    // The status is a failed write's; the reason, the disk's, is there to be asked for.
    void transactionOnAFullDisk()
    {
        FullDisk disk;
        if (!disk.Mount(1024))
            QSKIP("mounting a small file system needs root");
        const QString path = disk.Path() + QStringLiteral("/Kro_Phon.dta");
        const QString ballast = disk.Path() + QStringLiteral("/ballast");
        QVERIFY(Write(path, {}));
        QVERIFY(Write(ballast, QByteArray(256 * 1024, 'x')));
        Db db;
        QCOMPARE(db.Open(path), Btr::Success);
        QCOMPARE(db.Call(Btr::Insert, Record("Before", "n")), Btr::Success);
        QCOMPARE(db.Call(Btr::BeginTransaction), Btr::Success);
        // More than SQLite's cache holds, so that its pages go to the disk before the End.
        int failedAt = -1;
        for (int i = 0; i < 4000 && failedAt < 0; ++i) {
            if (db.Call(Btr::Insert, Record("Entry " + QByteArray::number(i), "n")) != Btr::Success)
                failedAt = i;
        }
        QVERIFY(failedAt > 0);
        QCOMPARE(LastSystemError(db.pos), ENOSPC);
        QVERIFY(QFile::remove(ballast));
        QCOMPARE(db.Call(Btr::GetEqual, {}, Record("Before", "n").left(60)), Btr::Success);
        QCOMPARE(LastSystemError(db.pos), 0);
        QCOMPARE(db.Call(Btr::Insert, Record("Later", "n")), Btr::IoError);
        QCOMPARE(LastSystemError(db.pos), ENOSPC);
        QCOMPARE(db.Call(Btr::EndTransaction), Btr::IoError);
        QCOMPARE(LastSystemError(db.pos), ENOSPC);
        QCOMPARE(db.Walk(), QList<QByteArray>{Record("Before", "n").left(60)});
        QCOMPARE(LastSystemError(db.pos), 0);
        QCOMPARE(db.Call(Btr::Insert, Record("Before", "n")), Btr::DuplicateKey);
        QCOMPARE(LastSystemError(db.pos), 0);
        QCOMPARE(db.Close(), Btr::Success);
        QCOMPARE(db.Open(path), Btr::Success);
        QCOMPARE(db.Walk(), QList<QByteArray>{Record("Before", "n").left(60)});
        QCOMPARE(db.Close(), Btr::Success);
    }

    // A program killed in the middle of its inserts leaves a sound file holding every record
    // whose Insert had returned 0, and at most the one in flight.
    void crashSafety()
    {
        // The seed is printed, and KRO_SEED gives it again, so that a failure can be replayed.
        const quint32 seed = qEnvironmentVariableIsSet("KRO_SEED") ? quint32(qEnvironmentVariableIntValue("KRO_SEED"))
                                                                   : QRandomGenerator::global()->generate();
        qInfo("crash-safety seed %u (KRO_SEED=%u replays it)", seed, seed);
        std::mt19937 rng(seed);
        for (int round = 0; round < 3; ++round) {
            const QString path = NewDataFile(QStringLiteral("crash%1.dta").arg(round));
            // Carries the number of each finished Insert from the child to the parent, and so
            // tells what must survive the kill.
            int fds[2];
            QCOMPARE(pipe(fds), 0);
            const pid_t pid = fork();
            if (pid == 0) {
                ::close(fds[0]);
                Db db;
                if (db.Open(path) != Btr::Success)
                    _exit(1);
                // Has no end of its own: only the parent's kill or a failure stops it.
                for (int i = 0;; ++i) {
                    if (db.Call(Btr::Insert, Record(QByteArray::number(i), "n", char('a' + i % 26))) != Btr::Success)
                        _exit(2);
                    // Sent only after the Insert has returned Success, so a number in the pipe
                    // stands for a confirmed record.
                    if (::write(fds[1], &i, sizeof i) != sizeof i)
                        _exit(3);
                }
            }
            ::close(fds[1]);
            // Gives 5 to 204, so that the kill falls at a different point from round to round.
            const int killAfter = 5 + int(rng() % 200);
            int confirmed = -1;
            // Waits for that many confirmations while the child goes on inserting. After five of
            // them confirmed is 4, as the numbers start at 0.
            for (int got = 0; got < killAfter; ++got) {
                int i = 0;
                QCOMPARE(::read(fds[0], &i, sizeof i), ssize_t(sizeof i));
                confirmed = i;
            }
            ::kill(pid, SIGKILL);
            int i = 0;
            // Numbers still in the pipe were confirmed before the child died and count too. The
            // loop ends because the parent has closed its own writing end; with that open, read
            // would wait forever.
            while (::read(fds[0], &i, sizeof i) == ssize_t(sizeof i))
                confirmed = i;
            ::close(fds[0]);
            int st = 0;
            waitpid(pid, &st, 0);
            QVERIFY(WIFSIGNALED(st));

            // SQLite itself checks the file before the record manager opens it, so the result does
            // not depend on the code under test.
            sqlite3* raw = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &raw), SQLITE_OK);
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(raw, "PRAGMA integrity_check", -1, &s, nullptr);
            QCOMPARE(sqlite3_step(s), SQLITE_ROW);
            QCOMPARE(QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))), QByteArray("ok"));
            // sqlite3_close refuses while a statement is open, and the connection would then stay
            // on the file when the manager opens it.
            sqlite3_finalize(s);
            sqlite3_close(raw);

            Db db;
            QCOMPARE(db.Open(path), Btr::Success);
            // Every confirmed record has to be there byte for byte, with the fill worked out from
            // its number as in the child.
            for (int n = 0; n <= confirmed; ++n) {
                const QByteArray r = Record(QByteArray::number(n), "n", char('a' + n % 26));
                QCOMPARE(db.Call(Btr::GetEqual, {}, r.left(60)), Btr::Success);
                QCOMPARE(db.data, r);
            }
            const qsizetype count = db.Walk().size();
            // With confirmed at 41 there are 42 records, 0 to 41, or 43 if the kill came after an
            // Insert was stored but before its number was sent.
            QVERIFY2(count == confirmed + 1 || count == confirmed + 2, qPrintable(QString::number(count)));
            QCOMPARE(db.Close(), Btr::Success);
        }
    }
};

// The tests need an event loop and processes but no display. The moc output is included below
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestRecordManager)
#include "tst_recordmanager.moc"
