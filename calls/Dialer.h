// The dialer's side of the talk with the modem: the commands it sends, and its reading of
// what the modem answers.
#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>

class SerialLine;

/// The line settings of both serial ports.
inline const QString kModemSettings = QStringLiteral("300,N,8,1");

/// How long the dialer waits for the modem's answer to a dial command.
constexpr std::chrono::milliseconds kDialTimeout = std::chrono::seconds(60);

/// "ATDT", the number, ";" and a carriage return. The number goes as it is, in Windows-1252;
/// a character that code has no place for goes as "?".
QByteArray DialCommand(const QString& number);

/// "ATH" and a carriage return: puts the modem back on hook.
QByteArray HangUpCommand();

/// True when number holds a control character (a code below 32, or 127): a carriage return
/// would end the dial command early and make the rest a command of its own, so such a
/// number is not sent at all.
bool HoldsControlCharacters(const QString& number);

/// Selects port 1, sets kModemSettings and opens it; when that open fails, does the same
/// with port 2. Returns false when neither port opens.
bool OpenModemPort(SerialLine& line);

/// How a dial's wait for the modem ended, or that it goes on.
enum class DialEnd {
    Waiting,
    Dialed,  // the modem answered "OK": the number is dialed
    Error,
    Busy,
    NoDialTone,
    NoCarrier,
    NoAnswer,
    TimedOut,
    Cancelled,
};

/// What the modem has sent since the dial command: the characters in arrival order.
class ModemResponse {
public:
    void Append(const QByteArray& characters);
    const QByteArray& Text() const { return m_text; }

    /// Dialed when "OK", in these capitals, stands anywhere in the text, also split over two
    /// arrivals or inside the modem's echo of the command. Otherwise a failure when a whole
    /// line (ended by a carriage return or line feed) reads "ERROR", "BUSY", "NO DIALTONE"
    /// (or "NO DIAL TONE"), "NO CARRIER" or "NO ANSWER"; whole lines only, so that the echo of
    /// a number spelt with such letters is not taken for an answer. Otherwise Waiting.
    DialEnd End() const;

private:
    QByteArray m_text;
};

/// The message that tells the user how a dial failed; empty for Dialed, Cancelled (the user
/// knows) and Waiting.
QString DialEndText(DialEnd end);
