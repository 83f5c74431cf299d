// The import into the open data file and its lists: duplicates skipped or replaced, a dry
// run that touches nothing, and all or nothing on a full disk and under a kill, with the lists
// of what the file holds at the next start; the export's walk and its class filter.
#include "exchange/PhoneBookTransfer.h"
#include "store/ContactSearch.h"
#include "store/Cp1252.h"
#include "store/NameLists.h"
#include "store/ProgramDir.h"
#include "store/RecordManager.h"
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

const QByteArray kNames = "A\r\n-Adams, Al\r\nB\r\nS\r\n-Smith, Anna\r\n?\r\nReindex\r\n";
const QByteArray kClasses = "Family\r\n-Smith, Anna\r\nWork\r\n";
const QByteArray kCompanies = "A\r\n-Acme: Smith, Anna\r\nB\r\n?\r\n";
const QByteArray kLog = "   DATE       TIME    MM:SS     PHONE        NAME\r\n"
                        "12-20-2026  10:15:00  03:12  555-0101  Smith, Anna\r\n";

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

ReadFile File(const QString& name, const QList<ImportedContact>& contacts)
{
    ReadFile f{name, {}};
    f.read.ok = true;
    f.read.contacts = contacts;
    return f;
}

// n contacts none of which the small book holds, spread over the letters C to Z.
ReadFile Many(int n)
{
    QList<ImportedContact> contacts;
    for (int i = 0; i < n; ++i)
        contacts.append(Contact(QStringLiteral("%1eta%2").arg(QChar(u'C' + i % 24)).arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("Z"),
                                i % 3 ? QStringLiteral("Work") : QStringLiteral("Golf"), QStringLiteral("555-%1").arg(i),
                                QStringLiteral("Firm %1//Road %1").arg(i % 97)));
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
    QMap<QString, QByteArray> files;
    for (const char* name : {"Kro_Phon.0", "Kro_Phon.1", "Kro_Phon.2", "Kro_Phon.log"})
        files[QString::fromLatin1(name)] = ReadAll(dir + u'/' + QString::fromLatin1(name));
    return files;
}

// Every record of the open data file in key order.
QList<QByteArray> Entries()
{
    QList<QByteArray> entries;
    unsigned short length = ContactRecord::kSize;
    QByteArray key(ContactRecord::kKeySize, ' ');
    char record[ContactRecord::kSize];
    for (short s = btrcall(Btr::GetFirst, PosBlock, record, &length, key.data(), short(key.size()), 0);
         s == Btr::Success; s = btrcall(Btr::GetNext, PosBlock, record, &length, key.data(), short(key.size()), 0))
        entries.append(QByteArray(record, ContactRecord::kSize));
    return entries;
}

std::array<Lines, 3> LinesOfLists(const NameLists& lists)
{
    return {lists.Out[0].AllLines(), lists.Out[1].AllLines(), lists.Out[2].AllLines()};
}

}  // namespace

