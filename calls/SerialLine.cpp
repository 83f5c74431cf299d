// The serial port over QSerialPort, and the settings strings it is set with.
#include "calls/SerialLine.h"

#include <QDeadlineTimer>
#include <QStringList>
#include <QThread>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <cerrno>

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#endif

// How the port is set up beyond its line settings:
// - Flow control: none. The modem's few answers at 300 bit/s need none, and a modem that
//   holds CTS low must not be able to stall the hang-up.
// - Control lines (DTR, RTS): left as the system's driver sets them. On Linux the driver raises
//   both as the port opens, which a Hayes modem needs before it takes commands.
// - Buffers: QSerialPort's own, without a limit on the read buffer; a dial brings a few
//   dozen characters.
// - Close waits until the hang-up has gone out, for at most kCloseWait in all: first until
//   QSerialPort has handed every sent byte to the driver (it writes from the event loop, and
//   a close drops what it still holds), then, on Unix, until the driver's queue is empty,
//   since QSerialPort puts back the device's earlier settings at once as it closes and the
//   rest of the queue would go out at the old speed. "ATH" and a carriage return take 133 ms
//   at 300 bit/s; the bound leaves room for that and keeps a stuck port from holding the
//   window for long.
// - A lost port (see SerialLine): Qt reports the device going away as a ResourceError (EIO),
//   or, when a read finds the end of the file of a hung-up terminal, as a ReadError that it
//   reports again at every turn of the event loop until the port is closed. Either marks the
//   port lost. QSerialPort also calls a full output queue (EAGAIN) a ResourceError; that one
//   is no loss while the device still answers (no hang-up or error on it, its settings still
//   readable). Qt names the error after errno, which a read at the end of the file leaves as
//   it was, EAGAIN too; hence the look at the device. The port is closed not inside Qt's own
//   report, which comes from the port's read notifier, but at the next turn of the event
//   loop, and the close does not wait for the output, which can no longer go anywhere.

