// The main window's controls: where each one sits, how it looks, what it lets in, its help
// topic and its place in the tab order. Geometry is in twips, relative to the container's
// inside (within its border).
#include "phone/Phone.h"

#include "look/Colours.h"
#include "look/EnterKey.h"
#include "look/EntryFilter.h"
#include "look/Fonts.h"
#include "look/Images.h"
#include "look/ScreenRatio.h"
#include "look/Twips.h"
#include "phone/LimitedTextBox.h"
#include "phone/PictureBox.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

namespace {

const QColor kWhite(255, 255, 255);

// The notice under the button row.

QString ArrayName(const char* name, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

// Places w in its container, measured from the inside of the container's border.
void Place(QWidget* w, const QString& name, QRect twips, int helpTopic)
{
    w->setObjectName(name);
    int inset = 0;
    if (const auto* frame = qobject_cast<const QFrame*>(w->parentWidget()))
        inset = frame->frameWidth();
    w->setGeometry(twips.translated(inset, inset));
    if (helpTopic != 0)
        w->setProperty(kHelpTopic, helpTopic);
}

QPushButton* Button(QWidget* parent, const QString& name, const QString& caption, QRect twips, int helpTopic)
{
    auto* b = new QPushButton(caption, parent);
    b->setAutoDefault(false);
    // Enter presses the button that has the focus (the lists keep their own Enter).
    PressOnEnter(b);
    Place(b, name, twips, helpTopic);
    return b;
}

QLabel* Label(QWidget* parent, int index, const QString& caption, QRect twips)
{
    auto* l = new QLabel(caption, parent);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setWordWrap(true);
    l->setAutoFillBackground(true);
    SetColor(l, QPalette::Window, kWindowGrey);
    Place(l, ArrayName("Label1", index), twips, 0);
    return l;
}

QLineEdit* LineBox(QWidget* parent, const QString& name, QRect twips, int maxLength, int helpTopic)
{
    auto* t = new QLineEdit(parent);
    t->setMaxLength(maxLength);
    t->setValidator(new Cp1252Validator(t));
    Place(t, name, twips, helpTopic);
    return t;
}

LimitedTextBox* TextBox(QWidget* parent, const QString& name, QRect twips, int maxLength, int helpTopic)
{
    auto* t = new LimitedTextBox(maxLength, parent);
    Place(t, name, twips, helpTopic);
    return t;
}

// A picture box's standard border: one plain line.
void SingleBorder(QFrame* f)
{
    f->setFrameStyle(QFrame::Box | QFrame::Plain);
    f->setLineWidth(1);
}

}  // namespace

void Phone::CreateControls()
{
    setFixedSize(Px(8730), Px(4635));
    SetColor(this, QPalette::Window, kWindowGrey);
    setAutoFillBackground(true);
    setFont(SansSerifFont(8.25));
    setWindowIcon(ProgramIcon());

    // The letter strip; the lists and the panel below lie over its lower edge.
    Picture1 = new PictureBox(this);
    SingleBorder(Picture1);
    Picture1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Picture1->setFocusPolicy(Qt::ClickFocus);
    Place(Picture1, QStringLiteral("Picture1"), TwipsRect(-30, 30, 8760, 495), 120);

    const std::array<QRect, 3> listRects = {
        TwipsRect(-15, 450, 2700, 2955), TwipsRect(-15, 450, 2700, 2955), TwipsRect(-15, 465, 2715, 2955)};
    for (int i = 0; i < 3; ++i) {
        auto* list = new QListView(this);
        list->setUniformItemSizes(true);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        SetColor(list, QPalette::Base, kWindowGrey);
        list->setVisible(i == 0);
        Place(list, ArrayName("Out1", i), listRects[i], 120);
        Out1[i] = list;
    }
    b_OutType[0] = Button(this, ArrayName("b_OutType", 0), QStringLiteral("N&AMES"), TwipsRect(0, 3405, 870, 390), 120);
    b_OutType[1] = Button(this, ArrayName("b_OutType", 1), QStringLiteral("Class"), TwipsRect(870, 3405, 885, 390), 120);
    b_OutType[2] = Button(this, ArrayName("b_OutType", 2), QStringLiteral("C&o.Name"), TwipsRect(1755, 3405, 945, 390), 120);

    // The entry panel.
    Picture2 = new QFrame(this);
    SingleBorder(Picture2);
    Picture2->setAutoFillBackground(true);
    SetColor(Picture2, QPalette::Window, kWindowGrey);
    Picture2->setFocusPolicy(Qt::StrongFocus);
    Place(Picture2, QStringLiteral("Picture2"), TwipsRect(2685, 450, 6045, 3345), 0);

    QWidget* p = Picture2;
    Label1[0] = Label(p, 0, QStringLiteral("Last Name"), TwipsRect(255, 45, 615, 375));
    tLName = LineBox(p, QStringLiteral("tLName"), TwipsRect(1065, 120, 1845, 285), 30, 111);
    SetColor(tLName, QPalette::Base, kWhite);
    Label1[4] = Label(p, 4, QStringLiteral("First Name"), TwipsRect(3120, 45, 615, 360));
    tFName = LineBox(p, QStringLiteral("tFName"), TwipsRect(3795, 105, 2100, 285), 30, 111);
    Label1[1] = Label(p, 1, QStringLiteral("Company"), TwipsRect(120, 555, 885, 225));
    tCompany = LineBox(p, QStringLiteral("tCompany"), TwipsRect(1080, 510, 1815, 285), 30, 111);
    Label1[5] = Label(p, 5, QStringLiteral("Class"), TwipsRect(3150, 555, 570, 225));

    Combo1 = new QComboBox(p);
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    // No completion: the category typed is the one checked when the box loses the focus.
    Combo1->setCompleter(nullptr);
    Combo1->setValidator(new Cp1252Validator(Combo1));
    Place(Combo1, QStringLiteral("Combo1"), TwipsRect(3795, 495, 2085, 300), 112);

    Label1[2] = Label(p, 2, QStringLiteral("Business Address"), TwipsRect(150, 975, 840, 405));
    tBAddress = TextBox(p, QStringLiteral("tBAddress"), TwipsRect(1080, 900, 4800, 690), 90, 111);
    b_Dial[0] = Button(p, ArrayName("b_Dial", 0), QStringLiteral(" Phone:"), TwipsRect(120, 1665, 810, 285), 130);
    tPhone[0] = LineBox(p, ArrayName("tPhone", 0), TwipsRect(1065, 1665, 1815, 285), 15, 113);
    // The whole card behind the entry, between the first phone and the fax, the numbers it
    // mostly adds to.
    b_Card = Button(p, QStringLiteral("b_Card"), QStringLiteral("Card"), TwipsRect(2925, 1665, 450, 285), 150);
    Label1[6] = Label(p, 6, QStringLiteral("FAX"), TwipsRect(3495, 1710, 480, 225));
    tFax = LineBox(p, QStringLiteral("tFax"), TwipsRect(4065, 1680, 1815, 285), 15, 111);
    Label1[3] = Label(p, 3, QStringLiteral("Home Address"), TwipsRect(150, 2205, 840, 465));
    tHAddress = TextBox(p, QStringLiteral("tHAddress"), TwipsRect(1080, 2130, 4785, 690), 120, 111);
    b_Dial[1] = Button(p, ArrayName("b_Dial", 1), QStringLiteral(" Phone:"), TwipsRect(165, 2895, 810, 285), 130);
    tPhone[1] = LineBox(p, ArrayName("tPhone", 1), TwipsRect(1080, 2910, 1815, 285), 15, 113);
    Label1[7] = Label(p, 7, QStringLiteral("Email"), TwipsRect(3390, 2940, 600, 225));
    tEmail = LineBox(p, QStringLiteral("tEmail"), TwipsRect(4050, 2895, 1815, 285), 40, 111);

    // Created after the panel, so that they lie above it when shown.
    tNotes = TextBox(this, QStringLiteral("tNotes"), TwipsRect(2820, 930, 5775, 1485), 1600, 0);
    tLog = TextBox(this, QStringLiteral("tLog"), TwipsRect(2820, 2415, 5775, 1275), 1600, 114);
    for (LimitedTextBox* t : {tNotes, tLog}) {
        t->setFont(FixedsysFont(9));
        t->setVisible(false);
    }

    b_Save = Button(this, QStringLiteral("b_Save"), QStringLiteral("&Save"), TwipsRect(405, 3900, 750, 420), 115);
    b_Del = Button(this, QStringLiteral("b_Del"), QStringLiteral("&Delete"), TwipsRect(1605, 3900, 735, 420), 119);
    b_Clear = Button(this, QStringLiteral("b_Clear"), QStringLiteral("&Clear"), TwipsRect(2805, 3900, 705, 420), 111);
    b_ViewLog = Button(this, QStringLiteral("b_ViewLog"), QStringLiteral("&Log"), TwipsRect(4005, 3900, 705, 420), 140);
    b_Notes = Button(this, QStringLiteral("b_Notes"), QStringLiteral("&Notes"), TwipsRect(5205, 3900, 705, 420), 114);
    b_Help = Button(this, QStringLiteral("b_Help"), QStringLiteral("&Help"), TwipsRect(6405, 3900, 705, 420), 0);
    b_Exit = Button(this, QStringLiteral("b_Exit"), QStringLiteral("E&xit"), TwipsRect(7605, 3900, 705, 420), 0);

    Label1[8] = Label(this, 8, QString::fromLatin1(kHelpNotice), TwipsRect(2190, 4395, 4455, 225));
    Label1[8]->setWordWrap(false);
    Label1[8]->setFont(SansSerifFont(8.25));

    // The marker stands over the letter strip's lower edge, below the first letter.
    Ptr = new QLabel(this);
    SingleBorder(Ptr);
    Ptr->setAutoFillBackground(true);
    SetColor(Ptr, QPalette::Window, kWindowGrey);
    Ptr->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Ptr->setPixmap(LetterMarker());
    Place(Ptr, QStringLiteral("Ptr"), TwipsRect(15, 360, 255, 150), 0);

    SetTabOrder();
    // The letter strip goes in last: it is drawn in a thread of its own while the controls
    // above are made (LetterStripAhead).
    Picture1->setPixmap(LetterStrip());
    // On a scaled screen the faces become scalable ones and the two images are drawn anew at
    // the screen's resolution.
    FollowScreenRatio(this, [this](qreal ratio) {
        Picture1->setPixmap(LetterStrip(ratio));
        Ptr->setPixmap(LetterMarker(ratio));
    });
}

void Phone::SetTabOrder()
{
    const QList<QWidget*> order = {
        tLName, tFName, tCompany, Combo1, tBAddress, tPhone[0], tFax, tHAddress, tPhone[1], tEmail,
        b_Dial[0], b_Dial[1], b_Card, Out1[0], Picture2, b_Save, b_Del, b_Clear, b_ViewLog, b_Notes, b_Help, b_Exit,
        b_OutType[0], b_OutType[1], b_OutType[2], tNotes, tLog, Out1[1], Out1[2], Ptr, Picture1,
    };
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}
