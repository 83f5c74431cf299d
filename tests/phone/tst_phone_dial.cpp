// Dialing from the main window against the fake modem on a pseudo-terminal: the bytes the
// modem receives, the probe and the ports tried, the ways the wait ends (the modem going away
// included), the dial marker and the calling window.
#include "calls/CallingWindow.h"
#include "calls/DialingWindow.h"
#include "calls/SerialLine.h"
#include "look/MessageBox.h"
#include "phone/Phone.h"
#include "tests/support/FakeModem.h"
#include "tests/support/PhoneFixture.h"
#include "tests/support/TestFiles.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

// First of the two message boxes in the tests where a dial succeeds; "Save to log file?" follows
// it there.
const QString kPickUp = QStringLiteral("Pick up the phone and either press Enter or click OK.");
// Turns on the echo (E1), answers in words (V1) and answers as such (Q0). The same text is spelled
// out in ProbeOps, so a change has to be made in both places.
const QByteArray kProbe = "ATE1V1Q0\r";

/// The machine's serial line with a tap: it writes down the operations the dialer makes and
/// the pieces it takes since it last threw the input away, and tells the test about each
/// piece and each send.
class TappedLine : public SerialLine {
public:
    TappedLine()
    {
        // Signal-to-signal connections: whoever listens to the tap hears the real line's events as
        // if they were the tap's own.
        connect(&m_line, &SerialLine::CharactersArrived, this, &SerialLine::CharactersArrived);
        connect(&m_line, &SerialLine::LineLost, this, &SerialLine::LineLost);
    }

    void SelectPort(int port) override
    {
        ops << QStringLiteral("SelectPort %1").arg(port);
        m_line.SelectPort(port);
    }
    bool SetSettings(const QString& settings) override
    {
        ops << QStringLiteral("SetSettings ") + settings;
        return m_line.SetSettings(settings);
    }
    bool Open() override
    {
        // Noted after the call, unlike the other operations, because the entry depends on the
        // result.
        const bool opened = m_line.Open();
        ops << (opened ? QStringLiteral("Open") : QStringLiteral("Open failed"));
        return opened;
    }
    bool DiscardInput() override
    {
        ops << QStringLiteral("DiscardInput");
        // The dialer discards input once before the probe and again before the dial, so after a
        // dial command goes out this holds only that command's echo and answer, without the
        // probe's.
        taken.clear();
        return m_line.DiscardInput();
    }
    bool Send(const QByteArray& text) override
    {
        ops << QStringLiteral("Send ") + QString::fromLatin1(text);
        const bool sent = m_line.Send(text);
        // The hook runs once the text has been handed to the real line, so a test that unplugs the
        // modem here does so after the send, not before it.
        if (onSend)
            onSend(text);
        return sent;
    }
    // Passed on without an entry in ops, as is IsLost, so the expected lists do not depend on how
    // often the dialer asks.
    int WaitingCount() override { return m_line.WaitingCount(); }
    QByteArray TakeWaiting() override
    {
        const QByteArray piece = m_line.TakeWaiting();
        // Added before the hook runs, so onTake sees the piece in taken. The dialer does not have
        // it yet, as this method has not returned; a hook that wants to know how the dialer reacts
        // must put that off to the event loop.
        taken += piece;
        if (onTake)
            onTake();
        return piece;
    }
    bool Close() override
    {
        ops << QStringLiteral("Close");
        return m_line.Close();
    }
    bool IsLost() override { return m_line.IsLost(); }

    // Grows for the life of the line and is never cleared here; init makes a new line for each
    // test row, so every row starts with an empty list.
    QStringList ops;
    QByteArray taken;
    // Both hooks are optional and empty at first. The tests give them lambdas that capture locals
    // by reference, so they are meant to fire only while the test function runs.
    std::function<void()> onTake;
    std::function<void(const QByteArray&)> onSend;

private:
    SerialPortLine m_line;
};

