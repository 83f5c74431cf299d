// kro_phon_print run as a user runs it: the PDF's text holds every entry of the list once, in
// the list's order, no entry split over columns and no heading alone at a column's foot; lists
// behind the data file are rebuilt for the print; a full disk and a kill leave the old file and
// no half one; a book open elsewhere and wrong command lines are refused, each with its exit code.
#include "store/Cp1252.h"
#include "store/NameLists.h"
#include "store/NewPhoneBook.h"
#include "store/ProgramDir.h"
#include "tests/support/FullDisk.h"
#include "tests/support/PdfText.h"
#include "tests/support/TestFiles.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <csignal>

namespace {

QString Tool()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../KRO_PHON/kro_phon_print"));
}

struct Run {
    int code = -1;
    QByteArray err;
};

Run RunTool(const QStringList& args)
{
    QProcess p;
    p.start(Tool(), args);
    Run r;
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.code = p.exitCode();
    r.err = p.readAllStandardError();
    return r;
}

// Names as users' books hold them: particles, accents, lower-case names and firms, a firm
// without a first name.
const QStringList kLast = {"Smith", "de Vries", "Müller", "ibm", "O'Brien", "Ødegaard", "brown", "Zhang", "Álvarez", "van der Berg"};
const QStringList kFirst = {"Anna", "Jan", "Jürgen", "Zoë", "bo", "Chris", "Émile", "", "Li", "Maria", "Sven", "Tom", "Ute", "Yves", "Pat"};
const QStringList kClasses = {"Family", "Golf", "golf", "Supplier", ""};

}  // namespace

class TestPrintTool : public QObject {
    Q_OBJECT

    QTemporaryDir m_tmp;
    QString m_book;
    // The class of each entry, by its name text.
    QHash<QString, QString> m_class;

    QString Path(const QString& name) const { return m_tmp.filePath(name); }

private Q_SLOTS:
    // A book of 150 entries over several pages, its lists a Reindex's.
    void initTestCase()
    {
        QVERIFY(StartRecordManager());
        m_book = Path(QStringLiteral("book"));
        QString error;
        QVERIFY(QDir().mkpath(m_book));
        QVERIFY2(MakeNewPhoneBook(m_book, &error), qPrintable(error));
        QVERIFY(Write(m_book + QStringLiteral("/Kro_Phon.1"), "Family\r\nGolf\r\ngolf\r\nSupplier\r\n"));
        SetProgramDir(m_book);
        QVERIFY(OpenDataFile());
        int n = 0;
        for (const QString& last : kLast) {
            for (const QString& first : kFirst) {
                ContactRecord r;
                r.Set(Field::LastName, last);
                r.Set(Field::FirstName, first);
                r.Set(Field::Business, n % 3 == 0 ? QStringLiteral("//") : QStringLiteral("Firm %1//Road %1").arg(n));
                r.Set(Field::Class, kClasses[n % kClasses.size()]);
                r.Set(Field::Phone1, QStringLiteral("555-%1").arg(1000 + n));
                if (n % 2 == 0)
                    r.Set(Field::Email, QStringLiteral("p%1@example.com").arg(n));
                if (n % 5 == 0)
                    r.Set(Field::Fax, QStringLiteral("555-%1").arg(5000 + n));
                m_class.insert(NameText(last, first), kClasses[n % kClasses.size()]);
                RecordBuffer = r;
                KeyBuffer = r.Key();
                QCOMPARE(CallDataFile(Btr::Insert), Btr::Success);
                ++n;
            }
        }
        NameLists lists;
        QVERIFY(lists.LoadLists());
        QVERIFY(lists.RebuildLists().Complete());
        QVERIFY(lists.SaveLists(&error));
        CloseDataFile();
        SetProgramDir({});
        QVERIFY(MarkListsCurrent(m_book));
    }

