// Saving, deleting and categories through the real window: the data file, the lists and the
// call log afterwards, with the message boxes answered through the seam.
#include "calls/CallLog.h"
#include "look/MessageBox.h"
#include "phone/LimitedTextBox.h"
#include "phone/Phone.h"
#include "phone/SaveOp.h"
#include "store/Cp1252.h"
#include "store/RecordManager.h"
#include "tests/support/PhoneFixture.h"
#include "tests/support/TestFiles.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QtTest>

namespace {

// The stored record under a name, or none.
std::optional<ContactRecord> Stored(const QString& last, const QString& first)
{
    // Looks the name up by its full key. A status other than Success gives nullopt, so a failed
    // read looks the same as a missing entry. The call goes through PosBlock, the same one the
    // window's entry is reached with.
    ContactRecord r;
    QByteArray key = MakeKey(last, first);
    unsigned short length = 2000;
    if (btrcall(Btr::GetEqual, PosBlock, r.Data(), &length, key.data(), 60, 0) != Btr::Success)
        return std::nullopt;
    return r;
}

const QByteArray kHeader = "   DATE       TIME    MM:SS     PHONE        NAME\r\n";
// Only the first call belongs to "Smith, Jo". The others are look-alikes: "Smith, John" starts
// with that name, "Goldsmith, Jo" has nearly the same ending, and the note "called Smith, Jo back"
// is not a call line. A rename that matches on part of a line would change one of them.
const QByteArray kLog = kHeader
                      + "12-01-2026  10:00:00  01:00  555-1  Smith, Jo\r\ncalled Smith, Jo back\r\n"
                        "12-01-2026  10:05:00  02:00  555-2  Smith, John\r\n\r\n"
                        "12-01-2026  10:09:00  03:00  555-3  Goldsmith, Jo\r\nnotes\r\n";

}  // namespace

// Each test acts on the shown window and then compares four places: the data file through Stored,
// the three lists through ListLines, the log through Log, and SaveOp for what the next save will
// do. Message box answers are queued before the action that asks, in the order of the questions,
// and TakeShown returns the texts shown since it was last called.
class TestPhoneSave : public QObject {
    Q_OBJECT

    PhoneFixture m_fixture;
    // A reference to the fixture's pointer, not to the Phone, so it follows when Build or Show
    // puts a new window in place after a restart. It is bound to m_fixture and must stay declared
    // after it.
    const std::unique_ptr<Phone>& m_phone = m_fixture.Window();

    // Returns a copy, so a test can keep the lines from before an action. List 0 holds the names,
    // 1 the classes and 2 the companies.
    Lines ListLines(int k) { return m_phone->Lists.Out[size_t(k)].AllLines(); }
    QByteArray Log() { return ReadAll(m_fixture.File(QStringLiteral("Kro_Phon.log"))); }

    // Makes a line of the names list current, which opens its entry. The line must be given as the
    // list holds it, with four leading blanks. SaveOp is checked because it turns to Update when
    // the entry has been found and shown. A failed check here leaves just this helper, and the
    // calling test runs on.
    void Pick(const QByteArray& line)
    {
        QListView* list = m_phone->Out1[0];
        const int row = int(ListLines(0).indexOf(line));
        QVERIFY2(row >= 0, line.constData());
        list->setCurrentIndex(list->model()->index(row, 0));
        QCOMPARE(SaveOp, short(Btr::Update));
    }

    // Sets the two name boxes and leaves the rest, so after a Pick the other fields still hold the
    // picked entry.
    void TypeName(const QString& last, const QString& first)
    {
        m_phone->tLName->setText(last);
        m_phone->tFName->setText(first);
    }

