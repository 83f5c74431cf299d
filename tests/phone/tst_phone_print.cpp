// Ctrl+P in the main window: the print dialog, the list on show printed into a PDF file, the
// entry on show still current afterwards, and a file that cannot be written told with the reason.
#include "look/MessageBox.h"
#include "look/PrintDialog.h"
#include "phone/Phone.h"
#include "phone/SaveOp.h"
#include "store/RecordManager.h"
#include "tests/support/FullDisk.h"
#include "tests/support/PdfText.h"
#include "tests/support/PhoneFixture.h"
#include "tests/support/TestFiles.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPrinter>
#include <QPushButton>
#include <QtTest>

#include <memory>

// Prints through the real Ctrl+P shortcut with the dialog answered from a queue: PrintTo() queues
// the answer, PressCtrlP() triggers it, and the test then reads the PDF back as text. The fixture
// supplies three list files and two matching records. Since printing reads records through the
// same data file as the window, the tests also check that the entry on show stays current.
class TestPhonePrint : public QObject {
    Q_OBJECT

    PhoneFixture m_fixture;
    // A reference to the fixture's own pointer, so it follows every window the fixture opens. It
    // must stay declared after m_fixture, because members are initialised in that order.
    const std::unique_ptr<Phone>& m_phone = m_fixture.Window();

    // Shows the entry of the NAMES list's line, as a pick does.
    void Pick(const QByteArray& line)
    {
        // The line must be given as the list shows it, with four blanks where the list file has
        // "-". An unknown line gives row -1, an invalid index that picks nothing.
        QListView* names = m_phone->Out1[0];
        names->setCurrentIndex(names->model()->index(int(m_phone->Lists.Out[0].AllLines().indexOf(line)), 0));
    }

    // The next dialog prints into file.
    static void PrintTo(const QString& file)
    {
        // The file name is captured by value, because the lambda runs later, when the dialog is
        // asked for.
        PrintDialogSeam::QueueAnswer(true, [file](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
        });
    }

    void PressCtrlP()
    {
        // A window's shortcuts answer while it is the active window.
        m_phone->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_phone.get()));
        QTest::keyClick(m_phone->tLName, Qt::Key_P, Qt::ControlModifier);
        // Exactly one dialog per key press; taking the count also resets it for the next check.
        QCOMPARE(PrintDialogSeam::TakeShown(), 1);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(StartRecordManager()); }
    void init()
    {
        // The order matters: the files need the opened program directory, the lists are marked
        // current only after the last insert, and the window comes up last on finished data.
        QVERIFY(m_fixture.Open());
        // Lines with "-" are entries and the others headings. "?" and "Reindex" are in the file
        // but must not appear on paper.
        QVERIFY(Write(m_fixture.File(QStringLiteral("Kro_Phon.0")), "M\r\n-Moreau, Anne\r\nS\r\n-Smith, Jo\r\n?\r\nReindex\r\n"));
        QVERIFY(Write(m_fixture.File(QStringLiteral("Kro_Phon.1")), "Clients\r\n-Moreau, Anne\r\nWork\r\n-Smith, Jo\r\n"));
        QVERIFY(Write(m_fixture.File(QStringLiteral("Kro_Phon.2")), "A\r\n-Acme: Moreau, Anne\r\n?\r\n"));
        QCOMPARE(InsertContact(QStringLiteral("Smith"), QStringLiteral("Jo"), QStringLiteral("//"), QStringLiteral("Work"),
                               QStringLiteral("555-0101")),
                 Btr::Success);
        QCOMPARE(InsertContact(QStringLiteral("Moreau"), QStringLiteral("Anne"), QStringLiteral("Acme//"),
                               QStringLiteral("Clients"), QStringLiteral("+33 655 550 300")),
                 Btr::Success);
        QVERIFY(MarkListsCurrent(m_fixture.File(QString())));
        QVERIFY(m_fixture.Show());
    }
    void cleanup() { m_fixture.Close(); }

    void printsListOnShow_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("NAMES") << 0 << QStringList{"M", "Moreau, Anne", "Acme", "Phone: +33 655 550 300", "S", "Smith, Jo", "Phone: 555-0101"};
        QTest::newRow("Class") << 1 << QStringList{"Clients", "Moreau, Anne", "Acme", "Phone: +33 655 550 300",
                                                   "Work", "Smith, Jo", "Phone: 555-0101"};
        // The company is already part of the entry line here, so it is not printed again below it
        // as in the other two lists.
        QTest::newRow("Company") << 2 << QStringList{"A", "Acme: Moreau, Anne", "Phone: +33 655 550 300"};
    }
    void printsListOnShow()
    {
        QFETCH(int, list);
        QFETCH(QStringList, lines);
        // Picks in NAMES and then switches lists, so the entry on show and the list being printed
        // are independent of each other.
        Pick("    Smith, Jo");
        m_phone->b_OutType_Click(list);
        const QString file = m_fixture.File(QStringLiteral("list.pdf"));
        PrintTo(file);
        PressCtrlP();
        QCOMPARE(MsgBoxSeam::TakeShown(), QStringList());

        QStringList printed;
        // Joins the columns in reading order, so the comparison does not depend on where a column
        // ends.
        for (const QStringList& column : PdfText::Columns(file))
            printed += column;
        QCOMPARE(printed, lines);
        QVERIFY(PdfText::All(file).contains(QStringLiteral("Page 1 of 1")));
        QVERIFY(m_phone->Label1[8]->text().contains(QStringLiteral("was printed")));
        // The entry on show is still the one a save replaces.
        QCOMPARE(SaveOp, Btr::Update);
        QCOMPARE(RecordBuffer.Trimmed(Field::LastName), QStringLiteral("Smith"));
        // Smith is the last record by name, so the next one is the end of the file. Had printing
        // left the position on Moreau, this call would find Smith instead.
        QCOMPARE(CallDataFile(Btr::GetNext), Btr::EndOfFile);
    }

    void cancelPrintsNothing()
    {
        PrintDialogSeam::QueueAnswer(false);
        PressCtrlP();
        QCOMPARE(MsgBoxSeam::TakeShown(), QStringList());
        // Looks for any PDF file, since a cancelled dialog gives no name to check.
        QCOMPARE(QDir(m_fixture.File(QString())).entryList({QStringLiteral("*.pdf")}, QDir::Files), QStringList());
    }

    // A full disk keeps the old file and says why.
    void fullDiskSaysWhy()
    {
        FullDisk disk;
        if (!disk.Mount(256))
            QSKIP("needs to mount a tmpfs (root)");
        const QString file = disk.Path() + QStringLiteral("/list.pdf");
        // The old list must be written before the disk is filled, or there would be no room for
        // it.
        QVERIFY(Write(file, "the old list"));
        QVERIFY(disk.Fill());
        PrintTo(file);
        PressCtrlP();
        QCOMPARE(MsgBoxSeam::TakeShown(),
                 QStringList{QStringLiteral("The list could not be written to %1:\rNo space left on device").arg(file)});
        QCOMPARE(ReadAll(file), QByteArray("the old list"));
        // Nothing but these two files may remain, so a half-written new list must not be left
        // behind either.
        QCOMPARE(QDir(disk.Path()).entryList(QDir::Files), (QStringList{"filler", "list.pdf"}));
    }
};

QTEST_MAIN(TestPhonePrint)
#include "tst_phone_print.moc"
