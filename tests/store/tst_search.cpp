// Finding entries by any of their words: folding, a table of searches over a small book, the
// index kept in step by every write and transaction, by other programs' writes and at a crash
// or a full disk, and a book written before the index got it with its records untouched.
#include "store/ContactSearch.h"
#include "store/ListRules.h"
#include "store/ProgramDir.h"
#include "store/RecordManager.h"
#include "store/SearchText.h"
#include "store/Store.h"
#include "tests/support/DataFileSql.h"
#include "tests/support/FullDisk.h"
#include "tests/support/TestFiles.h"

#include <QtTest>

#include <sqlite3.h>

#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Every field defaults to empty, so an entry can be written in braces by position with its tail
// left out: {"Zed", "Zoe", "Quux Ltd"} sets last name, first name and company. Moving a field here
// silently changes what such lists in the tests mean.
struct Entry {
    QString last = {}, first = {}, company = {}, businessAddress = {}, home = {}, klass = {}, phone1 = {},
            phone2 = {}, fax = {}, email = {}, notes = {};
};

// Makes the record for writing and for looking up alike. The key comes from the last and first
// name, so two entries with the same names have the same key whatever else they hold.
ContactRecord RecordOf(const Entry& e)
{
    ContactRecord r;
    r.Set(Field::LastName, e.last);
    r.Set(Field::FirstName, e.first);
    // Company and business address share one field, with "//" between them. The separator is
    // written even when both are empty, so John Smith's record holds a bare "//" here, which must
    // not count as a word.
    r.Set(Field::Business, e.company + QStringLiteral("//") + e.businessAddress);
    r.Set(Field::HomeAddress, e.home);
    r.Set(Field::Class, e.klass);
    r.Set(Field::Phone1, e.phone1);
    r.Set(Field::Phone2, e.phone2);
    r.Set(Field::Fax, e.fax);
    r.Set(Field::Email, e.email);
    r.Set(Field::Notes, e.notes);
    return r;
}

// Accents and letters of their own, phones written every way, words in notes and addresses,
// the search syntax's characters and words, short words, a firm without a first name.
const QList<Entry> kBook = {
    {"Müller", "Jürgen", "Deloitte", "Hauptstraße 5", "", "Work", "(555) 123-4", "", "", "j.mueller@deloitte.de",
     "Met at the fair"},
    {"de Vries", "Anna", "ibm", "", "Keizersgracht 12\r\nAmsterdam", "Friends", "+31 20 555 0199", "06-12345678", "",
     "anna@example.nl", "likes \"quotes\" and stars*"},
    {"Smith", "John", "", "", "", "", "555-9876", "", "555 1111", "", "Plays chess: Sundays (ask first)"},
    {"O'Brien", "Seán", "Æsop Ltd", "", "", "", "", "", "", "", "ends with NEAR OR AND"},
    {"Deloitte", "", "Deloitte", "", "", "", "020 7936 3000", "", "", "", ""},
    {"Smithers", "Waylon", "Burns Nuclear", "", "", "", "555 0000", "", "", "", ""},
};

// Keeps the order of the hits, so comparing with an expected list checks the key order as well as
// the names.
QStringList Names(const ContactSearch::Result& result)
{
    QStringList names;
    for (const ContactSearch::Hit& hit : result.hits)
        names.append(hit.name);
    return names;
}

// Passes the record and its key through the global buffers, which CallDataFile works on. An Update
// with a new name puts the new key in KeyBuffer, so the entry to change is the one read last: call
// Get first.
short Write(short op, const ContactRecord& record)
{
    RecordBuffer = record;
    KeyBuffer = record.Key();
    return CallDataFile(op);
}

// Looks an entry up by its whole key and makes it the current one, which the Update, Delete or
// GetNext after it starts from.
short Get(const ContactRecord& record)
{
    KeyBuffer = record.Key();
    return CallDataFile(Btr::GetEqual);
}

// The data file as a version of the program before the index wrote it.
constexpr char kOldSchema[] =
    "CREATE TABLE contact ("
    " rec BLOB NOT NULL CHECK (typeof(rec) = 'blob' AND length(rec) = 2000),"
    " key BLOB GENERATED ALWAYS AS (substr(rec, 1, 60)) VIRTUAL);"
    "CREATE UNIQUE INDEX contact_key ON contact (key);"
    "PRAGMA application_id = 1263685456; PRAGMA user_version = 1;";

}  // namespace