    // Types a category and moves the focus on, as Tab does.
    void LeaveClassBox(const QString& text)
    {
        // The box must have the focus first, since its check runs when the focus leaves. The
        // answers have to be queued before this call, as the questions come up inside it, and
        // processEvents lets posted work finish before the caller looks.
        m_phone->Combo1->setFocus(Qt::TabFocusReason);
        m_phone->Combo1->setEditText(text);
        m_phone->tBAddress->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(StartRecordManager()); }
    void init()
    {
        QVERIFY(m_fixture.Open());
        // In the side files an entry line starts with "-" where the list shows four blanks:
        // "-Smith, Jo" is "    Smith, Jo" in ListLines. The lines must agree with the three
        // records inserted below, or a picked line would have no entry behind it.
        QVERIFY(Write(m_fixture.File(QStringLiteral("Kro_Phon.0")), "G\r\n-Goldsmith, Jo\r\nS\r\n-Smith, Jo\r\n-Smith, John\r\n?\r\n"));
        QVERIFY(Write(m_fixture.File(QStringLiteral("Kro_Phon.1")), "Family\r\nWork\r\n-Smith, Jo\r\n"));
        QVERIFY(Write(m_fixture.File(QStringLiteral("Kro_Phon.2")), "A\r\n-Acme: Smith, Jo\r\n?\r\n"));
        QVERIFY(Write(m_fixture.File(QStringLiteral("Kro_Phon.log")), kLog));
        QCOMPARE(InsertContact(QStringLiteral("Goldsmith"), QStringLiteral("Jo")), Btr::Success);
        QCOMPARE(InsertContact(QStringLiteral("Smith"), QStringLiteral("Jo"), QStringLiteral("Acme//1 Road"), QStringLiteral("Work")),
                 Btr::Success);
        QCOMPARE(InsertContact(QStringLiteral("Smith"), QStringLiteral("John")), Btr::Success);
        QVERIFY(MarkListsCurrent(m_fixture.File(QString())));
        // The window comes last, so that it starts with the side files, the log and the records
        // already in place.
        QVERIFY(m_fixture.Show(PhoneFixture::Until::Active));
    }
    void cleanup() { m_fixture.Close(); }

    void nameIsRequired()
    {
        m_phone->b_Clear->click();
        // Blanks alone do not count as a name. No answer is queued, since this box asks nothing.
        TypeName(QStringLiteral("   "), QStringLiteral(" "));
        m_phone->b_Save->click();
        QCOMPARE(MsgBoxSeam::TakeShown(), QStringList{"You must enter a name.\rIf you do not have a person's name,\r"
                                                      "enter the Company name in the Last Name field."});
        QVERIFY(!m_phone->Lists.ListsChanged);
    }

    void insertNewEntry()
    {
        m_phone->b_Clear->click();
        TypeName(QStringLiteral("Acme Tools"), QString());
        MsgBoxSeam::QueueAnswer(kAnswerNo);
        m_phone->b_Save->click();
        QCOMPARE(MsgBoxSeam::TakeShown(), QStringList{"Insert new entry?"});
        // After No the entry is not in the file, but the boxes keep what was typed, so the second
        // click can save it without typing again.
        QVERIFY(!Stored(QStringLiteral("Acme Tools"), QString()));

        MsgBoxSeam::QueueAnswer(kAnswerYes);
        m_phone->b_Save->click();
        QCOMPARE(MsgBoxSeam::TakeShown(), (QStringList{"Insert new entry?", "Saved"}));
        QVERIFY(Stored(QStringLiteral("Acme Tools"), QString()));
        // With no first name the line ends in the comma. The names list from init has no heading
        // for A, so the line goes directly below "?".
        QCOMPARE(ListLines(0).indexOf("    Acme Tools,"), ListLines(0).indexOf("?") + 1);
        // SaveOp stays at Insert after a successful insert, which is why the next click on Save
        // asks to insert once more.
        QCOMPARE(SaveOp, short(Btr::Insert));
        QVERIFY(m_phone->Lists.ListsChanged);
        QCOMPARE(Log(), kLog);

        // Saving it again is a second insert, refused by the key: nothing else changes.
        const Lines before = ListLines(0);
        MsgBoxSeam::QueueAnswer(kAnswerYes);
        m_phone->b_Save->click();
        // Status 5 is Btrieve's code for a duplicate key: the name is already in the file.
        QCOMPARE(MsgBoxSeam::TakeShown(), (QStringList{"Insert new entry?", "Btrieve Error  5"}));
        QCOMPARE(ListLines(0), before);
    }

