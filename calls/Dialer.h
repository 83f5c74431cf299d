// The dialer's side of the talk with the modem: the commands it sends, and its reading of
// what the modem answers.
#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>

/// The line settings of both serial ports.
inline const QString kModemSettings = QStringLiteral("300,N,8,1");

/// How long the dialer waits for the modem's answer to a dial command.
constexpr std::chrono::milliseconds kDialTimeout = std::chrono::seconds(60);

/// How long the dialer waits for the modem's "OK" to the probe (ProbeCommand) before it takes
/// the port for one without a modem.
constexpr std::chrono::milliseconds kProbeTimeout = std::chrono::seconds(2);

/// "ATE1V1Q0" and a carriage return, sent before the dial: echo on, answers in words, answers
/// on. A modem left in numeric or quiet mode answers "OK" to it in words; a port with no modem
/// behind it answers nothing.
QByteArray ProbeCommand();

/// "ATDT", the number, ";" and a carriage return. The number goes as it is, in Windows-1252;
/// a character that code has no place for goes as "?".
QByteArray DialCommand(const QString& number);

/// "ATH" and a carriage return: puts the modem back on hook.
QByteArray HangUpCommand();

/// True when number holds a control character (a code below 32, or 127): a carriage return
/// would end the dial command early and make the rest a command of its own, so such a
/// number is not sent at all.
bool HoldsControlCharacters(const QString& number);

/// How a wait for the modem's answer ended, or that it goes on; and how a whole dial ended.
enum class DialEnd {
    Waiting,
    Dialed,  // the modem answered "OK": to the probe, it is there; to the dial, the number is dialed
    Error,
    Busy,
    NoDialTone,
    NoCarrier,
    NoAnswer,
    TimedOut,
    Cancelled,
    Disconnected,  // the port was lost (SerialLine::LineLost) during the wait
    NotConnected,  // a whole dial only: neither port opened with a modem answering the probe
};

/// What the modem has sent since a command: the characters in arrival order.
class ModemResponse {
public:
    void Append(const QByteArray& characters);
    const QByteArray& Text() const { return m_text; }

    /// The modem's first answer: the first whole line (ended by a carriage return or a line
    /// feed, blanks around it ignored) that reads, in these capitals, "OK" (Dialed), "ERROR",
    /// "BUSY", "NO DIALTONE" (or "NO DIAL TONE"), "NO CARRIER" or "NO ANSWER"; Waiting while
    /// there is none. Whole lines only, so that the echo of the command, also of a number spelt
    /// with such letters ("555 OK 99", "BOOK"), is never taken for an answer, and a line not yet
    /// ended is not read yet. Answers in digits (numeric mode, "0" for OK) are not read: the
    /// probe puts the modem into word answers before the dial.
    DialEnd End() const;

private:
    QByteArray m_text;
};

/// The message that tells the user how a dial failed; empty for Dialed, Cancelled (the user
/// knows) and Waiting.
QString DialEndText(DialEnd end);
