// The small window shown while the modem dials: it waits for the modem's answers, and lets the
// user give up waiting.
#pragma once

#include "calls/Dialer.h"

#include <QDialog>
#include <QTimer>

#include <chrono>

class QEventLoop;
class SerialLine;

class DialingWindow : public QDialog {
    Q_OBJECT

public:
    /// A window over parent that says number is being dialed and reads line's answers. It
    /// shows with the first wait.
    DialingWindow(SerialLine& line, const QString& number, QWidget* parent = nullptr);

    /// Waits for the modem's answer to the command just sent, with the window shown (modal),
    /// in an event loop of its own: until the modem answers (ModemResponse::End, over what
    /// arrives from now on; characters already waiting on the line count too), the time-out
    /// passes (TimedOut), the line is lost or was lost before (Disconnected), or the user
    /// presses Cancel or Esc or closes the window (Cancelled). Once cancelled, every later wait
    /// is Cancelled at once. Never Waiting.
    DialEnd WaitForAnswer(std::chrono::milliseconds timeout);

    /// Cancel, Esc and the close box: ends the wait as Cancelled.
    void reject() override;

private:
    // Takes what has arrived and ends the wait when it holds the modem's answer.
    void TakeArrived();
    void Finish(DialEnd end);

    SerialLine& m_line;
    ModemResponse m_response;
    QTimer m_timeout;
    QEventLoop* m_loop = nullptr;  // the running wait's
    bool m_waiting = false;
    bool m_cancelled = false;
    DialEnd m_end = DialEnd::Waiting;
};