/// Closes every calling window as soon as it shows, from the event loop, noting what the
/// main window looked like while it was open.
class CallingWindowCloser : public QObject {
public:
    // Both pointers are borrowed: window and line have to outlive this object, which is why
    // cleanup destroys it first.
    CallingWindowCloser(Phone* phone, TappedLine* line)
        : m_phone(phone)
        , m_line(line)
    {
        // A filter on the application sees the events of every widget, so the calling window is
        // caught without the test having a pointer to it.
        qApp->installEventFilter(this);
    }
    ~CallingWindowCloser() override { qApp->removeEventFilter(this); }

    int shown = 0;
    QList<bool> struckWhileOpen;  // tPhone(0), tPhone(1)
    QStringList opsWhileOpen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<CallingWindow*>(watched) != nullptr) {
            ++shown;
            // Put off until an event loop runs again, when the window is up as the active modal
            // one and can be closed. With this object as context, a pending call is dropped if the
            // object is destroyed first.
            QTimer::singleShot(0, this, [this] {
                struckWhileOpen = {m_phone->tPhone[0]->font().strikeOut(), m_phone->tPhone[1]->font().strikeOut()};
                opsWhileOpen = m_line->ops;
                if (auto* calling = qobject_cast<CallingWindow*>(QApplication::activeModalWidget()))
                    calling->close();
            });
        }
        // The event is only watched; false lets it go on to its receiver.
        return false;
    }

private:
    Phone* m_phone;
    TappedLine* m_line;
};

/// The waiting window, when it is the one open.
DialingWindow* Dialing()
{
    // Null both when no modal window is open and when the modal window is of another kind, so the
    // tests also use it to check that the wait is over.
    return qobject_cast<DialingWindow*>(QApplication::activeModalWidget());
}

/// The operations of opening port and probing its modem.
QStringList ProbeOps(int port)
{
    // Input is discarded between opening and probing, so an OK already waiting at the port cannot
    // pass for the probe's answer.
    return {QStringLiteral("SelectPort %1").arg(port), QStringLiteral("SetSettings 300,N,8,1"), QStringLiteral("Open"),
            QStringLiteral("DiscardInput"), QStringLiteral("Send ATE1V1Q0\r")};
}

/// The operations of a port that opened but had no modem answering the probe.
QStringList NoModemOps(int port)
{
    // No ATH here: a port given up after the probe is closed without a hang-up.
    return ProbeOps(port) << QStringLiteral("Close");
}

/// The operations of a dial that went out on port: open, probe, discard, dial, hang up, close.
QStringList DialOps(int port, const QString& number)
{
    // Nine entries, five of them from ProbeOps. For 555-0199 on port 1 the last four are
    // DiscardInput, Send ATDT555-0199;\r, Send ATH\r and Close. The semicolon keeps the modem in
    // command mode after dialing, so that it can answer OK and still take the ATH.
    return ProbeOps(port) << QStringLiteral("DiscardInput") << QStringLiteral("Send ATDT") + number + QStringLiteral(";\r")
                          << QStringLiteral("Send ATH\r") << QStringLiteral("Close");
}

/// What the modem received of such a dial.
QByteArray DialBytes(const QString& number)
{
    // For 555-0199 this is ATE1V1Q0\rATDT555-0199;\rATH\r; an empty number gives ATDT;\r in the
    // middle. The number goes out as typed, brackets, spaces and dashes included.
    return kProbe + "ATDT" + number.toLatin1() + ";\rATH\r";
}

// A port that fails to open gets no Close, so the list stops at the failure and the operations of
// the next port follow directly.
const QStringList kPort1Fails = {QStringLiteral("SelectPort 1"), QStringLiteral("SetSettings 300,N,8,1"),
                                 QStringLiteral("Open failed")};
const QStringList kPort2Fails = {QStringLiteral("SelectPort 2"), QStringLiteral("SetSettings 300,N,8,1"),
                                 QStringLiteral("Open failed")};

// What the test does as the user while the dialer waits: click Cancel once the modem has the dial
// command, or press Enter and then Esc once the answer has been taken.
enum class Act { None, CancelAtDial, EscapeAfterAnswer };

