// The import into the open data file and its lists: duplicates merged, skipped or replaced,
// two people under one key told apart, each entry's card stored with it, a dry run that
// touches nothing, the whole report, and all or nothing on a full disk and under a kill, with
// the lists of what the file holds at the next start; the export's walk with the cards and its
// class filter.
#include "exchange/CardRecord.h"
#include "exchange/PhoneBookTransfer.h"
#include "store/Cards.h"
#include "store/ContactSearch.h"
#include "store/Cp1252.h"
#include "store/NameLists.h"
#include "store/ProgramDir.h"
#include "store/RecordManager.h"
#include "tests/support/CardLines.h"
#include "tests/support/FullDisk.h"
#include "tests/support/TestFiles.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QtTest>

#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

using namespace PhoneBookTransfer;

namespace {

// Runs imports and exports against a small phone book on disk and checks the data file, the three
// lists, the side files and the report against each other. MakeBook writes and opens a two-entry
// book in a directory of its own; a test then builds contacts in memory with Contact, File or
// Many, passes them to Import, and compares snapshots taken by Entries, LinesOfLists and
// SideFiles. The open data file, its position, RecordBuffer, KeyBuffer and the program directory
// are global, so one book is open at a time. A test that opens another book closes the current one
// first and reopens the book of m_dir before it ends.
const QByteArray kNames = "A\r\n-Adams, Al\r\nB\r\nS\r\n-Smith, Anna\r\n?\r\nReindex\r\n";
// A line starting with "-" is an entry under the heading above it. Work stands here without
// entries, so an import into Work needs no new heading, while Golf, which the tests use, does.
const QByteArray kClasses = "Family\r\n-Smith, Anna\r\nWork\r\n";
// Smith, Anna is filed under her company, Acme. These side files must agree with the two records
// that MakeBook inserts, because the lists are loaded from them and not built from the records.
const QByteArray kCompanies = "A\r\n-Acme: Smith, Anna\r\nB\r\n?\r\n";
const QByteArray kLog = "   DATE       TIME    MM:SS     PHONE        NAME\r\n"
                        "12-20-2026  10:15:00  03:12  555-0101  Smith, Anna\r\n";

// The default business "//" is an empty company joined to an empty address, so such a contact gets
// no line in the company list. The name is set here as well as the record, since the reports
// identify a contact by it.
ImportedContact Contact(const QString& last, const QString& first, const QString& cls, const QString& phone,
                        const QString& business = QStringLiteral("//"))
{
    ImportedContact c;
    c.record.Set(Field::LastName, last);
    c.record.Set(Field::FirstName, first);
    c.record.Set(Field::Business, business);
    c.record.Set(Field::Class, cls);
    c.record.Set(Field::Phone1, phone);
    c.name = NameText(last, first);
    return c;
}

// A contact with its whole card: the card's lines (vCard 4.0, N and FN first) and the record
// fields the mapping would have made of it.
ImportedContact Carded(const QString& last, const QString& first, const QByteArray& lines, const QString& phone = {},
                       const QString& phone2 = {})
{
    ImportedContact c = Contact(last, first, {}, phone);
    c.record.Set(Field::Phone2, phone2);
    c.card = CardOfLines(lines);
    return c;
}

// The card stored behind the entry of the name, as text; empty when it has none.
QByteArray StoredCardText(const QString& last, const QString& first)
{
    StoredCard card;
    return GetCard(PosBlock, MakeKey(last, first).constData(), &card) == Btr::Success ? QByteArray::fromStdString(card.card)
                                                                                       : QByteArray();
}

std::int64_t Cards()
{
    std::int64_t count = -1;
    return CountCards(PosBlock, &count) == Btr::Success ? count : -1;
}

// Sets ok by hand, because no parser runs here: Import sees the contacts as if a file of that name
// had been read without error.
ReadFile File(const QString& name, const QList<ImportedContact>& contacts)
{
    ReadFile f{name, {}};
    f.read.ok = true;
    f.read.contacts = contacts;
    return f;
}

// n contacts none of which the small book holds, spread over the letters C to Z, each with a
// card that holds a mobile besides.
ReadFile Many(int n)
{
    QList<ImportedContact> contacts;
    for (int i = 0; i < n; ++i) {
        const QString last = QStringLiteral("%1eta%2").arg(QChar(u'C' + i % 24)).arg(i, 6, 10, QLatin1Char('0'));
        ImportedContact c = Contact(last, QStringLiteral("Z"), i % 3 ? QStringLiteral("Work") : QStringLiteral("Golf"),
                                    QStringLiteral("555-%1").arg(i), QStringLiteral("Firm %1//Road %1").arg(i % 97));
        Vcf::Property n{{}, "N", {}, {}};
        n.SetComponents({last, QStringLiteral("Z"), {}, {}, {}});
        Vcf::Property mobile{{}, "TEL", {{"TYPE", {QStringLiteral("cell")}}}, {}};
        mobile.SetText(QStringLiteral("+1 905 555 %1").arg(i, 4, 10, QLatin1Char('0')));
        c.card.properties = {n, mobile};
        contacts.append(c);
    }
    return File(QStringLiteral("many.vcf"), contacts);
}

// n contacts as Many gives them, in classes the small book lacks (and one it has, and none),
// over the letters C to Z.
ReadFile ManyInNewClasses(int n)
{
    static const QString kClassesOf[] = {QStringLiteral("Golf"), QStringLiteral("Chess & Go"), QStringLiteral("business"),
                                         QStringLiteral("Work"), QStringLiteral("Ärzte"), QString()};
    QList<ImportedContact> contacts = Many(n).read.contacts;
    for (int i = 0; i < n; ++i)
        contacts[i].record.Set(Field::Class, kClassesOf[i % 6]);
    return File(QStringLiteral("classes.vcf"), contacts);
}

// The side files and the log of dir, by name.
QMap<QString, QByteArray> SideFiles(const QString& dir)
{
    // Returning a map lets a test compare the contents of all four files in one step, before and
    // after.
    QMap<QString, QByteArray> files;
    for (const char* name : {"Kro_Phon.0", "Kro_Phon.1", "Kro_Phon.2", "Kro_Phon.log"})
        files[QString::fromLatin1(name)] = ReadAll(dir + u'/' + QString::fromLatin1(name));
    return files;
}

// Every record of the open data file in key order.
QList<QByteArray> Entries()
{
    QList<QByteArray> entries;
    // The length is passed by address and the key buffer is used again by the next call, so both
    // live outside the loop. The records land in a local buffer, which leaves RecordBuffer alone,
    // but the walk does move the position in PosBlock. A check on the current record therefore has
    // to come before a call to this.
    unsigned short length = ContactRecord::kSize;
    QByteArray key(ContactRecord::kKeySize, ' ');
    char record[ContactRecord::kSize];
    for (short s = btrcall(Btr::GetFirst, PosBlock, record, &length, key.data(), short(key.size()), 0);
         s == Btr::Success; s = btrcall(Btr::GetNext, PosBlock, record, &length, key.data(), short(key.size()), 0))
        entries.append(QByteArray(record, ContactRecord::kSize));
    return entries;
}

// Returns copies, so a snapshot stays as it was while a later import or re-index changes the
// lists.
std::array<Lines, 3> LinesOfLists(const NameLists& lists)
{
    return {lists.Out[0].AllLines(), lists.Out[1].AllLines(), lists.Out[2].AllLines()};
}

}  // namespace