    // A new name: the entry's own lines and call lines follow it, look-alikes stay.
    void renameFoundEntry()
    {
        Pick("    Smith, Jo");
        m_phone->tFName->setText(QStringLiteral("Joe"));
        MsgBoxSeam::QueueAnswer(kAnswerYes);
        m_phone->b_Save->click();
        QCOMPARE(MsgBoxSeam::TakeShown(), (QStringList{"Save changed entry?", "Saved"}));
        QVERIFY(!Stored(QStringLiteral("Smith"), QStringLiteral("Jo")));
        QVERIFY(Stored(QStringLiteral("Smith"), QStringLiteral("Joe")));
        QCOMPARE(ListLines(0), (Lines{"G", "    Goldsmith, Jo", "S", "    Smith, Joe", "    Smith, John", "?"}));
        QCOMPARE(ListLines(1), (Lines{"Family", "Work", "    Smith, Joe"}));
        QCOMPARE(ListLines(2), (Lines{"A", "    Acme: Smith, Joe", "?"}));
        // The expected log differs in one place. The phone number and the line end are part of the
        // searched text, so this replace cannot touch "Smith, John" or the note line.
        QByteArray renamed = kLog;
        renamed.replace("555-1  Smith, Jo\r\n", "555-1  Smith, Joe\r\n");
        QCOMPARE(Log(), renamed);
        // The state is still Update, so a further save would change the same entry and not add a
        // second one.
        QCOMPARE(SaveOp, short(Btr::Update));
        // Moving the lines picked nothing: the saved entry is still the one on show.
        QCOMPARE(m_phone->tFName->text(), QStringLiteral("Joe"));
    }

    // A refused update leaves the lists and the log as they were, and the next save still
    // knows the entry by its stored name.
    void refusedUpdateChangesNothing()
    {
        Pick("    Smith, Jo");
        const std::array<Lines, 3> lists = {ListLines(0), ListLines(1), ListLines(2)};
        // "Smith, John" is already stored, so this new name runs into the key and the file refuses
        // the update.
        m_phone->tFName->setText(QStringLiteral("John"));
        MsgBoxSeam::QueueAnswer(kAnswerYes);
        m_phone->b_Save->click();
        QCOMPARE(MsgBoxSeam::TakeShown(), (QStringList{"Save changed entry?", "Btrieve Error  5"}));
        // The lists and the log may be changed only after the file has accepted the update. Done
        // in the other order, they would now name an entry that does not exist.
        QCOMPARE(Log(), kLog);
        for (size_t k = 0; k < 3; ++k)
            QCOMPARE(ListLines(int(k)), lists[k]);
        QVERIFY(Stored(QStringLiteral("Smith"), QStringLiteral("Jo")));

        m_phone->tFName->setText(QStringLiteral("Jon"));
        MsgBoxSeam::QueueAnswer(kAnswerYes);
        m_phone->b_Save->click();
        QCOMPARE(MsgBoxSeam::TakeShown(), (QStringList{"Save changed entry?", "Saved"}));
        // The log line still said "Smith, Jo", so it could be found only by the stored name and
        // not by "John" from the refused try.
        QVERIFY(Log().contains("555-1  Smith, Jon\r\n"));
        QVERIFY(!ListLines(0).contains("    Smith, Jo"));
    }

