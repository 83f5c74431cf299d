// The dialer's commands, the opening of the modem's port, and the reading of its answers.
#include "Dialer.h"

#include "Cp1252.h"
#include "SerialLine.h"


#include <algorithm>
#include <utility>

QByteArray DialCommand(const QString& number)
{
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

bool OpenModemPort(SerialLine& line)
{
    for (int port : {1, 2}) {
        line.SelectPort(port);
        line.SetSettings(kModemSettings);
        if (line.Open())
            return true;
    }
    return false;
}

void ModemResponse::Append(const QByteArray& characters)
{
    m_text += characters;
}

DialEnd ModemResponse::End() const
{
    if (m_text.contains("OK"))
        return DialEnd::Dialed;

    static const std::pair<QByteArray, DialEnd> kFailures[] = {
        {"ERROR", DialEnd::Error},           {"BUSY", DialEnd::Busy},
        {"NO DIALTONE", DialEnd::NoDialTone}, {"NO DIAL TONE", DialEnd::NoDialTone},
        {"NO CARRIER", DialEnd::NoCarrier},   {"NO ANSWER", DialEnd::NoAnswer},
    };
    qsizetype start = 0;
    for (qsizetype i = 0; i < m_text.size(); ++i) {
        if (m_text[i] != '\r' && m_text[i] != '\n')
            continue;
        const QByteArray line = m_text.mid(start, i - start).trimmed();
        for (const auto& [answer, end] : kFailures) {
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
        return QStringLiteral("The modem did not answer within %1 seconds.")
            .arg(std::chrono::duration_cast<std::chrono::seconds>(kDialTimeout).count());
    case DialEnd::Waiting:
    case DialEnd::Dialed:
    case DialEnd::Cancelled:
        break;
    }
    return {};
}
