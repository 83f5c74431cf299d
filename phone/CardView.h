// The card view: every property of the displayed entry's whole card, its photo, and a dial
// button beside each of its numbers (F3 or the Card button of the main window).
#pragma once

#include "card/VCardData.h"
#include "exchange/CardLines.h"

#include <QDialog>
#include <QList>

#include <functional>

class QLabel;
class QPaintEvent;
class QPushButton;
class QScrollArea;

class CardView : public QDialog {
    Q_OBJECT

public:
    /// Hands a number of the card to the main window's dial path (CardLines::Line::dial).
    using DialPath = std::function<void(const QString& dial)>;

    /// The view of card over parent: its lines (CardLines::Lines) with their labels, the photo
    /// at the top right when the card holds one Qt can read, and a dial button for each line
    /// that can be dialed. The caller shows it with exec().
    CardView(const Vcf::FullCard& card, DialPath dial, QWidget* parent = nullptr);

    /// The dial button of line Index: hands its number to the dial path; the view stays open.
    void b_Dial_Click(int Index);
    /// F1: the help at the topic of the card view, or a message when it cannot be started.
    void HelpKey_Press();

    /// The lines shown, in their order; Label(i), Text(i) and, for a number, b_Dial(i) show
    /// line i.
    QList<CardLines::Line> Lines;
    QList<QLabel*> Label;
    QList<QLabel*> Text;
    /// Null for a line that cannot be dialed.
    QList<QPushButton*> b_Dial;
    /// The photo; hidden when the card has none.
    QLabel* Photo = nullptr;
    QScrollArea* Scroll = nullptr;
    QPushButton* b_Close = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DialPath m_dial;
};
