// The card view: the card's lines in a scrolled column of label, text and dial button, its
// photo beside them, and Close.
#include "phone/CardView.h"

#include "look/Colours.h"
#include "look/EnterKey.h"
#include "look/Fonts.h"
#include "look/Help.h"
#include "look/MessageBox.h"
#include "look/PanelDrawing.h"
#include "look/ScreenRatio.h"
#include "look/Twips.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>

#include <algorithm>

namespace {

constexpr int kHelpTopic = 150;

// The photo's room: a passport picture's shape at the size of the entry panel's name rows.
constexpr QRect kPhotoRect = TwipsRect(5100, 180, 1320, 1650);

QString ArrayName(const char* name, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

// The name the card gives itself: FN, else N's first and last name.
QString CardName(const Vcf::FullCard& card)
{
    if (const Vcf::Property* fn = card.First("FN"); fn != nullptr && !fn->Text().trimmed().isEmpty())
        return fn->Text().trimmed();
    if (const Vcf::Property* n = card.First("N"); n != nullptr) {
        const QStringList parts = n->Components();
        return QStringList{parts.value(1).trimmed(), parts.value(0).trimmed()}.join(u' ').trimmed();
    }
    return {};
}

}  // namespace

CardView::CardView(const Vcf::FullCard& card, DialPath dial, QWidget* parent)
    : QDialog(parent)
    , Lines(CardLines::Lines(card))
    , m_dial(std::move(dial))
{
    setObjectName(QStringLiteral("CardView"));
    const QString name = CardName(card);
    setWindowTitle(name.isEmpty() ? QStringLiteral("Card") : QStringLiteral("Card of ") + name);
    setFixedSize(Px(6600), Px(5400));
    SetColor(this, QPalette::Window, kWindowGrey);
    setAutoFillBackground(true);
    setFont(SansSerifFont(8.25));

    Photo = new QLabel(this);
    Photo->setObjectName(QStringLiteral("Photo"));
    Photo->setGeometry(kPhotoRect);
    Photo->setAlignment(Qt::AlignCenter);
    QPixmap photo;
    const QByteArray bytes = CardLines::PhotoBytes(card);
    const bool hasPhoto = !bytes.isEmpty() && photo.loadFromData(bytes);
    if (hasPhoto)
        Photo->setPixmap(photo.scaled(Photo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    Photo->setVisible(hasPhoto);

    // Without a photo the lines take the whole width.
    Scroll = new QScrollArea(this);
    Scroll->setObjectName(QStringLiteral("Scroll"));
    Scroll->setGeometry(hasPhoto ? TwipsRect(180, 180, 4800, 4440) : TwipsRect(180, 180, 6240, 4440));
    Scroll->setFrameStyle(QFrame::NoFrame);
    Scroll->setWidgetResizable(true);
    Scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("Sheet"));
    sheet->setAutoFillBackground(true);
    SetColor(sheet, QPalette::Window, kWindowGrey);
    auto* grid = new QGridLayout(sheet);
    grid->setContentsMargins(Px(60), Px(60), Px(60), Px(60));
    grid->setHorizontalSpacing(Px(120));
    grid->setVerticalSpacing(Px(30));
    grid->setColumnStretch(1, 1);
    // Every line is as high as a dial button, its first line of text level with the button's.
    const QSize button = TwipsRect(0, 0, 630, 285).size();
    const int above = std::max(0, (button.height() - QFontMetrics(font()).height()) / 2);

    for (int i = 0; i < Lines.size(); ++i) {
        const CardLines::Line& line = Lines[i];
        auto* label = new QLabel(line.label, sheet);
        label->setObjectName(ArrayName("Label", i));
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // The texts can be selected and copied, not changed: the boxes of the main window
        // are where an entry is edited.
        auto* text = new QLabel(line.text, sheet);
        text->setObjectName(ArrayName("Text", i));
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        text->setFocusPolicy(Qt::ClickFocus);
        label->setContentsMargins(0, above, 0, 0);
        text->setContentsMargins(0, above, 0, 0);
        grid->setRowMinimumHeight(i, button.height());
        grid->addWidget(label, i, 0);
        grid->addWidget(text, i, 1);
        Label.append(label);
        Text.append(text);
        QPushButton* dialButton = nullptr;
        if (!line.dial.isEmpty()) {
            dialButton = new QPushButton(QStringLiteral(" Dial"), sheet);
            dialButton->setObjectName(ArrayName("b_Dial", i));
            dialButton->setAutoDefault(false);
            PressOnEnter(dialButton);
            dialButton->setFixedSize(button);
            connect(dialButton, &QPushButton::clicked, this, [this, i] { b_Dial_Click(i); });
            grid->addWidget(dialButton, i, 2, Qt::AlignTop);
        }
        b_Dial.append(dialButton);
    }
    grid->setRowStretch(int(Lines.size()), 1);
    if (Lines.isEmpty()) {
        auto* none = new QLabel(QStringLiteral("The card holds nothing."), sheet);
        none->setObjectName(QStringLiteral("Empty"));
        grid->addWidget(none, 0, 0, 1, 3);
    }
    Scroll->setWidget(sheet);

    b_Close = new QPushButton(QStringLiteral("&Close"), this);
    b_Close->setObjectName(QStringLiteral("b_Close"));
    b_Close->setGeometry(TwipsRect(5715, 4815, 705, 420));
    b_Close->setAutoDefault(false);
    PressOnEnter(b_Close);
    connect(b_Close, &QPushButton::clicked, this, &QDialog::accept);

    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, &CardView::HelpKey_Press);
    // Alt+F4 closes the window even where no window manager offers it.
    auto* altF4 = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F4), this);
    connect(altF4, &QShortcut::activated, this, &QWidget::close);
    FollowScreenRatio(this);

    // Over the main window, at the top of its entry panel.
    if (parent != nullptr)
        move(parent->mapToGlobal(QPoint(Px(2685), Px(120))));
    // The first number is the one most often wanted.
    QPushButton* first = b_Close;
    for (QPushButton* button : std::as_const(b_Dial)) {
        if (button != nullptr) {
            first = button;
            break;
        }
    }
    first->setFocus();
}

void CardView::b_Dial_Click(int Index)
{
    if (Index < 0 || Index >= Lines.size() || Lines[Index].dial.isEmpty() || !m_dial)
        return;
    m_dial(Lines[Index].dial);
}

void CardView::HelpKey_Press()
{
    if (!StartHelpViewer(kHelpTopic))
        MsgBox(HelpViewerMissingText());
}

void CardView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    SunkenFrame(painter, Scroll);
    if (!Photo->isHidden())
        SunkenFrame(painter, Photo);
}
