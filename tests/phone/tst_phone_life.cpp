// The main window's life: leaving by E&xit or by closing the window, and help.
#include "look/MessageBox.h"
#include "phone/Phone.h"
#include "store/ProgramDir.h"
#include "store/RecordManager.h"
#include "store/Store.h"
#include "tests/support/PhoneFixture.h"

#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// True while the data file is open: a call on the position block does not answer "file not open".
bool DataFileOpen()
{
    // Buffers the call fills if it finds a record; their content is not used. The length passed by
    // address tells the call how much room the record has.
    char key[60];
    char record[2000];
    unsigned short length = 2000;
    // Only "file not open" counts as closed. Any other answer, an error such as an empty file
    // included, shows that the position block is still in use.
    return btrcall(Btr::GetFirst, PosBlock, record, &length, key, 60, 0) != Btr::FileNotOpen;
}

}  // namespace

// Follows the window from its start to its end and judges the shutdown by asking the record
// manager, through DataFileOpen(), whether the data file is still open. Message boxes are answered
// from a queue and read back with TakeShown(), so an answer has to be queued before the click that
// asks for it.
class TestPhoneLife : public QObject {
    Q_OBJECT

    PhoneFixture m_fixture;

private Q_SLOTS:
    void initTestCase() { QVERIFY(StartRecordManager()); }
    // A program directory whose name a shell would take apart.
    void init() { QVERIFY(m_fixture.Open(QStringLiteral("my phone; $(touch pwned)"))); }
    void cleanup() { m_fixture.Close(); }

    void windowAtStart()
    {
        Phone& phone = m_fixture.Build();
        QCOMPARE(phone.windowTitle(), QStringLiteral("Kro Phone Book"));
        QCOMPARE(phone.size(), QSize(582, 309));
        QCOMPARE(phone.palette().color(QPalette::Window), QColor(192, 192, 192));
        QCOMPARE(phone.findChild<QPushButton*>(QStringLiteral("b_Exit"))->text(), QStringLiteral("E&xit"));
        QCOMPARE(phone.findChild<QPushButton*>(QStringLiteral("b_Help"))->geometry(), QRect(427, 260, 47, 28));
    }

    void exitAnsweredNoKeepsRunning()
    {
        QVERIFY(m_fixture.Show());
        Phone& phone = *m_fixture.Window();
        // click() runs the whole exit handler before it returns, so the answer must be waiting
        // beforehand.
        MsgBoxSeam::QueueAnswer(kAnswerNo);
        phone.b_Exit->click();
        QCOMPARE(MsgBoxSeam::TakeShown(), QStringList{"Quit program?"});
        QVERIFY(phone.isVisible());
        QVERIFY(DataFileOpen());
    }

    void exitAnsweredYesClosesTheDataFile()
    {
        QVERIFY(m_fixture.Show());
        Phone& phone = *m_fixture.Window();
        MsgBoxSeam::QueueAnswer(kAnswerYes);
        // The About box comes before the window closes; its OK lets the program end.
        QString about;
        // The click below does not return while the About box is open. The timer is set first and
        // fires inside the box's own event loop, where it can look at the box and press OK.
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            QVERIFY(box != nullptr);
            about = box->objectName();
            QVERIFY(phone.isVisible());
            box->findChild<QPushButton*>(QStringLiteral("b_Ok"))->click();
        });
        phone.b_Exit->click();
        // Also proves that the timer found the box, as the name stays empty otherwise.
        QCOMPARE(about, QStringLiteral("About"));
        QCOMPARE(MsgBoxSeam::TakeShown(), QStringList{"Quit program?"});
        QVERIFY(!phone.isVisible());
        QVERIFY(!DataFileOpen());
        QCOMPARE(Status, Btr::Success);
    }

    // Closing through the system menu asks nothing and still shuts down, once.
    void closingTheWindowShutsDown()
    {
        QVERIFY(m_fixture.Show());
        Phone& phone = *m_fixture.Window();
        QVERIFY(phone.close());
        QVERIFY(MsgBoxSeam::TakeShown().isEmpty());
        QVERIFY(!DataFileOpen());
        // A second unload, after the file is already closed, must do no harm.
        phone.Form_Unload();
        QVERIFY(!DataFileOpen());
    }

    void helpStartsTheViewerWithoutAShell()
    {
        const QString dir = ProgramDir();
        QVERIFY(m_fixture.InstallFakeViewer());
        Phone& phone = m_fixture.Build();
        phone.b_Help->click();
        QFile args(QDir(dir).filePath(QStringLiteral("args")));
        QTRY_VERIFY(args.exists());
        QVERIFY(args.open(QIODevice::ReadOnly));
        // The directory name has blanks, a semicolon and a command in it. That it arrives as one
        // unchanged line shows it was passed as a single argument.
        QCOMPARE(QString::fromUtf8(args.readAll()), QDir(dir).filePath(QStringLiteral("KRO_PHON.HLP")) + u'\n');
        QVERIFY(MsgBoxSeam::TakeShown().isEmpty());
        // A shell would have run the touch in the directory name and left a file "pwned" in its
        // working directory. Both likely places are checked, beside the program directory and in
        // the test's own.
        QVERIFY(!QFile::exists(QDir(dir).filePath(QStringLiteral("../pwned"))));
        QVERIFY(!QFile::exists(QStringLiteral("pwned")));
    }

    void missingViewerIsReported()
    {
        Phone& phone = m_fixture.Build();
        // The fixture installs no viewer unless asked, so the start fails here.
        phone.b_Help->click();
        QCOMPARE(MsgBoxSeam::TakeShown(), QStringList{"The help viewer WinHelp could not be started."});
    }
};

QTEST_MAIN(TestPhoneLife)
#include "tst_phone_life.moc"
