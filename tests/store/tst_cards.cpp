// The card behind each entry: stored as given, kept behind its entry's key by the record
// manager's writes and by the sqlite3 shell's alike, part of a transaction or on disk alone,
// added to a book that lacks it, found by the search, and given up with a transaction on a
// full disk.
#include "store/Cards.h"
#include "store/ContactRecord.h"
#include "store/ContactSearch.h"
#include "store/ProgramDir.h"
#include "store/RecordManager.h"
#include "store/Store.h"
#include "tests/support/DataFileSql.h"
#include "tests/support/FullDisk.h"
#include "tests/support/TestFiles.h"

#include <QtTest>

#include <sqlite3.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// With no notes given, the field is all blanks. Business holds only the separator, so neither a
// company nor an address can be what a search finds.
ContactRecord Entry(const QString& last, const QString& first, const QString& notes = {})
{
    ContactRecord r;
    r.Set(Field::LastName, last);
    r.Set(Field::FirstName, first);
    r.Set(Field::Business, QStringLiteral("//"));
    r.Set(Field::Notes, notes);
    return r;
}

// Ivanov and Petrov are the entries of the book. Stale is the name that has no entry unless a test
// puts it in, so a card under its key belongs to nobody.
const ContactRecord kIvanov = Entry(QStringLiteral("Ivanov"), QStringLiteral("Ivan"));
const ContactRecord kPetrov = Entry(QStringLiteral("Petrov"), QStringLiteral("Petr"));
const ContactRecord kStale = Entry(QStringLiteral("Stale"), QStringLiteral("Sam"));

// A card told apart by its words, which the search finds.
StoredCard Card(const char* words)
{
    // The three parts are built from the same words but differ from each other, so a part stored
    // in the place of another would show.
    const std::string w = words;
    return {"BEGIN:VCARD\r\nVERSION:4.0\r\nFN:" + w + "\r\nEND:VCARD\r\n", "stamps of " + w, w};
}

short Write(short op, const ContactRecord& record)
{
    // An Update finds its record by the position the last Get left, not by this key: the key
    // buffer already holds the new name when an entry is renamed. The function is an overload
    // beside Write(path, bytes), which makes a file.
    RecordBuffer = record;
    KeyBuffer = record.Key();
    return CallDataFile(op);
}

short Get(const ContactRecord& record)
{
    // Besides telling whether the entry is there, this makes it the current record, which a
    // following Update or Delete works on.
    KeyBuffer = record.Key();
    return CallDataFile(Btr::GetEqual);
}

short Put(const ContactRecord& record, const StoredCard& card)
{
    // The key is a temporary that lives until the call returns, so the pointer into it is good for
    // the call and no longer.
    return PutCard(PosBlock, record.Key().constData(), card);
}

// The cards of the open file in the order ReadAllCards hands them: "last name: words".
QStringList Cards()
{
    QStringList out;
    // The key's first 30 bytes are the last name, padded with blanks. The names used here are
    // plain ASCII, so Latin-1 reads them correctly.
    const short status = ReadAllCards(PosBlock, [&](const char* key, const StoredCard& card) {
        out.append(QString::fromLatin1(key, 30).trimmed() + QStringLiteral(": ") + QString::fromStdString(card.words));
    });
    // A failed read adds a line of its own, so it can't pass for a book with fewer cards.
    if (status != Btr::Success)
        out.append(QStringLiteral("status %1").arg(status));
    return out;
}

// The records' keys of the open file, as last names.
QStringList Entries()
{
    QStringList out;
    ReadAllRecords(PosBlock, [&](const char* record) { out.append(QString::fromLatin1(record, 30).trimmed()); });
    // Sorted, so that the comparisons don't depend on the order in which the records are read.
    out.sort();
    return out;
}

QStringList Found(const char* typed)
{
    // The names come back in the order of the hits, as "Last, First".
    QStringList names;
    for (const ContactSearch::Hit& hit : ContactSearch::Find(QString::fromUtf8(typed)).hits)
        names.append(hit.name);
    return names;
}

// The key of an entry in the shell's SQL.
QByteArray KeySql(const char* last, const char* first)
{
    // Two names padded to 30 each give the 60 bytes of a key. The cast matters: SQLite never finds
    // a TEXT value equal to a BLOB, so without it a WHERE on the key would match no row.
    return QByteArray("CAST(printf('%-30s%-30s', '") + last + "', '" + first + "') AS BLOB)";
}

