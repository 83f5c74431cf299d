// Finding and browsing through the real lists: picking a line, Enter, the arrow keys, the
// letter strip, the list buttons, Reindex, and the side files at exit.
#include "look/MessageBox.h"
#include "phone/Phone.h"
#include "phone/PictureBox.h"
#include "phone/SaveOp.h"
#include "store/RecordManager.h"
#include "tests/support/PhoneFixture.h"
#include "tests/support/TestFiles.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QtTest>

namespace {

// Every line gets its own CR LF, the last one too, so the result can be compared byte for byte
// with a file read back from disk.
QByteArray SideFile(const QList<QByteArray>& lines)
{
    QByteArray out;
    for (const QByteArray& l : lines)
        out += l + "\r\n";
    return out;
}

// Builds 32 lines: A at row 0, Adams at 1, Ames at 2, B at 3, M at 14, Moore at 15, Gone at 16,
// "?" at 30 and Reindex at 31. The arrow key test counts its steps by these rows, so a line added
// between Ames and M changes its loop.
QList<QByteArray> Letters()
{
    QList<QByteArray> l;
    for (char c = 'A'; c <= 'Z'; ++c) {
        l.append(QByteArray(1, c));
        if (c == 'A')
            l << "-Adams, Al" << "-Ames,";
        // init() stores no record for "Gone, Long". It stands for a stale line, which the browsing
        // test trips over and a re-index drops.
        if (c == 'M')
            l << "-Moore, Mo" << "-Gone, Long";
    }
    return l << "?" << "Reindex";
}

const QByteArray kNames = SideFile(Letters());
// "friends" is in lower case and has no entries on purpose: it tests the sorting of the class box,
// the letter strip's choice of capital, and that a re-index keeps an empty class.
const QByteArray kClasses = SideFile({"Family", "-Adams, Al", "Work", "-Moore, Mo", "friends"});
const QByteArray kCompanies = SideFile({"A", "-Acme: Adams, Al", "B", "?"});

}  // namespace

// Each test starts from the same three side files and three records, set up by init(), and works
// the real window through clicks and keys. Results are read from the text boxes, from SaveOp, and
// from the messages that MsgBoxSeam collected instead of showing. TakeShown() also empties that
// collection, so each check covers only what came up since the one before.
class TestPhoneFind : public QObject {
    Q_OBJECT

    PhoneFixture m_fixture;
    // A reference to the fixture's own pointer, so it follows whatever window the fixture holds at
    // the moment. It has to be declared after m_fixture, which must exist before Window() is
    // called.
    const std::unique_ptr<Phone>& m_phone = m_fixture.Window();

    QListView* List(int k) { return m_phone->Out1[size_t(k)]; }
    // The match is on the whole line, so an entry must be given with its four leading blanks. A
    // line that isn't there gives -1, which Click() turns into a failure through the invalid
    // index.
    int Row(int k, const QString& text) { return int(m_phone->Lists.Out[size_t(k)].AllLines().indexOf(text.toLatin1())); }

