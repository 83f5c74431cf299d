// tel: links handed to the window: coming to the front, finding the number's entry, dialing.
#include "phone/Phone.h"

#include "calls/NumberMatch.h"
#include "calls/TelLink.h"
#include "look/MessageBox.h"
#include "store/RecordManager.h"
#include "store/Store.h"

#include <QApplication>
#include <QLineEdit>

void Phone::RaiseWindow()
{
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
    // A message box or a window over the main one is what the user has to answer first.
    if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && modal != this) {
        modal->raise();
        modal->activateWindow();
    }
}

void Phone::OpenTelLink(const QString& link)
{
    RaiseWindow();
    if (link.isEmpty())
        return;
    QString error;
    const QString number = DialableNumberOfTelLink(link, &error);
    if (number.isEmpty()) {
        MsgBox(error);
        return;
    }
    // A dial, a message or a window of the program is open: the link would pull the entry out
    // from under it.
    if (m_dialing || QApplication::activeModalWidget() != nullptr) {
        MsgBox(QStringLiteral("The number %1 was not dialed: close the call or the window open in KRO_PHON first.")
                   .arg(number));
        return;
    }
    QList<NumberOwner> owners;
    // The look reads every entry: a second or two in a book of a million.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Status = EntriesWithNumber(number, &owners);
    QApplication::restoreOverrideCursor();
    if (Status != Btr::Success) {
        ShowStatus();
        return;
    }
    int box = 0;
    if (owners.isEmpty()) {
        b_Clear_Click();
        tPhone[0]->setText(number);
    } else {
        qsizetype pick = 0;
        if (owners.size() > 1) {
            QStringList names;
            for (const NumberOwner& owner : owners)
                names << NameText(owner.record.Trimmed(Field::LastName), owner.record.Trimmed(Field::FirstName));
            pick = MsgChoice(QStringLiteral("The number %1 is in several entries. Which one do you call?").arg(number),
                             names);
            if (pick < 0 || pick >= owners.size())
                return;
        }
        // Shown as a pick in the lists shows it: read again by its key, the lists marking it.
        const NumberOwner& owner = owners[pick];
        KeyBuffer = owner.record.Key();
        Status = CallDataFile(Btr::GetEqual);
        if (Status != Btr::Success) {
            ShowStatus();
            return;
        }
        ShowRecord();
        MarkShownEntry();
        if (owner.phone < 0) {
            MsgBox(QStringLiteral("The number %1 is the fax of %2; a fax is not dialed.")
                       .arg(number, NameText(tLName->text(), tFName->text())));
            return;
        }
        box = owner.phone;
    }
    b_Dial_Click(box);
}