    void deleteEntry()
    {
        // No entry has been picked since the start, so there is nothing to delete and no question
        // is asked.
        m_phone->b_Del->click();
        QCOMPARE(MsgBoxSeam::TakeShown(), QStringList{"First find the entry to delete."});

        Pick("    Smith, Jo");
        m_phone->tFName->setText(QStringLiteral("typed"));
        MsgBoxSeam::QueueAnswer(kAnswerNo);
        m_phone->b_Del->click();
        QCOMPARE(MsgBoxSeam::TakeShown(), QStringList{"Delete displayed entry?"});
        // The click shows the stored entry again before it asks, so the question is about what
        // will really be deleted. The typed text is gone even when the answer is No.
        QCOMPARE(m_phone->tFName->text(), QStringLiteral("Jo"));
        QVERIFY(Stored(QStringLiteral("Smith"), QStringLiteral("Jo")));

        MsgBoxSeam::QueueAnswer(kAnswerYes);
        m_phone->b_Del->click();
        QCOMPARE(MsgBoxSeam::TakeShown(),
                 (QStringList{"Delete displayed entry?", "Deleted.\rClick 'Clear' to remove entry from screen."}));
        QVERIFY(!Stored(QStringLiteral("Smith"), QStringLiteral("Jo")));
        QCOMPARE(ListLines(0), (Lines{"G", "    Goldsmith, Jo", "S", "    Smith, John", "?"}));
        // The entry lines go but the headings stay, here "Work" and in the company list "A",
        // although nothing is left below them.
        QCOMPARE(ListLines(1), (Lines{"Family", "Work"}));
        QCOMPARE(ListLines(2), (Lines{"A", "?"}));
        QVERIFY(m_phone->Lists.ListsChanged);
        // The boxes still show the deleted entry, but the state is Insert. So a second delete is
        // refused, and a save adds the entry anew.
        QCOMPARE(SaveOp, short(Btr::Insert));
        QCOMPARE(m_phone->tLName->text(), QStringLiteral("Smith"));

        m_phone->b_Del->click();
        QCOMPARE(MsgBoxSeam::TakeShown(), QStringList{"First find the entry to delete."});
        // Saved again, it comes back as a new entry.
        MsgBoxSeam::QueueAnswer(kAnswerYes);
        m_phone->b_Save->click();
        QCOMPARE(MsgBoxSeam::TakeShown(), (QStringList{"Insert new entry?", "Saved"}));
        QVERIFY(Stored(QStringLiteral("Smith"), QStringLiteral("Jo")));
        // The company line returns as well, because tCompany kept its text through the delete.
        QVERIFY(ListLines(2).contains("    Acme: Smith, Jo"));
    }