    // The list must be on show, so tests press its list button first. A failed check in here
    // leaves only this helper; the calling test runs on.
    void Click(int k, const QString& text)
    {
        QListView* list = List(k);
        const QModelIndex item = list->model()->index(Row(k, text), 0);
        QVERIFY2(item.isValid(), qPrintable(text));
        // A line outside the visible part has no clickable place in the viewport, so it's scrolled
        // in before its rectangle is asked for.
        list->scrollTo(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(StartRecordManager()); }
    // Files and records are all in place before Show(), because the tests expect the window to
    // come up with exactly these lists, the stale "Gone, Long" included. Ames has no class and
    // neither Ames nor Moore a company, which is why they are missing from those side files.
    void init()
    {
        QVERIFY(m_fixture.Open());
        QVERIFY(Write(m_fixture.File(QStringLiteral("Kro_Phon.0")), kNames));
        QVERIFY(Write(m_fixture.File(QStringLiteral("Kro_Phon.1")), kClasses));
        QVERIFY(Write(m_fixture.File(QStringLiteral("Kro_Phon.2")), kCompanies));
        QCOMPARE(InsertContact(QStringLiteral("Adams"), QStringLiteral("Al"), QStringLiteral("Acme//1 Road"),
                        QStringLiteral("Family"), QStringLiteral("555-0101")),
                 Btr::Success);
        QCOMPARE(InsertContact(QStringLiteral("Ames"), QString(), QStringLiteral("//")), Btr::Success);
        QCOMPARE(InsertContact(QStringLiteral("Moore"), QStringLiteral("Mo"), QStringLiteral("//"), QStringLiteral("Work")),
                 Btr::Success);
        QVERIFY(MarkListsCurrent(m_fixture.File(QString())));
        QVERIFY(m_fixture.Show());
    }
    // Qt Test calls this after a failed test as well, and also after the tests that have already
    // closed the window themselves.
    void cleanup() { m_fixture.Close(); }

    void startState()
    {
        QVERIFY(!List(0)->isHidden());
        QVERIFY(List(1)->isHidden() && List(2)->isHidden());
        QCOMPARE(List(0)->model()->rowCount(), Letters().size());
        // The leading "-" of an entry in the side file becomes four blanks in the list.
        QCOMPARE(List(0)->model()->index(1, 0).data().toString(), QStringLiteral("    Adams, Al"));
        // The class box offers the categories sorted without regard to case.
        QComboBox* combo = m_phone->Combo1;
        // Three of the five lines in the class file are headings. In plain byte order "friends"
        // would come last, after "Work", as small letters follow capitals.
        QCOMPARE(combo->count(), 3);
        QCOMPARE(combo->itemText(0), QStringLiteral("Family"));
        QCOMPARE(combo->itemText(1), QStringLiteral("friends"));
        QCOMPARE(combo->itemText(2), QStringLiteral("Work"));
        QCOMPARE(SaveOp, short(0));
    }

    void pickShowsTheEntry_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("first");
        QTest::newRow("names") << 0 << "    Adams, Al" << "Adams" << "Al";
        QTest::newRow("empty first name") << 0 << "    Ames," << "Ames" << "";
        QTest::newRow("class") << 1 << "    Moore, Mo" << "Moore" << "Mo";
        QTest::newRow("company") << 2 << "    Acme: Adams, Al" << "Adams" << "Al";
    }
    // One record is reached from differently built lines: the company line has "Acme: " before the
    // name, and "Ames," ends at its comma because the first name is empty.
    void pickShowsTheEntry()
    {
        QFETCH(int, list);
        QFETCH(QString, line);
        QFETCH(QString, last);
        QFETCH(QString, first);
        m_phone->b_OutType[size_t(list)]->click();
        Click(list, line);
        QCOMPARE(m_phone->tLName->text(), last);
        QCOMPARE(m_phone->tFName->text(), first);
        // After a pick, a save has to replace the record that was read, not add a new one.
        QCOMPARE(SaveOp, short(Btr::Update));
        QVERIFY(MsgBoxSeam::TakeShown().isEmpty());
    }