class TestPhoneBookTransfer : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Replaced by each MakeBook, so a test that makes a second book works on that book's lists
    // from then on.
    std::unique_ptr<NameLists> m_lists;
    // The records as MakeBook left them, in key order. Tests of a refused or interrupted import
    // compare the data file with this byte for byte.
    QList<QByteArray> m_before;

    // A book of two entries with its side files and a call log in dir, opened, lists loaded.
    bool MakeBook(const QString& dir)
    {
        SetProgramDir(dir);
        if (!Write(dir + QStringLiteral("/Kro_Phon.dta"), {}) || !Write(dir + QStringLiteral("/Kro_Phon.0"), kNames)
            || !Write(dir + QStringLiteral("/Kro_Phon.1"), kClasses) || !Write(dir + QStringLiteral("/Kro_Phon.2"), kCompanies)
            || !Write(dir + QStringLiteral("/Kro_Phon.log"), kLog) || !OpenDataFile())
            return false;
        if (InsertContact(QStringLiteral("Adams"), QStringLiteral("Al")) != Btr::Success
            || InsertContact(QStringLiteral("Smith"), QStringLiteral("Anna"), QStringLiteral("Acme//1 Road"),
                             QStringLiteral("Family"), QStringLiteral("555-0101")) != Btr::Success)
            return false;
        m_lists = std::make_unique<NameLists>();
        m_before = Entries();
        return MarkListsCurrent(dir) && m_lists->LoadLists();
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(StartRecordManager()); }
    void init()
    {
        // Assigning the new directory deletes the one of the test before, whose data file cleanup
        // has closed by then.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(MakeBook(m_dir->path()));
    }
    void cleanup()
    {
        CloseDataFile();
        SetProgramDir({});
    }

    void duplicates_data()
    {
        QTest::addColumn<Duplicates>("mode");
        QTest::newRow("merged") << Duplicates::Merge;
        QTest::newRow("skipped") << Duplicates::Skip;
        QTest::newRow("replaced") << Duplicates::Replace;
    }
    void duplicates()
    {
        QFETCH(Duplicates, mode);
        // Smith, Anna is stored (class Family, company Acme); the import brings her with another
        // class and no company, then again; Brown, Bo is new, in a class the list lacks.
        const ReadFile file = File(QStringLiteral("a.vcf"),
                                   {Contact(QStringLiteral("Smith"), QStringLiteral("Anna"), QStringLiteral("Work"),
                                            QStringLiteral("555-0202")),
                                    Contact(QStringLiteral("Brown"), QStringLiteral("Bo"), QStringLiteral("Golf"), {}),
                                    Contact(QStringLiteral("Smith"), QStringLiteral("Anna"), {}, QStringLiteral("555-0303"))});
        ImportOptions options;
        options.duplicates = mode;
        const ImportReport report = Import({file}, *m_lists, options);
        QVERIFY2(report.ok, qPrintable(report.error));
        QCOMPARE(report.taken, QStringList{QStringLiteral("Brown, Bo")});
        QCOMPARE(report.newClasses, QStringList{QStringLiteral("Golf")});
        const bool replace = mode == Duplicates::Replace;
        QStringList skipped;
        if (mode != Duplicates::Merge)
            skipped.append(QStringLiteral("Smith, Anna: twice in the import; the first one counts"));
        if (mode == Duplicates::Skip)
            skipped.prepend(QStringLiteral("Smith, Anna: already in the phone book"));
        QCOMPARE(report.skipped, skipped);
        QCOMPARE(report.replaced, replace ? QStringList{QStringLiteral("Smith, Anna")} : QStringList());
        // Each merge is said with what it added: the numbers, the class as a category.
        QCOMPARE(report.merged.size(), mode == Duplicates::Merge ? 2 : 0);
        if (mode == Duplicates::Merge) {
            QVERIFY2(report.merged[0].startsWith(QStringLiteral("Smith, Anna: + ")) && report.merged[0].contains(QStringLiteral("555-0202"))
                         && report.merged[0].contains(QStringLiteral("Class Work")),
                     qPrintable(report.merged[0]));
            QVERIFY2(report.merged[1].startsWith(QStringLiteral("Smith, Anna (again in the import): + "))
                         && report.merged[1].contains(QStringLiteral("555-0303")),
                     qPrintable(report.merged[1]));
        }

        // No record is current afterwards: an Update has nothing to act on.
        QCOMPARE(CallDataFile(Btr::Update), Btr::NoCurrentRecord);
        QCOMPARE(RecordBuffer, ContactRecord());

        KeyBuffer = MakeKey(QStringLiteral("Smith"), QStringLiteral("Anna"));
        QCOMPARE(CallDataFile(Btr::GetEqual), Btr::Success);
        QCOMPARE(RecordBuffer.Trimmed(Field::Phone1), replace ? QStringLiteral("555-0202") : QStringLiteral("555-0101"));
        QCOMPARE(RecordBuffer.Trimmed(Field::Class), replace ? QStringLiteral("Work") : QStringLiteral("Family"));
        QCOMPARE(Entries().size(), 3);
        // A merge keeps the numbers the record has no box for in the card behind it.
        const QByteArray card = StoredCardText(QStringLiteral("Smith"), QStringLiteral("Anna"));
        if (mode == Duplicates::Merge) {
            for (const char* kept : {"555-0101", "555-0202", "555-0303", "Acme", "Family", "Work"})
                QVERIFY2(card.contains(kept), card.constData());
        } else {
            QVERIFY2(card.isEmpty(), card.constData());
        }

        const Lines names = {"A", "    Adams, Al", "B", "    Brown, Bo", "S", "    Smith, Anna", "?", "Reindex"};
        QCOMPARE(m_lists->Out[kNamesList].AllLines(), names);
        // A replaced entry's lines move: out of Family and the company Acme, into Work.
        const Lines classes = replace ? Lines{"Family", "Golf", "    Brown, Bo", "Work", "    Smith, Anna"}
                                      : Lines{"Family", "    Smith, Anna", "Golf", "    Brown, Bo", "Work"};
        QCOMPARE(m_lists->Out[kClassList].AllLines(), classes);
        QCOMPARE(m_lists->Out[kCompanyList].AllLines(),
                 replace ? (Lines{"A", "B", "?"}) : (Lines{"A", "    Acme: Smith, Anna", "B", "?"}));
        QVERIFY(m_lists->ListsChanged);
        // The import writes neither the side files nor the log; the caller saves the lists.
        QCOMPARE(SideFiles(m_dir->path()), (QMap<QString, QByteArray>{{QStringLiteral("Kro_Phon.0"), kNames},
                                                                       {QStringLiteral("Kro_Phon.1"), kClasses},
                                                                       {QStringLiteral("Kro_Phon.2"), kCompanies},
                                                                       {QStringLiteral("Kro_Phon.log"), kLog}}));

        const QString text = report.Text();
        const QString counts = mode == Duplicates::Merge  ? QStringLiteral("1 taken, 2 merged, 0 replaced, 0 skipped.\n")
                               : mode == Duplicates::Skip ? QStringLiteral("1 taken, 0 merged, 0 replaced, 2 skipped.\n")
                                                          : QStringLiteral("1 taken, 0 merged, 1 replaced, 1 skipped.\n");
        QVERIFY2(text.startsWith(counts), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("New classes: Golf\n")));
    }

    // A phone's export imported again with a new mobile and e-mail: merged into the entry, the
    // record's own values kept; the same once more: nothing changes.
    void importedAgainMerges()
    {
        const QByteArray anna = "N:Smith;Anna;;;\r\nFN:Anna Smith\r\n";
        const ImportedContact first =
            Carded(QStringLiteral("Smith"), QStringLiteral("Anna"), anna + "TEL;TYPE=work:555-0101\r\nEMAIL:anna@work.com\r\n",
                   QStringLiteral("555-0101"));
        ImportedContact second = Carded(QStringLiteral("Smith"), QStringLiteral("Anna"),
                                        anna + "TEL;TYPE=work:555-0999\r\nTEL;TYPE=home:555-0303\r\nTEL;TYPE=cell:+1 905 555 1234\r\n"
                                               "EMAIL:anna@home.org\r\n",
                                        QStringLiteral("555-0999"), QStringLiteral("555-0303"));
        QVERIFY(Import({File(QStringLiteral("a.vcf"), {Contact(QStringLiteral("Jones"), QStringLiteral("Jo"), {}, {}), first})},
                       *m_lists, {})
                    .ok);
        // Merged into the entry Smith, Anna that the book had before cards, then into the one
        // the first import stored a card for.
        const ImportReport report = Import({File(QStringLiteral("b.vcf"), {second})}, *m_lists, {});
        QVERIFY2(report.ok, qPrintable(report.error));
        QCOMPARE(report.merged, QStringList{QStringLiteral("Smith, Anna: + Work phone 555-0999, + Home phone 555-0303, "
                                                           "+ Mobile +1 905 555 1234, + E-mail anna@home.org")});
        QVERIFY(report.taken.isEmpty() && report.skipped.isEmpty());
        KeyBuffer = MakeKey(QStringLiteral("Smith"), QStringLiteral("Anna"));
        QCOMPARE(CallDataFile(Btr::GetEqual), Btr::Success);
        const ContactRecord merged = RecordBuffer;
        QCOMPARE(merged.Trimmed(Field::Phone1), QStringLiteral("555-0101"));
        QCOMPARE(merged.Trimmed(Field::Phone2), QStringLiteral("555-0303"));
        StoredCard stored;
        QCOMPARE(GetCard(PosBlock, merged.Data(), &stored), Btr::Success);
        const QByteArray card = QByteArray::fromStdString(stored.card);
        for (const char* kept : {"555-0101", "555-0999", "555-0303", "+1 905 555 1234", "anna@work.com", "anna@home.org"})
            QVERIFY2(card.contains(kept), card.constData());
        // Stored aligned with the merged record: as it stands now, the card is the one stored.
        QCOMPARE(Vcf::Write40(CardRecord::Current(merged, &stored)), QByteArray::fromStdString(stored.card));

        const QList<QByteArray> entries = Entries();
        const ImportReport again = Import({File(QStringLiteral("b.vcf"), {second})}, *m_lists, {});
        QCOMPARE(again.skipped, QStringList{QStringLiteral("Smith, Anna: already there")});
        QVERIFY(again.merged.isEmpty());
        QVERIFY(again.Text().startsWith(QStringLiteral("0 taken, 0 merged, 0 replaced, 1 skipped.\n")));
        QCOMPARE(Entries(), entries);
        QCOMPARE(StoredCardText(QStringLiteral("Smith"), QStringLiteral("Anna")), card);
    }

    // Each new entry's card is stored with it, aligned with its record; a replacement
    // replaces the card too, and one without a card leaves none of the old behind.
    void cardsGoWithTheirEntries()
    {
        const ImportedContact withCard = Carded(QStringLiteral("Brown"), QStringLiteral("Bo"),
                                                "N:Brown;Bo;;;\r\nTEL;TYPE=cell:+44 20 7946 0000\r\nBDAY:19800101\r\n");
        const ImportedContact without = Contact(QStringLiteral("Cole"), QStringLiteral("Cy"), {}, {});
        QVERIFY(Import({File(QStringLiteral("a.vcf"), {withCard, without})}, *m_lists, {}).ok);
        StoredCard stored;
        QCOMPARE(GetCard(PosBlock, withCard.record.Data(), &stored), Btr::Success);
        const StoredCard expected = CardRecord::ToStored(withCard.card, withCard.record);
        QCOMPARE(stored.card, expected.card);
        QCOMPARE(stored.aligned, expected.aligned);
        QCOMPARE(GetCard(PosBlock, without.record.Data(), &stored), Btr::KeyNotFound);
        QCOMPARE(Cards(), 1);

        ImportOptions replace;
        replace.duplicates = Duplicates::Replace;
        const ImportedContact again = Carded(QStringLiteral("Cole"), QStringLiteral("Cy"), "N:Cole;Cy;;;\r\nNOTE:New\r\n");
        QVERIFY(Import({File(QStringLiteral("b.vcf"), {Contact(QStringLiteral("Brown"), QStringLiteral("Bo"), {}, {}), again})},
                       *m_lists, replace)
                    .ok);
        QCOMPARE(GetCard(PosBlock, withCard.record.Data(), &stored), Btr::KeyNotFound);
        QCOMPARE(StoredCardText(QStringLiteral("Cole"), QStringLiteral("Cy")),
                 QByteArray::fromStdString(CardRecord::ToStored(again.card, again.record).card));
        QCOMPARE(Cards(), 1);
    }

    // Two people whose names meet in the record's letters are two entries, the second under a
    // first name told apart; imported again, each finds its own entry.
    void twoPeopleUnderOneKey_data()
    {
        QTest::addColumn<QString>("last");
        QTest::addColumn<QByteArray>("firstCard");
        QTest::addColumn<QByteArray>("secondCard");
        QTest::addColumn<bool>("oneImport");
        const QByteArray cyrillic = "N:\xd0\x9f\xd0\xb5\xd1\x82\xd1\x80\xd0\xbe\xd0\xb2;\xd0\x9f\xd1\x91\xd1\x82\xd1\x80;;;\r\n"
                                    "TEL;TYPE=cell:+7 495 555 0101\r\n";
        const QByteArray latin = "N:Petrov;Petr;;;\r\nTEL;TYPE=cell:+1 905 555 0202\r\n";
        QTest::newRow("Latin and Cyrillic, in one import") << QStringLiteral("Petrov") << latin << cyrillic << true;
        QTest::newRow("Latin and Cyrillic, the second later") << QStringLiteral("Petrov") << latin << cyrillic << false;
        const QString long30 = QStringLiteral("Wolfeschlegelsteinhausenberger");
        QTest::newRow("last names alike in their first 30 characters")
            << long30 << QByteArray("N:Wolfeschlegelsteinhausenbergerdorff;Petr;;;\r\nTEL:555-0101\r\n")
            << QByteArray("N:Wolfeschlegelsteinhausenbergerdorffvoralternwaren;Petr;;;\r\nTEL:555-0202\r\n") << true;
    }
    void twoPeopleUnderOneKey()
    {
        QFETCH(QString, last);
        QFETCH(QByteArray, firstCard);
        QFETCH(QByteArray, secondCard);
        QFETCH(bool, oneImport);
        const ImportedContact a = Carded(last, QStringLiteral("Petr"), firstCard);
        const ImportedContact b = Carded(last, QStringLiteral("Petr"), secondCard);
        QStringList taken;
        QStringList apart;
        if (oneImport) {
            const ImportReport report = Import({File(QStringLiteral("a.vcf"), {a, b})}, *m_lists, {});
            QVERIFY2(report.ok, qPrintable(report.error));
            taken = report.taken;
            apart = report.namedApart;
        } else {
            QVERIFY(Import({File(QStringLiteral("a.vcf"), {a})}, *m_lists, {}).ok);
            const ImportReport report = Import({File(QStringLiteral("b.vcf"), {b})}, *m_lists, {});
            QVERIFY2(report.ok, qPrintable(report.error));
            QVERIFY(report.merged.isEmpty() && report.skipped.isEmpty());
            taken = QStringList{a.name} + report.taken;
            apart = report.namedApart;
        }
        const QString second = NameText(last, QStringLiteral("Petr (2)"));
        QCOMPARE(taken, (QStringList{a.name, second}));
        QCOMPARE(apart, QStringList{second + QStringLiteral(": so named, since ") + a.name + QStringLiteral(" is another person")});
        QCOMPARE(Entries().size(), m_before.size() + 2);
        // Each card behind its own entry, the second's name as its card writes it.
        QVERIFY(StoredCardText(last, QStringLiteral("Petr")).contains(firstCard.left(firstCard.indexOf('\r'))));
        QVERIFY(StoredCardText(last, QStringLiteral("Petr (2)")).contains(secondCard.left(secondCard.indexOf('\r'))));
        QVERIFY(m_lists->Out[kNamesList].AllLines().contains(QByteArray("    ") + second.toLatin1()));

        // The same two again: each is its own entry's person, and nothing is new.
        const QList<QByteArray> entries = Entries();
        const ImportReport again = Import({File(QStringLiteral("a.vcf"), {b, a})}, *m_lists, {});
        QVERIFY2(again.ok, qPrintable(again.error));
        QCOMPARE(again.skipped, (QStringList{second + QStringLiteral(": already there"), a.name + QStringLiteral(": already there")}));
        QVERIFY(again.taken.isEmpty() && again.namedApart.isEmpty());
        QCOMPARE(Entries(), entries);
    }

    // The report's lists are cut at 50 lines a list on demand only: Text(-1) holds every line.
    void wholeReport()
    {
        QList<ImportedContact> contacts;
        for (int i = 0; i < 120; ++i) {
            ImportedContact c = Contact(QStringLiteral("Many%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("Al"), {}, {});
            c.movedToNotes = {QStringLiteral("Mobile: +1 905 555 %1").arg(i, 4, 10, QLatin1Char('0'))};
            contacts.append(c);
        }
        ImportedContact ivanov = Contact(QStringLiteral("Ivanov"), QStringLiteral("Ivan"), {}, {});
        ivanov.respelled = {QStringLiteral("Last name: \u0418\u0432\u0430\u043d\u043e\u0432 as Ivanov")};
        ImportedContact zed = Contact(QStringLiteral("zed@example.org"), {}, {}, {});
        zed.named = {QStringLiteral("Named after its e-mail address: zed@example.org")};
        contacts += {ivanov, zed};
        const ImportReport report = Import({File(QStringLiteral("a.vcf"), contacts)}, *m_lists, {});
        QVERIFY(report.ok);
        QCOMPARE(report.respelled, QStringList{QStringLiteral("Ivanov, Ivan: ") + ivanov.respelled[0]});
        QCOMPARE(report.named, QStringList{zed.name + QStringLiteral(": ") + zed.named[0]});
        const QString summary = QStringLiteral("122 taken, 0 merged, 0 replaced, 0 skipped.\n");
        QCOMPARE(report.Summary(), summary);
        const QString whole = report.Text(-1);
        QCOMPARE(whole, summary + report.Lists());
        QVERIFY(whole.contains(QStringLiteral(":\n  Ivanov, Ivan: ") + ivanov.respelled[0] + u'\n'));
        QVERIFY(whole.contains(QStringLiteral(":\n  ") + report.named[0] + u'\n'));
        QVERIFY(whole.startsWith(summary + QStringLiteral("Taken:\n")));
        QVERIFY(!whole.contains(QStringLiteral("more\n")));
        for (int i = 0; i < 120; ++i) {
            const QString name = QStringLiteral("Many%1, Al").arg(i, 3, 10, QLatin1Char('0'));
            QVERIFY(whole.contains(QStringLiteral("\n  ") + name + u'\n'));
            QVERIFY(whole.contains(QStringLiteral("\n  %1: Mobile: +1 905 555 %2\n").arg(name).arg(i, 4, 10, QLatin1Char('0'))));
        }
        const QString cut = report.Text();
        QVERIFY(cut.startsWith(summary));
        QCOMPARE(cut.count(QStringLiteral("  ... and 72 more\n")), 1);
        QCOMPARE(cut.count(QStringLiteral("  ... and 70 more\n")), 1);
    }

    // The lists come out as a re-index files them, whatever the file's order, also where names
    // are equal without regard to case ("de Vries" and "De Vries") and their order in a list
    // is the order they are filed in.
    void importFilesAsAReindexWould_data() { duplicates_data(); }
    void importFilesAsAReindexWould()
    {
        QFETCH(Duplicates, mode);
        QList<ImportedContact> contacts;
        for (const char* last : {"van Dijk", "Van Dijk", "de Vries", "DE VRIES", "De Vries", "ibm", "IBM", "Adams"}) {
            const QString name = QString::fromLatin1(last);
            const bool firm = name.compare(QStringLiteral("ibm"), Qt::CaseInsensitive) == 0;
            contacts.append(Contact(name, firm ? QString() : QStringLiteral("Jan"), QStringLiteral("Work"), QStringLiteral("555-0404"),
                                    (firm ? name : QStringLiteral("deloitte")) + QStringLiteral("//1 Road")));
        }
        // The stored Smith, Anna again, with another company: skipped, merged, or on a replace moved.
        contacts.append(Contact(QStringLiteral("Smith"), QStringLiteral("Anna"), QStringLiteral("Family"), {},
                                QStringLiteral("Deloitte//2 Road")));
        ImportOptions options;
        options.duplicates = mode;
        const ImportReport report = Import({File(QStringLiteral("a.vcf"), contacts)}, *m_lists, options);
        QVERIFY2(report.ok, qPrintable(report.error));
        QCOMPARE(report.taken.size(), 8);
        const std::array<Lines, 3> imported = LinesOfLists(*m_lists);
        QVERIFY(m_lists->RebuildLists().Complete());
        const std::array<Lines, 3> reindexed = LinesOfLists(*m_lists);
        for (size_t k = 0; k < imported.size(); ++k)
            QCOMPARE(imported[k], reindexed[k]);
    }

    void importKeepsTheSearchIndexInStep_data() { duplicates_data(); }
    void importKeepsTheSearchIndexInStep()
    {
        QFETCH(Duplicates, mode);
        const bool replace = mode == Duplicates::Replace;
        const auto found = [](const char* typed) {
            QStringList names;
            for (const ContactSearch::Hit& hit : ContactSearch::Find(QString::fromLatin1(typed)).hits)
                names.append(hit.name);
            return names;
        };
        const ReadFile file = File(QStringLiteral("a.vcf"),
                                   {Contact(QStringLiteral("Smith"), QStringLiteral("Anna"), QStringLiteral("Work"),
                                            QStringLiteral("555-0202")),
                                    Contact(QStringLiteral("Brown"), QStringLiteral("Bo"), QStringLiteral("Golf"), {})});
        ImportOptions options;
        options.duplicates = mode;
        QVERIFY(Import({file}, *m_lists, options).ok);
        QCOMPARE(found("golf"), QStringList{QStringLiteral("Brown, Bo")});
        const QStringList smith{QStringLiteral("Smith, Anna")};
        // A replaced entry is found by its new words only; a merged one by its card's words too.
        QCOMPARE(found("5550202"), mode != Duplicates::Skip ? smith : QStringList());
        QCOMPARE(found("555-0101"), replace ? QStringList() : smith);
        QCOMPARE(found("acme"), replace ? QStringList() : smith);
    }

    void dryRunReportsTheSameAndTouchesNothing_data() { duplicates_data(); }
    void dryRunReportsTheSameAndTouchesNothing()
    {
        QFETCH(Duplicates, mode);
        ImportedContact moved = Contact(QStringLiteral("Smith"), QStringLiteral("Anna"), QStringLiteral("Golf"), {});
        moved.movedToNotes = QStringList{QStringLiteral("Mobile: 555-0404")};
        const QList<ReadFile> files = {
            File(QStringLiteral("a.vcf"), {moved, Contact(QStringLiteral("Brown"), QStringLiteral("Bo"), QStringLiteral("Golf"), {})}),
            File(QStringLiteral("b.csv"), {Contact(QStringLiteral("Brown"), QStringLiteral("Bo"), {}, {}),
                                           Contact(QStringLiteral("Cole"), QStringLiteral("Cy"), QStringLiteral("Chess"), {})})};
        ImportOptions options;
        options.duplicates = mode;
        options.dryRun = true;
        const auto lines = LinesOfLists(*m_lists);
        ImportReport dry = Import(files, *m_lists, options);
        QCOMPARE(Entries(), m_before);
        QVERIFY(LinesOfLists(*m_lists) == lines);
        QVERIFY(!m_lists->ListsChanged);
        QVERIFY(dry.Text().startsWith(QStringLiteral("Dry run: nothing was written.")));

        options.dryRun = false;
        const ImportReport real = Import(files, *m_lists, options);
        QVERIFY(real.ok);
        QCOMPARE(dry.taken, real.taken);
        QCOMPARE(dry.merged, real.merged);
        QCOMPARE(dry.replaced, real.replaced);
        QCOMPARE(dry.skipped, real.skipped);
        QCOMPARE(dry.movedToNotes, real.movedToNotes);
        QCOMPARE(dry.newClasses, real.newClasses);
        QCOMPARE(real.newClasses, (QStringList{QStringLiteral("Golf"), QStringLiteral("Chess")}));
        QCOMPARE(real.movedToNotes.isEmpty(), mode != Duplicates::Replace);
        QCOMPARE(real.merged.isEmpty(), mode != Duplicates::Merge);
    }

    void unreadableFileRefusesTheWholeImport()
    {
        ReadFile broken{QStringLiteral("broken.vcf"), {}};
        broken.read.error = QStringLiteral("Neither a vCard nor a CSV file.");
        // The readable file stands first, so the test would catch an import that wrote its five
        // contacts before it came to the broken one.
        const ImportReport report =
            Import({Many(5), broken}, *m_lists, {});
        QVERIFY(!report.ok);
        QCOMPARE(report.error, QStringLiteral("broken.vcf: Neither a vCard nor a CSV file."));
        QVERIFY(report.taken.isEmpty());
        QCOMPARE(Entries(), m_before);
        QVERIFY(!m_lists->ListsChanged);
        QVERIFY(report.Text().startsWith(QStringLiteral("Nothing was imported: broken.vcf:")));
    }

    void fullDiskKeepsTheOldEntries()
    {
        CloseDataFile();
        FullDisk disk;
        if (!disk.Mount(3 * 1024))
            QSKIP("needs root to mount a small file system");
        QVERIFY(MakeBook(disk.Path()));
        const auto sideFiles = SideFiles(disk.Path());
        const auto lines = LinesOfLists(*m_lists);
        // 5,000 records of 2,000 bytes cannot fit in 3 MB: a write fails part-way. The disk is
        // named as the cause, with the file, and no contact.
        const ImportReport report = Import({Many(5000)}, *m_lists, {});
        QVERIFY(!report.ok);
        QCOMPARE(report.error, disk.Path() + QStringLiteral("/Kro_Phon.dta: No space left on device"));
        QVERIFY(report.Text().startsWith(QStringLiteral("Nothing was imported: ") + report.error + u'\n'));
        QCOMPARE(Entries(), m_before);
        QCOMPARE(Cards(), 0);
        QVERIFY(LinesOfLists(*m_lists) == lines);
        QVERIFY(!m_lists->ListsChanged);
        CloseDataFile();
        QCOMPARE(Status, Btr::Success);
        QCOMPARE(SideFiles(disk.Path()), sideFiles);
        QVERIFY(OpenDataFile());
        QCOMPARE(Entries(), m_before);
        QCOMPARE(Cards(), 0);
        CloseDataFile();
        SetProgramDir(m_dir->path());
        QVERIFY(OpenDataFile());
    }

    // An import small enough to stay in the data file's cache until its End (150 entries with
    // their cards; 300 no longer do) fails only there, while its entries are being filed: the
    // lists filed meanwhile, a new class heading included, are put back as they were.
    void fullDiskAtTheEndKeepsTheLists()
    {
        CloseDataFile();
        FullDisk disk;
        if (!disk.Mount(3 * 1024))
            QSKIP("needs root to mount a small file system");
        QVERIFY(MakeBook(disk.Path()));
        QVERIFY(disk.Fill());
        const auto lines = LinesOfLists(*m_lists);
        const ImportReport report = Import({Many(150)}, *m_lists, {});
        QVERIFY(!report.ok);
        QCOMPARE(report.error, disk.Path() + QStringLiteral("/Kro_Phon.dta: No space left on device"));
        QVERIFY(report.newClasses.isEmpty() && report.taken.isEmpty());
        QVERIFY(LinesOfLists(*m_lists) == lines);
        QVERIFY(!m_lists->ListsChanged);
        QCOMPARE(Entries(), m_before);
        QCOMPARE(Cards(), 0);
        CloseDataFile();
        SetProgramDir(m_dir->path());
        QVERIFY(OpenDataFile());
    }

    // A merge given up on a full disk keeps the stored entry's card as it was.
    void fullDiskKeepsTheStoredCards()
    {
        CloseDataFile();
        FullDisk disk;
        if (!disk.Mount(3 * 1024))
            QSKIP("needs root to mount a small file system");
        QVERIFY(MakeBook(disk.Path()));
        const ImportedContact anna = Carded(QStringLiteral("Smith"), QStringLiteral("Anna"),
                                            "N:Smith;Anna;;;\r\nTEL;TYPE=cell:+1 905 555 1234\r\n");
        QVERIFY(Import({File(QStringLiteral("a.vcf"), {anna})}, *m_lists, {}).ok);
        const QByteArray card = StoredCardText(QStringLiteral("Smith"), QStringLiteral("Anna"));
        QVERIFY(card.contains("+1 905 555 1234"));
        const QList<QByteArray> entries = Entries();
        QVERIFY(disk.Fill());
        const ImportedContact again = Carded(QStringLiteral("Smith"), QStringLiteral("Anna"),
                                             "N:Smith;Anna;;;\r\nTEL;TYPE=cell:+1 905 555 9999\r\n");
        ReadFile many = Many(300);
        many.read.contacts.append(again);
        const ImportReport report = Import({many}, *m_lists, {});
        QVERIFY(!report.ok);
        QVERIFY(report.merged.isEmpty());
        CloseDataFile();
        QVERIFY(OpenDataFile());
        QCOMPARE(Entries(), entries);
        QCOMPARE(Cards(), 1);
        QCOMPARE(StoredCardText(QStringLiteral("Smith"), QStringLiteral("Anna")), card);
        CloseDataFile();
        SetProgramDir(m_dir->path());
        QVERIFY(OpenDataFile());
    }

    // An import whose lists the disk had no room for, once the data file had taken it, leaves
    // lists behind the data file; the rebuild of the next start gives the lists the finished
    // import gives, its new classes' headings and entries included.
    void listsTheDiskStoppedAreRebuiltAsTheImportFiledThem()
    {
        const ReadFile cards = ManyInNewClasses(5000);
        QVERIFY(Import({cards}, *m_lists, {}).ok);
        const auto finished = LinesOfLists(*m_lists);
        const auto entryLines = [](const Lines& lines) { return std::count_if(lines.begin(), lines.end(), ListRules::IsEntryLine); };
        // Every entry with a class is on the Class list: Smith, and five in six of the cards.
        QCOMPARE(entryLines(finished[kClassList]), 1 + 5000 / 6 * 5 + 2);
        CloseDataFile();

        FullDisk disk;
        if (!disk.Mount(64 * 1024))
            QSKIP("needs root to mount a small file system");
        QVERIFY(MakeBook(disk.Path()));
        QVERIFY(Import({cards}, *m_lists, {}).ok);
        QVERIFY(disk.Fill());
        QString error;
        QVERIFY(!m_lists->SaveLists(&error));
        QVERIFY2(error.startsWith(NameLists::SideFilePath(0) + QStringLiteral(": No space left on device\r")), qPrintable(error));
        CloseDataFile();
        QVERIFY(QFile::remove(disk.Path() + QStringLiteral("/filler")));

        QVERIFY(OpenDataFile());
        NameLists next;
        QVERIFY(next.LoadLists());
        QVERIFY(next.BehindDataFile());
        const NameLists::Rebuilt rebuilt = next.RebuildLists(NameLists::NewClasses::Headed);
        QVERIFY(rebuilt.Complete());
        QCOMPARE(rebuilt.addedHeadings, (Lines{"Chess & Go", "Golf", "business", Cp1252::Encode(QStringLiteral("Ärzte"))}));
        for (size_t k = 0; k < 3; ++k)
            QCOMPARE(next.Out[k].AllLines(), finished[k]);
        QVERIFY(next.SaveLists(&error));
        QVERIFY(!next.BehindDataFile());
        CloseDataFile();
        SetProgramDir(m_dir->path());
        QVERIFY(OpenDataFile());
    }

    // Killed at any moment of an import and the writing of its lists, the program finds at its
    // next start the book before the import, its side files untouched, or every contact of it;
    // and either way the lists a re-index with the new classes' headings gives of what the data
    // file holds.
    void killedImport()
    {
        // The seed is printed, and KRO_SEED gives it again, so that a failure can be replayed.
        const quint32 seed = qEnvironmentVariableIsSet("KRO_SEED") ? quint32(qEnvironmentVariableIntValue("KRO_SEED"))
                                                                   : QRandomGenerator::global()->generate();
        qInfo("kill seed %u (KRO_SEED=%u replays it)", seed, seed);
        std::mt19937 rng(seed);
        const ReadFile cards = ManyInNewClasses(5000);
        CloseDataFile();

        // How long the import and the writing of its lists take here, so that the kills land in them.
        QTemporaryDir scratch;
        QVERIFY(MakeBook(scratch.path()));
        QElapsedTimer timer;
        timer.start();
        QVERIFY(Import({cards}, *m_lists, {}).ok);
        const qint64 importUs = timer.nsecsElapsed() / 1000;
        timer.restart();
        QVERIFY(m_lists->SaveLists(nullptr));
        const qint64 saveUs = timer.nsecsElapsed() / 1000;
        CloseDataFile();

        int killedInside = 0;
        int behind = 0;
        for (int round = 0; round < 8; ++round) {
            QTemporaryDir dir;
            QVERIFY(MakeBook(dir.path()));
            CloseDataFile();
            const auto sideFiles = SideFiles(dir.path());
            int told[2];
            int held[2];
            QCOMPARE(pipe(told), 0);
            QCOMPARE(pipe(held), 0);
            const pid_t pid = fork();
            if (pid == 0) {
                ::close(told[0]);
                ::close(held[1]);
                NameLists lists;
                if (!OpenDataFile() || !lists.LoadLists() || ::write(told[1], "b", 1) != 1)
                    _exit(1);
                if (!Import({cards}, lists, {}).ok || ::write(told[1], "i", 1) != 1)
                    _exit(2);
                // The first round waits here, between the data file's commit and the lists, for its kill.
                char go = 0;
                if (round == 0 && ::read(held[0], &go, 1) != 1)
                    _exit(3);
                if (!lists.SaveLists(nullptr))
                    _exit(4);
                CloseDataFile();
                _exit(0);
            }
            ::close(told[1]);
            ::close(held[0]);
            char c = 0;
            QCOMPARE(::read(told[0], &c, 1), ssize_t(1));
            // Then at random in the import (its first half: the timed import ran on a machine
            // that may be busier now), or in the writing of its lists.
            if (round % 2 == 1) {
                ::usleep(useconds_t(rng() % quint64(importUs / 2 + 1)));
            } else {
                QCOMPARE(::read(told[0], &c, 1), ssize_t(1));
                if (round > 0)
                    ::usleep(useconds_t(rng() % quint64(2 * saveUs + 1)));
            }
            ::kill(pid, SIGKILL);
            int st = 0;
            waitpid(pid, &st, 0);
            ::close(told[0]);
            ::close(held[1]);
            QVERIFY(WIFSIGNALED(st) || (WIFEXITED(st) && WEXITSTATUS(st) == 0));

            QVERIFY(OpenDataFile());
            const QList<QByteArray> entries = Entries();
            if (entries.size() == m_before.size()) {
                ++killedInside;
                QCOMPARE(entries, m_before);
                QCOMPARE(Cards(), 0);
                QCOMPARE(SideFiles(dir.path()), sideFiles);
            } else {
                // Killed after the commit: every contact is in with its card, none part-way.
                QCOMPARE(entries.size(), m_before.size() + 5000);
                QCOMPARE(Cards(), 5000);
            }
            NameLists lists;
            QVERIFY(lists.LoadLists());
            if (lists.BehindDataFile()) {
                ++behind;
                QVERIFY(lists.RebuildLists(NameLists::NewClasses::Headed).Complete());
            }
            NameLists reindexed;
            QVERIFY(reindexed.LoadLists());
            QVERIFY(reindexed.RebuildLists(NameLists::NewClasses::Headed).Complete());
            for (size_t k = 0; k < 3; ++k)
                QCOMPARE(lists.Out[k].AllLines(), reindexed.Out[k].AllLines());
            CloseDataFile();
        }
        qInfo("of 8 kills, %d landed inside the import, %d left the lists behind the data file", killedInside, behind);
        QVERIFY2(killedInside > 0, "no kill landed inside the import");
        QVERIFY(behind > 0);
        SetProgramDir(m_dir->path());
        QVERIFY(OpenDataFile());
    }

    void exportWalksInKeyOrder_data()
    {
        // An empty class name or one of blanks only means no filter. Otherwise case and trailing
        // blanks are ignored, but a leading blank makes it a different class.
        QTest::addColumn<QString>("className");
        QTest::addColumn<QStringList>("names");
        const QStringList all = {QStringLiteral("Adams, Al"), QStringLiteral("Brown, Bo"), QStringLiteral("Smith, Anna")};
        QTest::newRow("all") << QString() << all;
        QTest::newRow("blank class: all") << QStringLiteral("   ") << all;
        QTest::newRow("class, any case, trailing blanks") << QStringLiteral("fAMILY  ")
                                                          << QStringList{QStringLiteral("Brown, Bo"), QStringLiteral("Smith, Anna")};
        QTest::newRow("leading blank counts") << QStringLiteral(" Family") << QStringList();
        QTest::newRow("no such class") << QStringLiteral("Golf") << QStringList();
    }
    void exportWalksInKeyOrder()
    {
        QFETCH(QString, className);
        QFETCH(QStringList, names);
        // Inserted last and with a lower-case class. It must still come out between Adams and
        // Smith, by key and not by time of insertion, and match "fAMILY" just as Smith's "Family"
        // does.
        QCOMPARE(InsertContact(QStringLiteral("Brown"), QStringLiteral("Bo"), QStringLiteral("//"), QStringLiteral("family")),
                 Btr::Success);
        QList<ContactRecord> records;
        QCOMPARE(ExportRecords(&records, className), Btr::Success);
        QStringList got;
        // The names are made from the exported records themselves, so the comparison covers their
        // content and order, not only their number.
        for (const ContactRecord& r : records)
            got.append(Cp1252::Decode(ListRules::NameText(r)));
        QCOMPARE(got, names);
        // Like the import, the export leaves no record current, so a later Update cannot hit the
        // last record it walked over.
        QCOMPARE(CallDataFile(Btr::Update), Btr::NoCurrentRecord);
    }

    // The export's walk gives each entry with the card behind it, none where it has none; the
    // writers then give the whole card, with a field changed since in the window laid over it.
    void exportGivesTheCards_data() { exportWalksInKeyOrder_data(); }
    void exportGivesTheCards()
    {
        QFETCH(QString, className);
        QFETCH(QStringList, names);
        ImportedContact brown = Carded(QStringLiteral("Brown"), QStringLiteral("Bo"),
                                       "N:Brown;Bo;;;\r\nTEL;TYPE=cell:+44 20 7946 0000\r\nCATEGORIES:family\r\n");
        brown.record.Set(Field::Class, QStringLiteral("family"));
        QVERIFY(Import({File(QStringLiteral("a.vcf"), {brown})}, *m_lists, {}).ok);
        // Smith, Anna gets a second phone in the window: her card follows.
        ImportedContact smith = Carded(QStringLiteral("Smith"), QStringLiteral("Anna"),
                                       "N:Smith;Anna;;;\r\nEMAIL:anna@example.org\r\n");
        QVERIFY(Import({File(QStringLiteral("b.vcf"), {smith})}, *m_lists, {}).ok);
        KeyBuffer = MakeKey(QStringLiteral("Smith"), QStringLiteral("Anna"));
        QCOMPARE(CallDataFile(Btr::GetEqual), Btr::Success);
        RecordBuffer.Set(Field::Phone2, QStringLiteral("555-0777"));
        QCOMPARE(CallDataFile(Btr::Update), Btr::Success);

        QList<ExportEntry> entries;
        QCOMPARE(ExportEntries(&entries, className), Btr::Success);
        QStringList got;
        for (const ExportEntry& e : std::as_const(entries)) {
            got.append(Cp1252::Decode(ListRules::NameText(e.record)));
            StoredCard stored;
            const bool carded = GetCard(PosBlock, e.record.Data(), &stored) == Btr::Success;
            QCOMPARE(e.stored.has_value(), carded);
            QCOMPARE(carded, e.record.Trimmed(Field::LastName) != u"Adams");
            if (carded)
                QCOMPARE(e.stored->card, stored.card);
        }
        QCOMPARE(got, names);
        const QByteArray written = Interchange::WriteVCard(entries, 4);
        QCOMPARE(written.contains("+44 20 7946 0000"), names.contains(QStringLiteral("Brown, Bo")));
        QCOMPARE(written.contains("anna@example.org"), names.contains(QStringLiteral("Smith, Anna")));
        QCOMPARE(written.contains("555-0777"), names.contains(QStringLiteral("Smith, Anna")));
        QCOMPARE(CallDataFile(Btr::Update), Btr::NoCurrentRecord);

        // Written in batches, put part by part, the file is the one written whole, in every
        // format and whatever the batches' size; a put that fails ends the writing.
        const std::pair<ExportFormat, QByteArray> formats[] = {
            {ExportFormat::VCard3, Interchange::WriteVCard(entries, 3)},
            {ExportFormat::VCard4, written},
            {ExportFormat::Csv, Interchange::WriteCsv(entries)}};
        for (const auto& [format, whole] : formats) {
            for (const qsizetype batch : {1, 2, 1000}) {
                QByteArray parts;
                ExportTally tally;
                QCOMPARE(WriteExport(format, className, [&](QByteArrayView bytes) { parts += bytes; return true; },
                                     &tally, batch),
                         Btr::Success);
                QCOMPARE(parts, whole);
                QCOMPARE(tally.entries, entries.size());
                QCOMPARE(CallDataFile(Btr::Update), Btr::NoCurrentRecord);
            }
            int puts = 0;
            ExportTally tally;
            QCOMPARE(WriteExport(format, className, [&](QByteArrayView) { return ++puts < 1; }, &tally, 1),
                     Btr::Success);
            QCOMPARE(puts, whole.isEmpty() ? 0 : 1);
        }
    }
};

QTEST_GUILESS_MAIN(TestPhoneBookTransfer)
#include "tst_phonebooktransfer.moc"