// A whole record in the shell's SQL.
QByteArray RecordSql(const char* last, const char* first, const char* notes = "")
{
    // 30 + 30 + 1940 gives the 2000 bytes of a record. Only rec is written by these statements;
    // the key is not set beside it.
    return QByteArray("CAST(printf('%-30s%-30s%-1940s', '") + last + "', '" + first + "', '//" + notes + "') AS BLOB)";
}

}  // namespace

// Each test function, and each data row of it, gets a new directory and a new book from init, so
// no test sees another's entries. The open file itself is shared state: CallDataFile and the card
// functions reach it through globals such as PosBlock.
class TestCards : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // The path init sets is the book in the temporary directory; the full disk test points it at
    // its own mounted disk instead.
    QString m_path;

    // A new book of Ivanov and Petrov, each with a card, put in other than key order.
    bool OpenBook()
    {
        // OpenDataFile makes a book out of the empty file written first. Petrov's card goes in
        // before Ivanov's, so a list that starts with Ivanov shows the order of the keys and not
        // that of the writing.
        return Write(m_path, {}) && OpenDataFile() && Write(Btr::Insert, kIvanov) == Btr::Success
            && Write(Btr::Insert, kPetrov) == Btr::Success && Put(kPetrov, Card("Петров Пётр")) == Btr::Success
            && Put(kIvanov, Card("Иванов Иван")) == Btr::Success;
    }

