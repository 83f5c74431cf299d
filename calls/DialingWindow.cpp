// The window that waits for the modem's answer to a dial, with its way out.
#include "DialingWindow.h"

#include "SerialLine.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

DialingWindow::DialingWindow(SerialLine& line, const QString& number, std::chrono::milliseconds timeout,
                             QWidget* parent)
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
    m_timeout.setInterval(timeout);
    connect(&m_timeout, &QTimer::timeout, this, [this] { Finish(DialEnd::TimedOut); });
    connect(&m_line, &SerialLine::CharactersArrived, this, &DialingWindow::TakeArrived);
}

DialEnd DialingWindow::Run()
{
    TakeArrived();
    if (m_end == DialEnd::Waiting) {
        m_timeout.start();
        exec();
    }
    m_timeout.stop();
    return m_end;
}

void DialingWindow::reject()
{
    Finish(DialEnd::Cancelled);
}

void DialingWindow::TakeArrived()
{
    if (m_end != DialEnd::Waiting || m_line.WaitingCount() <= 0)
        return;
    m_response.Append(m_line.TakeWaiting());
    const DialEnd end = m_response.End();
    if (end != DialEnd::Waiting)
        Finish(end);
}

void DialingWindow::Finish(DialEnd end)
{
    if (m_end != DialEnd::Waiting)
        return;
    m_end = end;
    m_timeout.stop();
    if (isVisible())
        done(end == DialEnd::Dialed ? Accepted : Rejected);
}
