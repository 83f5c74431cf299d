// The calling window: its caption from the dialed box, the call clock with its pauses driven
// by a test clock, logging the call on every way out, the notes box's filter, its controls
// and F1.
#include "calls/CallingWindow.h"
#include "calls/CallLog.h"
#include "look/Fonts.h"
#include "look/Help.h"
#include "look/MessageBox.h"
#include "store/Cp1252.h"
#include "store/ProgramDir.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

const QByteArray kHeader = "   DATE       TIME    MM:SS     PHONE        NAME";
// A complete one-entry log, every line ended by CR LF. The logging test cuts this many bytes off
// the front of the file to get at the entry just added, so the text has to end in a line end.
const QByteArray kSeedLog = kHeader + "\r\n12-20-2026  10:15:00  03:12  555-0123  Old, Call\r\nfirst call\r\n";
const QString kQuestion = QStringLiteral("Save to log file?");

// The clock's reading when the window loads; a binary fraction, so that the halves below
// stay exact.
constexpr double kStart = 80000.25;

// Gives empty bytes for a file that cannot be opened, so a missing file and an empty one look
// alike here. Tests for which the difference matters ask QFile::exists as well.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces whatever the file held, since WriteOnly truncates. A short write counts as a failure,
// like a failed open.
bool Write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Marks a phone box the way the calling window reads it. The font is copied, changed and set again
// because QWidget::font() gives a const reference.
void StrikeThrough(QLineEdit* box, bool on)
{
    QFont font = box->font();
    font.setStrikeOut(on);
    box->setFont(font);
}

// The text of whichever control the caption column of controls() is about. The window itself is
// none of the three types and gives an empty string, which is what its row expects.
QString Caption(const QWidget* w)
{
    if (const auto* b = qobject_cast<const QPushButton*>(w))
        return b->text();
    if (const auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (const auto* t = qobject_cast<const QLineEdit*>(w))
        return t->text();
    return {};
}

}  // namespace

class TestCallingWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // The main window's boxes the calling window reads.
    std::array<std::unique_ptr<QLineEdit>, 2> m_phone;
    std::unique_ptr<QLineEdit> m_lName;
    std::unique_ptr<QLineEdit> m_fName;
    // The reading of the test clock. The function handed over in Open() looks it up at each call,
    // so assigning here moves the time for a window that is already open.
    double m_now = kStart;

    // Builds a window over the fixture's boxes, without showing it. Strikethrough has to be set
    // before this call, and the window must be gone before cleanup() destroys the boxes; the tests
    // see to that by holding it in a local variable.
    std::unique_ptr<CallingWindow> Open()
    {
        return std::make_unique<CallingWindow>(std::array<QLineEdit*, 2>{m_phone[0].get(), m_phone[1].get()},
                                               m_lName.get(), m_fName.get(), nullptr, [this] { return m_now; });
    }

    // Runs the call up to `until` seconds after the load: Timer1 ticks on every whole second,
    // the clock is clicked at the given seconds (right after a tick at the same second).
    void Run(CallingWindow& w, double until, QList<double> clicks)
    {
        // Clicks are delivered in order of time, since a pause and its resume differ only by which
        // comes first. The list is a copy, so the caller's stays as given.
        std::sort(clicks.begin(), clicks.end());
        for (int t = 0; t <= until; ++t) {
            m_now = kStart + t;
            // The tick is delivered by hand even while the clock is paused and the real timer
            // stands still. The pause rows thus also show that a stray tick does not move the
            // caption.
            w.Timer1_Timer();
            for (double c : clicks) {
                // A click belongs to the second it falls in: 20.25 comes after the tick at 20 and
                // before the one at 21. A click later than `until` is left out.
                if (c >= t && c < t + 1 && c <= until) {
                    m_now = kStart + c;
                    w.Label2_Click();
                }
            }
        }
        // Leaves the clock at the end of the call, also when the last event was a click before it.
        // What a test does next, such as pressing Done, then happens at `until`.
        m_now = kStart + until;
    }

    QString File(const QString& name) const { return QDir(m_dir->path()).filePath(name); }