/// What stands on a port in a test.
enum class Port { Missing, NotAPort, Words, Silent, Refusing, SilentWithStaleOk };

}  // namespace

// Lets the enums travel through the QVariant-based columns of QTest::addColumn and QFETCH. The
// macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Act)
Q_DECLARE_METATYPE(Port)
Q_DECLARE_METATYPE(FakeModem::Mode)

class TestPhoneDial : public QObject {
    Q_OBJECT

    PhoneFixture m_fixture;
    // A reference to the fixture's pointer, not a copy, so it follows the window that each Build
    // makes. It is initialized from m_fixture, which therefore has to be declared above it.
    const std::unique_ptr<Phone>& m_phone = m_fixture.Window();
    std::unique_ptr<FakeModem> m_modem;   // on port 1
    std::unique_ptr<FakeModem> m_modem2;  // on port 2, when a test puts one there
    // Not owned: init moves the line into the window's MSComm and keeps this pointer to look at
    // it.
    TappedLine* m_line = nullptr;
    std::unique_ptr<CallingWindowCloser> m_closer;

    QString Missing() const { return m_fixture.File(QStringLiteral("no-such-port")); }
    // The dial marker is the strike-out of the number box's font.
    bool Struck(int index) const { return m_phone->tPhone[size_t(index)]->font().strikeOut(); }

    // Puts what stands for kind on port (1 or 2), replacing the modem there.
    bool SetPort(int port, Port kind)
    {
        std::unique_ptr<FakeModem>& modem = port == 1 ? m_modem : m_modem2;
        // The old modem goes first, so for Missing and NotAPort the slot stays null;
        // modemNotConnected relies on that to skip ports without a modem.
        modem.reset();
        QString device = Missing();
        if (kind == Port::NotAPort) {
            // An empty regular file: it exists but is no terminal device.
            device = m_fixture.File(QStringLiteral("not-a-port"));
            if (!Write(device, QByteArray()))
                return false;
        } else if (kind != Port::Missing) {
            // SilentWithStaleOk also ends up as Silent; what sets it apart is the OK written
            // below.
            const FakeModem::Mode mode = kind == Port::Words      ? FakeModem::Mode::Words
                                         : kind == Port::Refusing ? FakeModem::Mode::Refusing
                                                                  : FakeModem::Mode::Silent;
            modem = std::make_unique<FakeModem>(mode);
            if (!modem->Open())
                return false;
            device = modem->Device();
            // Written before the program opens the port, so the OK is already waiting when the
            // dialer gets there.
            if (kind == Port::SilentWithStaleOk && !modem->Write("\r\nOK\r\n"))
                return false;
        }
        // Tests call this after init has built the window and still expect the new device to be
        // used, so the variable has to be read at the dial, not when the window is made.
        qputenv(port == 1 ? "KRO_PHON_COM1" : "KRO_PHON_COM2", device.toLocal8Bit());
        return true;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StartRecordManager());
        // A desktop without other programs for tel: links: a dial without a modem offers none.
        for (const char* name : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"})
            qputenv(name, "/nonexistent");
    }
    void init()
    {
        QVERIFY(m_fixture.Open());
        // After the fixture has opened, since the path of a missing port comes from the fixture.
        // The default set-up is a working modem on port 1 and nothing on port 2.
        QVERIFY(SetPort(1, Port::Words));
        QVERIFY(SetPort(2, Port::Missing));
        m_fixture.Build();
        auto line = std::make_unique<TappedLine>();
        m_line = line.get();
        // Replaces the window's line before any dial, so every operation passes through the tap.
        // The plain pointer is taken beforehand, as the move empties the local one.
        m_phone->MSComm = std::move(line);
        m_closer = std::make_unique<CallingWindowCloser>(m_phone.get(), m_line);
        m_phone->tPhone[0]->setText(QStringLiteral("(555) 123-4567"));
        m_phone->tPhone[1]->setText(QStringLiteral("555-0199"));
        QVERIFY(m_fixture.Show());
    }
    void cleanup()
    {
        // The closer goes before the window and line it points to; the modems go only after the
        // fixture has ended the window.
        m_closer.reset();
        m_fixture.End();
        m_modem.reset();
        m_modem2.reset();
        qunsetenv("KRO_PHON_COM1");
        qunsetenv("KRO_PHON_COM2");
        m_fixture.Close();
    }

