// The window that waits for the modem's answers during a dial, with its way out.
#include "calls/DialingWindow.h"

#include "calls/SerialLine.h"

#include <QDialogButtonBox>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

DialingWindow::DialingWindow(SerialLine& line, const QString& number, QWidget* parent)
    : QDialog(parent)
    , m_line(line)
{
    setObjectName(QStringLiteral("DialingWindow"));
    setWindowTitle(QStringLiteral("KRO_PHON"));
    setModal(true);

    auto* text = new QLabel(number.isEmpty() ? QStringLiteral("The modem is dialing.")
                                             : QStringLiteral("The modem is dialing %1.").arg(number),
                            this);
    text->setObjectName(QStringLiteral("DialingText"));
    // Otherwise QLabel guesses the format, and a number holding something like markup could be
    // shown as rich text.
    text->setTextFormat(Qt::PlainText);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("Cancel"));
    // Enter must not cancel: a user told to "press Enter" once the number is dialed may press
    // it a moment early.
    cancel->setAutoDefault(false);
    cancel->setDefault(false);
    connect(buttons, &QDialogButtonBox::rejected, this, &DialingWindow::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(buttons);

    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, [this] { Finish(DialEnd::TimedOut); });
    connect(&m_line, &SerialLine::CharactersArrived, this, &DialingWindow::TakeArrived);
    connect(&m_line, &SerialLine::LineLost, this, [this] { Finish(DialEnd::Disconnected); });
}

DialEnd DialingWindow::WaitForAnswer(std::chrono::milliseconds timeout)
{
    // A cancel between two waits finds no wait to end, so the flag carries it over to here.
    if (m_cancelled)
        return DialEnd::Cancelled;
    // The "OK" to the probe must not still be held when the dial's answer is read, or End would
    // return it first.
    m_response = ModemResponse();
    m_end = DialEnd::Waiting;
    m_waiting = true;
    if (m_line.IsLost())
        Finish(DialEnd::Disconnected);
    // Characters that came before m_waiting was set were announced to no avail, so they are
    // fetched here. If this or the check for a lost line settles the end, no loop is started: a
    // quit sent before exec would have no effect.
    TakeArrived();
    if (m_end == DialEnd::Waiting) {
        if (!isVisible())
            show();
        m_timeout.start(timeout);
        QEventLoop loop;
        m_loop = &loop;
        loop.exec(QEventLoop::DialogExec);
        m_loop = nullptr;
    }
    // A loop ended by the application's quit has not gone through Finish, so the timer may still
    // be running.
    m_timeout.stop();
    m_waiting = false;
    // Only a loop told to end by the application as it quits ends without an answer.
    return m_end == DialEnd::Waiting ? DialEnd::Cancelled : m_end;
}

// QDialog::reject is not called, so the window stays up until DialThroughModem destroys it on
// leaving its block.
void DialingWindow::reject()
{
    m_cancelled = true;
    Finish(DialEnd::Cancelled);
}

void DialingWindow::TakeArrived()
{
    // Outside a wait the characters stay on the line, for DiscardInput to drop or the next wait to
    // take.
    if (!m_waiting || m_end != DialEnd::Waiting || m_line.WaitingCount() <= 0)
        return;
    m_response.Append(m_line.TakeWaiting());
    const DialEnd end = m_response.End();
    if (end != DialEnd::Waiting)
        Finish(end);
}

void DialingWindow::Finish(DialEnd end)
{
    // The first end stands: a time-out or a loss that follows the answer before the loop has
    // returned changes nothing.
    if (!m_waiting || m_end != DialEnd::Waiting)
        return;
    m_end = end;
    m_timeout.stop();
    if (m_loop != nullptr)
        m_loop->quit();
}
