// The dialer's logic: the commands it sends, the numbers it refuses, its reading of the
// modem's answers, the settings strings and port devices, and the real serial line over a
// pseudo-terminal (the fake modem), its loss included.
#include "calls/Dialer.h"
#include "calls/SerialLine.h"
#include "tests/support/FakeModem.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <thread>

#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

/// Sets an environment variable for the life of the object, then puts back what was there.
class EnvVar {
public:
    // The old state is read in the initializer list, before the body overwrites the variable; read
    // any later, the destructor would put back the test's own value.
    EnvVar(const char* name, const QByteArray& value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    // m_had tells a variable that was set but empty from one that was not set, since qgetenv gives
    // an empty array for both. Two objects for one name nest: the later one is destroyed first and
    // puts back the value of the earlier, as com1 and again do in lineLost.
    ~EnvVar()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name has to outlive the object; the string literals passed
    // here do.
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

}  // namespace

// A QTest column keeps its values by meta-type, which is what lets addColumn and QFETCH carry
// DialEnd, in a list, and LineSettings.
Q_DECLARE_METATYPE(DialEnd)
Q_DECLARE_METATYPE(LineSettings)

class TestDialer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs a slot named with _data first and then calls the slot of the same name once for
    // each row, so a column name here has to match its QFETCH there. In these rows the number
    // stands unchanged between ATDT and the closing semicolon and CR, brackets, blanks and letters
    // included.
    void commands_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QByteArray>("command");
        QTest::newRow("brackets, space, hyphen") << "(555) 123-4567" << QByteArray("ATDT(555) 123-4567;\r");
        QTest::newRow("empty") << "" << QByteArray("ATDT;\r");
        QTest::newRow("letters and dial modifiers") << "9W1-800-FLOWERS,," << QByteArray("ATDT9W1-800-FLOWERS,,;\r");
        // The euro sign tells the encodings apart: U+20AC is the single byte 0x80 in Windows-1252,
        // while Latin-1 has no place for it and UTF-8 would take three bytes.
        QTest::newRow("Windows-1252") << QString::fromUtf8("555 \u00e9\u20ac") << QByteArray("ATDT555 \xe9\x80;\r");
        // A character the code page lacks becomes one question mark; the rest of the command stays
        // whole.
        QTest::newRow("outside Windows-1252") << QString::fromUtf8("555\u4e00") << QByteArray("ATDT555?;\r");
    }
    // The hang-up and probe commands take no number, so they have to come out the same whatever
    // the row.
    void commands()
    {
        QFETCH(QString, number);
        QFETCH(QByteArray, command);
        QCOMPARE(DialCommand(number), command);
        QCOMPARE(HangUpCommand(), QByteArray("ATH\r"));
        QCOMPARE(ProbeCommand(), QByteArray("ATE1V1Q0\r"));
    }

    // The rows sit on both sides of each limit: 32 (the blank) and 126 (the tilde) pass, 31 and
    // 127 are refused. U+0081 passes too, although Unicode counts it as a control character, so a
    // test by Unicode category would fail here.
    void controlCharacters_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("refused");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("printable ASCII, 32 to 126") << " !09AZaz~()-,;" << false;
        QTest::newRow("beyond ASCII") << QString::fromUtf8("\u00a0\u00e9\u0081") << false;
        QTest::newRow("carriage return") << "555\r1234" << true;
        QTest::newRow("line feed") << "555\n" << true;
        // A QString made from a C string ends at the first NUL, so the character has to go in as a
        // QChar.
        QTest::newRow("NUL") << QString(QChar(0)) + "555" << true;
        QTest::newRow("code 31") << "555\x1f" << true;
        // The literal is split because a hex escape takes in every hex digit that follows: written
        // as one, the three fives would become part of the escape.
        QTest::newRow("escape") << "\x1b" "555" << true;
        QTest::newRow("code 127") << "555\x7f" << true;
    }
    void controlCharacters()
    {
        QFETCH(QString, number);
        QFETCH(bool, refused);
        QCOMPARE(HoldsControlCharacters(number), refused);
    }

    // Each piece is one arrival; the end is read after each, and ends holds them in order.
    void response_data()
    {
        using W = QList<DialEnd>;
        constexpr DialEnd kWait = DialEnd::Waiting;
        constexpr DialEnd kOk = DialEnd::Dialed;
        QTest::addColumn<QByteArrayList>("pieces");
        QTest::addColumn<QList<DialEnd>>("ends");
        // With no piece the loop in response() never runs, so this row checks only the state of a
        // fresh ModemResponse.
        QTest::newRow("nothing yet") << QByteArrayList{} << W{};
        QTest::newRow("echo alone") << QByteArrayList{"ATDT555;\r"} << W{kWait};
        QTest::newRow("OK after the echo") << QByteArrayList{"ATDT555;\r", "\r\nOK\r\n"} << W{kWait, kOk};
        QTest::newRow("echo and OK at once") << QByteArrayList{"ATDT555;\r\r\nOK\r\n"} << W{kOk};
        QTest::newRow("OK in two pieces") << QByteArrayList{"\r\nO", "K\r\n"} << W{kWait, kOk};
        // OK without its line end must still wait, for the line may go on, as OKAY does further
        // down.
        QTest::newRow("OK, then its line end") << QByteArrayList{"\r\nOK", "\r\n"} << W{kWait, kOk};
        // The CR alone already ends the line, so the first piece is enough; the late LF must not
        // turn the end back to Waiting.
        QTest::newRow("OK, then CR, then LF") << QByteArrayList{"\r\nOK\r", "\n"} << W{kOk, kOk};
        QTest::newRow("OK ended by LF only") << QByteArrayList{"OK\n"} << W{kOk};
        QTest::newRow("OK at the start, ended by CR") << QByteArrayList{"OK\r"} << W{kOk};
        QTest::newRow("OK without a line end") << QByteArrayList{"OK"} << W{kWait};
        QTest::newRow("OK with blanks around") << QByteArrayList{"\r\n OK \r\n"} << W{kOk};
        // The modem echoes the command, so letters of the dialed number come back as input. Only a
        // line that is OK as a whole counts: here the line is ATDT555-BOOK; and merely contains
        // it.
        QTest::newRow("OK inside the echo") << QByteArrayList{"ATDT555-BOOK;\r"} << W{kWait};
        QTest::newRow("BOOK echoed, then the answer") << QByteArrayList{"ATDTBOOK;\r", "\r\nOK\r\n"} << W{kWait, kOk};
        QTest::newRow("OK as a word of the number") << QByteArrayList{"ATDT555 OK 99;\r"} << W{kWait};
        // After the second piece the text stops right behind OK, but its line began with ATDT555,
        // so it is no answer. The third piece ends the echo, the fourth begins a new line with O,
        // and only the fifth completes the line OK.
        QTest::newRow("OK of the number split over arrivals")
            << QByteArrayList{"ATDT555 O", "K", " 99;\r", "\r\nO", "K\r\n"} << W{kWait, kWait, kWait, kWait, kOk};
        QTest::newRow("a number that is OK") << QByteArrayList{"ATDTOK;\r"} << W{kWait};
        QTest::newRow("OK in a longer line") << QByteArrayList{"\r\nOKAY\r\n", "\r\nNOT OK\r\n"} << W{kWait, kWait};
        QTest::newRow("the probe's echo and OK") << QByteArrayList{"ATE1V1Q0\r", "\r\nOK\r\n"} << W{kWait, kOk};
        // Both lines come in one arrival, so a reading that kept the last answer would give Busy.
        QTest::newRow("the first answer counts") << QByteArrayList{"\r\nOK\r\n\r\nBUSY\r\n"} << W{kOk};
        // A line holding just a digit is never taken for an end, here or in the numeric rows
        // below; the answer has to come in words. The probe's V1 is what asks a modem for words.
        QTest::newRow("numeric OK") << QByteArrayList{"0\r"} << W{kWait};
        QTest::newRow("numeric OK after the echo") << QByteArrayList{"ATDT555;\r", "0\r"} << W{kWait, kWait};
        QTest::newRow("numeric BUSY and ERROR") << QByteArrayList{"7\r", "4\r"} << W{kWait, kWait};
        QTest::newRow("a number 0 and a numeric OK") << QByteArrayList{"ATDT0;\r0\r"} << W{kWait};
        QTest::newRow("numeric, then words") << QByteArrayList{"0\r", "\r\nOK\r\n"} << W{kWait, kOk};
        // The match is by exact case: neither small nor mixed letters end the wait.
        QTest::newRow("lower-case ok") << QByteArrayList{"\r\nok\r\n"} << W{kWait};
        QTest::newRow("mixed-case Ok and oK") << QByteArrayList{"Ok", "\r\noK\r\n"} << W{kWait, kWait};
        QTest::newRow("BUSY") << QByteArrayList{"ATDT555;\r\r\nBUSY\r\n"} << W{DialEnd::Busy};
        QTest::newRow("BUSY in pieces") << QByteArrayList{"\r\nBU", "SY", "\r\n"} << W{kWait, kWait, DialEnd::Busy};
        QTest::newRow("BUSY not ended yet") << QByteArrayList{"\r\nBUSY"} << W{kWait};
        QTest::newRow("lower-case busy") << QByteArrayList{"\r\nbusy\r\n"} << W{kWait};
        QTest::newRow("ERROR") << QByteArrayList{"\r\nERROR\r\n"} << W{DialEnd::Error};
        // Both spellings, DIALTONE and DIAL TONE, have to lead to the same end.
        QTest::newRow("NO DIALTONE") << QByteArrayList{"\r\nNO DIALTONE\r\n"} << W{DialEnd::NoDialTone};
        QTest::newRow("NO DIAL TONE") << QByteArrayList{"\r\nNO DIAL TONE\r"} << W{DialEnd::NoDialTone};
        QTest::newRow("NO CARRIER, LF only") << QByteArrayList{"NO CARRIER\n"} << W{DialEnd::NoCarrier};
        QTest::newRow("NO ANSWER") << QByteArrayList{"\r\nNO ANSWER\r\n"} << W{DialEnd::NoAnswer};
        // The first word of four longer answers is not enough by itself.
        QTest::newRow("NO alone") << QByteArrayList{"\r\nNO\r\n"} << W{kWait};
        QTest::newRow("a number spelt BUSY is no answer") << QByteArrayList{"ATDT1-800-BUSY;\r"} << W{kWait};
        QTest::newRow("a number that is BUSY is no answer") << QByteArrayList{"ATDTBUSY;\r"} << W{kWait};
        QTest::newRow("a number spelt BOOK, then BUSY") << QByteArrayList{"ATDT555-BOOK;\r", "\r\nBUSY\r\n"}
                                                       << W{kWait, DialEnd::Busy};
        // A complete line that is none of the known answers is passed over, and the reading goes
        // on with the next line.
        QTest::newRow("an unknown line before the answer") << QByteArrayList{"\r\nRING\r\n", "\r\nNO CARRIER\r\n"}
                                                          << W{kWait, DialEnd::NoCarrier};
    }
    // End() is asked after each Append, so seen gets one entry for each piece and shows when the
    // end was recognised, not just which it was. Text() has to hold every byte in order, those
    // that came after the deciding answer included.
    void response()
    {
        QFETCH(QByteArrayList, pieces);
        QFETCH(QList<DialEnd>, ends);
        ModemResponse response;
        QCOMPARE(response.End(), DialEnd::Waiting);
        QList<DialEnd> seen;
        for (const QByteArray& piece : pieces) {
            response.Append(piece);
            seen << response.End();
        }
        QCOMPARE(seen, ends);
        QCOMPARE(response.Text(), pieces.join());
    }

    // Each way to fail needs a text of its own, while the three ends that are no failure have
    // none, so an empty text can be told from a message.
    void endTexts()
    {
        QCOMPARE(DialEndText(DialEnd::TimedOut), QStringLiteral("The modem did not answer within 60 seconds."));
        QCOMPARE(DialEndText(DialEnd::Disconnected), QStringLiteral("The modem was disconnected."));
        QCOMPARE(DialEndText(DialEnd::NotConnected), QStringLiteral("Modem not connected."));
        QStringList failures;
        for (DialEnd end : {DialEnd::Error, DialEnd::Busy, DialEnd::NoDialTone, DialEnd::NoCarrier, DialEnd::NoAnswer,
                            DialEnd::TimedOut, DialEnd::Disconnected, DialEnd::NotConnected})
            failures.append(DialEndText(end));
        // A null QString compares equal to an empty one, so this finds any failure left without a
        // text. With the duplicates removed, eight must remain; two failures sharing a text would
        // leave seven.
        QVERIFY(!failures.contains(QString()));
        failures.removeDuplicates();
        QCOMPARE(failures.size(), 8);
        for (DialEnd end : {DialEnd::Waiting, DialEnd::Dialed, DialEnd::Cancelled})
            QVERIFY(DialEndText(end).isEmpty());
    }

    void settings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<LineSettings>("parsed");
        // This is the value settings() puts in before parsing, and the two have to stay equal: the
        // bad rows expect it back untouched. Its speed and parity occur in none of the good rows,
        // so a parse that left either out would show.
        const LineSettings before{57600, QSerialPort::MarkParity, QSerialPort::Data5, QSerialPort::TwoStop};
        QTest::newRow("the modem's") << "300,N,8,1" << true
                                     << LineSettings{300, QSerialPort::NoParity, QSerialPort::Data8, QSerialPort::OneStop};
        QTest::newRow("even, 7, 2") << "9600,E,7,2" << true
                                    << LineSettings{9600, QSerialPort::EvenParity, QSerialPort::Data7, QSerialPort::TwoStop};
        // Blanks around each field are ignored, and the parity letter may be small.
        QTest::newRow("blanks, small letter, 1.5") << " 1200 , o , 5 , 1.5 " << true
                                                   << LineSettings{1200, QSerialPort::OddParity, QSerialPort::Data5,
                                                                   QSerialPort::OneAndHalfStop};
        QTest::newRow("space parity") << "2400,S,6,1" << true
                                      << LineSettings{2400, QSerialPort::SpaceParity, QSerialPort::Data6, QSerialPort::OneStop};
        // Each text breaks one rule: the count of four fields, a speed above zero, a single known
        // parity letter, 5 to 8 data bits, 1, 1.5 or 2 stop bits, and the comma as separator.
        for (const char* bad : {"", "300,N,8", "300,N,8,1,1", "0,N,8,1", "-300,N,8,1", "fast,N,8,1", "300,X,8,1",
                                "300,NO,8,1", "300,N,4,1", "300,N,9,1", "300,N,8,0", "300,N,8,3", "300;N;8;1"})
            QTest::newRow(qPrintable(QStringLiteral("bad \"%1\"").arg(bad))) << bad << false << before;
    }
    void settings()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(LineSettings, parsed);
        LineSettings settings{57600, QSerialPort::MarkParity, QSerialPort::Data5, QSerialPort::TwoStop};
        // A refused text has to leave the target as it was, not half filled: 300,N,9,1 has a good
        // speed and parity, yet neither may get through.
        QCOMPARE(ParseLineSettings(text, &settings), valid);
        QVERIFY(settings == parsed);
    }

    void portDevices_data()
    {
        QTest::addColumn<int>("port");
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QString>("device");
        // Ports count from 1 and the system's serial devices from 0, so port 1 is ttyS0 and port 2
        // is ttyS1.
        QTest::newRow("port 1") << 1 << QByteArray() << "/dev/ttyS0";
        QTest::newRow("port 2") << 2 << QByteArray() << "/dev/ttyS1";
        QTest::newRow("port 1 elsewhere") << 1 << QByteArray("/dev/ttyUSB0") << "/dev/ttyUSB0";
        QTest::newRow("port 2 elsewhere") << 2 << QByteArray("/dev/pts/7") << "/dev/pts/7";
    }
    void portDevices()
    {
        QFETCH(int, port);
        QFETCH(QByteArray, variable);
        QFETCH(QString, device);
        // Each port reads its own variable only; an empty one counts as unset.
        const EnvVar own(port == 1 ? "KRO_PHON_COM1" : "KRO_PHON_COM2", variable);
        // Were the two variables mixed up, the result would be /dev/other, which no row expects.
        const EnvVar other(port == 1 ? "KRO_PHON_COM2" : "KRO_PHON_COM1", "/dev/other");
        QCOMPARE(PortDevice(port), device);
    }

    // Two ways to fail are tried: a path that does not exist, and an ordinary file, which exists
    // but is no terminal.
    void lineThatCannotOpen()
    {
        QTemporaryDir dir;
        QFile notATerminal(dir.filePath(QStringLiteral("file")));
        QVERIFY(notATerminal.open(QIODevice::WriteOnly));
        // The file is left behind empty, so its size at the end shows whether anything was written
        // to it.
        notATerminal.close();
        for (const QString& device : {dir.filePath(QStringLiteral("missing")), notATerminal.fileName()}) {
            const EnvVar com1("KRO_PHON_COM1", device.toLocal8Bit());
            SerialPortLine line;
            line.SelectPort(1);
            QVERIFY(line.SetSettings(kModemSettings));
            QVERIFY2(!line.Open(), qPrintable(device));
            // A closed line does nothing.
            QVERIFY(!line.Send("ATH\r"));
            QVERIFY(!line.DiscardInput());
            QCOMPARE(line.WaitingCount(), 0);
            QVERIFY(line.TakeWaiting().isEmpty());
            QVERIFY(!line.Close());
            // A port that never opened is not a lost one; the loss is kept for a line that was
            // open.
            QVERIFY(!line.IsLost());
        }
        QCOMPARE(notATerminal.size(), 0);
    }

    // The settings reach the device, and no flow control is turned on. (A pseudo-terminal
    // always works with 8 bits and no parity, so only the speed and stop bits show.)
    void lineSettingsApplied_data()
    {
        // The speed column holds the termios constants, since that is what cfgetospeed gives back;
        // B300 need not be the number 300.
        QTest::addColumn<QString>("settings");
        QTest::addColumn<int>("speed");
        QTest::addColumn<bool>("twoStopBits");
        QTest::newRow("the modem's") << kModemSettings << int(B300) << false;
        QTest::newRow("other") << "1200,O,7,2" << int(B1200) << true;
    }
    void lineSettingsApplied()
    {
        QFETCH(QString, settings);
        QFETCH(int, speed);
        QFETCH(bool, twoStopBits);
        FakeModem modem(FakeModem::Mode::Silent);
        QVERIFY(modem.Open());
        const EnvVar com2("KRO_PHON_COM2", modem.Device().toLocal8Bit());
        SerialPortLine line;
        line.SelectPort(2);
        QVERIFY(line.SetSettings(settings));
        QVERIFY(!line.SetSettings(QStringLiteral("bad")));  // keeps the good ones
        QVERIFY(line.Open());
        termios t{};
        // The attributes are read through the modem's slave descriptor while the line is still
        // open, for they belong to the terminal and not to one descriptor.
        QCOMPARE(tcgetattr(modem.Slave(), &t), 0);
        QCOMPARE(int(cfgetospeed(&t)), speed);
        QCOMPARE(bool(t.c_cflag & CSTOPB), twoStopBits);
        // CRTSCTS is flow control by wires, IXON and IXOFF are flow control by characters. With
        // the latter on, certain bytes in the data would stop or restart the transfer instead of
        // passing through.
        QCOMPARE(int(t.c_cflag & CRTSCTS), 0);
        QCOMPARE(int(t.c_iflag & (IXON | IXOFF)), 0);
        QVERIFY(line.Close());
    }

    void lineRoundTrip()
    {
        FakeModem modem(FakeModem::Mode::Silent);
        QVERIFY(modem.Open());
        const EnvVar com1("KRO_PHON_COM1", modem.Device().toLocal8Bit());
        SerialPortLine line;
        // Both spies are in place before the line opens, so no signal of its whole life is missed.
        QSignalSpy arrived(&line, &SerialLine::CharactersArrived);
        QSignalSpy lost(&line, &SerialLine::LineLost);
        line.SelectPort(1);
        QVERIFY(line.SetSettings(kModemSettings));

        // What came before the open is thrown away; what comes after is taken in order.
        QVERIFY(modem.Write("stale OK\r\n"));
        // The stale bytes must have reached the port before the open. Otherwise they could come in
        // after DiscardInput and mix with the answer.
        QTRY_VERIFY(modem.WaitingAtPort() > 0);
        QVERIFY(line.Open());
        QVERIFY(!line.Open());  // already open
        QVERIFY(line.DiscardInput());
        QCOMPARE(line.WaitingCount(), 0);
        QVERIFY(line.Send("ATDT555;\r"));
        QTRY_COMPARE(modem.received, QByteArray("ATDT555;\r"));
        QVERIFY(modem.Write("\r\nO"));
        // Waiting for the first arrival here makes the second write an arrival of its own, so the
        // answer really comes in two pieces.
        QVERIFY(arrived.wait());
        QVERIFY(modem.Write("K\r\n"));
        QByteArray taken;
        QTRY_VERIFY((taken += line.TakeWaiting()).size() >= 5);
        QCOMPARE(taken, QByteArray("\r\nOK\r\n"));
        QCOMPARE(line.WaitingCount(), 0);

        // The close does not drop what was sent just before it.
        QVERIFY(line.Send("ATH\r"));
        QVERIFY(line.Close());
        QTRY_COMPARE(modem.received, QByteArray("ATDT555;\rATH\r"));
        QVERIFY(!line.Send("X"));

        // And the port opens again for the next dial.
        QVERIFY(line.Open());
        QVERIFY(line.Send("ATH\r"));
        QVERIFY(line.Close());
        // The modem's record runs on over both openings, so the second ATH stands behind the
        // first.
        QTRY_COMPARE(modem.received, QByteArray("ATDT555;\rATH\rATH\r"));
        // Closing the line oneself is not a loss, however often it is done.
        QCOMPARE(lost.count(), 0);
        QVERIFY(!line.IsLost());
    }

    // The far side goes away while the port is open: the line says so once, lets go of the
    // port by itself, and sends and closes without waiting on it; the next open starts anew.
    // Qt names the error of the read that finds the hang-up after errno as it was before,
    // which may be EAGAIN, its name for a full output queue, too.
    void lineLost_data()
    {
        QTest::addColumn<int>("staleErrno");
        QTest::newRow("errno 0") << 0;
        QTest::newRow("errno EAGAIN") << int(EAGAIN);
        QTest::newRow("errno EIO") << int(EIO);
    }
    void lineLost()
    {
        QFETCH(int, staleErrno);
        FakeModem modem(FakeModem::Mode::Silent);
        QVERIFY(modem.Open());
        const EnvVar com1("KRO_PHON_COM1", modem.Device().toLocal8Bit());
        SerialPortLine line;
        QSignalSpy lost(&line, &SerialLine::LineLost);
        line.SelectPort(1);
        QVERIFY(line.SetSettings(kModemSettings));
        QVERIFY(line.Open());
        QCOMPARE(modem.PortsOpen(), 1);
        QVERIFY(modem.Write("\r\nOK\r\n"));
        // The six bytes of the answer are left untaken, so the loss comes while input is still
        // waiting.
        QTRY_COMPARE(line.WaitingCount(), 6);

        modem.Unplug();
        // The value is set after Unplug, whose own system calls could change errno, and right
        // before the wait, whose event loop lets the line find the hang-up.
        errno = staleErrno;
        QVERIFY(lost.wait());
        QVERIFY(line.IsLost());
        QVERIFY(!line.Send("ATH\r"));
        // The line lets go of the port by itself, and no second loss follows.
        QTRY_COMPARE(modem.PortsOpen(), 0);
        QCOMPARE(lost.count(), 1);
        // Close reports failure on a lost line, and it does not clear the loss; that is left to
        // the next successful Open.
        QVERIFY(!line.Close());
        QVERIFY(line.IsLost());

        FakeModem next(FakeModem::Mode::Silent);
        QVERIFY(next.Open());
        // SelectPort is not called again, so the new modem is reached only if Open looks up the
        // port's device anew.
        const EnvVar again("KRO_PHON_COM1", next.Device().toLocal8Bit());
        QVERIFY(line.Open());
        QVERIFY(!line.IsLost());
        QVERIFY(line.Send("ATH\r"));
        QVERIFY(line.Close());
        QTRY_COMPARE(next.received, QByteArray("ATH\r"));
        QCOMPARE(lost.count(), 1);
    }

    // Lost while the close waits for the output to drain: the close ends without waiting on.
    void lineLostAtClose()
    {
        FakeModem modem(FakeModem::Mode::Silent);
        QVERIFY(modem.Open());
        const EnvVar com1("KRO_PHON_COM1", modem.Device().toLocal8Bit());
        SerialPortLine line;
        line.SelectPort(1);
        QVERIFY(line.SetSettings(kModemSettings));
        QVERIFY(line.Open());
        modem.SetReading(false);
        // These are 524288 bytes, and nobody reads at the far end, so a good part of them is still
        // unsent when the modem goes. Send succeeds all the same, as it does not wait for the
        // device.
        QVERIFY(line.Send(QByteArray(512 * 1024, 'A')));
        // The test runs no event loop between this and Close, so it falls to the close to find the
        // loss.
        modem.Unplug();
        QVERIFY(!line.Close());
        QVERIFY(line.IsLost());
        // No retry here, unlike in lineLost: the port has to be let go by the time Close returns.
        QCOMPARE(modem.PortsOpen(), 0);
    }

    // More than the device takes at once: the close hands on the rest before it closes.
    void closeSendsWhatIsStillBuffered()
    {
        FakeModem modem(FakeModem::Mode::Silent);
        QVERIFY(modem.Open());
        // The fake modem must not read, or it would take bytes from the reader thread below, which
        // uses the same master descriptor.
        modem.SetReading(false);
        const EnvVar com1("KRO_PHON_COM1", modem.Device().toLocal8Bit());
        SerialPortLine line;
        QSignalSpy lost(&line, &SerialLine::LineLost);
        line.SelectPort(1);
        QVERIFY(line.SetSettings(kModemSettings));
        QVERIFY(line.Open());
        const QByteArray lots(512 * 1024, 'A');
        QVERIFY(line.Send(lots));

        // The far end reads on its own thread while the close waits on this one.
        QByteArray got;
        // Close holds up this thread until the output is gone, so the reading has to happen on
        // another one. The thread writes to got by reference; the test may look at it only after
        // the join.
        std::thread reader([&] {
            char buffer[4096];
            pollfd ready{modem.Master(), POLLIN, 0};
            // The loop is done at 524288 + 4 bytes, the filler and ATH with its CR. If bytes go
            // missing, five seconds without input end it, so the join does not wait for ever.
            while (got.size() < lots.size() + 4 && poll(&ready, 1, 5000) > 0) {
                const ssize_t n = read(modem.Master(), buffer, sizeof buffer);
                if (n > 0)
                    got.append(buffer, n);
            }
        });
        // A full output queue is no loss, though Qt reports it as a resource error.
        QVERIFY(line.Send("ATH\r"));
        QVERIFY(!line.IsLost());
        // The result is kept and checked after the join, because a failing QVERIFY leaves the
        // function at once, and destroying a thread not yet joined ends the program.
        const bool closed = line.Close();
        reader.join();
        QVERIFY(closed);
        QCOMPARE(lost.count(), 0);
        QCOMPARE(got.size(), lots.size() + 4);
        // The extra A is the last byte of the filler, so the hang-up came right behind it and not
        // in between.
        QVERIFY(got.endsWith("AATH\r"));
    }
};

// The tests need an event loop for signals and timeouts but no display, so a core application is
// enough.
QTEST_GUILESS_MAIN(TestDialer)
#include "tst_dialer.moc"
