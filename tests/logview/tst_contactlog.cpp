// The contact log view: which calls it lists and how it cuts them, and the view in the window.
#include "logview/ContactLog.h"
#include "look/MessageBox.h"
#include "phone/LimitedTextBox.h"
#include "phone/Phone.h"
#include "tests/support/PhoneFixture.h"
#include "tests/support/TestFiles.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

const QByteArray kHeader = "   DATE       TIME    MM:SS     PHONE        NAME\r\n";
// Four calls, each a call line followed by its notes line; the second call's notes line is blank
// but still present, which keeps the pairs in step. "Smith, John" holds "Smith, Jo", while
// "Goldsmith, Jo" and "smith, jo" differ from it in letter case only at the S or throughout.
const QByteArray kLog = kHeader
                      + "12-01-2026  10:00:00  01:00  555-1  Smith, Jo\r\nfirst\r\n"
                        "12-01-2026  10:05:00  02:00  555-2  Smith, John\r\n\r\n"
                        "12-01-2026  10:09:00  03:00  (555) 12 34 56  Goldsmith, Jo\r\nthird\r\n"
                        "12-01-2026  10:09:30  00:10  555-4  smith, jo\r\nfourth\r\n";

}  // namespace

// The text functions are tested directly on strings and on a log written into the fixture's files;
// the last test goes through the window. Qt runs init() and cleanup() around every data row, so
// each row starts with a newly opened fixture and writes the log it needs.
class TestContactLog : public QObject {
    Q_OBJECT

    PhoneFixture m_fixture;

private Q_SLOTS:
    // A failure here makes Qt skip all the tests.
    void initTestCase() { QVERIFY(StartRecordManager()); }
    void init() { QVERIFY(m_fixture.Open()); }
    // Runs after a failed check too, since QVERIFY and QCOMPARE only return from the test
    // function.
    void cleanup() { m_fixture.Close(); }

