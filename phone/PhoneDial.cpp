// Dialing the number of a phone box or of the card view through the modem, or the desktop's
// handler of tel: links, and the calling window after it.
#include "phone/Phone.h"

#include "calls/CallingWindow.h"
#include "calls/Dialer.h"
#include "calls/DialSequence.h"
#include "calls/SerialLine.h"
#include "calls/TelHandler.h"
#include "calls/TelLink.h"
#include "look/MessageBox.h"

#include <QLineEdit>

namespace {

// The dial marker: the box being dialed shows its number struck through.
void SetDialMarker(QLineEdit* box, bool on)
{
    QFont font = box->font();
    font.setStrikeOut(on);
    box->setFont(font);
}

}  // namespace

// Here, where the serial line is a complete type.
Phone::~Phone() = default;

void Phone::b_Dial_Click(int Index)
{
    QLineEdit* box = tPhone[size_t(Index)];
    Dial(box->text(), box);
}

void Phone::DialFromCard(const QString& dial)
{
    QString number = dial;
    if (IsTelLink(dial)) {
        QString error;
        number = DialableNumberOfTelLink(dial, &error);
        if (number.isEmpty()) {
            MsgBox(error);
            return;
        }
    }
    Dial(number, nullptr);
}

void Phone::Dial(const QString& number, QLineEdit* box)
{
    // The waiting window is modal, yet a click can still arrive from code or a queued event.
    // A second dial would share the port and leave two boxes struck through.
    if (m_dialing) {
        MsgBox(QStringLiteral("A number is being dialed already; wait until that call has ended."));
        return;
    }
    m_dialing = true;
    if (box != nullptr)
        SetDialMarker(box, true);
    DialNumber(number);
    Form_Paint();
    if (box != nullptr)
        SetDialMarker(box, false);
    m_dialing = false;
}

void Phone::DialNumber(const QString& number)
{
    if (HoldsControlCharacters(number)) {
        MsgBox(QStringLiteral(
            "This phone number holds characters a modem would take as commands; it was not dialed."));
        return;
    }
    if (!MSComm)
        MSComm = std::make_unique<SerialPortLine>();
    const DialEnd end = DialThroughModem(*MSComm, number, {ProbeTimeout, DialTimeout}, this);
    if (end != DialEnd::Dialed) {
        // Told after the hang-up, so that the modem is not left off hook while the user reads.
        const QString why = DialEndText(end);
        if (!why.isEmpty())
            MsgBox(why);
        if (end == DialEnd::NotConnected)
            DialElsewhere(number);
        return;
    }
    CallingWindow calling(number, tLName, tFName, this);
    calling.exec();
}

void Phone::DialElsewhere(const QString& number)
{
    const QString link = TelLinkOfNumber(number);
    if (link.isEmpty())
        return;
    const std::optional<TelHandler> other = OtherTelHandler();
    if (!other)
        return;
    if (MsgBox(QStringLiteral("Hand the number to %1, which makes calls on this desktop?").arg(other->name),
               kYesNoQuestion)
        != kAnswerYes)
        return;
    QString error;
    if (!HandToTelHandler(other->id, link, &error)) {
        MsgBox(error);
        return;
    }
    // The call is timed and logged here all the same: the other program only dials it.
    CallingWindow calling(number, tLName, tFName, this);
    calling.exec();
}