    void defaults()
    {
        // Checked on a fresh window, because other tests replace these values to run fast or to
        // rule a time-out out.
        QCOMPARE(m_phone->DialTimeout, std::chrono::milliseconds(60000));
        QCOMPARE(m_phone->ProbeTimeout, std::chrono::milliseconds(2000));
    }

    // The modem echoes the dial command; then its answer comes in pieces, each sent once the
    // program has taken all before it, so that each piece finds the program still waiting or
    // not.
    void completedDial_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("number");
        QTest::addColumn<FakeModem::Mode>("mode");
        QTest::addColumn<bool>("port1Missing");
        QTest::addColumn<QByteArrayList>("pieces");
        const auto words = FakeModem::Mode::Words;
        // The first piece ends in the middle of the word, so a lone O must leave the dialer
        // waiting.
        QTest::newRow("OK in two reads") << 0 << "(555) 123-4567" << words << false << QByteArrayList{"\r\nO", "K\r\n"};
        // The echo itself contains OK here. A search for OK anywhere in the input would end the
        // wait before the modem has answered.
        QTest::newRow("OK in the number") << 0 << "555 OK 99" << words << false << QByteArrayList{"\r\nOK\r\n"};
        QTest::newRow("BOOK") << 0 << "BOOK" << words << false << QByteArrayList{"\r\nOK\r\n"};
        // The first piece holds the whole word but not its line end, and the dialer must still be
        // waiting after it; only the closing \r\n completes the answer.
        QTest::newRow("OK of the number, then OK alone, then its line end")
            << 0 << "555-OK" << words << false << QByteArrayList{"\r\nOK", "\r\n"};
        // The probe's V1 has to bring this modem back to words before its OK can be understood;
        // the next row does the same for Q0.
        QTest::newRow("a modem left in numeric mode") << 0 << "555-0100" << FakeModem::Mode::Numeric << false
                                                      << QByteArrayList{"\r\nOK\r\n"};
        QTest::newRow("a modem left in quiet mode") << 0 << "555-0100" << FakeModem::Mode::Quiet << false
                                                    << QByteArrayList{"\r\nOK\r\n"};
        QTest::newRow("port 1 missing, port 2 present") << 0 << "(555) 123-4567" << words << true
                                                        << QByteArrayList{"\r\nOK\r\n"};
        QTest::newRow("box 1") << 1 << "555-0199" << words << false << QByteArrayList{"\r\nOK\r\n"};
        // An empty number is dialed as well: the modem gets ATDT;\r.
        QTest::newRow("empty box") << 0 << "" << words << false << QByteArrayList{"\r\nOK\r\n"};
    }
    void completedDial()
    {
        QFETCH(int, index);
        QFETCH(QString, number);
        QFETCH(FakeModem::Mode, mode);
        QFETCH(bool, port1Missing);
        QFETCH(QByteArrayList, pieces);
        auto modem = std::make_unique<FakeModem>(mode);
        QVERIFY(modem->Open());
        // The new modem is opened while the one from init still exists, so the two cannot share a
        // device name.
        qputenv(port1Missing ? "KRO_PHON_COM2" : "KRO_PHON_COM1", modem->Device().toLocal8Bit());
        if (port1Missing)
            QVERIFY(SetPort(1, Port::Missing));
        // With port 1 missing, m_modem holds the modem on port 2 in this test, so the checks below
        // work for either port.
        m_modem = std::move(modem);
        m_phone->tPhone[size_t(index)]->setText(number);

        const QByteArray echo = "ATDT" + number.toLatin1() + ";\r";
        qsizetype next = 0;
        QList<bool> waitingBeforePieces;
        // Without an answer of its own the fake modem only echoes, and the pieces written below
        // are all that follows.
        m_modem->dialAnswer.clear();
        m_line->onTake = [&] {
            // Holds only when exactly the echo and the pieces sent so far have been taken. For "OK
            // in two reads", the bare echo releases \r\nO, and the echo plus \r\nO releases K\r\n.
            // The probe's echo or half an echo does not match, and after the last piece next stops
            // it.
            if (next < pieces.size() && m_line->taken == echo + pieces.mid(0, next).join()) {
                // By the time this runs the dialer has been handed the piece just taken, so
                // Dialing() tells whether that piece ended the wait.
                QTimer::singleShot(0, this, [&] {
                    waitingBeforePieces << (Dialing() != nullptr);
                    m_modem->Write(pieces[next++]);
                });
            }
        };
        // Returns only when the dial is over and the calling window closed, as the waits run event
        // loops of their own inside the click. The hooks therefore have to be set before it.
        m_phone->b_Dial[size_t(index)]->click();

        QCOMPARE(MsgBoxSeam::TakeShown(), (QStringList{kPickUp, "Save to log file?"}));
        // The echo, and every piece before the last, left the program waiting.
        QCOMPARE(waitingBeforePieces, QList<bool>(pieces.size(), true));
        // An exact match also shows that the dialer went on reading up to the end of the last
        // piece.
        QCOMPARE(m_line->taken, echo + pieces.join());
        QCOMPARE(m_closer->shown, 1);
        // Only the box that was dialed is struck out while the calling window is open; both are
        // plain again afterwards.
        QCOMPARE(m_closer->struckWhileOpen, (QList<bool>{index == 0, index == 1}));
        // The modem was hung up and the port closed before the calling window opened.
        QCOMPARE(m_closer->opsWhileOpen, (port1Missing ? kPort1Fails : QStringList()) + DialOps(port1Missing ? 2 : 1, number));
        QVERIFY(!Struck(0) && !Struck(1));
        // Retried, because the last bytes may still be on their way through the pseudo-terminal
        // when the click returns.
        QTRY_COMPARE(m_modem->received, DialBytes(number));
        // Whatever mode the modem started in, the probe's E1, V1 and Q0 must have taken effect.
        QVERIFY(m_modem->Echoes() && m_modem->AnswersInWords() && !m_modem->IsQuiet());
    }

    void waitEndsWithoutDial_data()
    {
        QTest::addColumn<QByteArray>("stale");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<Act>("act");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("busy") << QByteArray() << QByteArray("\r\nBUSY\r\n") << 60000 << Act::None
                              << QStringList{"The line is busy."};
        QTest::newRow("an OK left from before the dial is thrown away")
            << QByteArray("\r\nOK\r\n") << QByteArray("\r\nBUSY\r\n") << 60000 << Act::None
            << QStringList{"The line is busy."};
        // The row sets a time-out of 0, yet the message speaks of 60 seconds: its text does not
        // follow DialTimeout.
        QTest::newRow("numeric answers are none") << QByteArray() << QByteArray("0\r") << 0 << Act::None
                                                  << QStringList{"The modem did not answer within 60 seconds."};
        QTest::newRow("silence until the time-out") << QByteArray() << QByteArray() << 0 << Act::None
                                                    << QStringList{"The modem did not answer within 60 seconds."};
        QTest::newRow("cancel") << QByteArray() << QByteArray() << 60000 << Act::CancelAtDial << QStringList();
        // Only upper-case OK counts as the answer, and Enter must not close the waiting window.
        QTest::newRow("lower-case ok and Enter wait on, Esc cancels")
            << QByteArray() << QByteArray("\r\nok\r\n") << 60000 << Act::EscapeAfterAnswer << QStringList();
    }
    void waitEndsWithoutDial()
    {
        QFETCH(QByteArray, stale);
        QFETCH(QByteArray, answer);
        QFETCH(int, timeoutMs);
        QFETCH(Act, act);
        QFETCH(QStringList, shown);
        if (!stale.isEmpty()) {
            QVERIFY(m_modem->Write(stale));
            // Waits until the stale OK has really reached the port; otherwise it could arrive
            // after the dialer's discard and be read as an answer.
            QTRY_VERIFY(m_modem->WaitingAtPort() > 0);
        }
        m_phone->DialTimeout = std::chrono::milliseconds(timeoutMs);
        bool struckWhileWaiting = false;
        bool waitingAfterAnswer = false;
        m_modem->dialAnswer.clear();
        // Runs when the modem gets the dial command, so the marker is looked at in the middle of
        // the wait.
        m_modem->onDial = [&] {
            struckWhileWaiting = Struck(0) && !Struck(1);
            if (!answer.isEmpty())
                m_modem->Write(answer);
            if (act == Act::CancelAtDial) {
                // Clicked from the event loop rather than from within the modem's callback, and
                // only if the waiting window is still open.
                QTimer::singleShot(0, this, [] {
                    if (DialingWindow* dialing = Dialing())
                        dialing->findChild<QPushButton*>(QStringLiteral("Cancel"))->click();
                });
            }
        };
        m_line->onTake = [&] {
            // True once the whole answer has been taken, so the keys below come after the dialer
            // has had its chance to react to it.
            if (act == Act::EscapeAfterAnswer && m_line->taken.contains(answer)) {
                QTimer::singleShot(0, this, [&] {
                    if (Dialing() != nullptr)
                        QTest::keyClick(Dialing(), Qt::Key_Return);
                    // Looked up again after Enter: if Enter or the lower-case ok had ended the
                    // wait, this stays false and the check at the end fails. Esc is sent only to a
                    // window that is still there.
                    waitingAfterAnswer = Dialing() != nullptr;
                    if (waitingAfterAnswer)
                        QTest::keyClick(Dialing(), Qt::Key_Escape);
                });
            }
        };
        m_phone->b_Dial[0]->click();

        QCOMPARE(MsgBoxSeam::TakeShown(), shown);
        QCOMPARE(m_closer->shown, 0);
        QVERIFY(!Struck(0) && !Struck(1));
        // Busy, time-out and cancel all end in the same way: the modem is hung up and the port
        // closed.
        QCOMPARE(m_line->ops, DialOps(1, QStringLiteral("(555) 123-4567")));
        QTRY_COMPARE(m_modem->received, DialBytes(QStringLiteral("(555) 123-4567")));
        // With a time-out of 0 the wait can be over before the modem has read the command and run
        // onDial, so the flag says nothing in those rows.
        if (timeoutMs > 0)
            QVERIFY(struckWhileWaiting);
        if (act == Act::EscapeAfterAnswer)
            QVERIFY(waitingAfterAnswer);
    }

    // A port that opens but has no modem answering the probe in time counts as none: the
    // dial goes to port 2.
    void noModemOnPort1_data()
    {
        QTest::addColumn<Port>("port1");
        QTest::newRow("nothing behind the port") << Port::Silent;
        QTest::newRow("an OK left from before is no answer") << Port::SilentWithStaleOk;
        QTest::newRow("ERROR to the probe") << Port::Refusing;
    }
    void noModemOnPort1()
    {
        QFETCH(Port, port1);
        QVERIFY(SetPort(1, port1));
        QVERIFY(SetPort(2, Port::Words));
        // Shortens the wait on port 1, but it also applies to port 2, whose modem has to answer
        // within the same half second.
        m_phone->ProbeTimeout = std::chrono::milliseconds(500);
        m_phone->b_Dial[0]->click();

        const QString number = QStringLiteral("(555) 123-4567");
        QCOMPARE(MsgBoxSeam::TakeShown(), (QStringList{kPickUp, "Save to log file?"}));
        QCOMPARE(m_closer->shown, 1);
        QCOMPARE(m_closer->opsWhileOpen, NoModemOps(1) + DialOps(2, number));
        QTRY_COMPARE(m_modem2->received, DialBytes(number));
        // The modem given up on port 1 saw the probe and nothing else, neither a dial nor a
        // hang-up.
        QCOMPARE(m_modem->received, kProbe);
        QVERIFY(!Struck(0) && !Struck(1));
    }

    void modemNotConnected_data()
    {
        QTest::addColumn<Port>("port1");
        QTest::addColumn<Port>("port2");
        QTest::addColumn<QStringList>("ops");
        QTest::newRow("port 1 missing, port 2 no serial port")
            << Port::Missing << Port::NotAPort << kPort1Fails + kPort2Fails;
        QTest::newRow("nothing behind either port") << Port::Silent << Port::Silent << NoModemOps(1) + NoModemOps(2);
        QTest::newRow("ERROR on port 1, port 2 missing") << Port::Refusing << Port::Missing << NoModemOps(1) + kPort2Fails;
        QTest::newRow("port 1 missing, a stale OK on port 2")
            << Port::Missing << Port::SilentWithStaleOk << kPort1Fails + NoModemOps(2);
    }
    void modemNotConnected()
    {
        QFETCH(Port, port1);
        QFETCH(Port, port2);
        QFETCH(QStringList, ops);
        QVERIFY(SetPort(1, port1));
        QVERIFY(SetPort(2, port2));
        // Applies to each port in turn, so with two silent ports the dialer waits it out twice.
        m_phone->ProbeTimeout = std::chrono::milliseconds(200);
        m_phone->b_Dial[0]->click();
        QCOMPARE(MsgBoxSeam::TakeShown(), QStringList{"Modem not connected."});
        QCOMPARE(m_line->ops, ops);
        // Ports that are missing or no serial port have no modem here and are passed over.
        for (FakeModem* modem : {m_modem.get(), m_modem2.get()}) {
            if (modem != nullptr)
                QCOMPARE(modem->received, kProbe);
        }
        // The file must still be empty: nothing was written to something that is not a serial
        // port.
        if (port2 == Port::NotAPort)
            QCOMPARE(QFileInfo(m_fixture.File(QStringLiteral("not-a-port"))).size(), 0);
        QCOMPARE(m_closer->shown, 0);
        QVERIFY(Dialing() == nullptr);
        QVERIFY(!Struck(0) && !Struck(1));
    }

    // Cancel while the modem is being probed: nothing is dialed, port 2 is not tried.
    void cancelDuringProbe()
    {
        QVERIFY(SetPort(1, Port::Silent));
        QVERIFY(SetPort(2, Port::Words));
        // Far longer than the test may run, so only the Cancel click can end the probe.
        m_phone->ProbeTimeout = std::chrono::hours(1);
        m_line->onSend = [&](const QByteArray& text) {
            if (text == kProbe) {
                QTimer::singleShot(0, this, [] {
                    if (DialingWindow* dialing = Dialing())
                        dialing->findChild<QPushButton*>(QStringLiteral("Cancel"))->click();
                });
            }
        };
        m_phone->b_Dial[0]->click();
        QVERIFY(MsgBoxSeam::TakeShown().isEmpty());
        // Nothing was dialed, so the port is closed without an ATH, just as for a port without a
        // modem.
        QCOMPARE(m_line->ops, NoModemOps(1));
        QCOMPARE(m_modem2->received, QByteArray());
        QCOMPARE(m_closer->shown, 0);
        QVERIFY(!Struck(0) && !Struck(1));
    }

    // The modem goes away (the far side of the pseudo-terminal closes) while it dials. The
    // wait has the full time-out of a dial: only the loss itself can end it with this message,
    // and at once, or the test would run into that time-out and its message.
    void disconnectedWhileDialing()
    {
        m_phone->DialTimeout = kDialTimeout;
        m_modem->dialAnswer.clear();
        m_modem->onDial = [&] { m_modem->Unplug(); };
        m_phone->b_Dial[0]->click();

        QCOMPARE(MsgBoxSeam::TakeShown(), QStringList{"The modem was disconnected."});
        // No hang-up: it could reach nothing.
        QCOMPARE(m_line->ops, ProbeOps(1) + QStringList({"DiscardInput", "Send ATDT(555) 123-4567;\r", "Close"}));
        // No retry needed: onDial has already run, so the command is in received, and after the
        // unplugging nothing more can arrive.
        QCOMPARE(m_modem->received, kProbe + "ATDT(555) 123-4567;\r");
        // The port is closed.
        QCOMPARE(m_modem->PortsOpen(), 0);
        QCOMPARE(m_closer->shown, 0);
        QVERIFY(Dialing() == nullptr);
        QVERIFY(!Struck(0) && !Struck(1));
    }

    // Gone as it is probed: the port counts as one without a modem, at once (the probe's
    // time-out is an hour), and the dial goes to port 2.
    void disconnectedWhileProbing()
    {
        QVERIFY(SetPort(2, Port::Words));
        m_phone->ProbeTimeout = std::chrono::hours(1);
        m_line->onSend = [&](const QByteArray& text) {
            // The probe of port 2 matches too, but m_modem is the one on port 1, so the modem on
            // port 2 stays plugged in.
            if (text == kProbe && m_modem)
                m_modem->Unplug();
        };
        m_phone->b_Dial[0]->click();

        const QString number = QStringLiteral("(555) 123-4567");
        QCOMPARE(MsgBoxSeam::TakeShown(), (QStringList{kPickUp, "Save to log file?"}));
        QCOMPARE(m_closer->opsWhileOpen, NoModemOps(1) + DialOps(2, number));
        QTRY_COMPARE(m_modem2->received, DialBytes(number));
    }

    void controlCharacterRefused()
    {
        // The literal is split because a hex escape takes in every hex digit that follows: in
        // "\x1bATH" the A would become part of the number.
        m_phone->tPhone[1]->setText(QStringLiteral("555\x1b" "ATH"));
        m_phone->b_Dial[1]->click();
        QCOMPARE(MsgBoxSeam::TakeShown(),
                 QStringList{"This phone number holds characters a modem would take as commands; it was not dialed."});
        // Refused before a port is even selected, so no byte reaches the modem.
        QVERIFY(m_line->ops.isEmpty());
        QCOMPARE(m_closer->shown, 0);
        QVERIFY(!Struck(0) && !Struck(1));
    }

    void secondDialRefusedWhileWaiting()
    {
        // Starts as true so that the check below fails if the second click never happens.
        bool struckAfterRefusal = true;
        QStringList shownAfterRefusal;
        m_modem->dialAnswer.clear();
        m_modem->onDial = [&] {
            // Puts the second click into the event loop of the first dial's wait, when the modem
            // already has its command.
            QTimer::singleShot(0, this, [&] {
                m_phone->b_Dial[1]->click();
                // Taken here, so that the later check for no messages speaks of the first dial
                // alone.
                shownAfterRefusal = MsgBoxSeam::TakeShown();
                struckAfterRefusal = Struck(1);
                if (DialingWindow* dialing = Dialing())
                    QTest::keyClick(dialing, Qt::Key_Escape);
            });
        };
        m_phone->b_Dial[0]->click();
        QCOMPARE(shownAfterRefusal, QStringList{"A number is being dialed already; wait until that call has ended."});
        QVERIFY(!struckAfterRefusal);
        // One complete dial and nothing more: the refused click never touched the line.
        QCOMPARE(m_line->ops, DialOps(1, QStringLiteral("(555) 123-4567")));
        QVERIFY(MsgBoxSeam::TakeShown().isEmpty());
        QVERIFY(!Struck(0) && !Struck(1));
        QTRY_COMPARE(m_modem->received, DialBytes(QStringLiteral("(555) 123-4567")));
    }
};

QTEST_MAIN(TestPhoneDial)
#include "tst_phone_dial.moc"