// The data file, its position and the record and key buffers are global to the process, so the
// tests can't run side by side. Each starts from a fresh directory, made in init() and dropped in
// cleanup(), which QtTest calls around every test function and every data row.
class TestSearch : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Names the file for the helpers that open it by path. OpenDataFile takes no path and goes by
    // the program directory, so the two have to point at the same place.
    QString m_path;

    // Puts an empty file in place, opens it as the data file and inserts the entries one by one
    // through the ordinary calls, so their words reach the index the way a user's would. Stops
    // with false at the first refused insert, such as a duplicate key, and leaves the earlier
    // entries in the file.
    bool OpenBook(const QList<Entry>& entries)
    {
        if (!Write(m_path, {}) || !OpenDataFile())
            return false;
        for (const Entry& e : entries) {
            if (Write(Btr::Insert, RecordOf(e)) != Btr::Success)
                return false;
        }
        return true;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(StartRecordManager()); }

    // Sets the directory and path but creates no file: a test either calls OpenBook or writes an
    // older file there itself.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        SetProgramDir(m_dir->path());
        m_path = m_dir->filePath(QStringLiteral("Kro_Phon.dta"));
    }

    // Runs after a failed check too, since QVERIFY and QCOMPARE return from the test at once, so a
    // file left open there doesn't reach the next test. The file is closed before its directory is
    // removed.
    void cleanup()
    {
        CloseDataFile();
        SetProgramDir({});
        m_dir.reset();
    }

    void fold_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folded");
        QTest::newRow("case and accents") << "MÜLLER Jürgen Seán Çelik" << "muller jurgen sean celik";
        QTest::newRow("letters of their own") << "Straße Æsop Øresund Œuvre" << "strasse aesop oresund oeuvre";
        QTest::newRow("typographic quotes and dashes") << "O’Brien “x” a–b" << "o'brien \"x\" a-b";
        // The bytes CC 88 are the combining diaeresis U+0308 in UTF-8, so this "ü" is two
        // characters, not the single one of the first row. Both spellings have to fold to a plain
        // "u".
        QTest::newRow("decomposed accent") << QString::fromUtf8("Mu\xCC\x88ller") << "muller";
        QTest::newRow("line breaks and tabs are one blank") << "a\r\n\tb" << "a b";
        // The slash in the expected text is the fraction slash U+2044 that the decomposition of
        // "½" gives, not the one on the keyboard.
        QTest::newRow("compatibility forms") << "½ ™ ²" << "1⁄2 tm 2";
    }
    void fold()
    {
        QFETCH(QString, text);
        QFETCH(QString, folded);
        QCOMPARE(SearchText::Fold(text), folded);
    }

    void wordsOfARecord()
    {
        // Each word once after two blanks, the separator "//" not among them, phones by digits.
        Entry e = kBook[0];
        // The second sentence repeats the first apart from case, so it adds no word. The full stop
        // stays on "fair." as part of the word, while "(555) 123-4" goes in as 5551234 and not in
        // its written pieces.
        e.notes = QStringLiteral("Met at the fair.\r\nMet at the FAIR.");
        QCOMPARE(QString::fromStdString(SearchText::IndexWords(RecordOf(e).Data())),
                 QStringLiteral("  muller  jurgen  deloitte  hauptstrasse  5  work  j.mueller@deloitte.de  met  at  the"
                                "  fair.  5551234"));
    }

    void queryIsQuotedText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("match");
        QTest::newRow("words ANDed") << "smith john" << "\"smith\" AND \"john\"";
        // Quoting turns the syntax into plain text, and a quote inside a word is doubled: the
        // three characters "x" become """x""". The star has one character and so gets the two
        // blanks of a short word.
        QTest::newRow("syntax is quoted") << "a:b NEAR( \"x\" *" << "\"a:b\" AND \"near(\" AND \"\"\"x\"\"\" AND \"  *\"";
        // A trigram index can't match fewer than three characters. The two blanks in front bring
        // "j" up to three, and as every indexed word follows two blanks, the word then matches at
        // a word's beginning.
        QTest::newRow("short word at a word's beginning") << "de j" << "\"  de\" AND \"  j\"";
        // Phones are indexed by digits, so a word that looks like part of one is also sought
        // without its signs. The length is judged for each form: "555" has three characters and
        // stands as it is, while "+1" and "1" both get the blanks.
        QTest::newRow("phone word also as digits") << "(555) +1" << "(\"(555)\" OR \"555\") AND (\"  +1\" OR \"  1\")";
        // No words make an empty match, for which Find returns success with no hits, as the last
        // rows of find_data expect.
        QTest::newRow("blanks") << "  \t " << "";
    }
    void queryIsQuotedText()
    {
        QFETCH(QString, typed);
        QFETCH(QString, match);
        QCOMPARE(QString::fromStdString(SearchText::BuildQuery(typed).match), match);
    }

    // Expected names are "last, first", with the comma kept when there is no first name. They are
    // listed in key order.
    void find_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("names");
        const QStringList mueller{"Müller, Jürgen"};
        const QStringList vries{"de Vries, Anna"};
        const QStringList brien{"O'Brien, Seán"};
        const QStringList smith{"Smith, John"};
        QTest::newRow("accents ignored") << "muller" << mueller;
        QTest::newRow("case ignored") << "MÜLLER" << mueller;
        QTest::newRow("ß as ss") << "strasse" << mueller;
        QTest::newRow("Æ as ae") << "AESOP" << brien;
        QTest::newRow("typographic apostrophe") << "o’brien" << brien;
        QTest::newRow("every word, in any field") << "jurgen fair" << mueller;
        QTest::newRow("a word missing") << "smith zzz" << QStringList{};
        QTest::newRow("start of a word") << "smi" << QStringList{"Smith, John", "Smithers, Waylon"};
        QTest::newRow("inside a word") << "mith" << QStringList{"Smith, John", "Smithers, Waylon"};
        QTest::newRow("company and last name, key order") << "deloitte" << QStringList{"Deloitte,", "Müller, Jürgen"};
        QTest::newRow("home address and class") << "amsterdam friends" << vries;
        QTest::newRow("digits of a phone") << "5551234" << mueller;
        QTest::newRow("phone as written") << "555-1234" << mueller;
        // The digits 1234 lie inside both 5551234 and 0612345678, so a number is found by any run
        // of three digits or more.
        QTest::newRow("digits of phone and mobile") << "123-4" << QStringList{"Müller, Jürgen", "de Vries, Anna"};
        QTest::newRow("digits of a second number") << "7936" << QStringList{"Deloitte,"};
        QTest::newRow("two parts of a number") << "020 7936" << QStringList{"Deloitte,"};
        QTest::newRow("two characters begin a word") << "ib" << vries;
        QTest::newRow("two characters inside a word") << "bm" << QStringList{};
        // Keys compare by bytes, so capitals come before small letters and "de Vries" sorts after
        // "Müller". Müller is here for the company Deloitte.
        QTest::newRow("one character begins a word") << "d" << QStringList{"Deloitte,", "Müller, Jürgen", "de Vries, Anna"};
        QTest::newRow("quotes are text") << "\"quotes\"" << vries;
        // A single character is sought at a word's beginning, and the word "quotes" in Anna's
        // notes starts with its quote.
        QTest::newRow("a quote alone") << "\"" << vries;
        QTest::newRow("a star is text") << "stars*" << vries;
        // The star in "stars*" ends its word, so a search for words beginning with a star finds
        // nothing. Taken as syntax it might have matched everything or failed.
        QTest::newRow("a star alone") << "*" << QStringList{};
        QTest::newRow("colon and bracket") << "chess: (ask" << smith;
        QTest::newRow("the syntax's words") << "near or and" << brien;
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("blanks") << "   " << QStringList{};
    }
    void find()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, names);
        QVERIFY(OpenBook(kBook));
        const ContactSearch::Result result = ContactSearch::Find(typed);
        QCOMPARE(result.status, Btr::Success);
        QCOMPARE(Names(result), names);
        // The count covers all matches and the hits stop at kMaxShown. This book is far smaller,
        // so the two agree.
        QCOMPARE(result.count, qint64(names.size()));
    }

    void hitIsTheEntrysNamesLine()
    {
        QVERIFY(OpenBook(kBook));
        const ContactSearch::Result result = ContactSearch::Find(QStringLiteral("aesop"));
        QCOMPARE(int(result.hits.size()), 1);
        QCOMPARE(result.hits[0].namesLine, ListRules::LinesOf(RecordOf(kBook[3])).names);
        QCOMPARE(result.hits[0].company, QStringLiteral("Æsop Ltd"));
        // The search leaves the record buffer and the walk alone.
        QVERIFY(Get(RecordOf(kBook[2])) == Btr::Success);
        // This search hits Smith and Smithers. Had it moved the current entry to its last hit, the
        // GetNext below would go on to "de Vries" instead of Smithers.
        ContactSearch::Find(QStringLiteral("smi"));
        QCOMPARE(CallDataFile(Btr::GetNext), Btr::Success);
        QCOMPARE(RecordBuffer.Trimmed(Field::LastName), QStringLiteral("Smithers"));
    }

    // Find must sort all 250 matches before it cuts the list, or the hits would be an arbitrary
    // 200 of them. The numbers are padded to three digits so that the order of the names is that
    // of the numbers.
    void firstTwoHundredInKeyOrderWithTheCount()
    {
        QVERIFY(OpenBook({}));
        QCOMPARE(CallDataFile(Btr::BeginTransaction), Btr::Success);
        // Inserted backwards, so that neither the insert order nor the index's order is the key order.
        for (int i = 249; i >= 0; --i)
            QCOMPARE(Write(Btr::Insert, RecordOf({QStringLiteral("Name %1").arg(i, 3, 10, QLatin1Char('0')), "",
                                                  "Bulk Co"})), Btr::Success);
        QCOMPARE(CallDataFile(Btr::EndTransaction), Btr::Success);
        const ContactSearch::Result result = ContactSearch::Find(QStringLiteral("bulk"));
        // The whole number of matches, not the number of hits handed over.
        QCOMPARE(result.count, 250);
        QCOMPARE(int(result.hits.size()), ContactSearch::kMaxShown);
        for (int i = 0; i < ContactSearch::kMaxShown; ++i)
            QCOMPARE(result.hits[size_t(i)].name, QStringLiteral("Name %1,").arg(i, 3, 10, QLatin1Char('0')));
    }

    void keptInStepByEveryWrite()
    {
        QVERIFY(OpenBook(kBook));
        const auto found = [](const char* typed) { return Names(ContactSearch::Find(QString::fromUtf8(typed))); };
        Entry zed{"Zed", "Zoe", "Quux Ltd"};
        QCOMPARE(Write(Btr::Insert, RecordOf(zed)), Btr::Success);
        QCOMPARE(found("quux"), QStringList{"Zed, Zoe"});
        // A duplicate key changes nothing, in the entries or the index.
        Entry twin = zed;
        // Same names, so the same key as zed. The new company would show up in a search if the
        // refused insert had left words behind.
        twin.company = "Twin Co";
        QCOMPARE(Write(Btr::Insert, RecordOf(twin)), Btr::DuplicateKey);
        QCOMPARE(found("twin"), QStringList{});
        // Saved with another company: the old words are gone.
        QCOMPARE(Get(RecordOf(zed)), Btr::Success);
        zed.company = "Frobozz";
        QCOMPARE(Write(Btr::Update, RecordOf(zed)), Btr::Success);
        QCOMPARE(found("quux"), QStringList{});
        QCOMPARE(found("frobozz"), QStringList{"Zed, Zoe"});
        // Renamed: found under the new name only.
        QCOMPARE(Get(RecordOf(zed)), Btr::Success);
        zed.last = "Ypsilon";
        // The record now has another key, so the words of the old name must go along with the old
        // entry.
        QCOMPARE(Write(Btr::Update, RecordOf(zed)), Btr::Success);
        QCOMPARE(found("zed"), QStringList{});
        QCOMPARE(found("frobozz"), QStringList{"Ypsilon, Zoe"});
        // Deleted: gone.
        QCOMPARE(Get(RecordOf(zed)), Btr::Success);
        QCOMPARE(CallDataFile(Btr::Delete), Btr::Success);
        QCOMPARE(found("frobozz"), QStringList{});
        // A transaction given up leaves no words; one ended keeps them all.
        QCOMPARE(CallDataFile(Btr::BeginTransaction), Btr::Success);
        QCOMPARE(Write(Btr::Insert, RecordOf({"Aborted", "", "Gone Co"})), Btr::Success);
        // A search inside an open transaction already sees what the transaction has written.
        QCOMPARE(found("gone"), QStringList{"Aborted,"});
        QCOMPARE(CallDataFile(Btr::AbortTransaction), Btr::Success);
        QCOMPARE(found("gone"), QStringList{});
        QCOMPARE(CallDataFile(Btr::BeginTransaction), Btr::Success);
        QCOMPARE(Write(Btr::Insert, RecordOf({"Kept", "", "Stays Co"})), Btr::Success);
        // Smith, whose notes hold "chess", is deleted in the same transaction as the insert, so
        // one End has to carry both an addition and a removal into the index.
        QCOMPARE(Get(RecordOf(kBook[2])), Btr::Success);
        QCOMPARE(CallDataFile(Btr::Delete), Btr::Success);
        QCOMPARE(CallDataFile(Btr::EndTransaction), Btr::Success);
        QCOMPARE(found("stays"), QStringList{"Kept,"});
        QCOMPARE(found("chess"), QStringList{});
        // In one transaction, with nothing searched before its End: entries added and changed
        // again, added and deleted again, and rows taken by new entries after a delete.
        QCOMPARE(CallDataFile(Btr::BeginTransaction), Btr::Success);
        const ContactRecord added = RecordOf({"Added", "", "First Co"});
        const ContactRecord changed = RecordOf({"Added", "", "Second Co"});
        QCOMPARE(Write(Btr::Insert, added), Btr::Success);
        QCOMPARE(Get(added), Btr::Success);
        QCOMPARE(Write(Btr::Update, changed), Btr::Success);
        const ContactRecord passing = RecordOf({"Passing", "", "Brief Co"});
        QCOMPARE(Write(Btr::Insert, passing), Btr::Success);
        QCOMPARE(Get(passing), Btr::Success);
        QCOMPARE(CallDataFile(Btr::Delete), Btr::Success);
        QCOMPARE(Get(RecordOf(kBook[5])), Btr::Success);
        QCOMPARE(CallDataFile(Btr::Delete), Btr::Success);
        // SQLite can give a new row the number of a deleted one. The index must then hold Newest's
        // words under that number and nothing of the entry that had it before.
        QCOMPARE(Write(Btr::Insert, RecordOf({"Newest", "", "Latest Co"})), Btr::Success);
        QCOMPARE(CallDataFile(Btr::EndTransaction), Btr::Success);
        // "co" matches at a word's beginning, here the "Co" of the three companies. Added was
        // written twice but may appear once, and Passing not at all. The brackets around the list
        // keep its commas from splitting the macro's arguments.
        QCOMPARE(found("co"), (QStringList{"Added,", "Kept,", "Newest,"}));
        QCOMPARE(found("nuclear"), QStringList{});
        CloseDataFile();
        // An empty text means that index and entries agree. Otherwise the comparison prints what
        // differs.
        QCOMPARE(IndexDisagreement(m_path), QString());
    }

    void otherProgramsWritesAreCaughtUp()
    {
        // The SQL below builds records by padding: 30 + 30 + 1940 makes the 2000 bytes of a
        // record, and the first 60 are its key. The file is closed first, so the writes come from
        // outside this program's connection.
        QVERIFY(OpenBook(kBook));
        CloseDataFile();
        // The sqlite3 shell writes the file: the triggers need nothing of this program.
        QVERIFY(RunSql(m_path, "INSERT INTO contact (rec) VALUES (CAST(printf('%-30s%-30s%-1940s', 'Shell', 'Sam', 'Typed Co//') AS BLOB));"
                               "UPDATE contact SET rec = CAST(printf('%-30s%-30s%-1940s', 'Smith', 'John', 'Changed Co//') AS BLOB)"
                               " WHERE key = CAST(printf('%-30s%-30s', 'Smith', 'John') AS BLOB);"
                               "DELETE FROM contact WHERE key = CAST(printf('%-30s%-30s', 'Deloitte', '') AS BLOB);"));
        QVERIFY(OpenDataFile());
        std::int64_t behind = 0;
        QCOMPARE(SearchIndexBehind(PosBlock, &behind), Btr::Success);
        // One insert, one update and one delete, none of them in the index yet. Opening the file
        // counts them but doesn't catch up by itself.
        QCOMPARE(behind, 3);
        QCOMPARE(ContactSearch::BuildIndexWhenBehind(), Btr::Success);
        QCOMPARE(SearchIndexBehind(PosBlock, &behind), Btr::Success);
        QCOMPARE(behind, 0);
        QCOMPARE(Names(ContactSearch::Find(QStringLiteral("typed"))), QStringList{"Shell, Sam"});
        QCOMPARE(Names(ContactSearch::Find(QStringLiteral("changed"))), QStringList{"Smith, John"});
        // The update replaced Smith's whole record, notes included, so his old words must be gone
        // as well as the new ones found.
        QCOMPARE(Names(ContactSearch::Find(QStringLiteral("chess"))), QStringList{});
        QCOMPARE(Names(ContactSearch::Find(QStringLiteral("7936"))), QStringList{});
        CloseDataFile();
        QCOMPARE(IndexDisagreement(m_path), QString());
    }

    void bookWithoutIndexGetsIt_data()
    {
        QTest::addColumn<int>("entries");
        QTest::newRow("small") << 40;
        QTest::newRow("larger than the note of entries behind") << 2100;
    }
    void bookWithoutIndexGetsIt()
    {
        QFETCH(int, entries);
        // Records holding every byte value, written before the index existed.
        QVERIFY(RunSql(m_path, kOldSchema));
        {
            sqlite3* db = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(m_path).constData(), &db), SQLITE_OK);
            // One transaction for all rows. Without it SQLite would commit every insert by itself,
            // which is slow for 2100 of them.
            sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(db, "INSERT INTO contact (rec) VALUES (?1)", -1, &s, nullptr);
            for (int i = 0; i < entries; ++i) {
                QByteArray rec(ContactRecord::kSize, ' ');
                // Each replacement is as long as what it replaces, so the record stays at its full
                // size. The number in the last name keeps the keys unique, and the first name
                // stays blank.
                rec.replace(0, 30, QStringLiteral("Old %1").arg(i).toLatin1().leftJustified(30));
                rec.replace(60, 12, "Oldco Ltd//x");
                // Bytes 400 to 655 hold each of the 256 values once, starting from i, so any
                // conversion to text and back on the way would show in the comparison at the end.
                for (int k = 0; k < 256; ++k)
                    rec[400 + k] = char((i + k) % 256);
                // SQLite takes its own copy, because the binding outlives rec: sqlite3_reset keeps
                // it until the next round binds again.
                sqlite3_bind_blob(s, 1, rec.constData(), int(rec.size()), SQLITE_TRANSIENT);
                QCOMPARE(sqlite3_step(s), SQLITE_DONE);
                sqlite3_reset(s);
            }
            // A statement still open would make sqlite3_close refuse with SQLITE_BUSY and keep the
            // connection on the file.
            sqlite3_finalize(s);
            QCOMPARE(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        }
        // Read before the program first opens the file, since opening is what adds the index.
        const QList<QByteArray> before = ContactRows(m_path);
        QCOMPARE(before.size(), entries);

        QVERIFY(OpenDataFile());
        std::int64_t behind = 0;
        QCOMPARE(SearchIndexBehind(PosBlock, &behind), Btr::Success);
        // Right after opening, every old entry counts as behind. BuildIndexWhenBehind does the
        // filling.
        QCOMPARE(behind, entries);
        QCOMPARE(ContactSearch::BuildIndexWhenBehind(), Btr::Success);
        const ContactSearch::Result result = ContactSearch::Find(QStringLiteral("oldco"));
        QCOMPARE(result.count, entries);
        CloseDataFile();
        QCOMPARE(IndexDisagreement(m_path), QString());
        // Every record as it was, in its row.
        QCOMPARE(ContactRows(m_path), before);
    }

    void crashLeavesIndexInStep()
    {
        QVERIFY(OpenBook(kBook));
        // An SQLite connection must not be carried across a fork, so the parent closes here and
        // each child opens its own.
        CloseDataFile();
        const quint32 seed = QRandomGenerator::global()->generate();
        // Printed so that a failing run's waits can be drawn again. The moment the kill lands
        // still depends on the machine.
        qInfo("seed %u", seed);
        std::mt19937 rng(seed);
        for (int round = 0; round < 3; ++round) {
            const pid_t pid = fork();
            if (pid == 0) {
                if (!OpenDataFile())
                    _exit(1);
                // Inserts, renames and deletes, alone and in transactions, on until killed.
                for (int i = 0;; ++i) {
                    // Steps 0 to 3 share a transaction, 4 to 7 the next, and so on. As the deletes
                    // and renames go by threes, the mix inside a transaction varies and repeats
                    // after twelve steps.
                    if (i % 4 == 0 && CallDataFile(Btr::BeginTransaction) != Btr::Success)
                        _exit(5);
                    // Later rounds go on with the same file, so the round is part of the name to
                    // keep the keys apart.
                    const ContactRecord r = RecordOf({QStringLiteral("Crash %1 %2").arg(round).arg(i), "", "Crash Co"});
                    if (Write(Btr::Insert, r) != Btr::Success)
                        _exit(2);
                    // After dividing by three, a rest of 1 deletes the entry just inserted, 2
                    // renames it and drops its company, and 0 leaves it. Each failure has its own
                    // exit code, and _exit skips the clean-up the child inherited from the parent.
                    if (i % 3 == 1 && (Get(r) != Btr::Success || CallDataFile(Btr::Delete) != Btr::Success))
                        _exit(3);
                    if (i % 3 == 2 && (Get(r) != Btr::Success
                                       || Write(Btr::Update, RecordOf({QStringLiteral("Renamed %1 %2").arg(round).arg(i)}))
                                              != Btr::Success))
                        _exit(4);
                    if (i % 4 == 3 && CallDataFile(Btr::EndTransaction) != Btr::Success)
                        _exit(6);
                }
            }
            // The child gets between 20 and 220 milliseconds, so the kill may fall anywhere: in
            // its opening, in a write or in a commit.
            QTest::qWait(0);
            ::usleep(useconds_t(20000 + rng() % 200000));
            ::kill(pid, SIGKILL);
            // Waiting ensures the child is gone, and its file locks with it, before the parent
            // opens the file.
            int st = 0;
            waitpid(pid, &st, 0);
            // Fails if the child ended by itself through one of the _exit calls, so a write error
            // doesn't pass for a crash.
            QVERIFY(WIFSIGNALED(st));
            // Opened once and closed, so that the log left behind is written into the file.
            QVERIFY(OpenDataFile());
            CloseDataFile();
            QCOMPARE(IndexDisagreement(m_path), QString());
        }
    }

    void fullDiskLeavesIndexInStep()
    {
        FullDisk disk;
        if (!disk.Mount(1024))
            QSKIP("mounting a small file system needs root");
        SetProgramDir(disk.Path());
        m_path = disk.Path() + QStringLiteral("/Kro_Phon.dta");
        // The book is made while there is still room, so that the disk can't refuse the schema or
        // the first entries.
        QVERIFY(OpenBook(kBook));
        // Space is set aside, the rest of the disk filled and the ballast removed again. That
        // leaves about 200 KB, enough for some inserts to succeed before one is refused.
        const QString ballast = disk.Path() + QStringLiteral("/ballast");
        QVERIFY(Write(ballast, QByteArray(200 * 1024, 'x')));
        QVERIFY(disk.Fill());
        QVERIFY(QFile::remove(ballast));
        // Entries with long notes, until the disk refuses one part-way.
        int failedAt = -1;
        // 2000 records of 2000 bytes are 4 MB before any index, far beyond the room left. The
        // limit merely ends the loop if no insert ever fails.
        for (int i = 0; i < 2000 && failedAt < 0; ++i) {
            Entry e{QStringLiteral("Full %1").arg(i), "", "Disk Co"};
            e.notes = QString(1500, QChar(u'a' + i % 26));
            if (Write(Btr::Insert, RecordOf(e)) != Btr::Success)
                failedAt = i;
        }
        // Must be above 0, so that some entries went in before the refusal. A value of -1 would
        // mean that the disk never filled.
        QVERIFY(failedAt > 0);
        // Counting starts at 0, so the number of the refused entry is also how many were stored:
        // refused at 7, entries 0 to 6 are in. One more here would mean that the refused entry had
        // left its words.
        QCOMPARE(ContactSearch::Find(QStringLiteral("disk co")).count, failedAt);
        CloseDataFile();
        // Checked in a copy: the trigram index's own check writes.
        const QString copy = m_dir->filePath(QStringLiteral("copy.dta"));
        // The copy lies in the temporary directory, away from the full disk. If a write-ahead log
        // is still there it is copied under the matching name, as it can hold committed entries
        // that aren't in the main file yet.
        QVERIFY(QFile::copy(m_path, copy));
        QVERIFY(!QFile::exists(m_path + QStringLiteral("-wal")) || QFile::copy(m_path + QStringLiteral("-wal"), copy + QStringLiteral("-wal")));
        QCOMPARE(IndexDisagreement(copy), QString());
    }
};

// Runs the tests without a GUI application, so no display is needed. The moc file is included
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestSearch)
#include "tst_search.moc"