namespace {

constexpr int kCloseWait = 1000;  // ms

#ifdef Q_OS_UNIX
// True when the open device descriptor reports a hang-up or an error, or no longer gives its
// settings.
bool DeviceGone(int descriptor)
{
    pollfd state{descriptor, 0, 0};
    termios settings{};
    return (::poll(&state, 1, 0) > 0 && (state.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
        || ::tcgetattr(descriptor, &settings) != 0;
}
#endif

}  // namespace

bool ParseLineSettings(const QString& text, LineSettings* settings)
{
    const QStringList parts = text.split(u',');
    if (parts.size() != 4)
        return false;
    LineSettings parsed;

    bool ok = false;
    parsed.baudRate = parts[0].trimmed().toInt(&ok);
    if (!ok || parsed.baudRate <= 0)
        return false;

    const QString parity = parts[1].trimmed().toUpper();
    if (parity == u"N")
        parsed.parity = QSerialPort::NoParity;
    else if (parity == u"E")
        parsed.parity = QSerialPort::EvenParity;
    else if (parity == u"O")
        parsed.parity = QSerialPort::OddParity;
    else if (parity == u"M")
        parsed.parity = QSerialPort::MarkParity;
    else if (parity == u"S")
        parsed.parity = QSerialPort::SpaceParity;
    else
        return false;

    const QString dataBits = parts[2].trimmed();
    if (dataBits.size() != 1 || dataBits[0] < u'5' || dataBits[0] > u'8')
        return false;
    parsed.dataBits = QSerialPort::DataBits(dataBits[0].unicode() - u'0');

    const QString stopBits = parts[3].trimmed();
    if (stopBits == u"1")
        parsed.stopBits = QSerialPort::OneStop;
    else if (stopBits == u"1.5")
        parsed.stopBits = QSerialPort::OneAndHalfStop;
    else if (stopBits == u"2")
        parsed.stopBits = QSerialPort::TwoStop;
    else
        return false;

    *settings = parsed;
    return true;
}

QString PortDevice(int port)
{
    const QByteArray chosen = qgetenv(port == 2 ? "KRO_PHON_COM2" : "KRO_PHON_COM1");
    if (!chosen.isEmpty())
        return QString::fromLocal8Bit(chosen);
#ifdef Q_OS_WIN
    return port == 2 ? QStringLiteral("COM2") : QStringLiteral("COM1");
#else
    return port == 2 ? QStringLiteral("/dev/ttyS1") : QStringLiteral("/dev/ttyS0");
#endif
}

SerialPortLine::SerialPortLine()
    : m_port(std::make_unique<QSerialPort>())
{
    connect(m_port.get(), &QSerialPort::readyRead, this, &SerialLine::CharactersArrived);
    connect(m_port.get(), &QSerialPort::errorOccurred, this, &SerialPortLine::TakeError);
    m_release.setSingleShot(true);
    m_release.setInterval(0);
    connect(&m_release, &QTimer::timeout, this, [this] {
        if (m_lost && m_port->isOpen())
            CloseAtOnce();
    });
}

SerialPortLine::~SerialPortLine()
{
    Close();
}

void SerialPortLine::SelectPort(int port)
{
    m_portNumber = port;
}

bool SerialPortLine::SetSettings(const QString& settings)
{
    return ParseLineSettings(settings, &m_settings);
}

bool SerialPortLine::Open()
{
    if (m_port->isOpen())
        return false;
    m_release.stop();
    m_lost = false;
    m_port->setPortName(PortDevice(m_portNumber));
    // Set before the open, so that the open applies them and fails when one cannot be set.
    m_port->setBaudRate(m_settings.baudRate);
    m_port->setParity(m_settings.parity);
    m_port->setDataBits(m_settings.dataBits);
    m_port->setStopBits(m_settings.stopBits);
    m_port->setFlowControl(QSerialPort::NoFlowControl);
    return m_port->open(QIODevice::ReadWrite);
}

bool SerialPortLine::DiscardInput()
{
    return m_port->isOpen() && m_port->clear(QSerialPort::Input);
}

bool SerialPortLine::Send(const QByteArray& text)
{
    if (!m_port->isOpen() || m_lost || m_port->write(text) != text.size())
        return false;
    // QSerialPort writes from the event loop; hand the bytes on now, without blocking.
    m_port->flush();
    return true;
}

int SerialPortLine::WaitingCount()
{
    return m_port->isOpen() ? int(m_port->bytesAvailable()) : 0;
}

QByteArray SerialPortLine::TakeWaiting()
{
    return m_port->isOpen() ? m_port->readAll() : QByteArray();
}

bool SerialPortLine::Close()
{
    if (!m_port->isOpen())
        return false;
    if (m_lost) {
        CloseAtOnce();
        return false;
    }
    const QDeadlineTimer deadline(kCloseWait);
    bool written = true;
    while (written && !m_lost && m_port->bytesToWrite() > 0)
        written = !deadline.hasExpired() && m_port->waitForBytesWritten(int(deadline.remainingTime()));
#ifdef Q_OS_UNIX
    int queued = 0;
    while (written && !m_lost && ::ioctl(int(m_port->handle()), TIOCOUTQ, &queued) == 0 && queued > 0) {
        written = !deadline.hasExpired();
        QThread::msleep(5);
    }
#endif
    CloseAtOnce();
    return written && !m_lost;
}

bool SerialPortLine::IsLost()
{
    return m_lost;
}

void SerialPortLine::TakeError(QSerialPort::SerialPortError error)
{
    if (m_lost || m_closing || !m_port->isOpen())
        return;
    bool gone = error == QSerialPort::ReadError || error == QSerialPort::ResourceError;
#ifdef Q_OS_UNIX
    if (error == QSerialPort::ResourceError && m_port->errorString() == qt_error_string(EAGAIN)
        && !DeviceGone(int(m_port->handle())))
        gone = false;
#endif
    if (!gone)
        return;
    m_lost = true;
    m_release.start();
    Q_EMIT LineLost();
}

void SerialPortLine::CloseAtOnce()
{
    m_release.stop();
    m_closing = true;
    m_port->close();
    m_closing = false;
}
