// The text of a printed list: the entries of each list in its order, each with the lines it
// has, headings only above entries, a class filter, and lines that stand for no entry left out.
#include "print/PhoneList.h"
#include "store/Cp1252.h"
#include "store/NewPhoneBook.h"
#include "store/ProgramDir.h"
#include "tests/support/TestFiles.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Last, first, company, class, phone 1, phone 2, fax, e-mail.
const QStringList kEntries[] = {
    {"Smith", "Anna", "Acme//1 Road", "Family", "555-0101", "", "", "anna@example.com"},
    {"de Vries", "Jan", "de Vries Bouw//", "Golf", "", "+31 20 555 0102", "555-0103", ""},
    {"ibm", "", "ibm//", "Supplier", "", "", "", ""},
    {"Müller", "Jürgen", "//Hauptstr. 5", "golf", "030 555 0104", "", "", ""},
};

// PhoneList::Read takes a list as encoded bytes, not as QString; encoding here lets the rows below
// be written as plain text, "Müller" included.
Lines Encoded(const QStringList& lines)
{
    Lines encoded;
    for (const QString& line : lines)
        encoded.append(Cp1252::Encode(line));
    return encoded;
}

// Each block as "H heading" or "E line|line|...".
QStringList Blocks(const PhoneList::Text& text)
{
    // One string per block lets QCOMPARE show the first block that differs. The mark in front
    // keeps a heading apart from an entry of one line: the entry with the lines "ibm," and "ibm"
    // becomes "E ibm,|ibm".
    QStringList blocks;
    for (const PhoneList::Block& b : text.blocks)
        blocks.append((b.heading ? QStringLiteral("H ") : QStringLiteral("E ")) + b.lines.join(u'|'));
    return blocks;
}

}  // namespace

// One book of the four entries serves all the rows, so a row may read the data file but not change
// it.
class TestPhoneList : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        QVERIFY2(MakeNewPhoneBook(m_dir.path(), &error), qPrintable(error));
        // OpenDataFile takes no path, so the program directory has to point at the new book before
        // it is called.
        SetProgramDir(m_dir.path());
        QVERIFY(StartRecordManager());
        QVERIFY(OpenDataFile());
        for (const QStringList& f : kEntries) {
            ContactRecord r;
            const Field fields[] = {Field::LastName, Field::FirstName, Field::Business, Field::Class,
                                    Field::Phone1,   Field::Phone2,    Field::Fax,      Field::Email};
            // The columns of kEntries and the fields array run in parallel: a row with more than
            // eight texts would read past the end of fields.
            for (int i = 0; i < f.size(); ++i)
                r.Set(fields[i], f[i]);
            // CallDataFile takes its record and key from these two globals, so both are filled
            // anew before each Insert.
            RecordBuffer = r;
            KeyBuffer = r.Key();
            QCOMPARE(CallDataFile(Btr::Insert), Btr::Success);
        }
    }
    void cleanupTestCase() { CloseDataFile(); }

    void read_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QStringList>("blocks");
        QTest::addColumn<int>("unfound");
        // An indented line stands for an entry, the others for headings. "    Nobody, Gone"
        // matches no entry and is the one line counted as unfound; "A", "Z", "?" and "Reindex"
        // have no entry below them and leave no block.
        const QStringList names = {"A", "D", "    de Vries, Jan", "I", "    ibm,", "M", "    Müller, Jürgen",
                                   "    Nobody, Gone", "S", "    Smith, Anna", "Z", "?", "Reindex"};
        QTest::newRow("NAMES: letters without entries and Reindex left out, a stale line too")
            << 0 << names << QString()
            << QStringList{"H D", "E de Vries, Jan|de Vries Bouw|Phone: +31 20 555 0102|FAX: 555-0103",
                           "H I", "E ibm,|ibm", "H M", "E Müller, Jürgen|Phone: 030 555 0104",
                           "H S", "E Smith, Anna|Acme|Phone: 555-0101|Email: anna@example.com"}
            << 1;
        QTest::newRow("NAMES of one class, any case, trailing blanks aside")
            << 0 << names << QStringLiteral("GOLF  ")
            << QStringList{"H D", "E de Vries, Jan|de Vries Bouw|Phone: +31 20 555 0102|FAX: 555-0103",
                           "H M", "E Müller, Jürgen|Phone: 030 555 0104"}
            << 1;
        QTest::newRow("a class no entry has") << 0 << names << QStringLiteral("Chess") << QStringList() << 1;
        // "Golf" and "golf" stay two headings, since the list has them as two lines. "Supplier"
        // goes although ibm has that class: the lines of the list decide, not the records.
        QTest::newRow("Class: the classes as headings, in the list's order")
            << 1 << QStringList{"Family", "    Smith, Anna", "Golf", "    de Vries, Jan", "golf", "    Müller, Jürgen", "Supplier"}
            << QString()
            << QStringList{"H Family", "E Smith, Anna|Acme|Phone: 555-0101|Email: anna@example.com",
                           "H Golf", "E de Vries, Jan|de Vries Bouw|Phone: +31 20 555 0102|FAX: 555-0103",
                           "H golf", "E Müller, Jürgen|Phone: 030 555 0104"}
            << 0;
        // The entry is looked up by the name behind the company, so "Acme: Smith, Anna" still
        // brings Anna's phone and e-mail.
        QTest::newRow("Company: the line names the company, no line repeats it")
            << 2 << QStringList{"A", "    Acme: Smith, Anna", "D", "    de Vries Bouw: de Vries, Jan", "I", "    ibm: ibm,", "?"}
            << QString()
            << QStringList{"H A", "E Acme: Smith, Anna|Phone: 555-0101|Email: anna@example.com",
                           "H D", "E de Vries Bouw: de Vries, Jan|Phone: +31 20 555 0102|FAX: 555-0103",
                           "H I", "E ibm: ibm,"}
            << 0;
        QTest::newRow("entries above the first heading go without one")
            << 0 << QStringList{"    Smith, Anna", "D", "    de Vries, Jan"} << QString()
            << QStringList{"E Smith, Anna|Acme|Phone: 555-0101|Email: anna@example.com", "H D",
                           "E de Vries, Jan|de Vries Bouw|Phone: +31 20 555 0102|FAX: 555-0103"}
            << 0;
    }
    void read()
    {
        QFETCH(int, list);
        QFETCH(QStringList, lines);
        QFETCH(QString, className);
        QFETCH(QStringList, blocks);
        QFETCH(int, unfound);
        const PhoneList::Text text = PhoneList::Read(Encoded(lines), list, className);
        QCOMPARE(text.status, Btr::Success);
        QCOMPARE(Blocks(text), blocks);
        // Headings must not be counted: only the blocks marked "E " make up text.entries.
        QCOMPARE(text.entries, blocks.filter(QRegularExpression("^E ")).size());
        QCOMPARE(text.unfound, unfound);
    }
};

QTEST_GUILESS_MAIN(TestPhoneList)
#include "tst_phonelist.moc"