private Q_SLOTS:
    // The record manager is started once for the whole run; only the file is opened and closed per
    // test.
    void initTestCase() { QVERIFY(StartRecordManager()); }

    void init()
    {
        // The directory must exist before the program directory and the path are taken from it.
        m_dir = std::make_unique<QTemporaryDir>();
        SetProgramDir(m_dir->path());
        m_path = m_dir->filePath(QStringLiteral("Kro_Phon.dta"));
    }

    void cleanup()
    {
        // This also runs when a failed check has left a test half-way with the file open. The file
        // is closed before its directory is removed.
        CloseDataFile();
        SetProgramDir({});
        m_dir.reset();
    }

    void storedAsGiven()
    {
        QVERIFY(OpenBook());
        // A photo's worth of text, and stamps holding every byte value.
        StoredCard big = Card("Иванов");
        // Ivanov has a card already from OpenBook, so this Put replaces one. The text is over
        // 60000 bytes long.
        big.card += "PHOTO:data:image/jpeg;base64," + std::string(60000, 'Q') + "\r\n";
        // The zero byte comes first, so stamps treated as a C string would come back empty.
        for (int b = 0; b < 256; ++b)
            big.aligned.push_back(char(b));
        QCOMPARE(Put(kIvanov, big), Btr::Success);
        StoredCard got;
        QCOMPARE(GetCard(PosBlock, kIvanov.Key().constData(), &got), Btr::Success);
        QVERIFY(got.card == big.card && got.aligned == big.aligned && got.words == big.words);
        std::int64_t count = 0;
        QCOMPARE(CountCards(PosBlock, &count), Btr::Success);
        // Still two: the larger card took the place of Ivanov's first one and was not added beside
        // it.
        QCOMPARE(count, 2);
        // No entry, no card: nothing is written.
        QCOMPARE(Put(kStale, Card("Старый")), Btr::KeyNotFound);
        QCOMPARE(GetCard(PosBlock, kStale.Key().constData(), &got), Btr::KeyNotFound);
        QCOMPARE(Cards(), (QStringList{"Ivanov: Иванов", "Petrov: Петров Пётр"}));
        // Dropped, also when there is none.
        QCOMPARE(DropCard(PosBlock, kIvanov.Key().data()), Btr::Success);
        QCOMPARE(DropCard(PosBlock, kIvanov.Key().data()), Btr::Success);
        QCOMPARE(GetCard(PosBlock, kIvanov.Key().constData(), &got), Btr::KeyNotFound);
        QCOMPARE(CountCards(PosBlock, &count), Btr::Success);
        QCOMPARE(count, 1);
        CloseDataFile();
        // With the file closed the card functions report that, and don't say the key is missing.
        QCOMPARE(Put(kPetrov, Card("x")), Btr::FileNotOpen);
        // An empty answer means that the search index agrees with what the file holds. It is asked
        // for with the file closed.
        QCOMPARE(IndexDisagreement(m_path), QString());
    }

    // Each way an entry changes, by this program and by the sqlite3 shell after it closed the
    // file, with a card left behind under Stale's key by a program that wrote past the triggers.
    void keptBehindItsEntry_data()
    {
        QTest::addColumn<bool>("shell");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("cards");
        QTest::addColumn<QStringList>("foundByCard");
        // Ivanov's card moves to the new key with the entry. Stale's card stays, since nothing
        // touched its key.
        const QStringList ivanovRenamed{"Ivanova: Иванов Иван", "Petrov: Петров Пётр", "Stale: Старый"};
        // The entry's own card wins: it takes the key, and the card left behind there is gone.
        const QStringList ontoStale{"Petrov: Петров Пётр", "Stale: Иванов Иван"};
        const QStringList unchanged{"Ivanov: Иванов Иван", "Petrov: Петров Пётр", "Stale: Старый"};
        const QStringList deleted{"Petrov: Петров Пётр", "Stale: Старый"};
        // A new entry starts without a card. The one left under its key was never its own and is
        // cleared, and the other two are not touched.
        const QStringList cleared{"Ivanov: Иванов Иван", "Petrov: Петров Пётр"};
        // The expected cards don't depend on who writes: each change runs once by either way and
        // must end the same.
        for (const bool shell : {false, true}) {
            const char* by = shell ? "shell" : "program";
            QTest::addRow("%s: rename", by) << shell << "rename" << ivanovRenamed << QStringList{"Ivanova, Ivan"};
            QTest::addRow("%s: rename onto a card left behind", by)
                << shell << "rename onto stale" << ontoStale << QStringList{"Stale, Sam"};
            QTest::addRow("%s: save under the same key", by) << shell << "same key" << unchanged << QStringList{"Ivanov, Ivan"};
            QTest::addRow("%s: delete", by) << shell << "delete" << deleted << QStringList{};
            QTest::addRow("%s: insert over a card left behind", by)
                << shell << "insert stale" << cleared << QStringList{"Ivanov, Ivan"};
        }
    }
    void keptBehindItsEntry()
    {
        QFETCH(bool, shell);
        QFETCH(QString, change);
        QFETCH(QStringList, cards);
        QFETCH(QStringList, foundByCard);
        QVERIFY(OpenBook());
        CloseDataFile();
        // The row goes straight into the card table while contact has no entry under that key, a
        // state PutCard refuses to make.
        const QByteArray stale = "INSERT INTO kro_card (key, words, aligned, card) VALUES (" + KeySql("Stale", "Sam")
                               + ", 'Старый', X'', 'stale')";
        QVERIFY(RunSql(m_path, stale.constData()));
        if (shell) {
            // The changes are made while this program has the file closed, so only what is stored
            // in the file itself can keep the cards in step.
            const QByteArray ivanov = KeySql("Ivanov", "Ivan");
            const QByteArray sql =
                change == "rename"            ? "UPDATE contact SET rec = " + RecordSql("Ivanova", "Ivan") + " WHERE key = " + ivanov
                : change == "rename onto stale" ? "UPDATE contact SET rec = " + RecordSql("Stale", "Sam") + " WHERE key = " + ivanov
                : change == "same key"        ? "UPDATE contact SET rec = " + RecordSql("Ivanov", "Ivan", "new notes") + " WHERE key = " + ivanov
                : change == "delete"          ? "DELETE FROM contact WHERE key = " + ivanov
                                              : "INSERT INTO contact (rec) VALUES (" + RecordSql("Stale", "Sam") + ")";
            QVERIFY(RunSql(m_path, sql.constData()));
            QVERIFY(OpenDataFile());
        } else {
            QVERIFY(OpenDataFile());
            if (change == "insert stale") {
                QCOMPARE(Write(Btr::Insert, kStale), Btr::Success);
            } else {
                // Update and Delete work on the current record, so Ivanov has to be fetched first.
                // An Insert needs no position.
                QCOMPARE(Get(kIvanov), Btr::Success);
                if (change == "delete")
                    QCOMPARE(CallDataFile(Btr::Delete), Btr::Success);
                else
                    QCOMPARE(Write(Btr::Update, change == "rename"              ? Entry("Ivanova", "Ivan")
                                                : change == "rename onto stale" ? kStale
                                                                                : Entry("Ivanov", "Ivan", "new notes")),
                             Btr::Success);
            }
        }
        // Brings the index up to date if the writes left it behind, so that the searches below see
        // the changed book.
        QCOMPARE(ContactSearch::BuildIndexWhenBehind(), Btr::Success);
        QCOMPARE(Cards(), cards);
        QCOMPARE(Found("Иванов"), foundByCard);
        // True for every change: the words of the card left behind are gone with it, or its key
        // has no entry that could be a hit.
        QCOMPARE(Found("Старый"), QStringList{});
        CloseDataFile();
        QCOMPARE(IndexDisagreement(m_path), QString());
    }

    void transactions_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QStringList>("cards");
        // What is in the file before the transaction; after an Abort or a kill, neither Petrov's
        // card nor the new words for Ivanov may remain.
        const QStringList before{"Ivanov: Иванов Иван"};
        QTest::newRow("End") << "end" << QStringList{"Ivanov: Иванов Иван Ваня", "Petrov: Петров Пётр"};
        QTest::newRow("Abort") << "abort" << before;
        QTest::newRow("writer killed before End") << "kill" << before;
        // A Put outside a transaction has to be on disk when it returns: the writer is killed
        // right after and the new words must still be there.
        QTest::newRow("alone, writer killed as it returns") << "alone" << QStringList{"Ivanov: Иванов Иван Ваня"};
    }
    void transactions()
    {
        QFETCH(QString, ending);
        QFETCH(QStringList, cards);
        QVERIFY(Write(m_path, {}) && OpenDataFile());
        QCOMPARE(Write(Btr::Insert, kIvanov), Btr::Success);
        QCOMPARE(Put(kIvanov, Card("Иванов Иван")), Btr::Success);
        // As an import writes: entries and their cards; a card for no entry refused alone.
        const auto write = [&] {
            // The chain stops at the first status that is not the expected one. The refused card
            // for Stale stands in the middle on purpose: the writes before and after it must still
            // count, so a KeyNotFound may not end the transaction.
            return CallDataFile(Btr::BeginTransaction) == Btr::Success && Write(Btr::Insert, kPetrov) == Btr::Success
                && Put(kPetrov, Card("Петров Пётр")) == Btr::Success && Put(kStale, Card("Старый")) == Btr::KeyNotFound
                && Put(kIvanov, Card("Иванов Иван Ваня")) == Btr::Success;
        };
        if (ending == "kill" || ending == "alone") {
            // An open SQLite connection must not be carried over a fork, so the parent closes the
            // file first and the child opens its own.
            CloseDataFile();
            const pid_t pid = fork();
            if (pid == 0) {
                // _exit leaves at once, without running the clean-up inherited from the parent.
                // The codes 1 and 2 tell a failed open from a failed write.
                if (!OpenDataFile())
                    _exit(1);
                if (ending == "kill" ? !write() : Put(kIvanov, Card("Иванов Иван Ваня")) != Btr::Success)
                    _exit(2);
                ::kill(getpid(), SIGKILL);
            }
            // A child that failed exits with a code instead of dying by the signal, so WIFSIGNALED
            // turns its failure into one of this test.
            int st = 0;
            QCOMPARE(waitpid(pid, &st, 0), pid);
            QVERIFY(WIFSIGNALED(st));
            // Opening the file again is what has to clear away the transaction the killed writer
            // left unfinished.
            QVERIFY(OpenDataFile());
        } else {
            QVERIFY(write());
            // The transaction's cards are searched before its End.
            QCOMPARE(Found("Петров"), QStringList{"Petrov, Petr"});
            // End and Abort both report success; the difference shows only in the cards compared
            // next.
            QCOMPARE(CallDataFile(ending == "end" ? Btr::EndTransaction : Btr::AbortTransaction), Btr::Success);
        }
        QCOMPARE(Cards(), cards);
        // Ivanov's card comes first in the list. Only its new words end in "Ваня", so the search
        // must find him exactly when the second Put has lasted.
        QCOMPARE(Found("Ваня"), cards.first().endsWith("Ваня") ? QStringList{"Ivanov, Ivan"} : QStringList{});
        CloseDataFile();
        // Read once more from a newly opened file, so the result doesn't rest on anything the open
        // one kept in memory.
        QVERIFY(OpenDataFile());
        QCOMPARE(Cards(), cards);
        CloseDataFile();
        QCOMPARE(IndexDisagreement(m_path), QString());
    }

    void bookWithoutTheTableGetsIt()
    {
        // A book of the version before the cards: the search index, no card table.
        QVERIFY(Write(m_path, {}) && OpenDataFile());
        QCOMPARE(Write(Btr::Insert, kIvanov), Btr::Success);
        QCOMPARE(Write(Btr::Insert, kPetrov), Btr::Success);
        CloseDataFile();
        // SQLite drops a table's own triggers along with it but leaves those on other tables, so
        // each one is named here.
        QVERIFY(RunSql(m_path, "DROP TRIGGER kro_card_by_insert; DROP TRIGGER kro_card_by_update;"
                               " DROP TRIGGER kro_card_by_delete; DROP TRIGGER kro_card_words_by_insert;"
                               " DROP TRIGGER kro_card_words_by_update; DROP TRIGGER kro_card_words_by_delete;"
                               " DROP TABLE kro_card;"));
        // Taken before the file is opened again, to compare with the rows after the card table has
        // been added and used.
        const QList<QByteArray> before = ContactRows(m_path);

        QVERIFY(OpenDataFile());
        // Starts at -1, so the 0 can only have come from the call.
        std::int64_t behind = -1;
        QCOMPARE(SearchIndexBehind(PosBlock, &behind), Btr::Success);
        // Getting the card table doesn't put the index behind: the search below works without a
        // rebuild.
        QCOMPARE(behind, 0);
        std::int64_t count = -1;
        QCOMPARE(CountCards(PosBlock, &count), Btr::Success);
        QCOMPARE(count, 0);
        QCOMPARE(Found("petrov"), QStringList{"Petrov, Petr"});
        QCOMPARE(Put(kIvanov, Card("Иванов")), Btr::Success);
        QCOMPARE(Found("иванов"), QStringList{"Ivanov, Ivan"});
        CloseDataFile();
        QCOMPARE(IndexDisagreement(m_path), QString());
        // The records as they were, in their rows, and the contact table as it was: the
        // versions before the cards read and write it, and their writes keep the cards in step.
        QCOMPARE(ContactRows(m_path), before);
        // This delete is made outside the program. Petrov never got a card, so when Ivanov's goes
        // with his entry no card is left.
        QVERIFY(RunSql(m_path, "DELETE FROM contact WHERE key = CAST(printf('%-30s%-30s', 'Ivanov', 'Ivan') AS BLOB)"));
        QVERIFY(OpenDataFile());
        QCOMPARE(Cards(), QStringList{});
    }

    void searchFindsTheCardsWords_data()
    {
        QTest::addColumn<QString>("typed");
        // Says whether the card alone can bring the hit; if so, the hit must go when the card is
        // dropped.
        QTest::addColumn<bool>("onlyInCard");
        QTest::newRow("name in its own script") << "Иванов" << true;
        QTest::newRow("case folded") << "ИВАНОВ иван" << true;
        // Takes both sources: "ivanov" stands in the record and "zurich" only in the card, so the
        // entry is lost once the card is gone.
        QTest::newRow("accent dropped") << "ivanov zurich" << true;
        // The record has no phone number at all, so these digits can match nothing but the card's
        // words.
        QTest::newRow("a further number's digits") << "74951234567" << true;
        QTest::newRow("a further number as written") << "+7 (495) 123-45-67" << true;
        QTest::newRow("the record's name") << "ivanov" << false;
    }
    void searchFindsTheCardsWords()
    {
        QFETCH(QString, typed);
        QFETCH(bool, onlyInCard);
        // The query points into these bytes, so they are kept in a variable that lives as long as
        // the test uses it.
        const QByteArray bytes = typed.toUtf8();
        const char* query = bytes.constData();
        QVERIFY(Write(m_path, {}) && OpenDataFile());
        QCOMPARE(Write(Btr::Insert, kIvanov), Btr::Success);
        QCOMPARE(Write(Btr::Insert, kPetrov), Btr::Success);
        QCOMPARE(Put(kIvanov, Card("Иванов Иван Zürich +7(495)123-45-67 +7-495-123-45-67")), Btr::Success);
        const QStringList ivanov{"Ivanov, Ivan"};
        QCOMPARE(Found(query), ivanov);
        // Rebuilt whole, as for a book that had no index.
        CloseDataFile();
        QVERIFY(RunSql(m_path, "INSERT INTO kro_search_behind VALUES (X'')"));
        QVERIFY(OpenDataFile());
        // The rebuild has to take in the words of the cards as well as the records; with the
        // records alone, "Иванов" would find nothing afterwards.
        QCOMPARE(ContactSearch::BuildIndexWhenBehind(), Btr::Success);
        QCOMPARE(Found(query), ivanov);
        QCOMPARE(DropCard(PosBlock, kIvanov.Key().data()), Btr::Success);
        // Dropping the card takes its words out of the index at once, without a rebuild. "ivanov"
        // is still found, through the record's last name.
        QCOMPARE(Found(query), onlyInCard ? QStringList{} : ivanov);
        CloseDataFile();
        QCOMPARE(IndexDisagreement(m_path), QString());
    }

    // An import's transaction that the disk has no room for, failing at a card: given up
    // whole, its entries and cards gone, the book as before.
    void fullDiskDuringAnImport()
    {
        FullDisk disk;
        if (!disk.Mount(1024))
            QSKIP("mounting a small file system needs root");
        // Both the program directory and the path move to the small disk, since OpenDataFile goes
        // by the first and the checks by the second.
        SetProgramDir(disk.Path());
        m_path = disk.Path() + QStringLiteral("/Kro_Phon.dta");
        QVERIFY(Write(m_path, {}) && OpenDataFile());
        QCOMPARE(Write(Btr::Insert, kIvanov), Btr::Success);
        QCOMPARE(Put(kIvanov, Card("Иванов")), Btr::Success);
        // Takes up 256 KiB that can be given back later, so that the writes after the failure meet
        // a disk with room.
        const QString ballast = disk.Path() + QStringLiteral("/ballast");
        QVERIFY(Write(ballast, QByteArray(256 * 1024, 'x')));

        QCOMPARE(CallDataFile(Btr::BeginTransaction), Btr::Success);
        QList<ContactRecord> imported;
        // All the entries go in before the first card, so the failure comes with 200 inserts
        // waiting in the same transaction.
        for (int i = 0; i < 200; ++i) {
            imported.append(Entry(QStringLiteral("Import %1").arg(i), {}));
            QCOMPARE(Write(Btr::Insert, imported.last()), Btr::Success);
        }
        // Cards with photos, more than SQLite's cache holds, so that its pages go to the disk.
        int failedAt = -1;
        short failed = Btr::Success;
        // Stops at the first card that fails. 200 cards of more than 50000 bytes make some 10 MB.
        for (int i = 0; i < imported.size() && failedAt < 0; ++i) {
            StoredCard card = Card("Импорт");
            card.card += std::string(50000, char('A' + i % 26));
            if ((failed = Put(imported[i], card)) != Btr::Success)
                failedAt = i;
        }
        // Neither -1 (no card failed) nor 0 will do: at least one card must have gone in, so that
        // there are cards as well as entries to give up.
        QVERIFY(failedAt > 0);
        QCOMPARE(failed, Btr::IoError);
        QVERIFY(QFile::remove(ballast));
        // There is room again, yet the writes are still refused until End: had they been let in,
        // they would have lasted while the entries before them were lost.
        QCOMPARE(Put(imported[0], Card("later")), Btr::IoError);
        QCOMPARE(Write(Btr::Insert, Entry("Later", "")), Btr::IoError);
        // End must not report success for a transaction that was given up, or the import would be
        // taken for done.
        QCOMPARE(CallDataFile(Btr::EndTransaction), Btr::IoError);
        QCOMPARE(Entries(), QStringList{"Ivanov"});
        QCOMPARE(Cards(), QStringList{"Ivanov: Иванов"});
        CloseDataFile();
        // Opened again to see that the file on disk, and not only the open one, is back to Ivanov
        // alone.
        QVERIFY(OpenDataFile());
        QCOMPARE(Entries(), QStringList{"Ivanov"});
        QCOMPARE(Cards(), QStringList{"Ivanov: Иванов"});
        QCOMPARE(Found("импорт"), QStringList{});
        // Closed here, before the disk goes out of scope at the end of the function.
        CloseDataFile();
        QCOMPARE(IndexDisagreement(m_path), QString());
    }
};

QTEST_GUILESS_MAIN(TestCards)
#include "tst_cards.moc"