    // A line is cut at its first blank from column 38 on, counted from 1. Date, time and length
    // with their blanks fill columns 1 to 29, so the phone starts at 30: "555-1" ends at 34,
    // "Smith," fills 37 to 42, and the blank at 43 ends the line.
    void shownCallLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("shown");
        QTest::newRow("name dropped") << "12-01-2026  10:00:00  01:00  555-123-4567890  Smith, Jo"
                                      << "12-01-2026  10:00:00  01:00  555-123-4567890";
        // The cut is by column: a short number leaves the name's beginning.
        QTest::newRow("short number") << "12-01-2026  10:00:00  01:00  555-1  Smith, Jo"
                                      << "12-01-2026  10:00:00  01:00  555-1  Smith,";
        // The blank at column 35 is passed over; the one at 38 cuts, leaving 37 characters.
        QTest::newRow("blank in the phone after column 37")
            << "12-01-2026  10:09:00  03:00  (555) 12 34 56  Goldsmith, Jo" << "12-01-2026  10:09:00  03:00  (555) 12";
        QTest::newRow("no blank from column 38") << "12-01-2026  10:00:00  01:00  (555)123-4567-89"
                                                 << "12-01-2026  10:00:00  01:00  (555)123-4567-89";
        QTest::newRow("shorter than 38") << "short line" << "short line";
    }
    void shownCallLine()
    {
        QFETCH(QString, line);
        QFETCH(QString, shown);
        QCOMPARE(ShownCallLine(line), shown);
    }

    void listedCalls_data()
    {
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QStringList>("notes");
        // Blanks around the names must not spoil the match.
        QTest::newRow("the contact and one whose name holds it") << " Smith " << " Jo " << QStringList{"first", ""};
        QTest::newRow("last name alone") << "Smith" << "" << QStringList{"first", ""};
        QTest::newRow("both empty: every call") << "" << "" << QStringList{"first", "", "third", "fourth"};
        // The match heeds letter case, so no call is listed, yet title and header still are.
        QTest::newRow("other letter case") << "SMITH" << "JO" << QStringList();
    }
    void listedCalls()
    {
        QFETCH(QString, last);
        QFETCH(QString, first);
        QFETCH(QStringList, notes);
        QVERIFY(Write(m_fixture.File(QStringLiteral("Kro_Phon.log")), kLog));
        const QStringList lines = ContactLogText(ContactSearchText(last, first)).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.first(), QStringLiteral("LOG:  (Changes made below will not be saved.)"));
        // The header keeps 38 characters, its trailing blank included, where the rule for call
        // lines would leave 37.
        QCOMPARE(lines.at(1), QStringLiteral("   DATE       TIME    MM:SS     PHONE "));
        QCOMPARE(lines.last(), QString());  // every line from the header on ends with a line end
        QStringList shownNotes;
        for (qsizetype i = 3; i + 1 < lines.size(); i += 2)
            shownNotes.append(lines.at(i));
        QCOMPARE(shownNotes, notes);
    }

    void noLogShowsTheTitleAlone()
    {
        QCOMPARE(ContactLogText(QStringLiteral("Smith, Jo")), QStringLiteral("LOG:  (Changes made below will not be saved.)"));
        QVERIFY(!QFile::exists(m_fixture.File(QStringLiteral("Kro_Phon.log"))));
    }

    // Every matching call is listed, however far past the box's 1600 characters.
    void longListsStayWhole()
    {
        // Each call line is shown as 42 characters plus CR LF, so 200 of them make 8800 characters
        // even without the notes.
        QByteArray log = kHeader;
        for (int i = 0; i < 200; ++i)
            log += "12-01-2026  10:00:00  01:00  555-1  Smith, Jo\r\ncall " + QByteArray::number(i) + "\r\n";
        QVERIFY(Write(m_fixture.File(QStringLiteral("Kro_Phon.log")), log));
        const QString text = ContactLogText(QStringLiteral("Smith, Jo"));
        QVERIFY(text.size() > 1600);
        QVERIFY(text.endsWith(QStringLiteral("call 199\r\n")));
    }

    // The view in the window: opened for the contact on show, kept, never saved.
    void notesViewInTheWindow()
    {
        QVERIFY(Write(m_fixture.File(QStringLiteral("Kro_Phon.log")), kLog));
        QVERIFY(m_fixture.Show(PhoneFixture::Until::Active));
        Phone& phone = *m_fixture.Window();
        phone.tLName->setText(QStringLiteral("Goldsmith"));
        phone.tFName->setText(QStringLiteral("Jo"));
        phone.b_Notes->click();
        QVERIFY(!phone.tNotes->isHidden() && !phone.tLog->isHidden());
        QVERIFY(phone.tNotes->hasFocus());
        // Only the third call matches, and its name is cut off with the rest of the phone.
        QCOMPARE(phone.tLog->Text(), QStringLiteral("LOG:  (Changes made below will not be saved.)\r\n"
                                                    "   DATE       TIME    MM:SS     PHONE \r\n"
                                                    "12-01-2026  10:09:00  03:00  (555) 12\r\nthird\r\n"));
        // Another entry on show and typing into the box change nothing of it, nor on disk.
        phone.tLName->setText(QStringLiteral("Smith"));
        phone.tLog->SetText(QStringLiteral("typed"));
        // The second click on the same button hides both boxes and moves the focus to b_Save.
        phone.b_Notes->click();
        QVERIFY(phone.tNotes->isHidden() && phone.tLog->isHidden());
        QVERIFY(phone.b_Save->hasFocus());
        QCOMPARE(ReadAll(m_fixture.File(QStringLiteral("Kro_Phon.log"))), kLog);
        QCOMPARE(phone.b_Notes->text(), QStringLiteral("&Notes"));
        QVERIFY(MsgBoxSeam::TakeShown().isEmpty());
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in this source file, not
// in a header.
QTEST_MAIN(TestContactLog)
#include "tst_contactlog.moc"
