// Dialing from the main window against a fake modem on a pseudo-terminal: the bytes the modem
// receives, the ways the wait ends, the ports tried, the dial marker and the calling window.
#include "CallingWindow.h"
#include "DialingWindow.h"
#include "MessageBox.h"
#include "Phone.h"
#include "PhoneFixture.h"
#include "SerialLine.h"
#include "TestFiles.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSocketNotifier>
#include <QtTest>

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

const QString kPickUp = QStringLiteral("Pick up the phone and either press Enter or click OK.");

/// A modem on the master side of a pseudo-terminal; the program opens the slave by its name.
/// It gathers every byte it receives and, once the dial command's carriage return is in,
/// runs onDial. The fake keeps the slave open itself, so the program's close is no hang-up.
class FakeModem : public QObject {
public:
    bool Open()
    {
        char name[256] = {};
        if (openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0)
            return false;
        m_device = QString::fromLocal8Bit(name);
        termios raw{};
        tcgetattr(m_slave, &raw);
        cfmakeraw(&raw);
        tcsetattr(m_slave, TCSANOW, &raw);
        fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
        m_notifier = std::make_unique<QSocketNotifier>(m_master, QSocketNotifier::Read);
        connect(m_notifier.get(), &QSocketNotifier::activated, this, &FakeModem::Read);
        return true;
    }
    ~FakeModem() override
    {
        m_notifier.reset();
        if (m_master >= 0)
            close(m_master);
        if (m_slave >= 0)
            close(m_slave);
    }

    const QString& Device() const { return m_device; }
    bool Answer(const QByteArray& bytes) { return write(m_master, bytes.data(), size_t(bytes.size())) == bytes.size(); }
    /// Characters that reached the program's side and wait there to be read.
    int WaitingAtPort() const
    {
        int n = 0;
        return ioctl(m_slave, FIONREAD, &n) == 0 ? n : -1;
    }

    QByteArray received;
    std::function<void()> onDial;

private:
    void Read()
    {
        char buffer[256];
        for (ssize_t n; (n = read(m_master, buffer, sizeof buffer)) > 0;) {
            received.append(buffer, n);
            if (!m_dialed && received.contains('\r')) {
                m_dialed = true;
                if (onDial)
                    onDial();
            }
        }
    }

    int m_master = -1;
    int m_slave = -1;
    QString m_device;
    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_dialed = false;
};

/// The machine's serial line with a tap: it writes down the operations the dialer makes and
/// the pieces it takes, and tells the test about each piece.
class TappedLine : public SerialLine {
public:
    TappedLine() { connect(&m_line, &SerialLine::CharactersArrived, this, &SerialLine::CharactersArrived); }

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
        const bool opened = m_line.Open();
        ops << (opened ? QStringLiteral("Open") : QStringLiteral("Open failed"));
        return opened;
    }
    bool DiscardInput() override
    {
        ops << QStringLiteral("DiscardInput");
        return m_line.DiscardInput();
    }
    bool Send(const QByteArray& text) override
    {
        ops << QStringLiteral("Send ") + QString::fromLatin1(text);
        return m_line.Send(text);
    }
    int WaitingCount() override { return m_line.WaitingCount(); }
    QByteArray TakeWaiting() override
    {
        const QByteArray piece = m_line.TakeWaiting();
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

    QStringList ops;
    QByteArray taken;
    std::function<void()> onTake;

private:
    SerialPortLine m_line;
};

/// Closes every calling window as soon as it shows, from the event loop, noting what the
/// main window looked like while it was open.
class CallingWindowCloser : public QObject {
public:
    CallingWindowCloser(Phone* phone, TappedLine* line)
        : m_phone(phone)
        , m_line(line)
    {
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
            QTimer::singleShot(0, this, [this] {
                struckWhileOpen = {m_phone->tPhone[0]->font().strikeOut(), m_phone->tPhone[1]->font().strikeOut()};
                opsWhileOpen = m_line->ops;
                if (auto* calling = qobject_cast<CallingWindow*>(QApplication::activeModalWidget()))
                    calling->close();
            });
        }
        return false;
    }

private:
    Phone* m_phone;
    TappedLine* m_line;
};

/// The waiting window, when it is the one open.
DialingWindow* Dialing()
{
    return qobject_cast<DialingWindow*>(QApplication::activeModalWidget());
}

/// The operations of a dial that went out on port: open, discard, dial, hang up, close.
QStringList DialOps(int port, const QString& number)
{
    return {QStringLiteral("SelectPort %1").arg(port),
            QStringLiteral("SetSettings 300,N,8,1"),
            QStringLiteral("Open"),
            QStringLiteral("DiscardInput"),
            QStringLiteral("Send ATDT") + number + QStringLiteral(";\r"),
            QStringLiteral("Send ATH\r"),
            QStringLiteral("Close")};
}

