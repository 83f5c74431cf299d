// kro_phon_export and kro_phon_import run as a user runs them: a book exported and imported
// into a new one comes back byte for byte with the lists a Reindex gives, a dry run and
// duplicates with nothing new change no byte, --report writes the whole report, a book open
// elsewhere is refused, and so is a wrong command line, each with its exit code.
#include "store/NameLists.h"
#include "store/NewPhoneBook.h"
#include "store/ProgramDir.h"
#include "store/RecordManager.h"
#include "store/SideFile.h"
#include "tests/support/FullDisk.h"
#include "tests/support/TestFiles.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QtTest>

namespace {

QString Tool(const QString& name)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../KRO_PHON/") + name);
}

struct Run {
    int code = -1;
    QByteArray out;
    QByteArray err;
};

Run RunTool(const QString& name, const QStringList& args)
{
    QProcess p;
    p.start(Tool(name), args);
    Run r;
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.code = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// The md5 of every file of dir, by name.
QMap<QString, QByteArray> Sums(const QString& dir)
{
    QMap<QString, QByteArray> sums;
    for (const QFileInfo& info : QDir(dir).entryInfoList(QDir::Files))
        sums[info.fileName()] = QCryptographicHash::hash(ReadAll(info.filePath()), QCryptographicHash::Md5).toHex();
    return sums;
}

// Every record of the open data file in key order.
QList<QByteArray> Entries()
{
    QList<QByteArray> entries;
    KeyBuffer = QByteArray(ContactRecord::kKeySize, ' ');
    for (short s = CallDataFile(Btr::GetFirst); s == Btr::Success; s = CallDataFile(Btr::GetNext))
        entries.append(QByteArray(RecordBuffer.Data(), ContactRecord::kSize));
    return entries;
}

bool Open(const QString& dir)
{
    SetProgramDir(dir);
    return OpenDataFile();
}

// Entries as users' books hold them: accents, lower-case names and firms, a firm without a
// first name, classes a new book has and some it lacks, addresses and notes over lines.
const QStringList kContacts[] = {
    {"Smith", "Anna", "Acme//1 Road\r\nSpringfield", "12 Elm St", "Family", "555-0101", "", "", "anna@example.com", "Met in 2019.\r\nCall after 6."},
    {"de Vries", "Jan", "de Vries Bouw//", "", "Golf", "+31 20 555 0102"},
    {"Müller", "Jürgen", "Müller GmbH//Hauptstr. 5", "", "business", "", "030 555 0103"},
    {"ibm", "", "ibm//", "", "Supplier", "", "", "555-0199"},
    {"O'Brien", "Zoë", "//", "3 Quay", "", "", "", "", "", "Notes only"},
    {"Ødegaard", "Søren", "Élan//", "", "Golf"},
    {"Brown", "bo", "//", "", "Chess & Go"},
};

// A CSV file of columns no export names, as a user's own table has them.
const QByteArray kOddCsv = "Kunde;Rufname;Tel;Ort\r\nMeier;Hans;030 1234;Berlin\r\n";

}  // namespace

