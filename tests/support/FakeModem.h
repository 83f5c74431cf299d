// The one fake modem of the tests: a Hayes modem on the master side of a pseudo-terminal, whose
// slave the program opens by its name as its serial port.
#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QDir>
#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include <functional>

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

/// From the event loop, the modem takes every byte the program sends and answers each command
/// (a line that starts with "AT", ended by a carriage return) as its settings say: the echo of
/// the command (E1), then the result code, in words ("\r\nOK\r\n", V1) or digits ("0\r", V0),
/// or none (Q1). It obeys E, V and Q in a command before it answers that command, as a modem
/// does, and answers a dial ("D") with dialAnswer. The fake keeps the slave open itself, so
/// the program's close is no hang-up; Unplug is one.
///
/// The fake's own slave descriptor stays open until the fake goes, Unplug or not: the number
/// of the pseudo-terminal is then not handed on while the program may still hold the port.
/// (QSerialPort closes the device before it removes its lock file; a test running beside
/// this one that got the number at once would find the device locked.)
class FakeModem : public QObject {
public:
    enum class Mode {
        Words,     // echo on, answers in words: a modem as the probe leaves it
        Numeric,   // echo off, answers in digits until a command holds V1
        Quiet,     // echo off, no answers until a command holds Q0
        Silent,    // nothing behind the port: takes every byte, answers none
        Refusing,  // answers ERROR to every command and obeys none
    };

    explicit FakeModem(Mode mode = Mode::Words)
        : m_mode(mode)
        , m_echo(mode == Mode::Words)
        , m_words(mode != Mode::Numeric)
        , m_quiet(mode == Mode::Quiet)
    {
    }
    ~FakeModem() override
    {
        Unplug();
        if (m_slave >= 0)
            close(m_slave);
    }
    FakeModem(const FakeModem&) = delete;
    FakeModem& operator=(const FakeModem&) = delete;

    /// Makes the pseudo-terminal (raw, as a serial port) and starts listening.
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
        m_notifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &FakeModem::Read);
        return true;
    }

    /// The device the program opens.
    const QString& Device() const { return m_device; }
    int Master() const { return m_master; }
    int Slave() const { return m_slave; }

    /// Sends bytes to the program as they are.
    bool Write(const QByteArray& bytes)
    {
        return m_master >= 0 && write(m_master, bytes.data(), size_t(bytes.size())) == bytes.size();
    }
    /// Sends a result code ("OK", "BUSY", ...) as the settings say: in words, in digits, or
    /// not at all when quiet or silent.
    bool Answer(const QByteArray& word)
    {
        if (m_mode == Mode::Silent || m_quiet)
            return true;
        if (m_words)
            return Write("\r\n" + word + "\r\n");
        static const QByteArrayList kCodes = {"OK", "CONNECT", "RING", "NO CARRIER", "ERROR",
                                              "",   "NO DIALTONE", "BUSY", "NO ANSWER"};
        return Write(QByteArray::number(qMax(0, int(kCodes.indexOf(word)))) + "\r");
    }

    /// Characters that reached the program's side and wait there to be read.
    int WaitingAtPort() const
    {
        int n = 0;
        return ioctl(m_slave, FIONREAD, &n) == 0 ? n : -1;
    }

    /// Stops (or resumes) taking what the program sends, for a test that reads Master itself.
    void SetReading(bool on)
    {
        if (m_notifier != nullptr)
            m_notifier->setEnabled(on);
    }

    /// Goes away as an unplugged modem does: closes the master side, which hangs up every
    /// descriptor of the slave, the program's port among them. Safe from onDial.
    void Unplug()
    {
        if (m_notifier != nullptr) {
            m_notifier->setEnabled(false);
            m_notifier->deleteLater();
            m_notifier = nullptr;
        }
        if (m_master >= 0)
            close(m_master);
        m_master = -1;
    }

    /// How many descriptors of this process, besides the fake's own, hold the slave open: the
    /// program's port, while it is open. (Linux: read from /proc/self/fd.)
    int PortsOpen() const
    {
        int count = 0;
        const QByteArray device = m_device.toLocal8Bit();
        const QDir fds(QStringLiteral("/proc/self/fd"));
        for (const QString& fd : fds.entryList(QDir::Files | QDir::System)) {
            char target[512];
            const ssize_t n = readlink(fds.filePath(fd).toLocal8Bit().constData(), target, sizeof target - 1);
            if (n > 0 && fd.toInt() != m_slave) {
                const QByteArray link(target, n);
                count += link == device || link == device + " (deleted)";
            }
        }
        return count;
    }

    bool Echoes() const { return m_echo; }
    bool AnswersInWords() const { return m_words; }
    bool IsQuiet() const { return m_quiet; }

    /// Every byte the program sent, in order.
    QByteArray received;
    /// The commands the modem took, each without its carriage return, in order.
    QByteArrayList commands;

    /// The dial commands among them ("ATDT..."), in order.
    QByteArrayList Dials() const
    {
        QByteArrayList dials;
        for (const QByteArray& command : commands) {
            if (command.startsWith("ATDT"))
                dials << command;
        }
        return dials;
    }
    /// The result code the modem sends once it has dialed; empty for none (the wait goes on).
    QByteArray dialAnswer = "OK";
    /// Runs after each dial command has been echoed and answered.
    std::function<void()> onDial;

private:
    void Read()
    {
        char buffer[256];
        for (ssize_t n; m_master >= 0 && (n = read(m_master, buffer, sizeof buffer)) > 0;) {
            received.append(buffer, n);
            m_line.append(buffer, n);
            for (qsizetype end; m_master >= 0 && (end = m_line.indexOf('\r')) >= 0;) {
                const QByteArray line = m_line.left(end).trimmed();
                m_line.remove(0, end + 1);
                Take(line);
            }
        }
    }

    void Take(const QByteArray& line)
    {
        if (m_mode == Mode::Silent || !line.toUpper().startsWith("AT"))
            return;
        commands << line;
        if (m_echo)
            Write(line + "\r");
        if (m_mode == Mode::Refusing) {
            Answer("ERROR");
            return;
        }
        const QByteArray upper = line.toUpper();
        bool dial = false;
        for (qsizetype i = 2; i < upper.size() && !dial; ++i) {
            const char c = upper[i];
            const bool on = i + 1 < upper.size() && upper[i + 1] == '1';
            if (c == 'D')
                dial = true;
            else if (c == 'E')
                m_echo = on;
            else if (c == 'V')
                m_words = on;
            else if (c == 'Q')
                m_quiet = on;
        }
        if (!dial) {
            Answer("OK");
            return;
        }
        if (!dialAnswer.isEmpty())
            Answer(dialAnswer);
        if (onDial)
            onDial();
    }

    Mode m_mode;
    bool m_echo;
    bool m_words;
    bool m_quiet;
    int m_master = -1;
    int m_slave = -1;
    QString m_device;
    QSocketNotifier* m_notifier = nullptr;
    QByteArray m_line;  // received since the last carriage return
};
