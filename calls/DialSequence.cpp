// The dial of one number through the modem: the port, the probe, the dial command, the wait
// for the answer, the pick-up and the hang-up.
#include "calls/DialSequence.h"

#include "calls/DialingWindow.h"
#include "calls/SerialLine.h"
#include "look/MessageBox.h"

#include <QApplication>

namespace {

// Opens port 1, else port 2, and makes sure a modem answers there: Dialed when one does (the
// port is left open), Cancelled when the user gave up (the port is closed), NotConnected when
// neither port has one.
DialEnd OpenModem(SerialLine& line, DialingWindow& waiting, std::chrono::milliseconds timeout)
{
    for (int port : {1, 2}) {
        line.SelectPort(port);
        line.SetSettings(kModemSettings);
        if (!line.Open())
            continue;
        line.DiscardInput();
        line.Send(ProbeCommand());
        const DialEnd answer = waiting.WaitForAnswer(timeout);
        if (answer == DialEnd::Dialed)
            return answer;
        line.Close();
        if (answer == DialEnd::Cancelled)
            return answer;
    }
    return DialEnd::NotConnected;
}

}  // namespace

DialEnd DialThroughModem(SerialLine& line, const QString& number, const DialTimeouts& timeouts,
                         QWidget* parent)
{
    DialEnd end = DialEnd::Waiting;
    {
        DialingWindow waiting(line, number, parent);
        end = OpenModem(line, waiting, timeouts.probe);
        if (end != DialEnd::Dialed)
            return end;
        line.DiscardInput();
        line.Send(DialCommand(number));
        end = waiting.WaitForAnswer(timeouts.answer);
    }
    if (end == DialEnd::Disconnected) {
        // No hang-up can reach a modem that has gone.
        line.Close();
        return end;
    }
    if (end == DialEnd::Dialed) {
        // The user picks up while the modem is still off hook; the hang-up leaves the call to
        // the handset.
        QApplication::beep();
        MsgBox(QStringLiteral("Pick up the phone and either press Enter or click OK."));
    }
    line.Send(HangUpCommand());
    line.Close();
    return end;
}
