// The serial port the dialer talks to the modem through, behind the few operations it needs.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTimer>

#include <memory>

/// Line settings as written in a settings string such as "300,N,8,1".
struct LineSettings {
    qint32 baudRate = 300;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;

    bool operator==(const LineSettings&) const = default;
};

/// Parses "baud,parity,data bits,stop bits", e.g. "300,N,8,1": a positive bit rate, a
/// parity letter N, E, O, M or S (either case), 5 to 8 data bits, and 1, 1.5 or 2 stop bits;
/// blanks around the parts are ignored. Returns false, leaving *settings as it was, when the
/// string has another form.
bool ParseLineSettings(const QString& text, LineSettings* settings);

/// One serial port, opened only for the length of one dial. Every operation on a closed port
/// does nothing and reports failure.
///
/// An open port is lost when its device fails for good: a USB modem unplugged, a hang-up, the
/// far side of a pseudo-terminal closed. The line then emits LineLost once, closes the port
/// itself from the event loop (a lost port keeps the event loop busy with its errors until it
/// is closed), and until the next Open sends nothing and closes at once without waiting.
class SerialLine : public QObject {
    Q_OBJECT

public:
    ~SerialLine() override = default;

    /// Selects serial port 1 or 2 for the next Open.
    virtual void SelectPort(int port) = 0;
    /// Sets the line settings for the next Open from a settings string ("300,N,8,1").
    /// Returns false, keeping the settings before, when the string cannot be parsed.
    virtual bool SetSettings(const QString& settings) = 0;
    /// Opens the selected port with the settings; returns false when it cannot be opened.
    virtual bool Open() = 0;
    /// Throws away every received character not yet taken. Returns false on failure.
    virtual bool DiscardInput() = 0;
    /// Sends bytes, as they are. Returns false when they could not all be handed on.
    virtual bool Send(const QByteArray& text) = 0;
    /// The number of received characters waiting to be taken.
    virtual int WaitingCount() = 0;
    /// Takes every waiting received character, in arrival order.
    virtual QByteArray TakeWaiting() = 0;
    /// Closes the port once what was sent has been transmitted (within a short bound); a lost
    /// port at once. Returns false when the bound passed, the close failed or the port was lost.
    virtual bool Close() = 0;
    /// True from the loss of the open port (LineLost) until the next Open.
    virtual bool IsLost() = 0;

Q_SIGNALS:
    /// Received characters have arrived and are waiting; emitted from the event loop.
    void CharactersArrived();
    /// The open port was lost; emitted once a loss, from the event loop, or from within Send
    /// or Close when the loss shows there first.
    void LineLost();
};

/// The device that serves as serial port 1 or 2: the environment variable KRO_PHON_COM1 or
/// KRO_PHON_COM2 when it is set and not empty, else /dev/ttyS0 or /dev/ttyS1 (COM1 or COM2
/// on Windows).
QString PortDevice(int port);

/// The serial port of the machine, through QSerialPort.
class SerialPortLine : public SerialLine {
    Q_OBJECT

public:
    SerialPortLine();
    ~SerialPortLine() override;

    void SelectPort(int port) override;
    bool SetSettings(const QString& settings) override;
    bool Open() override;
    bool DiscardInput() override;
    bool Send(const QByteArray& text) override;
    int WaitingCount() override;
    QByteArray TakeWaiting() override;
    bool Close() override;
    bool IsLost() override;

private:
    // Reads a port error: marks the port lost when the error means the device is gone.
    void TakeError(QSerialPort::SerialPortError error);
    // Closes the port as it is, without waiting for what it still has to send.
    void CloseAtOnce();

    std::unique_ptr<QSerialPort> m_port;
    int m_portNumber = 1;
    LineSettings m_settings;
    bool m_lost = false;
    bool m_closing = false;
    QTimer m_release;  // closes a lost port from the event loop
};