const QStringList kPort1Fails = {QStringLiteral("SelectPort 1"), QStringLiteral("SetSettings 300,N,8,1"),
                                 QStringLiteral("Open failed")};

enum class Act { None, CancelAtDial, EscapeAfterAnswer };

}  // namespace

Q_DECLARE_METATYPE(Act)

class TestPhoneDial : public QObject {
    Q_OBJECT

    PhoneFixture m_fixture;
    std::unique_ptr<Phone> m_phone;
    std::unique_ptr<FakeModem> m_modem;
    TappedLine* m_line = nullptr;
    std::unique_ptr<CallingWindowCloser> m_closer;

    QString Missing() const { return m_fixture.File(QStringLiteral("no-such-port")); }
    bool Struck(int index) const { return m_phone->tPhone[size_t(index)]->font().strikeOut(); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(StartRecordManager()); }
    void init()
    {
        QVERIFY(m_fixture.Open());
        MsgBoxSeam::Begin();
        m_modem = std::make_unique<FakeModem>();
        QVERIFY(m_modem->Open());
        qputenv("KRO_PHON_COM1", m_modem->Device().toLocal8Bit());
        qputenv("KRO_PHON_COM2", Missing().toLocal8Bit());
        m_phone = std::make_unique<Phone>();
        auto line = std::make_unique<TappedLine>();
        m_line = line.get();
        m_phone->MSComm = std::move(line);
        m_closer = std::make_unique<CallingWindowCloser>(m_phone.get(), m_line);
        m_phone->tPhone[0]->setText(QStringLiteral("(555) 123-4567"));
        m_phone->tPhone[1]->setText(QStringLiteral("555-0199"));
        m_phone->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_phone.get()));
    }
    void cleanup()
    {
        m_closer.reset();
        m_phone.reset();
        m_modem.reset();
        qunsetenv("KRO_PHON_COM1");
        qunsetenv("KRO_PHON_COM2");
        MsgBoxSeam::End();
        m_fixture.Close();
    }

    // The modem's answer comes in pieces, each sent once the program has taken the one before.
    void completedDial_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("port1Missing");
        QTest::addColumn<QByteArrayList>("pieces");
        QTest::newRow("OK in two reads") << 0 << "(555) 123-4567" << false
                                         << QByteArrayList{"ATDT(555) 123-4567;\r\r\nO", "K\r\n"};
        QTest::newRow("OK inside the echo") << 0 << "555-BOOK" << false << QByteArrayList{"ATDT555-BOOK;\r"};
        QTest::newRow("port 1 missing, port 2 present") << 0 << "(555) 123-4567" << true
                                                        << QByteArrayList{"\r\nOK\r\n"};
        QTest::newRow("box 1") << 1 << "555-0199" << false << QByteArrayList{"\r\nOK\r\n"};
        QTest::newRow("empty box") << 0 << "" << false << QByteArrayList{"ATDT;\r\r\nOK\r\n"};
    }
    void completedDial()
    {
        QFETCH(int, index);
        QFETCH(QString, number);
        QFETCH(bool, port1Missing);
        QFETCH(QByteArrayList, pieces);
        if (port1Missing) {
            qputenv("KRO_PHON_COM1", Missing().toLocal8Bit());
            qputenv("KRO_PHON_COM2", m_modem->Device().toLocal8Bit());
        }
        m_phone->tPhone[size_t(index)]->setText(number);

        qsizetype next = 1;
        QList<bool> waitingBetweenPieces;
        m_modem->onDial = [&] { m_modem->Answer(pieces[0]); };
        m_line->onTake = [&] {
            if (next < pieces.size() && m_line->taken == pieces.mid(0, next).join()) {
                QTimer::singleShot(0, this, [&] {
                    waitingBetweenPieces << (Dialing() != nullptr);
                    m_modem->Answer(pieces[next++]);
                });
            }
        };
        m_phone->b_Dial[size_t(index)]->click();

        QCOMPARE(MsgBoxSeam::TakeShown(), QStringList{kPickUp});
        QCOMPARE(waitingBetweenPieces, QList<bool>(pieces.size() - 1, true));
        QCOMPARE(m_closer->shown, 1);
        QCOMPARE(m_closer->struckWhileOpen, (QList<bool>{index == 0, index == 1}));
        // The modem was hung up and the port closed before the calling window opened.
        QCOMPARE(m_closer->opsWhileOpen, (port1Missing ? kPort1Fails : QStringList()) + DialOps(port1Missing ? 2 : 1, number));
        QVERIFY(!Struck(0) && !Struck(1));
        QTRY_COMPARE(m_modem->received, "ATDT" + number.toLatin1() + ";\rATH\r");
    }

    void waitEndsWithoutDial_data()
    {
        QTest::addColumn<QByteArray>("stale");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<Act>("act");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("busy") << QByteArray() << QByteArray("ATDT(555) 123-4567;\r\r\nBUSY\r\n") << 60000 << Act::None
                              << QStringList{"The line is busy."};
        QTest::newRow("an OK left from before the dial is thrown away")
            << QByteArray("\r\nOK\r\n") << QByteArray("\r\nBUSY\r\n") << 60000 << Act::None
            << QStringList{"The line is busy."};
        QTest::newRow("silence until the time-out") << QByteArray() << QByteArray() << 0 << Act::None
                                                    << QStringList{"The modem did not answer within 60 seconds."};
        QTest::newRow("cancel") << QByteArray() << QByteArray() << 60000 << Act::CancelAtDial << QStringList();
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
            QVERIFY(m_modem->Answer(stale));
            QTRY_VERIFY(m_modem->WaitingAtPort() > 0);
        }
        m_phone->DialTimeout = std::chrono::milliseconds(timeoutMs);
        bool struckWhileWaiting = false;
        bool waitingAfterAnswer = false;
        m_modem->onDial = [&] {
            struckWhileWaiting = Struck(0) && !Struck(1);
            if (!answer.isEmpty())
                m_modem->Answer(answer);
            if (act == Act::CancelAtDial) {
                QTimer::singleShot(0, this, [] {
                    if (DialingWindow* dialing = Dialing())
                        dialing->findChild<QPushButton*>(QStringLiteral("Cancel"))->click();
                });
            }
        };
        m_line->onTake = [&] {
            if (act == Act::EscapeAfterAnswer && m_line->taken.contains(answer)) {
                QTimer::singleShot(0, this, [&] {
                    if (Dialing() != nullptr)
                        QTest::keyClick(Dialing(), Qt::Key_Return);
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
        QCOMPARE(m_line->ops, DialOps(1, QStringLiteral("(555) 123-4567")));
        QTRY_COMPARE(m_modem->received, QByteArray("ATDT(555) 123-4567;\rATH\r"));
        if (timeoutMs > 0)
            QVERIFY(struckWhileWaiting);
        if (act == Act::EscapeAfterAnswer)
            QVERIFY(waitingAfterAnswer);
    }

    void modemNotConnected()
    {
        // Port 1 is not there; port 2 is there but is no serial port.
        const QString notAPort = m_fixture.File(QStringLiteral("not-a-port"));
        QVERIFY(Write(notAPort, QByteArray()));
        qputenv("KRO_PHON_COM1", Missing().toLocal8Bit());
        qputenv("KRO_PHON_COM2", notAPort.toLocal8Bit());
        m_phone->b_Dial[0]->click();
        QCOMPARE(MsgBoxSeam::TakeShown(), QStringList{"Modem not connected."});
        QCOMPARE(m_line->ops, kPort1Fails + QStringList({"SelectPort 2", "SetSettings 300,N,8,1", "Open failed"}));
        QCOMPARE(QFileInfo(notAPort).size(), 0);
        QCOMPARE(m_closer->shown, 0);
        QVERIFY(!Struck(0) && !Struck(1));
    }

    void controlCharacterRefused()
    {
        m_phone->tPhone[1]->setText(QStringLiteral("555\x1b" "ATH"));
        m_phone->b_Dial[1]->click();
        QCOMPARE(MsgBoxSeam::TakeShown(),
                 QStringList{"This phone number holds characters a modem would take as commands; it was not dialed."});
        QVERIFY(m_line->ops.isEmpty());
        QCOMPARE(m_closer->shown, 0);
        QVERIFY(!Struck(0) && !Struck(1));
    }

    void secondDialRefusedWhileWaiting()
    {
        bool struckAfterRefusal = true;
        QStringList shownAfterRefusal;
        m_modem->onDial = [&] {
            QTimer::singleShot(0, this, [&] {
                m_phone->b_Dial[1]->click();
                shownAfterRefusal = MsgBoxSeam::TakeShown();
                struckAfterRefusal = Struck(1);
                if (DialingWindow* dialing = Dialing())
                    QTest::keyClick(dialing, Qt::Key_Escape);
            });
        };
        m_phone->b_Dial[0]->click();
        QCOMPARE(shownAfterRefusal, QStringList{"A number is being dialed already; wait until that call has ended."});
        QVERIFY(!struckAfterRefusal);
        QCOMPARE(m_line->ops, DialOps(1, QStringLiteral("(555) 123-4567")));
        QVERIFY(MsgBoxSeam::TakeShown().isEmpty());
        QVERIFY(!Struck(0) && !Struck(1));
        QTRY_COMPARE(m_modem->received, QByteArray("ATDT(555) 123-4567;\rATH\r"));
    }
};

QTEST_MAIN(TestPhoneDial)
#include "tst_phone_dial.moc"
