// The dial of one number through the modem, from the opening of its port to the hang-up.
#pragma once

#include "calls/Dialer.h"

#include <QString>

#include <chrono>

class QWidget;
class SerialLine;

/// How long a dial waits for the modem (tests shorten them).
struct DialTimeouts {
    std::chrono::milliseconds probe = kProbeTimeout;   // for the "OK" to ProbeCommand, each port
    std::chrono::milliseconds answer = kDialTimeout;   // for the answer to DialCommand
};

/// Dials number through the modem on line, the dialing window over parent showing from the
/// first wait on:
/// 1. Port 1, then port 2: selects it, sets kModemSettings and opens it, throws away the
///    input, sends ProbeCommand and waits up to timeouts.probe for the answer. A port that
///    opens but does not answer "OK" in that time (nothing behind it, another answer, a loss)
///    is closed and counts as one without a modem. Neither port with a modem: NotConnected.
/// 2. Throws away the input (what is left of the probe's answer), sends DialCommand and waits
///    up to timeouts.answer for the modem's answer.
/// 3. Dialed: beeps and asks the user to pick up the phone, the modem still off hook.
/// 4. Sends HangUpCommand and closes the port. A port lost during the wait (Disconnected) is
///    only closed, at once, and so is one whose probe the user cancelled (nothing was dialed).
/// Returns how the dial ended: Dialed, a failure answer, TimedOut, Cancelled, Disconnected or
/// NotConnected. Once a port is open, a failing serial operation is not reported: the dial
/// goes on to the close whatever happens. number must hold no control characters
/// (HoldsControlCharacters).
DialEnd DialThroughModem(SerialLine& line, const QString& number, const DialTimeouts& timeouts,
                         QWidget* parent);
