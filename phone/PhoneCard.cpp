// The card view of the entry on show: its whole card as the data file keeps it, with the
// boxes laid over it.
#include "phone/Phone.h"

#include "exchange/CardRecord.h"
#include "look/MessageBox.h"
#include "phone/CardView.h"
#include "phone/SaveOp.h"
#include "store/Cards.h"
#include "store/RecordManager.h"
#include "store/Store.h"

#include <QComboBox>

void Phone::b_Card_Click()
{
    // A new category typed into the class box is asked about before the view takes the focus.
    if (Combo1->hasFocus() && CategoryNeedsAsking() && !Combo1_LostFocus())
        return;
    std::optional<StoredCard> stored;
    if (SaveOp == Btr::Update) {
        // The record buffer holds the found entry as read, under the key its card is kept by.
        StoredCard card;
        const short status = GetCard(PosBlock, RecordBuffer.Key().constData(), &card);
        if (status == Btr::Success)
            stored = std::move(card);
        else if (status != Btr::KeyNotFound) {
            MsgBox(QStringLiteral("The entry's card could not be read:\r") + StatusText(status));
            return;
        }
    } else {
        stored = m_deletedCard;
    }
    const Vcf::FullCard card = CardRecord::Current(BoxesRecord(), stored ? &*stored : nullptr);
    CardView view(card, [this](const QString& dial) { DialFromCard(dial); }, this);
    view.exec();
    // Without a window manager nothing gives the main window the keyboard back.
    activateWindow();
}
