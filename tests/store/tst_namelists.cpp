// The name lists against their side files and the data file: loading, writing back only
// what changed, replacing side files whole, and re-indexing.
#include "store/NameLists.h"
#include "store/ProgramDir.h"
#include "store/RecordManager.h"
#include "tests/support/SyscallFaults.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Unprivileged.h"

#include <QAbstractItemModelTester>
#include <QtTest>

#include <map>
#include <system_error>
#include <thread>
#include <tuple>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>

namespace {

const QByteArray kNames = "A\r\n-Adams, Al\r\nB\r\n-Baker, Bo\r\n?\r\nReindex\r\n";
const QByteArray kClasses = "Family\r\n-Baker, Bo\r\nWork\r\n";
const QByteArray kCompanies = "A\r\n-Acme: Adams, Al\r\nB\r\n?\r\n";

}  // namespace

class TestNameLists : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    QString File(const QString& name) const { return m_dir->filePath(name); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(StartRecordManager()); }
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        SetProgramDir(m_dir->path());
        QVERIFY(Write(File(QStringLiteral("Kro_Phon.dta")), {}));
        QVERIFY(Write(File(QStringLiteral("Kro_Phon.0")), kNames));
        QVERIFY(Write(File(QStringLiteral("KRO_PHON.1")), kClasses));
        QVERIFY(Write(File(QStringLiteral("kro_phon.2")), kCompanies));
        QVERIFY(OpenDataFile());
    }
    void cleanup()
    {
        CloseDataFile();
        SetProgramDir({});
    }

    void loadAndWriteBackByteForByte()
    {
        NameLists lists;
        lists.LoadLists();
        QCOMPARE(lists.Out[0].Count(), 6);
        QCOMPARE(lists.Out[1].Text(1), QStringLiteral("    Baker, Bo"));
        QCOMPARE(lists.ClassHeadings, (Lines{"Family", "Work"}));
        // Nothing changed: nothing is written, even when the files are gone.
        QFile::remove(File(QStringLiteral("Kro_Phon.0")));
        QVERIFY(lists.SaveLists(nullptr));
        QVERIFY(!QFile::exists(File(QStringLiteral("Kro_Phon.0"))));
        // Changed: the files as they were, under the names they had.
        lists.ListsChanged = true;
        QVERIFY(lists.SaveLists(nullptr));
        QCOMPARE(ReadAll(File(QStringLiteral("Kro_Phon.0"))), kNames);
        QCOMPARE(ReadAll(File(QStringLiteral("KRO_PHON.1"))), kClasses);
        QCOMPARE(ReadAll(File(QStringLiteral("kro_phon.2"))), kCompanies);
        // No file of their own besides (the data file's log is the record manager's).
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).filter(QStringLiteral("-wal")).size(), 1);
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(), 5);
    }

    // Side files read ahead give the lists a load gives, to the first load only, and only for
    // the files they are: a load in another directory reads its own.
    void prefetchedLists()
    {
        NameLists plain;
        plain.LoadLists();
        NameLists::Prefetch();
        NameLists ahead;
        ahead.LoadLists();
        for (int k = 0; k < 3; ++k)
            QCOMPARE(ahead.Out[size_t(k)].AllLines(), plain.Out[size_t(k)].AllLines());
        QCOMPARE(ahead.ClassHeadings, plain.ClassHeadings);

        QVERIFY(Write(File(QStringLiteral("Kro_Phon.0")), "A\r\n-Adams, Al\r\n"));
        ahead.LoadLists();
        QCOMPARE(ahead.Out[0].Count(), 2);

        NameLists::Prefetch();
        QTemporaryDir other;
        QVERIFY(Write(QDir(other.path()).filePath(QStringLiteral("Kro_Phon.0")), "Z\r\n"));
        SetProgramDir(other.path());
        NameLists elsewhere;
        elsewhere.LoadLists();
        SetProgramDir(m_dir->path());
        QCOMPARE(elsewhere.Out[0].AllLines(), Lines{"Z"});
        QCOMPARE(elsewhere.Out[1].Count(), 0);
    }

    void missingSideFilesLeaveEmptyLists()
    {
        QFile::remove(File(QStringLiteral("KRO_PHON.1")));
        NameLists lists;
        lists.LoadLists();
        QCOMPARE(lists.Out[1].Count(), 0);
        QCOMPARE(lists.Out[0].Count(), 6);
    }

    // A side file that cannot be replaced is reported, and the old one stays whole.
    void unwritableSideFileKeepsTheOld()
    {
        NameLists lists;
        lists.LoadLists();
        lists.AddToLists([] {
            ContactRecord r;
            r.Set(Field::LastName, QStringLiteral("Cole"));
            return r;
        }());
        QFile::setPermissions(m_dir->path(), QFile::Permissions(0x5555));
        const int result = RunUnprivileged([&] {
            QString error;
            return !lists.SaveLists(&error) && error.contains(QStringLiteral("Kro_Phon.0")) ? 0 : 1;
        });
        QFile::setPermissions(m_dir->path(), QFile::Permissions(0x7700));
        QCOMPARE(result, 0);
        QCOMPARE(ReadAll(File(QStringLiteral("Kro_Phon.0"))), kNames);
        QCOMPARE(ReadAll(File(QStringLiteral("KRO_PHON.1"))), kClasses);
    }

    // A side file that cannot be read whole is reported; its list keeps the lines read whole
    // and the headings it cannot do without, and the file is not replaced by that list until
    // a re-index has filed every entry again.
    void unreadableSideFileIsKept()
    {
        QCOMPARE(InsertContact("Cole", "Cy", "Cogs Inc//1 Road", "Work"), Btr::Success);
        NameLists lists;
        SyscallFaults::readFailsOnly = QFile::encodeName(QFileInfo(File(QStringLiteral("Kro_Phon.0"))).canonicalFilePath()).toStdString();
        SyscallFaults::readBytesBeforeFailing = 16;  // "A", "-Adams, Al", and "B" cut short
        QString error;
        const bool read = lists.LoadLists(&error);
        SyscallFaults::Reset();
        QVERIFY(!read);
        QVERIFY2(error.startsWith(File(QStringLiteral("Kro_Phon.0")) + QStringLiteral(": ")), qPrintable(error));
        Lines expected = {"A", "    Adams, Al"};
        for (char c = 'B'; c <= 'Z'; ++c)
            expected.append(QByteArray(1, c));
        expected << "?" << "Reindex";
        QCOMPARE(lists.Out[0].AllLines(), expected);
        QCOMPARE(lists.Out[1].Count(), 3);

        lists.ListsChanged = true;
        QVERIFY(lists.SaveLists(nullptr));
        QCOMPARE(ReadAll(File(QStringLiteral("Kro_Phon.0"))), kNames);

        QVERIFY(lists.RebuildLists().Complete());
        QVERIFY(lists.SaveLists(nullptr));
        QVERIFY(ReadAll(File(QStringLiteral("Kro_Phon.0"))).startsWith("A\r\nB\r\nC\r\n-Cole, Cy\r\nD\r\n"));
    }

    // Lists are behind the data file when it counted a change of its entries since they were
    // written, however soon after: a run that saved an entry and was killed before writing the
    // lists, the sqlite3 shell a moment after they were written, a side file gone. Lists that
    // were behind when loaded stay behind when saved without a rebuild, since the save cannot
    // tell what they miss; rebuilt, they are in step. A save with nothing to write writes
    // nothing, the data file included.
    void behindTheDataFile()
    {
        const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        QVERIFY2(!sqlite3.isEmpty(), "the sqlite3 command-line tool is missing (make test installs it)");
        const QString data = File(QStringLiteral("Kro_Phon.dta"));
        NameLists lists;
        lists.LoadLists();
        QVERIFY(!lists.BehindDataFile());  // a new book
        QCOMPARE(InsertContact("Cole", "Cy"), Btr::Success);
        QVERIFY(lists.BehindDataFile());
        lists.AddToLists([] {
            ContactRecord r;
            r.Set(Field::LastName, QStringLiteral("Cole"));
            r.Set(Field::FirstName, QStringLiteral("Cy"));
            return r;
        }());
        QVERIFY(lists.SaveLists(nullptr));
        QVERIFY(!lists.BehindDataFile());
        const qint64 logSize = QFileInfo(data + QStringLiteral("-wal")).size();
        lists.ListsChanged = false;
        QVERIFY(lists.SaveLists(nullptr));
        QCOMPARE(QFileInfo(data + QStringLiteral("-wal")).size(), logSize);

        // The shell right after the save: a change some milliseconds after the lists were
        // written is one they missed all the same.
        CloseDataFile();
        QCOMPARE(QProcess::execute(sqlite3, {data, QStringLiteral("INSERT INTO contact (rec) VALUES (CAST(printf('%-30s%-30s"
                                                                  "%-1940s', 'Dahl', 'Di', '//') AS BLOB))")}),
                 0);
        QVERIFY(OpenDataFile());
        NameLists again;
        again.LoadLists();
        QVERIFY(again.BehindDataFile());
        again.ListsChanged = true;
        QVERIFY(again.SaveLists(nullptr));
        QVERIFY(again.BehindDataFile());
        QVERIFY(again.RebuildLists().Complete());
        QVERIFY(again.SaveLists(nullptr));
        QVERIFY(!again.BehindDataFile());
        QVERIFY(ReadAll(File(QStringLiteral("Kro_Phon.0"))).contains("-Dahl, Di\r\n"));

        QVERIFY(QFile::remove(File(QStringLiteral("kro_phon.2"))));
        QVERIFY(again.BehindDataFile());
    }

    // A re-index files the entries of a class the Class list has no heading for nowhere, as the
    // user's categories are the headings; for lists that missed an import it gives each such
    // class its heading first, where the import would have added it.
    void rebuildWithTheHeadingsOfNewClasses_data()
    {
        QTest::addColumn<bool>("headed");
        QTest::addColumn<QByteArray>("classes");
        QTest::addColumn<Lines>("added");
        QTest::newRow("headings kept") << false << QByteArray("Family|Work|    Dahl, Di") << Lines{};
        QTest::newRow("new classes headed")
            << true << QByteArray("Chess & Go|    Eve,|Family|Golf|    Cole, Cy|    Fay,|Work|    Dahl, Di")
            << Lines{"Chess & Go", "Golf"};
    }
    void rebuildWithTheHeadingsOfNewClasses()
    {
        QFETCH(bool, headed);
        QFETCH(QByteArray, classes);
        QFETCH(Lines, added);
        QCOMPARE(InsertContact("Cole", "Cy", "//", "Golf"), Btr::Success);
        QCOMPARE(InsertContact("Dahl", "Di", "//", "Work"), Btr::Success);
        QCOMPARE(InsertContact("Eve", "", "//", "Chess & Go"), Btr::Success);
        QCOMPARE(InsertContact("Fay", "", "//", "Golf"), Btr::Success);
        NameLists lists;
        lists.LoadLists();
        const NameLists::Rebuilt rebuilt =
            lists.RebuildLists(headed ? NameLists::NewClasses::Headed : NameLists::NewClasses::Unlisted);
        QVERIFY(rebuilt.Complete());
        QCOMPARE(lists.Out[kClassList].AllLines(), Lines(classes.split('|')));
        QCOMPARE(rebuilt.addedHeadings, added);
        // As an import files them: each heading added, then the entries filed.
        NameLists imported;
        imported.LoadLists();
        for (const QByteArray& heading : added)
            imported.AddClassHeading(heading);
        QVERIFY(imported.RebuildLists().Complete());
        for (size_t k = 0; k < 3; ++k)
            QCOMPARE(imported.Out[k].AllLines(), lists.Out[k].AllLines());
    }

    // A re-index that meets a damaged page of the data file stops there, keeps the lists as
    // they were, and tells how far it got.
    void rebuildMeetingADamagedPage()
    {
        for (int i = 0; i < 300; ++i)
            QCOMPARE(InsertContact(QStringLiteral("Name%1").arg(i, 3, 10, QChar(u'0')), QStringLiteral("Al")), Btr::Success);
        CloseDataFile();
        const QString data = File(QStringLiteral("Kro_Phon.dta"));
        QFile file(data);
        QVERIFY(file.open(QIODevice::ReadWrite));
        const qint64 pages = file.size() / 4096;
        QVERIFY(file.seek(pages / 2 * 4096));
        QCOMPARE(file.write(QByteArray(4096, '\xab')), 4096);
        file.close();
        QVERIFY(OpenDataFile());

        NameLists lists;
        lists.LoadLists();
        const std::array<Lines, 3> before = {lists.Out[0].AllLines(), lists.Out[1].AllLines(), lists.Out[2].AllLines()};
        const NameLists::Rebuilt rebuilt = lists.RebuildLists();
        QVERIFY(!rebuilt.Complete());
        QCOMPARE(rebuilt.status, Btr::IoError);
        QVERIFY2(rebuilt.filed > 0 && rebuilt.filed < 300, qPrintable(QString::number(rebuilt.filed)));
        QCOMPARE(rebuilt.lastName, QStringLiteral("Name%1, Al").arg(rebuilt.filed - 1, 3, 10, QChar(u'0')).toLatin1());
        for (size_t k = 0; k < 3; ++k)
            QCOMPARE(lists.Out[k].AllLines(), before[k]);
        QVERIFY(!lists.ListsChanged);
    }

    // The model keeps its heading rows in step through removals and inserts, as the filing
    // relies on them: a later entry then goes under its own letter, never under "?". Qt's
    // model tester watches every change.
    void headingRowsAfterDeletes_data()
    {
        QTest::addColumn<QStringList>("ops");  // "+Name" files an entry, "-Name" takes it out
        QTest::addColumn<QByteArray>("names");
        QTest::newRow("delete, then add after it") << QStringList{"+Adams", "+Baker", "-Adams", "+Cole"}
                                                   << QByteArray("A|B|    Baker,|C|    Cole,|?|Reindex");
        QTest::newRow("delete the last of a group, add under a later letter")
            << QStringList{"+Baker", "-Baker", "+Cole"} << QByteArray("A|B|C|    Cole,|?|Reindex");
        QTest::newRow("several deletes, then adds")
            << QStringList{"+Adams", "+Ames", "+Baker", "-Ames", "-Adams", "+Zed", "+Abel"}
            << QByteArray("A|    Abel,|B|    Baker,|C|?|    Zed,|Reindex");
    }
    void headingRowsAfterDeletes()
    {
        QFETCH(QStringList, ops);
        QFETCH(QByteArray, names);
        NameLists lists;
        lists.Out[0].SetLines({"A", "B", "C", "?", "Reindex"});
        QAbstractItemModelTester tester(&lists.Out[0], QAbstractItemModelTester::FailureReportingMode::QtTest);
        for (const QString& op : ops) {
            ContactRecord r;
            r.Set(Field::LastName, op.mid(1));
            if (op.startsWith(u'+'))
                lists.AddToLists(r);
            else
                QVERIFY(lists.RemoveFromLists(r));
            QCOMPARE(lists.Out[0].HeadingRows(), ListRules::HeadingRows(lists.Out[0].AllLines()));
        }
        QCOMPARE(lists.Out[0].AllLines(), names.split('|'));
    }

    // A side-file save that fails after the file was opened (the disk fills up while it is
    // written) keeps the old file whole and says so.
    void saveFailingPartWay()
    {
        NameLists lists;
        lists.LoadLists();
        ContactRecord r;
        r.Set(Field::LastName, QStringLiteral("Cole"));
        lists.AddToLists(r);
        const pid_t pid = fork();
        if (pid == 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{20, 20};
            QString error;
            _exit(setrlimit(RLIMIT_FSIZE, &limit) == 0 && !lists.SaveLists(&error) && error.contains(QStringLiteral("Kro_Phon.0"))
                      ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(waitpid(pid, &status, 0), pid);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        QCOMPARE(ReadAll(File(QStringLiteral("Kro_Phon.0"))), kNames);
        QCOMPARE(ReadAll(File(QStringLiteral("KRO_PHON.1"))), kClasses);
        QCOMPARE(ReadAll(File(QStringLiteral("kro_phon.2"))), kCompanies);
    }

    // Only the entry's own lines go; look-alike names of other entries stay.
    void removeTheEntrysOwnLines()
    {
        NameLists lists;
        lists.Out[0].SetLines({"S", "    Goldsmith, Jo", "    Smith, Joan", "    Smith, Jo", "    Smith, Jo", "?"});
        lists.Out[1].SetLines({"Work", "    Smith, Joan", "  Smith, Jo"});
        lists.Out[2].SetLines({"A", "    Acme: Goldsmith, Jo", "    Acme: Smith, Jo", "B"});
        ContactRecord r;
        r.Set(Field::LastName, QStringLiteral("Smith"));
        r.Set(Field::FirstName, QStringLiteral("Jo"));
        r.Set(Field::Business, QStringLiteral("Acme//1 Road"));
        QVERIFY(lists.RemoveFromLists(r));
        QCOMPARE(lists.Out[0].AllLines(), (Lines{"S", "    Goldsmith, Jo", "    Smith, Joan", "    Smith, Jo", "?"}));
        QCOMPARE(lists.Out[1].AllLines(), (Lines{"Work", "    Smith, Joan"}));
        QCOMPARE(lists.Out[2].AllLines(), (Lines{"A", "    Acme: Goldsmith, Jo", "B"}));
        QVERIFY(!lists.ListsChanged);
        // A firm without first name, whose name text ends in the comma.
        lists.Out[0].SetLines({"A", "    Acme,", "    Acme, Al"});
        ContactRecord firm;
        firm.Set(Field::LastName, QStringLiteral("Acme"));
        QVERIFY(lists.RemoveFromLists(firm));
        QCOMPARE(lists.Out[0].AllLines(), (Lines{"A", "    Acme, Al"}));
    }

    // Entries filed all at once among the lines the lists hold stand where filing them one by
    // one puts them: in turns with older entries, under a missing letter, in a class the
    // Class list lacks, with a lower-case company among upper-case ones.
    void fileManyAtOnce()
    {
        NameLists once;
        NameLists oneByOne;
        for (NameLists* lists : {&once, &oneByOne}) {
            lists->LoadLists();
            lists->Out[0].Remove(lists->Out[0].Count() - 2);  // the "?" heading
        }
        std::vector<ContactRecord> records;
        for (const auto& [last, first, business, cls] :
             {std::tuple{"Baker", "Al", "acme//", "Work"}, {"Adams", "Zed", "Acme//", "Family"},
              {"9lives", "Cat", "//", "Pets"}, {"baker", "bo", "ACME//", "Work"}, {"Able", "", "Zinc//", ""}}) {
            ContactRecord r;
            r.Set(Field::LastName, QString::fromLatin1(last));
            r.Set(Field::FirstName, QString::fromLatin1(first));
            r.Set(Field::Business, QString::fromLatin1(business));
            r.Set(Field::Class, QString::fromLatin1(cls));
            records.push_back(r);
        }
        once.AddAllToLists(records);
        for (const ContactRecord& r : records)
            oneByOne.AddToLists(r);
        for (int k = 0; k < 3; ++k)
            QCOMPARE(once.Out[size_t(k)].AllLines(), oneByOne.Out[size_t(k)].AllLines());
        QVERIFY(once.ListsChanged);
    }

    void rebuildFromTheDataFile()
    {
        QCOMPARE(InsertContact("Cole", "Cy", "Cogs Inc//1 Road", "Work"), Btr::Success);
        QCOMPARE(InsertContact("adams", "", "A//", "Family"), Btr::Success);
        QCOMPARE(InsertContact("9lives", "Cat", "//", "Pets"), Btr::Success);
        NameLists lists;
        lists.LoadLists();
        lists.RebuildLists();
        QCOMPARE(lists.Out[0].AllLines(),
                 (Lines{"A", "    adams,", "B", "?", "    9lives, Cat", "    Cole, Cy", "Reindex"}));
        QCOMPARE(lists.Out[1].AllLines(), (Lines{"Family", "    adams,", "Work", "    Cole, Cy"}));
        QCOMPARE(lists.Out[2].AllLines(), (Lines{"A", "B", "?", "    Cogs Inc: Cole, Cy"}));
        QVERIFY(lists.ListsChanged);
        QCOMPARE(Status, Btr::EndOfFile);
        unsigned short length = 2000;
        QCOMPARE(btrcall(Btr::Update, PosBlock, RecordBuffer.Data(), &length, KeyBuffer.data(), 60, 0),
                 Btr::NoCurrentRecord);
    }

    // A re-index gives the lists that filing the entries one after the other in key order gives,
    // whether the file stores them in key order (they are filed during the reading) or not (filed
    // in parts after it), with more entries than the reading hands on in one slice.
    void rebuildWhateverTheStoredOrder_data()
    {
        QTest::addColumn<bool>("inKeyOrder");
        QTest::newRow("stored in key order") << true;
        QTest::newRow("stored in another order") << false;
    }
    void rebuildWhateverTheStoredOrder()
    {
        QFETCH(bool, inKeyOrder);
        static const char* const lasts[] = {"de Vries", "Deloitte", "van Dijk", "ibm", "IBM", "eBay", "M\xFCller", "\xC9mile", "Smith"};
        static const char* const firsts[] = {"", "Jan", "anna", "\xC9lise"};
        static const char* const companies[] = {"Deloitte//", "de Vries//", "ibm//", "//", "Acme//", "\xE9lectro//"};
        static const char* const classes[] = {"", "Work", "Family", "friend"};
        std::map<QByteArray, ContactRecord> byKey;  // unsigned byte order, the key order
        for (int i = 0; byKey.size() < 20000; ++i) {
            ContactRecord r;
            r.Set(Field::LastName, QString::fromLatin1(lasts[i % 9]) + QString::number(i % 7001));
            r.Set(Field::FirstName, QString::fromLatin1(firsts[i % 4]));
            r.Set(Field::Business, QString::fromLatin1(companies[i % 6]));
            r.Set(Field::Class, QString::fromLatin1(classes[i % 4]));
            byKey.emplace(r.Key(), r);
        }
        std::vector<ContactRecord> records;
        for (const auto& [key, r] : byKey)
            records.push_back(r);
        QCOMPARE(CallDataFile(Btr::BeginTransaction), Btr::Success);
        for (size_t i = 0; i < records.size(); ++i) {
            const ContactRecord& r = records[inKeyOrder ? i : i * 7919 % records.size()];
            QCOMPARE(InsertContact(r.Get(Field::LastName), r.Get(Field::FirstName), r.Get(Field::Business),
                                   r.Get(Field::Class)),
                     Btr::Success);
        }
        QCOMPARE(CallDataFile(Btr::EndTransaction), Btr::Success);

        NameLists lists;
        lists.LoadLists();
        QVERIFY(lists.RebuildLists().Complete());
        // Expected: the side files' lines without their entry lines, and every entry filed.
        NameLists expected;
        expected.LoadLists();
        for (NameListModel& list : expected.Out) {
            Lines fixed;
            for (const QByteArray& line : list.AllLines()) {
                if (fixed.isEmpty() || !ListRules::IsEntryLine(line))
                    fixed.append(line);
            }
            list.SetLines(fixed);
        }
        expected.AddAllToLists(records);
        for (size_t k = 0; k < 3; ++k)
            QCOMPARE(lists.Out[k].AllLines(), expected.Out[k].AllLines());
    }

    // A system that gives no more threads (a user at the limit of processes) gets the same
    // lists: the re-index's work is done by the thread that asked for it.
    void rebuildWithoutThreads()
    {
        std::vector<ContactRecord> records;
        for (int i = 0; i < 3000; ++i) {
            ContactRecord r;
            r.Set(Field::LastName, QStringLiteral("%1 %2").arg(i % 2 ? u"de Vries" : u"Deloitte").arg(i));
            r.Set(Field::Business, i % 3 ? QStringLiteral("ibm//") : QStringLiteral("//"));
            r.Set(Field::Class, i % 2 ? QStringLiteral("Work") : QString());
            records.push_back(r);
        }
        QCOMPARE(CallDataFile(Btr::BeginTransaction), Btr::Success);
        for (size_t i = 0; i < records.size(); ++i) {
            const ContactRecord& r = records[i * 7 % records.size()];  // not in key order
            QCOMPARE(InsertContact(r.Get(Field::LastName), {}, r.Get(Field::Business), r.Get(Field::Class)), Btr::Success);
        }
        QCOMPARE(CallDataFile(Btr::EndTransaction), Btr::Success);
        NameLists expected;
        expected.LoadLists();
        const std::array<Lines, 3> loaded = {expected.Out[0].AllLines(), expected.Out[1].AllLines(),
                                             expected.Out[2].AllLines()};
        QVERIFY(expected.RebuildLists().Complete());

        // The child, a user of its own, may run one process: itself. It starts from the lists
        // loaded here and reads through the data file it was handed open.
        const int result = RunUnprivileged([&] {
            const rlimit one{1, 1};
            if (setrlimit(RLIMIT_NPROC, &one) != 0)
                return 2;
            try {
                std::thread([] {}).join();
                return 3;  // the limit does not hold here
            } catch (const std::system_error&) {
            }
            try {
                NameLists lists;
                for (size_t k = 0; k < 3; ++k)
                    lists.Out[k].SetLines(loaded[k]);
                if (!lists.RebuildLists().Complete())
                    return 4;
                for (size_t k = 0; k < 3; ++k) {
                    if (lists.Out[k].AllLines() != expected.Out[k].AllLines())
                        return 5;
                }
                return 0;
            } catch (...) {
                return 6;  // the program would end here
            }
        });
        QCOMPARE(result, 0);
    }

    // The rebuilt lists hold nothing of the side files read at start: a line of one holds the
    // whole file's bytes, headings included.
    void rebuildLetsTheSideFilesGo()
    {
        QCOMPARE(InsertContact("Cole", "Cy", "Cogs Inc//1 Road", "Work"), Btr::Success);
        QCOMPARE(InsertContact("adams", "", "A//", "Family"), Btr::Success);
        QString error;
        {
            NameLists written;
            written.LoadLists();
            written.RebuildLists();
            QVERIFY2(written.SaveLists(&error), qPrintable(error));
        }
        NameLists lists;
        QVERIFY(lists.LoadLists());
        // The block a line's bytes lie in (reading it does not detach the line).
        const auto block = [](const QByteArray& line) { return const_cast<QByteArray&>(line).data_ptr().d_ptr(); };
        std::array<QByteArray, 3> read;  // a line of each file as read, which holds its bytes
        for (size_t k = 0; k < 3; ++k)
            read[k] = lists.Out[k].Line(0);
        QVERIFY(lists.RebuildLists().Complete());
        for (size_t k = 0; k < 3; ++k) {
            QVERIFY(lists.Out[k].Count() > 1);
            for (const QByteArray& line : lists.Out[k].AllLines()) {
                for (const QByteArray& old : read)
                    QVERIFY2(block(line) != block(old), line.constData());
            }
        }
    }

    // A re-index reads the data file through a memory map and gives the map back: kept, it
    // would hold the whole file in the memory the program takes, and a failing disk under it
    // would end the program instead of failing a call.
    void rebuildGivesTheMapBack()
    {
        const auto mapped = [] {
            QFile maps(QStringLiteral("/proc/self/maps"));
            return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("Kro_Phon.dta");
        };
        for (int i = 0; i < 200; ++i)
            QCOMPARE(InsertContact(QStringLiteral("Name%1").arg(i), QStringLiteral("Al")), Btr::Success);
        // Pages still in the write-ahead log are read from there; a close writes them into the file.
        CloseDataFile();
        QVERIFY(OpenDataFile());
        NameLists lists;
        lists.LoadLists();
        QVERIFY(!mapped());
        QVERIFY(MapWholeFile(PosBlock, true) == Btr::Success);
        KeyBuffer = QByteArray(60, ' ');
        QCOMPARE(CallDataFile(Btr::GetFirst), Btr::Success);
        QVERIFY(mapped());
        QVERIFY(MapWholeFile(PosBlock, false) == Btr::Success);
        QVERIFY(!mapped());

        QVERIFY(lists.RebuildLists().Complete());
        QCOMPARE(lists.Out[0].Count(), 200 + 4);
        QVERIFY(!mapped());
    }

    // Re-indexing an empty data file removes the entries, and that is written back.
    void rebuildOfAnEmptyFile()
    {
        NameLists lists;
        lists.LoadLists();
        lists.RebuildLists();
        QCOMPARE(lists.Out[0].AllLines(), (Lines{"A", "B", "?", "Reindex"}));
        QCOMPARE(lists.Out[1].AllLines(), (Lines{"Family", "Work"}));
        QVERIFY(lists.ListsChanged);
        QVERIFY(lists.SaveLists(nullptr));
        QCOMPARE(ReadAll(File(QStringLiteral("Kro_Phon.0"))), QByteArray("A\r\nB\r\n?\r\nReindex\r\n"));

        NameLists bare;
        bare.RebuildLists();
        QVERIFY(!bare.ListsChanged);
    }
};

QTEST_GUILESS_MAIN(TestNameLists)
#include "tst_namelists.moc"