    // After a delete, a rename or a re-index the lists mark the entry on show, or nothing: a
    // line of another entry marked would be opened by Enter in place of the one on show.
    void markFollowsTheShownEntry_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QByteArray>("marked");  // the NAMES line marked afterwards, or none
        QTest::newRow("delete") << "delete" << QByteArray();
        QTest::newRow("rename") << "rename" << QByteArray("    Smith, Joe");
        // The new last name moves the line from S up to G, so a mark that stayed on the old row
        // would sit on another line.
        QTest::newRow("rename to another letter") << "rename to G" << QByteArray("    Gold, Jo");
        QTest::newRow("re-index") << "reindex" << QByteArray("    Smith, Jo");
    }
    void markFollowsTheShownEntry()
    {
        QFETCH(QString, op);
        QFETCH(QByteArray, marked);
        // The lists written by init have no such line, so it is added by hand for the re-index
        // row.
        m_phone->Lists.Out[0].Append("Reindex");
        Pick("    Smith, Jo");
        QListView* names = m_phone->Out1[0];
        names->setFocus();
        if (op == "delete") {
            MsgBoxSeam::QueueAnswer(kAnswerYes);
            m_phone->b_Del->click();
        } else if (op.startsWith("rename")) {
            if (op == "rename to G")
                m_phone->tLName->setText(QStringLiteral("Gold"));
            else
                m_phone->tFName->setText(QStringLiteral("Joe"));
            MsgBoxSeam::QueueAnswer(kAnswerYes);
            m_phone->b_Save->click();
        } else {
            // Making this line current starts the re-index instead of opening an entry. Afterwards
            // the mark has to be back on the entry on show.
            names->setCurrentIndex(names->model()->index(int(ListLines(0).indexOf("Reindex")), 0));
        }
        // Throws away the boxes of the operation itself, so that the last check of the test sees
        // only what Enter brings up.
        MsgBoxSeam::TakeShown();
        // Read after the operation: a rename shows the new name here, while a delete leaves the
        // old one in the boxes.
        const QString shownLast = m_phone->tLName->text();
        const QString shownFirst = m_phone->tFName->text();
        for (int k = 0; k < 3; ++k) {
            QListView* list = m_phone->Out1[size_t(k)];
            const QModelIndexList selected = list->selectionModel()->selectedIndexes();
            const int row = list->currentIndex().row();
            if (k == 0) {
                // Qt keeps the current row and the selection apart, so both are checked. Row -1
                // means that no row is current, as expected after the delete.
                QCOMPARE(row, marked.isEmpty() ? -1 : int(ListLines(0).indexOf(marked)));
                QCOMPARE(selected.size(), marked.isEmpty() ? 0 : 1);
            } else if (row >= 0) {
                // The class and company lists may have no mark at all, but a marked line must
                // belong to the entry on show. The end of the line is compared because a company
                // line puts the firm first, as in "    Acme: Smith, Jo".
                QVERIFY2(ListLines(k)[row].endsWith(Cp1252::Encode(shownLast + QStringLiteral(", ") + shownFirst)),
                         ListLines(k)[row].constData());
            }
        }
        // Enter on the list opens what it marks: the entry on show, or nothing.
        names->setFocus();
        QTest::keyClick(names, Qt::Key_Return);
        QCOMPARE(m_phone->tLName->text(), shownLast);
        QCOMPARE(m_phone->tFName->text(), shownFirst);
        QCOMPARE(MsgBoxSeam::TakeShown(), QStringList());
    }

    // A delete the file refuses leaves the entry in the lists, where it can still be found.
    void refusedDeleteKeepsTheLists()
    {
        Pick("    Smith, Jo");
        unsigned short length = 2000;
        QByteArray key = RecordBuffer.Key();
        // The test deletes the record itself, at the position that Pick left in PosBlock. The
        // window's own delete then finds no current record and gets status 8, Btrieve's code for
        // invalid positioning.
        QCOMPARE(btrcall(Btr::Delete, PosBlock, RecordBuffer.Data(), &length, key.data(), 60, 0), Btr::Success);
        const Lines before = ListLines(0);
        MsgBoxSeam::QueueAnswer(kAnswerYes);
        m_phone->b_Del->click();
        QCOMPARE(MsgBoxSeam::TakeShown(), (QStringList{"Delete displayed entry?", "Btrieve Error  8"}));
        QCOMPARE(ListLines(0), before);
        // The state stays Update and the lists count as unchanged, so a refused delete leaves no
        // trace to be written at closing.
        QCOMPARE(SaveOp, short(Btr::Update));
        QVERIFY(!m_phone->Lists.ListsChanged);
    }

    void categories_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("textAfter");
        QTest::addColumn<QStringList>("combo");
        QTest::addColumn<QByteArray>("classList");
        // %1 takes the cut category in the rows below. The result is compared with the box as a
        // whole, so it must match the program's text letter for letter.
        const QString truncate = QStringLiteral("Limit of 15 characers.\rTruncated to: %1\rUse this? (Click No to re-enter.)");
        // Each "|" separates two list lines. categories() splits the text there, so no line may
        // contain that character.
        const QByteArray before = "Family|Work|    Smith, Jo";
        QTest::newRow("known") << "Work" << QList<int>() << QStringList() << "Work" << QStringList{"Family", "Work"} << before;
        // Blanks count as no category: nothing is asked, and the text stays as typed.
        QTest::newRow("blank") << "   " << QList<int>() << QStringList() << "   " << QStringList{"Family", "Work"} << before;
        QTest::newRow("No empties the box")
            << "Clients" << QList<int>{kAnswerNo} << QStringList{"Add a new category?"} << ""
            << QStringList{"Family", "Work"} << before;
        QTest::newRow("new, between headings")
            << "Clients" << QList<int>{kAnswerYes} << QStringList{"Add a new category?"} << "Clients"
            << QStringList{"Clients", "Family", "Work"} << QByteArray("Clients|Family|Work|    Smith, Jo");
        // The list goes by character code, where "f" comes after "F" and "W", so the heading lands
        // behind Work and its entry. The box ignores case when it sorts and puts it between Family
        // and Work.
        QTest::newRow("lower case: last in the list, sorted among them in the box")
            << "friends" << QList<int>{kAnswerYes} << QStringList{"Add a new category?"} << "friends"
            << QStringList{"Family", "friends", "Work"} << QByteArray("Family|Work|    Smith, Jo|friends");
        // Sorting in the box ignores case, but the search for a known category does not: "work" is
        // asked about and added beside "Work".
        QTest::newRow("differs by case from a known one")
            << "work" << QList<int>{kAnswerYes} << QStringList{"Add a new category?"} << "work"
            << QStringList{"Family", "Work", "work"} << QByteArray("Family|Work|    Smith, Jo|work");
        QTest::newRow("fifteen characters, no question")
            << "Suppliers-Local" << QList<int>{kAnswerYes} << QStringList{"Add a new category?"} << "Suppliers-Local"
            << QStringList{"Family", "Suppliers-Local", "Work"} << QByteArray("Family|Suppliers-Local|Work|    Smith, Jo");
        // "Suppliers-Locals" has 16 characters, one more than the limit, so a second question
        // follows the first. Yes to both adds the first 15.
        QTest::newRow("sixteen, cut on Yes")
            << "Suppliers-Locals" << QList<int>{kAnswerYes, kAnswerYes}
            << QStringList{"Add a new category?", truncate.arg("Suppliers-Local")} << "Suppliers-Local"
            << QStringList{"Family", "Suppliers-Local", "Work"} << QByteArray("Family|Suppliers-Local|Work|    Smith, Jo");
        // No to the second question adds nothing to the box's list or to the class list, but the
        // 16 characters stay in the box for the user to correct.
        QTest::newRow("sixteen, No keeps it as typed")
            << "Suppliers-Locals" << QList<int>{kAnswerYes, kAnswerNo}
            << QStringList{"Add a new category?", truncate.arg("Suppliers-Local")} << "Suppliers-Locals"
            << QStringList{"Family", "Work"} << before;
    }
    void categories()
    {
        QFETCH(QString, typed);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, shown);
        QFETCH(QString, textAfter);
        QFETCH(QStringList, combo);
        QFETCH(QByteArray, classList);
        for (int a : answers)
            MsgBoxSeam::QueueAnswer(a);
        LeaveClassBox(typed);
        QCOMPARE(MsgBoxSeam::TakeShown(), shown);
        QCOMPARE(m_phone->Combo1->currentText(), textAfter);
        QStringList items;
        for (int i = 0; i < m_phone->Combo1->count(); ++i)
            items.append(m_phone->Combo1->itemText(i));
        QCOMPARE(items, combo);
        QCOMPARE(ListLines(1), classList.split('|'));
        // The box starts with two categories, so a third one means that something was added and
        // the lists have to be saved.
        QCOMPARE(m_phone->Lists.ListsChanged, combo.size() > 2);
        // After No to the first question the focus is back in the box.
        if (answers == QList<int>{kAnswerNo})
            QVERIFY(m_phone->Combo1->hasFocus());
    }

    // Filling the class box's list, at start or with a new category, never gives it a text: an
    // entry saved without a class has none and is filed under no class.
    void classBoxEmptyUntilChosen()
    {
        // QComboBox makes the first item added to an empty box its current one, and an editable
        // box then shows that text. The window has to undo or prevent this, or a new entry would
        // be filed under the first category.
        QCOMPARE(m_phone->Combo1->currentText(), QString());
        TypeName(QStringLiteral("Baker"), QStringLiteral("Anne"));
        MsgBoxSeam::QueueAnswer(kAnswerYes);
        m_phone->b_Save->click();
        QCOMPARE(MsgBoxSeam::TakeShown(), (QStringList{"Insert new entry?", "Saved"}));
        QCOMPARE(Stored(QStringLiteral("Baker"), QStringLiteral("Anne"))->Trimmed(Field::Class), QString());
        QCOMPARE(ListLines(1), (Lines{"Family", "Work", "    Smith, Jo"}));

        // A book whose Class list holds no category yet: the first one typed is the box's text.
        m_fixture.End();
        // The empty class list is written between the two windows, so the next one starts with no
        // category. The first one added is then the case in which QComboBox would choose a text by
        // itself.
        QVERIFY(Write(m_fixture.File(QStringLiteral("Kro_Phon.1")), {}));
        QVERIFY(MarkListsCurrent(m_fixture.File(QString())));
        QVERIFY(m_fixture.Show(PhoneFixture::Until::Active));
        QCOMPARE(m_phone->Combo1->count(), 0);
        MsgBoxSeam::QueueAnswer(kAnswerYes);
        LeaveClassBox(QStringLiteral("Clients"));
        QCOMPARE(m_phone->Combo1->currentText(), QStringLiteral("Clients"));
        m_phone->b_Clear->click();
        // The list of the box now has one item, and Clear must still leave the text empty.
        QCOMPARE(m_phone->Combo1->currentText(), QString());
        MsgBoxSeam::TakeShown();
    }

    // Every entry the program stores can be picked from its lines, also after a restart has
    // read them back from the side files (which keep no leading blanks).
    void storedEntriesStayReachable_data()
    {
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("company");
        // The line reads "Smith, Jr., John". Cutting it at the first comma would look for the last
        // name "Smith".
        QTest::newRow("comma in the last name") << "Smith, Jr." << "John" << "Acme";
        // After the restart the line has lost the two blanks, but the key in the file still has
        // them, so the line's text alone does not give the key.
        QTest::newRow("leading blanks") << "  Lead" << "Al" << "Acme";
        // The company line reads "A: B: Ames, Jo", so the first colon is not the end of the
        // company.
        QTest::newRow("colon in the company") << "Ames" << "Jo" << "A: B";
        QTest::newRow("firm without first name") << "Deloitte" << "" << "Deloitte";
    }
    void storedEntriesStayReachable()
    {
        QFETCH(QString, last);
        QFETCH(QString, first);
        QFETCH(QString, company);
        m_phone->b_Clear->click();
        TypeName(last, first);
        m_phone->tCompany->setText(company);
        MsgBoxSeam::QueueAnswer(kAnswerYes);
        m_phone->b_Save->click();
        QCOMPARE(MsgBoxSeam::TakeShown(), (QStringList{"Insert new entry?", "Saved"}));
        // The first pass uses the lists as the save left them in memory, the second the ones a new
        // window has read from the side files.
        for (int restart = 0; restart < 2; ++restart) {
            if (restart == 1) {
                m_phone->close();
                QVERIFY(OpenDataFile());
                m_fixture.Build();
                QVERIFY(m_fixture.Show());
            }
            for (int k : {int(kNamesList), int(kCompanyList)}) {
                const Lines lines = ListLines(k);
                // This is the ending that both forms of the line share. The last name loses its
                // leading blanks, as after a restart, and the outer trim turns "Deloitte, " into
                // "Deloitte,".
                const QByteArray own = Cp1252::Encode(QString(last).trimmed() + QStringLiteral(", ") + first).trimmed();
                const auto row = std::find_if(lines.begin(), lines.end(), [&](const QByteArray& l) { return l.endsWith(own); });
                QVERIFY2(row != lines.end(), own.constData());
                // Clear makes sure that the names checked below come from the picked line and not
                // from the entry saved before.
                m_phone->b_Clear->click();
                QListView* list = m_phone->Out1[size_t(k)];
                list->setCurrentIndex(list->model()->index(int(row - lines.begin()), 0));
                QCOMPARE(MsgBoxSeam::TakeShown(), QStringList());
                // The boxes must show the name as stored, leading blanks included, even when the
                // line no longer has them.
                QCOMPARE(m_phone->tLName->text(), last);
                QCOMPARE(m_phone->tFName->text(), first);
            }
        }
    }

    // A click or an accelerator that takes the focus from the class box waits until its check
    // is answered; then it goes on, unless the user chose to enter the class again.
    void categoryCheckComesFirst_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("lastNameAfter");
        QTest::addColumn<QString>("classAfter");
        const QStringList saved = {"Add a new category?", "Insert new entry?", "Saved"};
        // The category is added first, then the click opens Goldsmith, and the typed entry is not
        // saved. classAfter is compared only in rows that end with "Saved".
        QTest::newRow("click on a name line") << "pick" << QList<int>{kAnswerYes} << QStringList{"Add a new category?"}
                                              << "Goldsmith" << "";
        QTest::newRow("click on Save") << "save" << QList<int>{kAnswerYes, kAnswerYes} << saved << "Baker" << "Clients";
        QTest::newRow("Alt+S") << "alt+s" << QList<int>{kAnswerYes, kAnswerYes} << saved << "Baker" << "Clients";
        // No means that the user wants to enter the class again, so the click is dropped and the
        // question about inserting must not appear.
        QTest::newRow("click on Save, No to the category")
            << "save" << QList<int>{kAnswerNo} << QStringList{"Add a new category?"} << "Baker" << "";
        QTest::newRow("Alt+S, No to the category")
            << "alt+s" << QList<int>{kAnswerNo} << QStringList{"Add a new category?"} << "Baker" << "";
    }
    void categoryCheckComesFirst()
    {
        QFETCH(QString, action);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, shown);
        QFETCH(QString, lastNameAfter);
        QFETCH(QString, classAfter);
        m_phone->b_Clear->click();
        TypeName(QStringLiteral("Baker"), QStringLiteral("Anne"));
        m_phone->Combo1->setFocus(Qt::TabFocusReason);
        // Real key presses leave the text in the box with its check still to come, since the focus
        // has not moved yet.
        QTest::keyClicks(m_phone->Combo1, QStringLiteral("Clients"));
        QVERIFY(m_phone->Combo1->hasFocus());
        for (int a : answers)
            MsgBoxSeam::QueueAnswer(a);
        if (action == "pick") {
            QListView* list = m_phone->Out1[0];
            const QModelIndex item = list->model()->index(int(ListLines(0).indexOf("    Goldsmith, Jo")), 0);
            // The mouse click goes to the viewport, the part of a list view that receives mouse
            // events. Setting the current row, as Pick does, would not take the focus from the
            // class box.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
        } else if (action == "save") {
            QTest::mouseClick(m_phone->b_Save, Qt::LeftButton);
        } else {
            QTest::keyClick(m_phone->Combo1, Qt::Key_S, Qt::AltModifier);
        }
        // The held click goes on from the event loop.
        QStringList seen;
        // TakeShown hands out each text once, so every try adds its result to seen. The test for
        // at least the expected number ends the wait even if too many boxes came up, and the exact
        // comparison below then fails.
        QTRY_VERIFY((seen += MsgBoxSeam::TakeShown(), seen.size() >= shown.size()));
        QTRY_COMPARE(m_phone->tLName->text(), lastNameAfter);
        // Picks up a box that appeared while the name was being waited for, so that an extra one
        // is not missed.
        seen += MsgBoxSeam::TakeShown();
        QCOMPARE(seen, shown);
        QCOMPARE(m_phone->tLName->text(), lastNameAfter);
        // The first answer belongs to the category question in each row, so it alone decides
        // whether "Clients" was added.
        const bool added = answers.first() == kAnswerYes;
        QCOMPARE(m_phone->Combo1->findText(QStringLiteral("Clients")) >= 0, added);
        if (shown.contains(QStringLiteral("Saved"))) {
            QCOMPARE(Stored(QStringLiteral("Baker"), QStringLiteral("Anne"))->Trimmed(Field::Class), classAfter);
            // The new category is a heading in the class list, and the entry saved in the same
            // step is filed directly below it.
            QCOMPARE(ListLines(1), (Lines{"Clients", "    Baker, Anne", "Family", "Work", "    Smith, Jo"}));
        }
        // After No the user is back in an emptied class box, and the entry has not reached the
        // file.
        if (!added) {
            QVERIFY(m_phone->Combo1->hasFocus());
            QCOMPARE(m_phone->Combo1->currentText(), QString());
            QVERIFY(!Stored(QStringLiteral("Baker"), QStringLiteral("Anne")));
        }
    }

    // A category added and given to no entry is still there at the next start.
    void newCategorySurvivesARestart()
    {
        MsgBoxSeam::QueueAnswer(kAnswerYes);
        LeaveClassBox(QStringLiteral("Clients"));
        // Closing writes the changed lists to the side files, with the entry lines turned back
        // from four blanks to "-".
        m_phone->close();
        QCOMPARE(ReadAll(m_fixture.File(QStringLiteral("Kro_Phon.1"))),
                 QByteArray("Clients\r\nFamily\r\nWork\r\n-Smith, Jo\r\n"));
        m_fixture.Build();
        // A new window has filled the box from the side file as soon as it is built, before it is
        // shown.
        QCOMPARE(m_phone->Combo1->itemText(0), QStringLiteral("Clients"));
    }
};

QTEST_MAIN(TestPhoneSave)
#include "tst_phone_save.moc"
