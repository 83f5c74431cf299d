// The small window shown while the modem dials: it waits for the modem's answer, and lets the
// user give up waiting.
#pragma once

#include "Dialer.h"

#include <QDialog>
#include <QTimer>

#include <chrono>

class SerialLine;

class DialingWindow : public QDialog {
    Q_OBJECT

public:
    /// A window over parent that says number is being dialed and reads line's answers.
    DialingWindow(SerialLine& line, const QString& number, std::chrono::milliseconds timeout,
                  QWidget* parent = nullptr);

    /// Waits, in the window's own modal event loop, until the modem answers "OK" or a failure,
    /// the time-out passes, or the user presses Cancel or Esc or closes the window; returns
    /// how the wait ended (never Waiting). Characters already waiting on the line count too.
    DialEnd Run();

    /// Cancel, Esc and the close box: ends the wait as Cancelled.
    void reject() override;

private:
    // Takes what has arrived and ends the wait when it holds the modem's answer.
    void TakeArrived();
    void Finish(DialEnd end);

    SerialLine& m_line;
    ModemResponse m_response;
    QTimer m_timeout;
    DialEnd m_end = DialEnd::Waiting;
};