class TestTransferTools : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_book;

    QString Path(const QString& name) const { return m_tmp->filePath(name); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(StartRecordManager()); }

    // A new book of the entries above, its lists a Reindex's.
    void init()
    {
        m_tmp = std::make_unique<QTemporaryDir>();
        m_book = Path(QStringLiteral("book"));
        QString error;
        QVERIFY(QDir().mkpath(m_book));
        QVERIFY2(MakeNewPhoneBook(m_book, &error), qPrintable(error));
        QVERIFY(Open(m_book));
        for (const QStringList& f : kContacts) {
            ContactRecord r;
            const Field fields[] = {Field::LastName, Field::FirstName, Field::Business, Field::HomeAddress, Field::Class,
                                    Field::Phone1,   Field::Phone2,    Field::Fax,      Field::Email,       Field::Notes};
            for (int i = 0; i < f.size(); ++i)
                r.Set(fields[i], f[i]);
            RecordBuffer = r;
            KeyBuffer = r.Key();
            QCOMPARE(CallDataFile(Btr::Insert), Btr::Success);
        }
        NameLists lists;
        QVERIFY(lists.LoadLists());
        QVERIFY(lists.RebuildLists().Complete());
        QVERIFY(lists.SaveLists(&error));
        CloseDataFile();
        QVERIFY(MarkListsCurrent(m_book));
    }
    void cleanup() { SetProgramDir({}); }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("vCard 3.0") << QStringLiteral("vcard3");
        QTest::newRow("vCard 4.0") << QStringLiteral("vcard4");
        QTest::newRow("CSV") << QStringLiteral("csv");
    }
    void roundTrip()
    {
        QFETCH(QString, format);
        const QString file = Path(QStringLiteral("out.") + format);
        const Run exported = RunTool(QStringLiteral("kro_phon_export"), {m_book, QStringLiteral("--format"), format,
                                                                          QStringLiteral("-o"), file});
        QCOMPARE(exported.code, 0);
        // Without -o the same bytes go to stdout.
        QCOMPARE(RunTool(QStringLiteral("kro_phon_export"), {m_book, QStringLiteral("--format"), format}).out, ReadAll(file));

        const QString copy = Path(QStringLiteral("copy"));
        QVERIFY(QDir().mkpath(copy));
        QCOMPARE(RunTool(QStringLiteral("kro_phon_new"), {copy}).code, 0);
        const Run imported = RunTool(QStringLiteral("kro_phon_import"), {copy, file});
        QVERIFY2(imported.code == 0, imported.err.constData());
        QVERIFY2(imported.out.startsWith("7 taken, 0 merged, 0 replaced, 0 skipped.\nNew classes: Chess & Go, business, Golf\n"),
                 imported.out.constData());

        QVERIFY(Open(m_book));
        const QList<QByteArray> original = Entries();
        CloseDataFile();
        QVERIFY(Open(copy));
        QCOMPARE(Entries(), original);
        // The side files the import wrote are those a Reindex of the copy gives.
        NameLists lists;
        QVERIFY(lists.LoadLists());
        QVERIFY(!lists.BehindDataFile());
        QVERIFY(lists.RebuildLists().Complete());
        for (int k = 0; k < 3; ++k)
            QCOMPARE(ReadAll(NameLists::SideFilePath(k)), ListRules::FormatSideFile(lists.Out[size_t(k)].AllLines()));
        CloseDataFile();
    }

    void duplicatesAndDryRun()
    {
        QVERIFY(Write(m_book + QStringLiteral("/Kro_Phon.log"),
                      "   DATE       TIME    MM:SS     PHONE        NAME\r\n12-20-2026  10:15:00  03:12  555-0101  Smith, Anna\r\n"));
        const QString file = Path(QStringLiteral("same.vcf"));
        QCOMPARE(RunTool(QStringLiteral("kro_phon_export"), {m_book, QStringLiteral("-o"), file}).code, 0);
        // One entry changed in the file, so that a replacement shows.
        QByteArray bytes = ReadAll(file);
        QVERIFY(bytes.contains("555-0101"));
        QVERIFY(Write(file, bytes.replace("555-0101", "555-0999")));
        const auto before = Sums(m_book);

        // By default the changed entry is merged (its record keeps its number, its card gains
        // the other) and the rest are already there; a dry run of each changes nothing.
        const QList<std::pair<QStringList, QByteArray>> runs = {
            {{QStringLiteral("--dry-run")}, "0 taken, 1 merged, 0 replaced, 6 skipped.\n"},
            {{QStringLiteral("--dry-run"), QStringLiteral("--replace")}, "0 taken, 0 merged, 7 replaced, 0 skipped.\n"},
            {{QStringLiteral("--dry-run"), QStringLiteral("--skip")}, "0 taken, 0 merged, 0 replaced, 7 skipped.\n"},
            {{QStringLiteral("--skip")}, "0 taken, 0 merged, 0 replaced, 7 skipped.\n"},
        };
        for (const auto& [extra, says] : runs) {
            const Run r = RunTool(QStringLiteral("kro_phon_import"), QStringList{m_book, file} + extra);
            QCOMPARE(r.code, 0);
            QVERIFY2(r.out.contains(says), r.out.constData());
            QCOMPARE(Sums(m_book), before);
        }

        const Run merged = RunTool(QStringLiteral("kro_phon_import"), {m_book, file});
        QCOMPARE(merged.code, 0);
        QVERIFY2(merged.out.contains("Merged:\n  Smith, Anna: + ") && merged.out.contains("555-0999"), merged.out.constData());
        QVERIFY(Open(m_book));
        KeyBuffer = MakeKey(QStringLiteral("Smith"), QStringLiteral("Anna"));
        QCOMPARE(CallDataFile(Btr::GetEqual), Btr::Success);
        QCOMPARE(RecordBuffer.Trimmed(Field::Phone1), QStringLiteral("555-0101"));
        CloseDataFile();

        const Run replaced = RunTool(QStringLiteral("kro_phon_import"), {m_book, file, QStringLiteral("--replace")});
        QCOMPARE(replaced.code, 0);
        QVERIFY(Open(m_book));
        KeyBuffer = MakeKey(QStringLiteral("Smith"), QStringLiteral("Anna"));
        QCOMPARE(CallDataFile(Btr::GetEqual), Btr::Success);
        QCOMPARE(RecordBuffer.Trimmed(Field::Phone1), QStringLiteral("555-0999"));
        QCOMPARE(Entries().size(), 7);
        CloseDataFile();
        // The lists hold each entry once, as a Reindex files them; the log is the user's.
        QCOMPARE(Sums(m_book).value(QStringLiteral("Kro_Phon.0")), before.value(QStringLiteral("Kro_Phon.0")));
        QCOMPARE(Sums(m_book).value(QStringLiteral("Kro_Phon.log")), before.value(QStringLiteral("Kro_Phon.log")));
    }

    // --report FILE holds the whole report, every list uncut, where standard output shows 50
    // lines of each; a report that cannot be written is said, the import kept.
    void reportFile()
    {
        const QString file = Path(QStringLiteral("many.vcf"));
        QByteArray cards;
        for (int i = 0; i < 70; ++i)
            cards += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Many" + QByteArray::number(100 + i) + ";Al;;;\r\nEND:VCARD\r\n";
        QVERIFY(Write(file, cards));
        const QString report = Path(QStringLiteral("report.txt"));
        QVERIFY(Write(report, "an old report"));
        const Run r = RunTool(QStringLiteral("kro_phon_import"), {m_book, file, QStringLiteral("--report"), report});
        QVERIFY2(r.code == 0, r.err.constData());
        QVERIFY2(r.out.contains("  ... and 20 more\n"), r.out.constData());
        const QByteArray whole = ReadAll(report);
        QVERIFY2(whole.startsWith("70 taken, 0 merged, 0 replaced, 0 skipped.\n"), whole.constData());
        QVERIFY(!whole.contains("more\n"));
        for (int i = 0; i < 70; ++i)
            QVERIFY2(whole.contains("\n  Many" + QByteArray::number(100 + i) + ", Al\n"), whole.constData());
        QVERIFY(r.out.startsWith(whole.left(whole.indexOf("Taken:\n"))));

        // The same again, the report to a directory that is not there: the import is done
        // (all already there), and the exit code says the report is missing.
        const Run missing = RunTool(QStringLiteral("kro_phon_import"),
                                    {m_book, file, QStringLiteral("--report"), Path(QStringLiteral("none/report.txt"))});
        QCOMPARE(missing.code, 2);
        QVERIFY2(missing.err.contains("The report could not be written to"), missing.err.constData());
        QVERIFY2(missing.out.startsWith("0 taken, 0 merged, 0 replaced, 70 skipped.\n"), missing.out.constData());
    }

    // A disk that fills during an import is named with the data file, and no contact is blamed.
    void fullDiskSaysSo()
    {
        FullDisk disk;
        if (!disk.Mount(2 * 1024))
            QSKIP("needs root to mount a small file system");
        const QString book = disk.Path() + QStringLiteral("/book");
        QVERIFY(QDir().mkpath(book));
        QCOMPARE(RunTool(QStringLiteral("kro_phon_new"), {book}).code, 0);
        QByteArray cards;
        for (int i = 0; i < 3000; ++i)
            cards += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Disk" + QByteArray::number(i) + ";Dora;;;\r\nFN:Dora\r\nEND:VCARD\r\n";
        const QString file = Path(QStringLiteral("many.vcf"));
        QVERIFY(Write(file, cards));
        const Run r = RunTool(QStringLiteral("kro_phon_import"), {book, file});
        QCOMPARE(r.code, 2);
        QCOMPARE(r.err, "kro_phon_import: Nothing was imported: " + QFile::encodeName(book)
                            + "/Kro_Phon.dta: No space left on device\n");
        QVERIFY(r.out.isEmpty());
    }

    // An export written part by part onto a disk that fills keeps the old file whole.
    void exportToFullDiskKeepsTheOldFile()
    {
        FullDisk disk;
        if (!disk.Mount(64))
            QSKIP("needs root to mount a small file system");
        const QString file = disk.Path() + QStringLiteral("/out.vcf");
        const QByteArray old = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Old\r\nEND:VCARD\r\n";
        QVERIFY(Write(file, old));
        QVERIFY(disk.Fill());
        const Run r = RunTool(QStringLiteral("kro_phon_export"), {m_book, QStringLiteral("-o"), file});
        QCOMPARE(r.code, 2);
        QCOMPARE(r.err, "kro_phon_export: Cannot write " + QFile::encodeName(file) + ": No space left on device\n");
        QCOMPARE(ReadAll(file), old);
        QCOMPARE(QDir(disk.Path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"filler", "out.vcf"}));
    }

    void refusedWhileOpen()
    {
        const QString file = Path(QStringLiteral("one.vcf"));
        QVERIFY(Write(file, "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Zed;Al;;;\r\nFN:Al Zed\r\nEND:VCARD\r\n"));
        // Read before the open: closing any descriptor of the data file in this process would
        // drop the lock SQLite holds on it (POSIX record locks belong to the process).
        const auto before = Sums(m_book);
        QVERIFY(Open(m_book));
        for (const auto& [tool, args] : {std::pair{QStringLiteral("kro_phon_import"), QStringList{m_book, file}},
                                         std::pair{QStringLiteral("kro_phon_export"), QStringList{m_book}}}) {
            const Run r = RunTool(tool, args);
            QVERIFY2(r.code == 3, (r.out + r.err).constData());
            QVERIFY2(r.err.contains("is open in another program") && !r.err.contains("Btrieve"), r.err.constData());
            QVERIFY(r.out.isEmpty());
        }
        CloseDataFile();
        QCOMPARE(Sums(m_book).value(QStringLiteral("Kro_Phon.0")), before.value(QStringLiteral("Kro_Phon.0")));
        QCOMPARE(RunTool(QStringLiteral("kro_phon_import"), {m_book, file}).code, 0);
    }

    // A NUL in a field cannot go into a vCard: it is left out, the rest of the field written,
    // and the export names the entry and field with its own exit code. A CSV field keeps it.
    void nulCharacter_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("vCard 3.0") << QStringLiteral("vcard3") << 5 << QByteArray("\r\nN:Doe;John;;;\r\n");
        QTest::newRow("vCard 4.0") << QStringLiteral("vcard4") << 5 << QByteArray("\r\nN:Doe;John;;;\r\n");
        QTest::newRow("CSV") << QStringLiteral("csv") << 0 << QByteArray("\"Jo\0hn\",\"Doe\"", 13);
    }
    void nulCharacter()
    {
        QFETCH(QString, format);
        QFETCH(int, code);
        QFETCH(QByteArray, written);
        QVERIFY(Open(m_book));
        RecordBuffer = ContactRecord();
        RecordBuffer.Set(Field::LastName, QStringLiteral("Doe"));
        RecordBuffer.Set(Field::FirstName, QStringLiteral("Jo") + QChar(u'\0') + QStringLiteral("hn"));
        KeyBuffer = RecordBuffer.Key();
        QCOMPARE(CallDataFile(Btr::Insert), Btr::Success);
        CloseDataFile();
        const Run r = RunTool(QStringLiteral("kro_phon_export"), {m_book, QStringLiteral("--format"), format});
        QCOMPARE(r.code, code);
        QVERIFY2(r.out.contains(written), r.out.constData());
        const QByteArray told = "kro_phon_export: Doe, John: the NUL character in the first name is left out";
        QVERIFY2(r.err.contains(told) == (code == 5), r.err.constData());
        // The other entries go out whole all the same.
        QVERIFY(r.out.contains("Smith") && r.out.contains("Ødegaard"));
    }

    // --columns names the columns of a CSV file no export writes; the others go to the notes.
    void namedColumns()
    {
        const QString file = Path(QStringLiteral("odd.csv"));
        QVERIFY(Write(file, kOddCsv));
        const Run r = RunTool(QStringLiteral("kro_phon_import"),
                              {m_book, file, QStringLiteral("--columns"), QStringLiteral("last=Kunde,first=Rufname,phone1=Tel")});
        QVERIFY2(r.code == 0, r.err.constData());
        QVERIFY2(r.out.startsWith("1 taken, 0 merged, 0 replaced, 0 skipped.\n"), r.out.constData());
        QVERIFY(Open(m_book));
        KeyBuffer = MakeKey(QStringLiteral("Meier"), QStringLiteral("Hans"));
        QCOMPARE(CallDataFile(Btr::GetEqual), Btr::Success);
        QCOMPARE(RecordBuffer.Trimmed(Field::Phone1), QStringLiteral("030 1234"));
        QCOMPARE(RecordBuffer.Trimmed(Field::Notes), QStringLiteral("Ort: Berlin"));
        CloseDataFile();
    }

    void commandLines_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("says");
        const QString ex = QStringLiteral("kro_phon_export");
        const QString im = QStringLiteral("kro_phon_import");
        // BOOK, EMPTY (a directory without a phone book), CARD (a vCard file), JUNK (no
        // contacts), NONE (nothing there) stand for paths made by the test.
        QTest::newRow("export: no DIR") << ex << QStringList() << 1 << QByteArray("Usage:");
        QTest::newRow("export: two DIRs") << ex << QStringList{"BOOK", "BOOK"} << 1 << QByteArray("one DIR");
        QTest::newRow("export: unknown format") << ex << QStringList{"BOOK", "--format", "xml"} << 1 << QByteArray("--format");
        QTest::newRow("export: unknown option") << ex << QStringList{"BOOK", "--frobnicate"} << 1 << QByteArray("frobnicate");
        QTest::newRow("export: -o without FILE") << ex << QStringList{"BOOK", "-o"} << 1 << QByteArray("-o");
        QTest::newRow("export: --help") << ex << QStringList{"--help"} << 0 << QByteArray();
        QTest::newRow("export: not a directory") << ex << QStringList{"NONE"} << 4 << QByteArray("not a directory");
        QTest::newRow("export: no phone book") << ex << QStringList{"EMPTY"} << 4 << QByteArray("holds no phone book");
        QTest::newRow("export: -o in a missing directory") << ex << QStringList{"BOOK", "-o", "NONE/x.vcf"} << 2 << QByteArray("Cannot write");
        QTest::newRow("import: no FILE") << im << QStringList{"BOOK"} << 1 << QByteArray("at least one FILE");
        QTest::newRow("import: unknown option") << im << QStringList{"BOOK", "CARD", "--force"} << 1 << QByteArray("force");
        QTest::newRow("import: --replace and --skip") << im << QStringList{"BOOK", "CARD", "--replace", "--skip"} << 1
                                                      << QByteArray("exclude each other");
        QTest::newRow("import: --report without FILE") << im << QStringList{"BOOK", "CARD", "--report"} << 1 << QByteArray("report");
        QTest::newRow("import: --help") << im << QStringList{"--help"} << 0 << QByteArray();
        QTest::newRow("import: FILE missing") << im << QStringList{"BOOK", "CARD", "NONE"} << 2 << QByteArray("Cannot read");
        QTest::newRow("import: FILE not contacts") << im << QStringList{"BOOK", "CARD", "JUNK"} << 2 << QByteArray("Nothing was imported: junk.txt");
        QTest::newRow("import: CSV columns not known") << im << QStringList{"BOOK", "ODD"} << 2
                                                       << QByteArray("columns this program does not know: \"Kunde\"");
        QTest::newRow("import: --columns, a field unknown") << im << QStringList{"BOOK", "ODD", "--columns", "phone3=Tel"} << 1
                                                            << QByteArray("\"phone3\" is not a field");
        QTest::newRow("import: --columns, a column missing") << im << QStringList{"BOOK", "ODD", "--columns", "last=Name"} << 2
                                                             << QByteArray("odd.csv has no column \"Name\"");
        QTest::newRow("import: no phone book") << im << QStringList{"EMPTY", "CARD"} << 4 << QByteArray("holds no phone book");
        QTest::newRow("import: data file not ours") << im << QStringList{"JUNKBOOK", "CARD"} << 4 << QByteArray("not a data file");
    }
    void commandLines()
    {
        QFETCH(QString, tool);
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QByteArray, says);
        QVERIFY(QDir().mkpath(Path(QStringLiteral("empty"))));
        QVERIFY(QDir().mkpath(Path(QStringLiteral("junkbook"))));
        QVERIFY(Write(Path(QStringLiteral("junkbook/Kro_Phon.dta")), QByteArray(4096, 'x')));
        QVERIFY(Write(Path(QStringLiteral("card.vcf")), "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Zed;Al;;;\r\nFN:Al Zed\r\nEND:VCARD\r\n"));
        QVERIFY(Write(Path(QStringLiteral("junk.txt")), "just some words\n"));
        QVERIFY(Write(Path(QStringLiteral("odd.csv")), kOddCsv));
        const QMap<QString, QString> paths = {{"BOOK", m_book},
                                              {"ODD", Path(QStringLiteral("odd.csv"))},
                                              {"EMPTY", Path(QStringLiteral("empty"))},
                                              {"JUNKBOOK", Path(QStringLiteral("junkbook"))},
                                              {"CARD", Path(QStringLiteral("card.vcf"))},
                                              {"JUNK", Path(QStringLiteral("junk.txt"))},
                                              {"NONE", Path(QStringLiteral("none"))}};
        for (QString& a : args) {
            for (auto it = paths.begin(); it != paths.end(); ++it) {
                if (a == it.key() || a.startsWith(it.key() + u'/'))
                    a.replace(0, it.key().size(), it.value());
            }
        }
        const auto before = Sums(m_book);
        const Run r = RunTool(tool, args);
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(says), r.err.constData());
        if (code == 0)
            QVERIFY(r.out.contains("Usage:"));
        QCOMPARE(Sums(m_book), before);
    }
};

QTEST_GUILESS_MAIN(TestTransferTools)
#include "tst_transfer_tools.moc"