private Q_SLOTS:
    // Qt Test runs this before each test function and each of its data rows, so a row finds a
    // fresh program directory with no log, a reset clock and no strikethrough on either phone box.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        SetProgramDir(m_dir->path());
        // From here to End() a message box takes its answer from the queue and its text is kept
        // for TakeShown(), so no test waits for a user.
        MsgBoxSeam::Begin();
        m_now = kStart;
        for (auto& box : m_phone)
            box = std::make_unique<QLineEdit>();
        m_phone[0]->setText(QStringLiteral("555-0100"));
        m_phone[1]->setText(QStringLiteral("(555) 019-9876"));
        // Shown as they stand in the main window, blanks included.
        m_lName = std::make_unique<QLineEdit>(QStringLiteral(" van Dyke"));
        // The blank at the end shows up in the caption and in the log line; a window that trimmed
        // the names would fail both tests.
        m_fName = std::make_unique<QLineEdit>(QStringLiteral("Zo\u00eb "));
    }

    // Runs after a failed test too. The program directory is let go before m_dir deletes it, so
    // that the setting does not name a directory that is gone.
    void cleanup()
    {
        MsgBoxSeam::End();
        m_phone = {};
        m_lName.reset();
        m_fName.reset();
        SetProgramDir({});
        m_dir.reset();
    }

    // The four combinations of strikethrough. The number follows box 0 alone: struck, it is the
    // one being called, otherwise box 1 is, whatever box 1's own font says.
    void caption_data()
    {
        QTest::addColumn<bool>("struck0");
        QTest::addColumn<bool>("struck1");
        QTest::addColumn<QString>("number");
        QTest::newRow("box 0 struck") << true << false << "555-0100";
        QTest::newRow("neither struck") << false << false << "(555) 019-9876";
        QTest::newRow("box 1 struck") << false << true << "(555) 019-9876";
        QTest::newRow("both struck") << true << true << "555-0100";
    }

    void caption()
    {
        QFETCH(bool, struck0);
        QFETCH(bool, struck1);
        QFETCH(QString, number);
        StrikeThrough(m_phone[0].get(), struck0);
        StrikeThrough(m_phone[1].get(), struck1);
        const auto w = Open();
        // One of the two blanks before "van Dyke" is the last name's own, the other separates it
        // from the number. The log line has one blank more at this place.
        QCOMPARE(w->windowTitle(), QStringLiteral("Calling ") + number + QStringLiteral("  van Dyke, Zo\u00eb "));
    }

    // Elapsed seconds are rounded to a whole number with halves going to the even neighbour, and
    // are then split into minutes and seconds.
    void clock_data()
    {
        QTest::addColumn<double>("elapsed");
        QTest::addColumn<QString>("text");
        QTest::newRow("0 s") << 0.0 << "00:00";
        QTest::newRow("0.5 s goes to the even 0") << 0.5 << "00:00";
        QTest::newRow("1.5 s goes to the even 2") << 1.5 << "00:02";
        QTest::newRow("59 s") << 59.0 << "00:59";
        QTest::newRow("59.25 s") << 59.25 << "00:59";
        QTest::newRow("58.5 s goes to the even 58") << 58.5 << "00:58";
        // Rounding comes before the split: 59.5 becomes 60 and then 01:00. Split first, it would
        // show 00:60.
        QTest::newRow("59.5 s goes to the even 60") << 59.5 << "01:00";
        QTest::newRow("60 s") << 60.0 << "01:00";
        QTest::newRow("59 min 59 s") << 3599.0 << "59:59";
        // There is no hours part. The minutes grow to three digits instead of starting again at
        // 60.
        QTest::newRow("100 min") << 6000.0 << "100:00";
        // 6001.75 rounds to 6002, which is 100 times 60 and 2 left over.
        QTest::newRow("100 min 1.75 s") << 6001.75 << "100:02";
    }

    // One single tick after the clock has jumped ahead has to show the full time, so the caption
    // must come from the clock's reading and not from a count of ticks.
    void clock()
    {
        QFETCH(double, elapsed);
        QFETCH(QString, text);
        const auto w = Open();
        m_now = kStart + elapsed;
        w->Timer1_Timer();
        QCOMPARE(w->Label2->text(), text);
    }

    // Times in seconds since the load. Odd clicks in a list pause the clock and even ones resume
    // it; the expected text is `until` less the time spent paused.
    void pauses_data()
    {
        QTest::addColumn<QList<double>>("clicks");
        QTest::addColumn<double>("until");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("running");
        QTest::newRow("during a pause") << QList<double>{20} << 35.0 << "00:20" << false;
        QTest::newRow("long after the pause") << QList<double>{20} << 7000.0 << "00:20" << false;
        // The tick at 50 comes while the clock still rests, then the click resumes it. No time has
        // run since, so the caption stays at 00:20 though the timer is on again.
        QTest::newRow("at the resume") << QList<double>{20, 50} << 50.0 << "00:20" << true;
        QTest::newRow("after the resume") << QList<double>{20, 50} << 51.0 << "00:21" << true;
        // The pauses last 5 and 10 seconds, so 60 - 15 = 45.
        QTest::newRow("two pauses add up") << QList<double>{10, 15, 30, 40} << 60.0 << "00:45" << true;
        // 10 seconds before the first pause and 15 between the resume at 15 and the click at 30
        // make 25; the time after that does not count.
        QTest::newRow("paused again") << QList<double>{10, 15, 30} << 60.0 << "00:25" << false;
        // The pause lasts 30.5 seconds, which leaves 24.5, and that half goes to the even 24. With
        // the pause rounded to 30 or 31 seconds first, the caption would be 00:25 or 00:24, so the
        // ticks before it matter less than the exact sum.
        QTest::newRow("fractions of a pause count") << QList<double>{20.25, 50.75} << 55.0 << "00:24" << true;
    }

    void pauses()
    {
        QFETCH(QList<double>, clicks);
        QFETCH(double, until);
        QFETCH(QString, text);
        QFETCH(bool, running);
        const auto w = Open();
        Run(*w, until, clicks);
        QCOMPARE(w->Label2->text(), text);
        // Both properties are checked because an interval of 0 does not stop a QTimer: an active
        // one would fire at every pass of the event loop.
        QCOMPARE(w->Timer1->interval(), running ? 1000 : 0);
        QCOMPARE(w->Timer1->isActive(), running);
    }

    // Only a single left click on the clock pauses or resumes it.
    void clockClicks_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<bool>("running");
        QTest::newRow("a click pauses") << QStringList{"click"} << false;
        QTest::newRow("a second click resumes") << QStringList{"click", "click"} << true;
        // Were one more of its events taken for a click, it would undo the pause of the first and
        // the clock would run on.
        QTest::newRow("a double click is one click") << QStringList{"double"} << false;
        QTest::newRow("the right button does nothing") << QStringList{"right"} << true;
    }

    void clockClicks()
    {
        QFETCH(QStringList, clicks);
        QFETCH(bool, running);
        const auto w = Open();
        w->show();
        // The clicks are sent to a label that is really on the screen, as a user would meet it.
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        for (const QString& click : clicks) {
            if (click == u"double") {
                // As the window system delivers one: the second press is followed by the
                // double click.
                QTest::mousePress(w->Label2, Qt::LeftButton);
                QTest::mouseRelease(w->Label2, Qt::LeftButton);
                QTest::mousePress(w->Label2, Qt::LeftButton);
                QTest::mouseDClick(w->Label2, Qt::LeftButton);
                QTest::mouseRelease(w->Label2, Qt::LeftButton);
            } else {
                QTest::mouseClick(w->Label2, click == u"right" ? Qt::RightButton : Qt::LeftButton);
            }
        }
        QCOMPARE(w->Timer1->interval(), running ? 1000 : 0);
        QCOMPARE(w->Timer1->isActive(), running);
    }

    // On Yes one call line and one notes line follow what the log held.
    void logging_data()
    {
        QTest::addColumn<bool>("struck0");
        QTest::addColumn<QList<double>>("clicks");
        QTest::addColumn<double>("until");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("rest");
        // Two blanks, then the last name with its own leading blank.
        const QString name = QStringLiteral("   van Dyke, Zo\u00eb ");
        // 192 seconds are 3 minutes and 12 seconds. The name column ends in the first name's own
        // blank, which is written too.
        QTest::newRow("box 0, notes") << true << QList<double>{} << 192.0 << "Call back on Monday"
                                      << "03:12  555-0100" + name;
        // Box 0 is not struck, so box 1's number is logged. Empty notes still take a line of their
        // own, or the next entry would be paired wrongly.
        QTest::newRow("box 1, empty notes") << false << QList<double>{} << 5.0 << "" << "00:05  (555) 019-9876" + name;
        // Done is pressed 80 seconds into a pause, and the log gets the 20 seconds before it.
        QTest::newRow("done while paused") << true << QList<double>{20} << 100.0 << "held" << "00:20  555-0100" + name;
        // 100 seconds less the pause of 30 are 70, written as 01:10.
        QTest::newRow("after a pause") << true << QList<double>{20, 50} << 100.0 << "" << "01:10  555-0100" + name;
        QTest::newRow("100 minutes") << true << QList<double>{} << 6000.0 << "long" << "100:00  555-0100" + name;
    }

    void logging()
    {
        QFETCH(bool, struck0);
        QFETCH(QList<double>, clicks);
        QFETCH(double, until);
        QFETCH(QString, notes);
        QFETCH(QString, rest);
        QVERIFY(Write(LogPath(), kSeedLog));
        StrikeThrough(m_phone[0].get(), struck0);
        const auto w = Open();
        w->show();
        Run(*w, until, clicks);
        w->Text1->setText(notes);

        // The log line holds whole seconds. A call logged at 10:15:00.999 reads back as
        // 10:15:00.000, so the lower bound has to lie up to 999 ms earlier.
        const QDateTime before = QDateTime::currentDateTime().addMSecs(-999);
        // The answer must be waiting before the click, because the question is asked inside
        // Command1_Click().
        MsgBoxSeam::QueueAnswer(kAnswerYes);
        w->Command1_Click();
        const QDateTime after = QDateTime::currentDateTime();

        // The exact list also rules out a second question and a message about a failed write.
        QCOMPARE(MsgBoxSeam::TakeShown(), QStringList{kQuestion});
        QVERIFY(!w->isVisible());
        const QByteArray log = ReadAll(LogPath());
        // What the log held before must still stand at its front, byte for byte.
        QVERIFY(log.startsWith(kSeedLog));
        // Exactly two lines, each ended by CR LF. Neither captured text may contain a line end, so
        // a third line or a bare LF makes the match fail.
        static const QRegularExpression entry(
            QStringLiteral("^(\\d\\d-\\d\\d-\\d{4}  \\d\\d:\\d\\d:\\d\\d)  ([^\\r\\n]*)\\r\\n([^\\r\\n]*)\\r\\n$"));
        const QRegularExpressionMatch m = entry.match(Cp1252::Decode(log.mid(kSeedLog.size())));
        QVERIFY2(m.hasMatch(), log.constData());
        // Month before day, and the hours of a 24-hour clock: the line's moment is now.
        const QDateTime written = QDateTime::fromString(m.captured(1), QStringLiteral("MM-dd-yyyy  HH:mm:ss"));
        QVERIFY2(written.isValid() && before <= written && written <= after, qPrintable(m.captured(1)));
        QCOMPARE(m.captured(2), rest);
        QCOMPARE(m.captured(3), notes);
    }

    // The button ends the modal window; on No the log does not come into being.
    void noLogsNothing()
    {
        const auto w = Open();
        MsgBoxSeam::QueueAnswer(kAnswerNo);
        // exec() blocks until the window ends, so the click is queued first and delivered once the
        // window's own event loop runs. If the button did not end the window, exec() would not
        // return.
        QTimer::singleShot(0, w.get(), [&w] { QTest::mouseClick(w->Command1, Qt::LeftButton); });
        w->exec();
        QCOMPARE(MsgBoxSeam::TakeShown(), QStringList{kQuestion});
        QVERIFY(!QFile::exists(LogPath()));
        // The empty directory shows that no other file, such as a temporary one, was left either.
        QVERIFY(QDir(m_dir->path()).isEmpty());
    }

    // Every way out asks once whether to log the call: the button (clicked, or Enter once Tab
    // has gone to it), Esc and the title bar's close. Yes logs the call with its notes, No
    // leaves no log behind. Enter in the notes box does not end the call.
    void waysOut_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        // Four ways out with two answers each give eight rows; the text in `way` selects the
        // branch in waysOut().
        for (const char* way : {"Done", "Enter on Done", "Esc", "title bar"}) {
            QTest::addRow("%s, Yes", way) << way << kAnswerYes << true;
            QTest::addRow("%s, No", way) << way << kAnswerNo << true;
        }
        // The Yes is queued here as well, but nothing may ask for it: the window stays open and no
        // log appears.
        QTest::newRow("Enter in the notes box") << "Enter in notes" << kAnswerYes << false;
    }

    void waysOut()
    {
        QFETCH(QString, way);
        QFETCH(int, answer);
        QFETCH(bool, closes);
        const auto w = Open();
        w->show();
        // Key presses and focusWidget() depend on the window being the active one, not merely
        // visible.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->Text1->setText(QStringLiteral("call back"));
        MsgBoxSeam::QueueAnswer(answer);
        if (way == u"Done") {
            QTest::mouseClick(w->Command1, Qt::LeftButton);
        } else if (way == u"Enter on Done") {
            QTest::keyClick(w->Text1, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), w->Command1);
            QTest::keyClick(w->Command1, Qt::Key_Return);
        } else if (way == u"Esc") {
            QTest::keyClick(w->Text1, Qt::Key_Escape);
        } else if (way == u"title bar") {
            // Sent to the QWindow, where the window system delivers its close request, instead of
            // calling close() on the widget.
            QCloseEvent close;
            QCoreApplication::sendEvent(w->windowHandle(), &close);
        } else {
            QTest::keyClick(w->Text1, Qt::Key_Return);
        }
        QCOMPARE(w->isVisible(), !closes);
        // The list is compared whole, so a way out that passes through two handlers must still ask
        // a single time.
        QCOMPARE(MsgBoxSeam::TakeShown(), closes ? QStringList{kQuestion} : QStringList());
        const bool logged = closes && answer == kAnswerYes;
        QCOMPARE(QFile::exists(LogPath()), logged);
        if (logged)
            QVERIFY(ReadAll(LogPath()).endsWith("\r\ncall back\r\n"));

        if (closes) {
            // Closing what is closed already asks nothing more.
            w->close();
            // QDialog turns Esc into reject(), so this way in has to be guarded as well as
            // close().
            w->reject();
            QVERIFY(MsgBoxSeam::TakeShown().isEmpty());
        }
    }

    // A directory where the log should be: the failure is shown and the window still closes.
    void writeFailure()
    {
        // A directory cannot be opened as a file for writing, not even by root, so the failure
        // does not depend on who runs the test.
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Kro_Phon.log")));
        const auto w = Open();
        w->show();
        MsgBoxSeam::QueueAnswer(kAnswerYes);
        w->Command1_Click();
        const QStringList shown = MsgBoxSeam::TakeShown();
        // First the question, then the failure. Only the question needed an answer from the queue
        // that this test looks at.
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(0), kQuestion);
        QVERIFY2(shown.at(1).startsWith(QStringLiteral("The call was not logged:\r")), qPrintable(shown.at(1)));
        QVERIFY2(shown.at(1).contains(LogPath()), qPrintable(shown.at(1)));
        QVERIFY(!w->isVisible());
    }

    void controls_data()
    {
        // The name of a row is the object name of the control it describes; controls() uses it to
        // find the widget.
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<qreal>("pointSize");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QColor>("background");  // not checked when invalid
        const QColor lightRed(255, 128, 128);
        // In pixels; the window's place on the screen with the size of its inside.
        QTest::newRow("Calling") << QRect(73, 97, 440, 163) << "" << 8.25 << false << lightRed;
        QTest::newRow("Text1") << QRect(12, 50, 416, 101) << "" << 8.25 << false << QColor();
        QTest::newRow("Label1") << QRect(13, 20, 56, 20) << "Notes:" << 12.0 << true << lightRed;
        QTest::newRow("Label2") << QRect(169, 9, 81, 32) << "00:00" << 18.0 << true << QColor(192, 192, 192);
        QTest::newRow("Command1") << QRect(345, 13, 81, 29) << "&Done" << 12.0 << true << QColor();
    }

    void controls()
    {
        QFETCH(QRect, geometry);
        QFETCH(QString, caption);
        QFETCH(qreal, pointSize);
        QFETCH(bool, bold);
        QFETCH(QColor, background);
        const auto w = Open();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const QString name = QString::fromLatin1(QTest::currentDataTag());
        // findChild() searches below the window and would not find the window itself.
        const QWidget* c = name == u"Calling" ? w.get() : w->findChild<QWidget*>(name);
        QVERIFY(c);
        QCOMPARE(c->objectName(), name);
        // For a window, pos() is the corner of its frame while size() is the inside without the
        // frame, which is the mix the table gives. A control's geometry() is relative to its
        // parent.
        QCOMPARE(c->isWindow() ? QRect(c->pos(), c->size()) : c->geometry(), geometry);
        QCOMPARE(Caption(c), caption);
        const QFont expected = SansSerifFont(pointSize, bold);
        QCOMPARE(c->font().family(), expected.family());
        QCOMPARE(c->font().pointSizeF(), pointSize);
        QCOMPARE(c->font().bold(), bold);
        if (background.isValid()) {
            QCOMPARE(c->palette().color(QPalette::Window), background);
            // Without this flag a child widget does not paint its palette's background, so the
            // right colour alone would not show.
            QVERIFY(c->autoFillBackground());
        }
    }

    void windowAtOpen()
    {
        const auto w = Open();
        QCOMPARE(w->Label2->text(), QStringLiteral("00:00"));
        QVERIFY(w->Timer1->isActive());
        QCOMPARE(w->Timer1->interval(), 1000);
        QCOMPARE(w->findChild<QTimer*>(QStringLiteral("Timer1")), w->Timer1);
        // Equal limits mean that the user cannot resize the window.
        QCOMPARE(w->minimumSize(), w->maximumSize());
        QCOMPARE(w->Label2->frameShape(), QFrame::Box);
        QCOMPARE(w->Label2->lineWidth(), 1);
        QCOMPARE(w->Label2->alignment(), Qt::AlignCenter);

        // Up to here the window has not been shown, so the clock is already running once it is
        // built. The focus checks below need it active.
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QCOMPARE(QApplication::focusWidget(), w->Text1);
        QTest::keyClick(w->Text1, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w->Command1);
        QTest::keyClick(w->Command1, Qt::Key_Tab);
        // Tab goes round between the notes box and the button; neither the labels nor anything
        // else takes the focus.
        QCOMPARE(QApplication::focusWidget(), w->Text1);
    }

    // The notes are one line of the log in Windows-1252.
    void notesFilter_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("kept");
        // CR LF is taken as a pair and gives one space, not two. The line end at the close of the
        // text leaves a space as well.
        QTest::newRow("line breaks become one space each") << "a\r\nb\rc\nd\r\n" << "a b c d ";
        const QString cp1252 = QStringLiteral("Zo\u00eb: \u20ac5 \u0178");
        QTest::newRow("Windows-1252 kept") << cp1252 << cp1252;
        QTest::newRow("other characters dropped")
            << QStringLiteral("\u0141\u00f3d\u017a \U0001F600!") << QStringLiteral("\u00f3d !");
    }

    void notesFilter()
    {
        QFETCH(QString, pasted);
        QFETCH(QString, kept);
        const auto w = Open();
        // The paste goes between the two brackets, which shows that the text on either side
        // survives the filter.
        w->Text1->setText(QStringLiteral("<>"));
        w->Text1->setCursorPosition(1);
        QGuiApplication::clipboard()->setText(pasted);
        w->Text1->paste();
        QCOMPARE(w->Text1->text(), u'<' + kept + u'>');
        // The cursor has to follow the text kept, not the text pasted: "a b c d " is 8 characters
        // long, so it stands at 9.
        QCOMPARE(w->Text1->cursorPosition(), 1 + kept.size());
    }

    // F1 starts the viewer at the window's topic, or says that it cannot.
    void helpKey_data()
    {
        QTest::addColumn<bool>("viewer");
        QTest::newRow("viewer present") << true;
        QTest::newRow("viewer missing") << false;
    }

    void helpKey()
    {
        QFETCH(bool, viewer);
        if (viewer) {
            // A WinHelp that writes its arguments, one a line, to "args" once it is done.
            QVERIFY(Write(File(QStringLiteral("WinHelp")),
                          "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args.tmp\"\n"
                          "mv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/args\"\n"));
            // The script can be started as a program only with the execute right, which a newly
            // written file lacks.
            QVERIFY(QFile::setPermissions(File(QStringLiteral("WinHelp")),
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        const auto w = Open();
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTest::keyClick(w->Text1, Qt::Key_F1);
        if (!viewer) {
            QCOMPARE(MsgBoxSeam::TakeShown(), QStringList{HelpViewerMissingText()});
            return;
        }
        const QString args = File(QStringLiteral("args"));
        // The viewer runs as a process of its own, so the file is waited for. The script renames
        // it into place when complete; once it exists it can be read at once.
        QTRY_VERIFY(QFile::exists(args));
        // Two arguments, the help file's path and then 130, and none besides.
        QCOMPARE(QString::fromUtf8(ReadAll(args)), HelpFilePath() + QStringLiteral("\n130\n"));
        QVERIFY(MsgBoxSeam::TakeShown().isEmpty());
    }
};

// Widgets, focus and the clipboard need a full QApplication, which this macro creates.
QTEST_MAIN(TestCallingWindow)
#include "tst_callingwindow.moc"
