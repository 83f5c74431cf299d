// The dialer's commands and the reading of the modem's answers.
#include "calls/Dialer.h"

#include "store/Cp1252.h"

#include <algorithm>
#include <utility>

QByteArray ProbeCommand()
{
    return QByteArrayLiteral("ATE1V1Q0\r");
}

QByteArray DialCommand(const QString& number)
{
    // The semicolon keeps a Hayes modem in command mode after the digits, so it answers "OK" once
    // they are dialed instead of trying for a carrier, and still takes the hang-up as a command.
    return "ATDT" + Cp1252::Encode(number) + ";\r";
}

QByteArray HangUpCommand()
{
    return QByteArrayLiteral("ATH\r");
}

bool HoldsControlCharacters(const QString& number)
{
    return std::any_of(number.begin(), number.end(), [](QChar c) { return c.unicode() < 32 || c.unicode() == 127; });
}

void ModemResponse::Append(const QByteArray& characters)
{
    // An answer may come in pieces, such as "O" and then "K\r"; joined here, they read as one
    // line.
    m_text += characters;
}

DialEnd ModemResponse::End() const
{
    static const std::pair<QByteArray, DialEnd> kAnswers[] = {
        {"OK", DialEnd::Dialed},
        {"ERROR", DialEnd::Error},
        {"BUSY", DialEnd::Busy},
        {"NO DIALTONE", DialEnd::NoDialTone},
        {"NO DIAL TONE", DialEnd::NoDialTone},
        {"NO CARRIER", DialEnd::NoCarrier},
        {"NO ANSWER", DialEnd::NoAnswer},
    };
    qsizetype start = 0;
    // Each call reads from the beginning again, so no position is kept between arrivals. With
    // "ATDT5;\r\r\nOK\r\n" the line ends at 6, 7 and 8 give "ATDT5;" and two empty lines, which
    // match nothing; the one at 11 gives "OK", so Dialed.
    for (qsizetype i = 0; i < m_text.size(); ++i) {
        if (m_text[i] != '\r' && m_text[i] != '\n')
            continue;
        const QByteArray line = m_text.mid(start, i - start).trimmed();
        for (const auto& [answer, end] : kAnswers) {
            if (line == answer)
                return end;
        }
        start = i + 1;
    }
    return DialEnd::Waiting;
}

QString DialEndText(DialEnd end)
{
    switch (end) {
    case DialEnd::Error:
        return QStringLiteral("The modem reported an error.");
    case DialEnd::Busy:
        return QStringLiteral("The line is busy.");
    case DialEnd::NoDialTone:
        return QStringLiteral("No dial tone.");
    case DialEnd::NoCarrier:
        return QStringLiteral("The call did not go through (no carrier).");
    case DialEnd::NoAnswer:
        return QStringLiteral("There was no answer.");
    case DialEnd::TimedOut:
        // The cast turns 60000 ms into 60. A probe that times out comes out of DialThroughModem as
        // NotConnected instead.
        return QStringLiteral("The modem did not answer within %1 seconds.")
            .arg(std::chrono::duration_cast<std::chrono::seconds>(kDialTimeout).count());
    case DialEnd::Disconnected:
        return QStringLiteral("The modem was disconnected.");
    case DialEnd::NotConnected:
        return QStringLiteral("Modem not connected.");
    case DialEnd::Waiting:
    case DialEnd::Dialed:
    case DialEnd::Cancelled:
        break;
    }
    return {};
}
