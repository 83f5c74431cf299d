// Saving and deleting the displayed entry.
#include "phone/Phone.h"

#include "calls/CallLog.h"
#include "look/MessageBox.h"
#include "phone/SaveOp.h"
#include "store/Cards.h"
#include "store/Cp1252.h"
#include "store/RecordManager.h"
#include "store/Store.h"

#include <QLineEdit>

namespace {

// Inserts the record buffer with card, both or neither: an entry put back after its delete
// gets back the card the delete took with it. Returns the status of the first call that failed.
short InsertWithCard(const StoredCard& card)
{
    short status = CallDataFile(Btr::BeginTransaction);
    if (status != Btr::Success)
        return status;
    status = CallDataFile(Btr::Insert);
    if (status == Btr::Success)
        status = PutCard(PosBlock, RecordBuffer.Key().constData(), card);
    if (status != Btr::Success) {
        CallDataFile(Btr::AbortTransaction);
        return status;
    }
    return CallDataFile(Btr::EndTransaction);
}

}  // namespace

void Phone::b_Save_Click()
{
    if ((TrimRight(tLName->text()) + TrimRight(tFName->text())).isEmpty()) {
        MsgBox(QStringLiteral("You must enter a name.\rIf you do not have a person's name,\r"
                              "enter the Company name in the Last Name field."));
        return;
    }
    if (SaveOp != Btr::Update) {
        if (MsgBox(QStringLiteral("Insert new entry?"), kYesNoQuestion) != kAnswerYes)
            return;
        SaveOp = Btr::Insert;
    } else if (MsgBox(QStringLiteral("Save changed entry?"), kYesNoQuestion) != kAnswerYes) {
        return;
    }

    // The entry as stored: its lines leave the lists and its calls are renamed only once the
    // file has taken the change, so a refused save leaves lists and log as they were.
    const ContactRecord stored = RecordBuffer;
    PackRecord();
    KeyBuffer = RecordBuffer.Key();
    // A rename is an Update under the new key: the data file moves the entry's card with it.
    Status = SaveOp == Btr::Insert && m_deletedCard ? InsertWithCard(*m_deletedCard) : CallDataFile(SaveOp);
    if (Status != Btr::Success) {
        // A later save of the found entry still needs the name it has in the file.
        if (SaveOp == Btr::Update)
            RecordBuffer = stored;
        ShowStatus();
        return;
    }
    const ListUpdate update(this);
    if (SaveOp == Btr::Update) {
        Lists.RemoveFromLists(stored);
        QString error;
        if (!RenameInLog(Cp1252::Decode(ListRules::NameText(stored)), tLName->text(), tFName->text(), &error))
            MsgBox(QStringLiteral("The entry was saved, but its calls in the call log keep the old name:\r") + error);
        if (const QString note = TakeLogRecoveryNote(); !note.isEmpty())
            MsgBox(note);
    }
    m_deletedCard.reset();
    Lists.AddToLists(RecordBuffer);
    MarkShownEntry();
    MsgBox(QStringLiteral("Saved"));
}

void Phone::b_Del_Click()
{
    if (SaveOp != Btr::Update) {
        MsgBox(QStringLiteral("First find the entry to delete."));
        return;
    }
    ShowRecord();
    if (MsgBox(QStringLiteral("Delete displayed entry?"), kYesNoQuestion) != kAnswerYes)
        return;
    // The delete takes the card with it; it is kept here for a Save that puts the entry back.
    StoredCard card;
    const bool hadCard = GetCard(PosBlock, RecordBuffer.Key().constData(), &card) == Btr::Success;
    Status = CallDataFile(Btr::Delete);
    if (Status != Btr::Success) {
        ShowStatus();
        return;
    }
    // Only a delete the file took takes the entry out of the lists.
    const ListUpdate update(this);
    Lists.RemoveFromLists(RecordBuffer);
    Lists.ListsChanged = true;
    SaveOp = Btr::Insert;
    if (hadCard)
        m_deletedCard = std::move(card);
    MarkShownEntry();
    MsgBox(QStringLiteral("Deleted.\rClick 'Clear' to remove entry from screen."));
}
