// The notes view: the contact's notes and, below them, the calls of the contact shown.
#include "phone/Phone.h"

#include "logview/ContactLog.h"
#include "phone/LimitedTextBox.h"

#include <QLineEdit>
#include <QPushButton>

void Phone::b_Notes_Click()
{
    if (!tNotes->isHidden()) {
        tNotes->hide();
        tLog->hide();
        Form_Paint();
        b_Save->setFocus();
        return;
    }
    // With the notes shown only the name boxes keep their frames on the panel.
    tNotes->show();
    tLog->show();
    tNotes->raise();
    tLog->raise();
    Form_Paint();
    tLog->SetText(ContactLogText(ContactSearchText(tLName->text(), tFName->text())));
    tNotes->setFocus();
}