    void headingsPickNothing_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<QString>("line");
        QTest::newRow("letter") << 0 << "M";
        QTest::newRow("class") << 1 << "Work";
        QTest::newRow("company letter") << 2 << "B";
    }
    // The typed name is set before the list is switched, so this also shows that the list buttons
    // leave the text boxes alone.
    void headingsPickNothing()
    {
        QFETCH(int, list);
        QFETCH(QString, line);
        m_phone->tLName->setText(QStringLiteral("typed"));
        m_phone->b_OutType[size_t(list)]->click();
        Click(list, line);
        QCOMPARE(m_phone->tLName->text(), QStringLiteral("typed"));
        QCOMPARE(SaveOp, short(0));
        QVERIFY(MsgBoxSeam::TakeShown().isEmpty());
    }

    // Enter, or a second click on the same line, reads the entry again over what was typed.
    void pickAgainDiscardsEdits()
    {
        Click(0, QStringLiteral("    Adams, Al"));
        m_phone->tFName->setText(QStringLiteral("edited"));
        // Neither Enter nor the second click below moves the current line, so a window that
        // reacted only to a change of line would leave "edited" standing.
        QTest::keyClick(List(0), Qt::Key_Return);
        QCOMPARE(m_phone->tFName->text(), QStringLiteral("Al"));
        m_phone->tFName->setText(QStringLiteral("edited"));
        Click(0, QStringLiteral("    Adams, Al"));
        QCOMPARE(m_phone->tFName->text(), QStringLiteral("Al"));
    }

    // The arrow keys read each line in turn, one read a step: the stale line says so once.
    void arrowKeysBrowse()
    {
        Click(0, QStringLiteral("    Ames,"));
        List(0)->setFocus();
        QTest::keyClick(List(0), Qt::Key_Down);  // "B": a heading
        QCOMPARE(m_phone->tLName->text(), QStringLiteral("Ames"));
        // The key press before took the list from Ames at row 2 to "B" at row 3; eleven more reach
        // "M" at row 14, and the next one Moore at row 15.
        for (int i = 0; i < 11; ++i)
            QTest::keyClick(List(0), Qt::Key_Down);  // down to "M"
        QTest::keyClick(List(0), Qt::Key_Down);
        QCOMPARE(m_phone->tLName->text(), QStringLiteral("Moore"));
        QVERIFY(MsgBoxSeam::TakeShown().isEmpty());
        QTest::keyClick(List(0), Qt::Key_Down);  // "Gone, Long" is in no record
        QCOMPARE(MsgBoxSeam::TakeShown(), QStringList{"Not found."});
        // A failed read leaves the previous entry in the text boxes.
        QCOMPARE(m_phone->tLName->text(), QStringLiteral("Moore"));
        QTest::keyClick(List(0), Qt::Key_Up);
        QCOMPARE(m_phone->tFName->text(), QStringLiteral("Mo"));
        QVERIFY(MsgBoxSeam::TakeShown().isEmpty());
    }

    void letterStrip_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<int>("cell");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("M in names") << 0 << 13 << "M" << QStringList();
        QTest::newRow("? in names") << 0 << 27 << "?" << QStringList();
        // The last line is picked, and in the NAMES list that is "Reindex".
        QTest::newRow("beyond the strip") << 0 << 28 << "" << QStringList{"Reindexing completed."};
        QTest::newRow("W in class") << 1 << 23 << "Work" << QStringList();
        QTest::newRow("F in class: exact capital") << 1 << 6 << "Family" << QStringList();
        // Cell 26 is "Z". The company list has only the headings A, B and "?", so the pick lands
        // on "?", while the marker still goes under the cell that was clicked.
        QTest::newRow("no such letter") << 2 << 26 << "?" << QStringList();
    }
    // Cells count from 1 and are 8760 / 27 = 324 wide in whole numbers. Cell 13 is clicked in its
    // middle, at 12 * 324 + 162 = 4050, and the marker is expected at 12 * 324 / 15 = 259. Cell 28
    // gives 8910, which is past the end of the strip.
    void letterStrip()
    {
        QFETCH(int, list);
        QFETCH(int, cell);
        QFETCH(QString, selected);
        QFETCH(QStringList, shown);
        m_phone->b_OutType[size_t(list)]->click();
        const int w = 8760 / 27;
        Q_EMIT m_phone->Picture1->mouseDown(Qt::LeftButton, {}, (cell - 1) * w + w / 2, 100);
        QCOMPARE(List(list)->currentIndex().data().toString(), selected);
        QCOMPARE(m_phone->Ptr->x(), (cell - 1) * w / 15);
        QCOMPARE(MsgBoxSeam::TakeShown(), shown);
    }

    // Buttons as tabs: captions change case, the marker follows the heading above the top line.
    void listButtons()
    {
        std::array<QPushButton*, 3>& b = m_phone->b_OutType;
        QCOMPARE(b[0]->text(), QStringLiteral("N&AMES"));
        Q_EMIT m_phone->Picture1->mouseDown(Qt::LeftButton, {}, 12 * 324 + 5, 100);  // scroll to "M"
        // With Moore as the top line its heading "M" is just out of view, so the marker can be
        // right only if the heading is looked up above the top line.
        List(0)->scrollTo(List(0)->model()->index(Row(0, QStringLiteral("    Moore, Mo")), 0),
                          QAbstractItemView::PositionAtTop);
        b[2]->click();
        QCOMPARE(b[0]->text(), QStringLiteral("N&ames"));
        QCOMPARE(b[1]->text(), QStringLiteral("Class"));
        QCOMPARE(b[2]->text(), QStringLiteral("C&O.NAME"));
        QVERIFY(List(0)->isHidden() && !List(2)->isHidden());
        QCOMPARE(m_phone->Ptr->x(), 0);
        b[0]->click();
        QCOMPARE(b[0]->text(), QStringLiteral("N&AMES"));
        QCOMPARE(b[2]->text(), QStringLiteral("C&o.name"));
        // The names list has to keep its scroll position while hidden, or the marker would be back
        // at 0 here.
        QCOMPARE(m_phone->Ptr->x(), 12 * 324 / 15);  // under "M"
        b[1]->click();
        QCOMPARE(b[1]->text(), QStringLiteral("CLASS"));
        QCOMPARE(m_phone->Ptr->x(), 5 * 324 / 15);  // under "F" of "Family"
    }

    void reindexRebuildsAndIsWrittenBack()
    {
        // Stored after the window has loaded its lists, so Baker can get into them only through
        // the re-index.
        QCOMPARE(InsertContact(QStringLiteral("Baker"), QStringLiteral("Bo"), QStringLiteral("Bolts//"), QStringLiteral("Work")),
                 Btr::Success);
        Click(0, QStringLiteral("Reindex"));
        QCOMPARE(MsgBoxSeam::TakeShown(), QStringList{"Reindexing completed."});
        const Lines names = m_phone->Lists.Out[0].AllLines();
        QVERIFY(names.contains("    Baker, Bo"));
        QVERIFY(!names.contains("    Gone, Long"));
        QCOMPARE(names.last(), QByteArray("Reindex"));
        QCOMPARE(m_phone->Lists.Out[2].AllLines(), (Lines{"A", "    Acme: Adams, Al", "B", "    Bolts: Baker, Bo", "?"}));
        m_phone->close();
        // The side files are written when the window closes, so they are read after close().
        // Finding "C" right behind Baker shows that the entry was filed at the end of "B" and got
        // its "-" back.
        QVERIFY(ReadAll(m_fixture.File(QStringLiteral("Kro_Phon.0"))).contains("-Baker, Bo\r\nC\r\n"));
        QCOMPARE(ReadAll(m_fixture.File(QStringLiteral("Kro_Phon.1"))),
                 SideFile({"Family", "-Adams, Al", "Work", "-Baker, Bo", "-Moore, Mo", "friends"}));
    }

    // A save after a re-index replaces the entry on show, not the last one the re-index read.
    void saveAfterReindexHitsTheShownEntry()
    {
        Click(0, QStringLiteral("    Adams, Al"));
        Click(0, QStringLiteral("Reindex"));
        QCOMPARE(SaveOp, short(Btr::Update));
        QCOMPARE(m_phone->tLName->text(), QStringLiteral("Adams"));
        // The text boxes alone prove little: the re-index reads through the records, so the shared
        // buffer must be back on Adams too.
        QCOMPARE(RecordBuffer.Trimmed(Field::LastName), QStringLiteral("Adams"));
        m_phone->tFName->setText(QStringLiteral("Alan"));
        m_phone->PackRecord();
        unsigned short length = 2000;
        QByteArray key = RecordBuffer.Key();
        // Update replaces the record the position block stands on; the key passed along doesn't
        // choose it. The key is a copy, since the call needs a buffer it may write to.
        QCOMPARE(btrcall(Btr::Update, PosBlock, RecordBuffer.Data(), &length, key.data(), 60, 0), Btr::Success);
        QByteArray moore = MakeKey(QStringLiteral("Moore"), QStringLiteral("Mo"));
        // Moore is the last of the three names. Had the re-index left the position there, the
        // update would have overwritten that record and this lookup would fail.
        QCOMPARE(btrcall(Btr::GetEqual, PosBlock, RecordBuffer.Data(), &length, moore.data(), 60, 0), Btr::Success);
        QByteArray alan = MakeKey(QStringLiteral("Adams"), QStringLiteral("Alan"));
        QCOMPARE(btrcall(Btr::GetEqual, PosBlock, RecordBuffer.Data(), &length, alan.data(), 60, 0), Btr::Success);
    }

    // Nothing changed: the side files stay as they were, byte for byte.
    void unchangedListsAreNotWritten()
    {
        Click(0, QStringLiteral("    Adams, Al"));
        // Comparing contents can't reveal a file rewritten with the same bytes. A deleted file
        // can: it would be back after close() if the lists were written.
        QFile::remove(m_fixture.File(QStringLiteral("Kro_Phon.2")));
        m_phone->close();
        QCOMPARE(ReadAll(m_fixture.File(QStringLiteral("Kro_Phon.0"))), kNames);
        QVERIFY(!QFile::exists(m_fixture.File(QStringLiteral("Kro_Phon.2"))));
    }
};

// Supplies main() with an application object for the widgets. The moc output is included below
// because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(TestPhoneFind)
#include "tst_phone_find.moc"