    void printsEveryEntryOnce_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("className");
        QTest::addColumn<int>("entries");
        QTest::newRow("NAMES") << QStringLiteral("names") << QString() << 150;
        QTest::newRow("Class") << QStringLiteral("class") << QString() << 120;
        QTest::newRow("Company") << QStringLiteral("company") << QString() << 100;
        QTest::newRow("NAMES, one class") << QStringLiteral("names") << QStringLiteral("GOLF") << 60;
    }
    void printsEveryEntryOnce()
    {
        QFETCH(QString, list);
        QFETCH(QString, className);
        QFETCH(int, entries);
        const int k = int(QStringList{"names", "class", "company"}.indexOf(list));
        const QString file = Path(list + className + QStringLiteral(".pdf"));
        QStringList args{m_book, QStringLiteral("--list"), list, QStringLiteral("-o"), file};
        if (!className.isEmpty())
            args << QStringLiteral("--class") << className;
        const Run r = RunTool(args);
        QVERIFY2(r.code == 0, r.err.constData());
        QVERIFY2(r.err.contains(QByteArray::number(entries) + " entries written"), r.err.constData());

        // What the list holds, in its order: its entry lines and its headings.
        SetProgramDir(m_book);
        NameLists lists;
        QVERIFY(lists.LoadLists());
        SetProgramDir({});
        QStringList expected;
        QSet<QString> headings;
        for (const QByteArray& line : lists.Out[size_t(k)].AllLines()) {
            const QString text = Cp1252::Decode(line).trimmed();
            if (!ListRules::IsEntryLine(line)) {
                headings.insert(text);
                continue;
            }
            const QString name = k == kCompanyList ? text.section(QStringLiteral(": "), 1) : text;
            if (className.isEmpty() || m_class.value(name).compare(className, Qt::CaseInsensitive) == 0)
                expected.append(text);
        }
        QCOMPARE(expected.size(), entries);

        const QList<QStringList> columns = PdfText::Columns(file);
        QStringList all;
        bool ended = false;  // only the last page's right column may stay empty
        for (const QStringList& column : columns) {
            QVERIFY(!ended);
            if (column.isEmpty()) {
                ended = true;
                continue;
            }
            // No entry goes on from the column before, no heading stands alone at the foot.
            QVERIFY2(headings.contains(column.first()) || expected.contains(column.first()), qPrintable(column.first()));
            QVERIFY2(!headings.contains(column.last()), qPrintable(column.last()));
            all += column;
        }
        qsizetype from = 0;
        for (const QString& e : expected) {
            QCOMPARE(all.count(e), 1);
            const qsizetype at = all.indexOf(e, from);
            QVERIFY2(at >= 0, qPrintable(e + QStringLiteral(" out of order")));
            from = at + 1;
        }
        const PdfText::Info info = PdfText::InfoOf(file);
        QCOMPARE(columns.size(), 2 * info.pages);
        if (className.isEmpty())
            QVERIFY(info.pages >= 3);
        const QString text = PdfText::All(file);
        for (int page = 1; page <= info.pages; ++page)
            QVERIFY(text.contains(QStringLiteral("Page %1 of %2").arg(page).arg(info.pages)));
    }

    // The file is replaced whole or not at all: a full disk keeps the old one and says why.
    void fullDisk()
    {
        FullDisk disk;
        if (!disk.Mount(512))
            QSKIP("needs to mount a tmpfs (root)");
        const QString file = disk.Path() + QStringLiteral("/list.pdf");
        QVERIFY(Write(file, "the old list"));
        QVERIFY(disk.Fill());
        const Run r = RunTool({m_book, QStringLiteral("-o"), file});
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains("Cannot write " + file.toUtf8() + ": No space left on device"), r.err.constData());
        QCOMPARE(ReadAll(file), QByteArray("the old list"));
        QCOMPARE(QDir(disk.Path()).entryList(QDir::Files), (QStringList{"filler", "list.pdf"}));
    }

    // A kill at any moment leaves the old file or the whole new one, never a part.
    void killed()
    {
        const QString file = Path(QStringLiteral("killed.pdf"));
        QVERIFY(Write(file, "the old list"));
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(RunTool({m_book, QStringLiteral("-o"), Path(QStringLiteral("whole.pdf"))}).code, 0);
        const int runMs = int(timer.elapsed());
        const QByteArray whole = ReadAll(Path(QStringLiteral("whole.pdf")));
        for (int i = 0; i < 8; ++i) {
            QProcess p;
            p.start(Tool(), {m_book, QStringLiteral("-o"), file});
            QVERIFY(p.waitForStarted());
            QTest::qWait(0);
            QThread::msleep(QRandomGenerator::global()->bounded(runMs + 1));
            ::kill(pid_t(p.processId()), SIGKILL);
            QVERIFY(p.waitForFinished());
            const QByteArray now = ReadAll(file);
            QVERIFY(now == "the old list" || (now.startsWith("%PDF") && now.size() > whole.size() / 2
                                               && PdfText::InfoOf(file).pages == PdfText::InfoOf(Path("whole.pdf")).pages));
        }
    }

    // Lists that missed the last run's changes are rebuilt for the print and left as they are.
    void listsBehindRebuilt()
    {
        const QString copy = Path(QStringLiteral("behind"));
        QVERIFY(QDir().mkpath(copy));
        for (const QFileInfo& f : QDir(m_book).entryInfoList(QDir::Files))
            QVERIFY(QFile::copy(f.filePath(), copy + u'/' + f.fileName()));
        // The entry below saved by a run that was killed before it wrote the lists.
        SetProgramDir(copy);
        QVERIFY(OpenDataFile());
        QCOMPARE(InsertContact(QStringLiteral("Zed"), QStringLiteral("Al")), Btr::Success);
        CloseDataFile();
        SetProgramDir({});
        const QByteArray names = ReadAll(copy + QStringLiteral("/Kro_Phon.0"));

        const QString file = Path(QStringLiteral("behind.pdf"));
        const Run r = RunTool({copy, QStringLiteral("-o"), file});
        QVERIFY2(r.code == 0, r.err.constData());
        QVERIFY2(r.err.contains("missed the last run's changes") && r.err.contains("151 entries"), r.err.constData());
        QStringList all;
        for (const QStringList& column : PdfText::Columns(file))
            all += column;
        QCOMPARE(all.count(QStringLiteral("Zed, Al")), 1);
        QCOMPARE(ReadAll(copy + QStringLiteral("/Kro_Phon.0")), names);
    }

    void refusedWhileOpen()
    {
        SetProgramDir(m_book);
        QVERIFY(OpenDataFile());
        const Run r = RunTool({m_book, QStringLiteral("-o"), Path(QStringLiteral("open.pdf"))});
        CloseDataFile();
        SetProgramDir({});
        QCOMPARE(r.code, 3);
        QVERIFY2(r.err.contains("is open in another program"), r.err.constData());
        QVERIFY(!QFile::exists(Path(QStringLiteral("open.pdf"))));
    }

    void commandLines_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("says");
        // BOOK, EMPTY (a directory without a phone book) and NONE (nothing there) stand for
        // paths made by the test.
        QTest::newRow("no DIR") << QStringList{"-o", "x.pdf"} << 1 << QByteArray("Usage:");
        QTest::newRow("no -o") << QStringList{"BOOK"} << 1 << QByteArray("-o FILE");
        QTest::newRow("unknown list") << QStringList{"BOOK", "--list", "fax", "-o", "x.pdf"} << 1 << QByteArray("--list");
        QTest::newRow("unknown option") << QStringList{"BOOK", "--colour", "-o", "x.pdf"} << 1 << QByteArray("colour");
        QTest::newRow("not a directory") << QStringList{"NONE", "-o", "x.pdf"} << 4 << QByteArray("not a directory");
        QTest::newRow("no phone book") << QStringList{"EMPTY", "-o", "x.pdf"} << 4 << QByteArray("holds no phone book");
        QTest::newRow("-o in a missing directory") << QStringList{"BOOK", "-o", "NONE/x.pdf"} << 2
                                                   << QByteArray("No such file or directory");
    }
    void commandLines()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QByteArray, says);
        QVERIFY(QDir().mkpath(Path(QStringLiteral("empty"))));
        const QMap<QString, QString> paths = {
            {"BOOK", m_book}, {"EMPTY", Path(QStringLiteral("empty"))}, {"NONE", Path(QStringLiteral("none"))}};
        for (QString& a : args) {
            for (auto it = paths.begin(); it != paths.end(); ++it) {
                if (a == it.key() || a.startsWith(it.key() + u'/'))
                    a.replace(0, it.key().size(), it.value());
            }
        }
        const Run r = RunTool(args);
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(says), r.err.constData());
    }
};

QTEST_GUILESS_MAIN(TestPrintTool)
#include "tst_print_tool.moc"
