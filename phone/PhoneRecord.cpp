// The displayed entry: copying the record buffer into the entry boxes and back, and Clear.
#include "phone/Phone.h"

#include "phone/LimitedTextBox.h"
#include "phone/SaveOp.h"
#include "store/RecordManager.h"
#include "store/Store.h"

#include <QComboBox>
#include <QLineEdit>

void Phone::ShowRecord()
{
    const ContactRecord& r = RecordBuffer;
    tLName->setText(r.Trimmed(Field::LastName));
    tFName->setText(r.Trimmed(Field::FirstName));

    const Business business = SplitBusiness(r);
    tCompany->setText(business.company);
    tBAddress->SetText(business.address);

    Combo1->setEditText(r.Trimmed(Field::Class));
    tPhone[0]->setText(r.Trimmed(Field::Phone1));
    tPhone[1]->setText(r.Trimmed(Field::Phone2));
    tFax->setText(r.Trimmed(Field::Fax));
    tHAddress->SetText(r.Trimmed(Field::HomeAddress));
    tEmail->setText(r.Trimmed(Field::Email));
    tNotes->SetText(r.Trimmed(Field::Notes));
    SaveOp = Btr::Update;
    m_deletedCard.reset();
}

void Phone::PackRecord()
{
    RecordBuffer = BoxesRecord();
}

ContactRecord Phone::BoxesRecord() const
{
    // The ten fields fill the record's 2000 bytes: nothing of the buffer's own is kept over.
    ContactRecord r;
    r.Set(Field::LastName, tLName->text());
    r.Set(Field::FirstName, tFName->text());
    // Set cuts the joined text to the field's 120 characters.
    r.Set(Field::Business, JoinBusiness(tCompany->text(), tBAddress->Text()));
    r.Set(Field::HomeAddress, tHAddress->Text());
    r.Set(Field::Class, Combo1->currentText());
    r.Set(Field::Phone1, tPhone[0]->text());
    r.Set(Field::Phone2, tPhone[1]->text());
    r.Set(Field::Fax, tFax->text());
    r.Set(Field::Email, tEmail->text());
    r.Set(Field::Notes, tNotes->Text());
    return r;
}

void Phone::b_Clear_Click()
{
    tLName->clear();
    tFName->clear();
    tCompany->clear();
    Combo1->clearEditText();
    tBAddress->SetText(QString());
    tPhone[0]->clear();
    tPhone[1]->clear();
    tFax->clear();
    tHAddress->SetText(QString());
    tEmail->clear();
    tNotes->SetText(QString());
    SaveOp = Btr::Insert;
    m_deletedCard.reset();
    tLName->setFocus();
}