class TestPhoneBookTransfer : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<NameLists> m_lists;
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
        QTest::addColumn<bool>("replace");
        QTest::newRow("skipped") << false;
        QTest::newRow("replaced") << true;
    }
    void duplicates()
    {
        QFETCH(bool, replace);
        // Smith, Anna is stored (class Family, company Acme); the import brings her with another
        // class and no company, then again; Brown, Bo is new, in a class the list lacks.
        const ReadFile file = File(QStringLiteral("a.vcf"),
                                   {Contact(QStringLiteral("Smith"), QStringLiteral("Anna"), QStringLiteral("Work"),
                                            QStringLiteral("555-0202")),
                                    Contact(QStringLiteral("Brown"), QStringLiteral("Bo"), QStringLiteral("Golf"), {}),
                                    Contact(QStringLiteral("Smith"), QStringLiteral("Anna"), {}, QStringLiteral("555-0303"))});
        ImportOptions options;
        options.replace = replace;
        const ImportReport report = Import({file}, *m_lists, options);
        QVERIFY2(report.ok, qPrintable(report.error));
        QCOMPARE(report.taken, QStringList{QStringLiteral("Brown, Bo")});
        QCOMPARE(report.newClasses, QStringList{QStringLiteral("Golf")});
        QStringList skipped{QStringLiteral("Smith, Anna: twice in the import; the first one counts")};
        if (!replace)
            skipped.prepend(QStringLiteral("Smith, Anna: already in the phone book"));
        QCOMPARE(report.skipped, skipped);
        QCOMPARE(report.replaced, replace ? QStringList{QStringLiteral("Smith, Anna")} : QStringList());

        // No record is current afterwards: an Update has nothing to act on.
        QCOMPARE(CallDataFile(Btr::Update), Btr::NoCurrentRecord);
        QCOMPARE(RecordBuffer, ContactRecord());

        ContactRecord smith;
        smith.Set(Field::LastName, QStringLiteral("Smith"));
        smith.Set(Field::FirstName, QStringLiteral("Anna"));
        KeyBuffer = smith.Key();
        QCOMPARE(CallDataFile(Btr::GetEqual), Btr::Success);
        QCOMPARE(RecordBuffer.Trimmed(Field::Phone1), replace ? QStringLiteral("555-0202") : QStringLiteral("555-0101"));
        QCOMPARE(Entries().size(), 3);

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
        QVERIFY2(text.startsWith(replace ? QStringLiteral("1 taken, 1 replaced, 1 skipped.\n")
                                         : QStringLiteral("1 taken, 0 replaced, 2 skipped.\n")),
                 qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("New classes: Golf\n")));
    }

    // The lists come out as a re-index files them, whatever the file's order, also where names
    // are equal without regard to case ("de Vries" and "De Vries") and their order in a list
    // is the order they are filed in.
    void importFilesAsAReindexWould_data() { duplicates_data(); }
    void importFilesAsAReindexWould()
    {
        QFETCH(bool, replace);
        QList<ImportedContact> contacts;
        for (const char* last : {"van Dijk", "Van Dijk", "de Vries", "DE VRIES", "De Vries", "ibm", "IBM", "Adams"}) {
            const QString name = QString::fromLatin1(last);
            const bool firm = name.compare(QStringLiteral("ibm"), Qt::CaseInsensitive) == 0;
            contacts.append(Contact(name, firm ? QString() : QStringLiteral("Jan"), QStringLiteral("Work"), QStringLiteral("555-0404"),
                                    (firm ? name : QStringLiteral("deloitte")) + QStringLiteral("//1 Road")));
        }
        // The stored Smith, Anna again, with another company: skipped, or on a replace moved.
        contacts.append(Contact(QStringLiteral("Smith"), QStringLiteral("Anna"), QStringLiteral("Family"), {},
                                QStringLiteral("Deloitte//2 Road")));
        ImportOptions options;
        options.replace = replace;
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
        QFETCH(bool, replace);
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
        options.replace = replace;
        QVERIFY(Import({file}, *m_lists, options).ok);
        QCOMPARE(found("golf"), QStringList{QStringLiteral("Brown, Bo")});
        const QStringList smith{QStringLiteral("Smith, Anna")};
        // A replaced entry is found by its new words only.
        QCOMPARE(found("5550202"), replace ? smith : QStringList());
        QCOMPARE(found("555-0101"), replace ? QStringList() : smith);
        QCOMPARE(found("acme"), replace ? QStringList() : smith);
    }

    void dryRunReportsTheSameAndTouchesNothing_data() { duplicates_data(); }
    void dryRunReportsTheSameAndTouchesNothing()
    {
        QFETCH(bool, replace);
        ImportedContact moved = Contact(QStringLiteral("Smith"), QStringLiteral("Anna"), QStringLiteral("Golf"), {});
        moved.movedToNotes = QStringList{QStringLiteral("Mobile: 555-0404")};
        const QList<ReadFile> files = {
            File(QStringLiteral("a.vcf"), {moved, Contact(QStringLiteral("Brown"), QStringLiteral("Bo"), QStringLiteral("Golf"), {})}),
            File(QStringLiteral("b.csv"), {Contact(QStringLiteral("Brown"), QStringLiteral("Bo"), {}, {}),
                                           Contact(QStringLiteral("Cole"), QStringLiteral("Cy"), QStringLiteral("Chess"), {})})};
        ImportOptions options;
        options.replace = replace;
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
        QCOMPARE(dry.replaced, real.replaced);
        QCOMPARE(dry.skipped, real.skipped);
        QCOMPARE(dry.movedToNotes, real.movedToNotes);
        QCOMPARE(dry.newClasses, real.newClasses);
        QCOMPARE(real.newClasses, (QStringList{QStringLiteral("Golf"), QStringLiteral("Chess")}));
        QCOMPARE(real.movedToNotes.isEmpty(), !replace);
    }

    void unreadableFileRefusesTheWholeImport()
    {
        ReadFile broken{QStringLiteral("broken.vcf"), {}};
        broken.read.error = QStringLiteral("Neither a vCard nor a CSV file.");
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
        QVERIFY(LinesOfLists(*m_lists) == lines);
        QVERIFY(!m_lists->ListsChanged);
        CloseDataFile();
        QCOMPARE(Status, Btr::Success);
        QCOMPARE(SideFiles(disk.Path()), sideFiles);
        QVERIFY(OpenDataFile());
        QCOMPARE(Entries(), m_before);
        CloseDataFile();
        SetProgramDir(m_dir->path());
        QVERIFY(OpenDataFile());
    }

    // An import small enough to stay in the data file's cache until its End fails only there,
    // while its entries are being filed: the lists filed meanwhile, a new class heading
    // included, are put back as they were.
    void fullDiskAtTheEndKeepsTheLists()
    {
        CloseDataFile();
        FullDisk disk;
        if (!disk.Mount(3 * 1024))
            QSKIP("needs root to mount a small file system");
        QVERIFY(MakeBook(disk.Path()));
        QVERIFY(disk.Fill());
        const auto lines = LinesOfLists(*m_lists);
        const ImportReport report = Import({Many(300)}, *m_lists, {});
        QVERIFY(!report.ok);
        QCOMPARE(report.error, disk.Path() + QStringLiteral("/Kro_Phon.dta: No space left on device"));
        QVERIFY(report.newClasses.isEmpty() && report.taken.isEmpty());
        QVERIFY(LinesOfLists(*m_lists) == lines);
        QVERIFY(!m_lists->ListsChanged);
        QCOMPARE(Entries(), m_before);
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
                QCOMPARE(SideFiles(dir.path()), sideFiles);
            } else {
                // Killed after the commit: every contact is in, none part-way.
                QCOMPARE(entries.size(), m_before.size() + 5000);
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
        QCOMPARE(InsertContact(QStringLiteral("Brown"), QStringLiteral("Bo"), QStringLiteral("//"), QStringLiteral("family")),
                 Btr::Success);
        QList<ContactRecord> records;
        QCOMPARE(ExportRecords(&records, className), Btr::Success);
        QStringList got;
        for (const ContactRecord& r : records)
            got.append(Cp1252::Decode(ListRules::NameText(r)));
        QCOMPARE(got, names);
        QCOMPARE(CallDataFile(Btr::Update), Btr::NoCurrentRecord);
    }
};

QTEST_GUILESS_MAIN(TestPhoneBookTransfer)
#include "tst_phonebooktransfer.moc"
