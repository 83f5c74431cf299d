// The About box: its controls, where it opens, its keys and its two buttons. Geometry is in
// twips, relative to the box's inside.
#include "look/About.h"

#include "look/Colours.h"
#include "look/Fonts.h"
#include "look/KroCd.h"
#include "look/PanelDrawing.h"
#include "look/ScreenRatio.h"
#include "look/Twips.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

const QColor kCyan(0, 255, 255);
const QColor kLightCyan(192, 255, 255);
const QColor kBlack(0, 0, 0);

const char kContact[] = "Kro Software, 12 Mill Lane, Sampletown  -  info@kro-software.example";
const char kAbout[] = "Every street, town and postal code of the country on one CD, ready for your phone book. "
                      "Press the button below to find out more.";
const char kNotice[] = "Kro Phone Book 1.0    Copyright \u00a9 2026 Kro Software";

QLabel* Label(QWidget* parent, const char* name, const QString& text, QRect twips, Qt::Alignment alignment,
              const QColor& background)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setAlignment(alignment | Qt::AlignTop);
    l->setAutoFillBackground(true);
    SetColor(l, QPalette::Window, background);
    l->setGeometry(twips);
    return l;
}

// Neither button is a default button: Enter presses the one with the focus (keyPressEvent).
QPushButton* Button(QWidget* parent, const char* name, const QString& caption, QRect twips)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    b->setDefault(false);
    b->setGeometry(twips);
    return b;
}

}  // namespace

About::About(QWidget* mainWindow)
    : QDialog(mainWindow)
    , m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("About"));
    setWindowTitle(QStringLiteral("Kro Phone Book"));
    setFixedSize(Px(8760), Px(4365));
    SetColor(this, QPalette::Window, kCyan);
    setAutoFillBackground(true);
    setFont(SansSerifFont(8.25));

    // The labels first, so that Command1 lies above the lower right of the paragraph.
    Label3 = Label(this, "Label3", QString::fromLatin1(kContact), TwipsRect(1350, 1740, 6075, 375), Qt::AlignHCenter,
                   kCyan);

    Label1 = Label(this, "Label1(1)", QString::fromLatin1(kProductName), TwipsRect(300, 2280, 8160, 465),
                   Qt::AlignHCenter, kLightCyan);
    Label1->setFont(SansSerifFont(18, true));
    Label1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Label1->setLineWidth(1);
    // Without it a bordered label keeps half a letter's width free above its text, and the
    // title would not fit.
    Label1->setIndent(0);
    SetColor(Label1, QPalette::WindowText, kBlack);

    Label2 = Label(this, "Label2(1)", QString::fromLatin1(kAbout), TwipsRect(240, 2850, 8310, 990), Qt::AlignLeft,
                   kCyan);
    Label2->setFont(SansSerifFont(12));

    Label4 = Label(this, "Label4", QString::fromUtf8(kNotice), TwipsRect(2445, 4065, 4950, 225), Qt::AlignLeft, kCyan);
    Label4->setFont(SansSerifFont(8.25));

    b_Ok = Button(this, "b_Ok", QStringLiteral("&Ok"), TwipsRect(7740, 1305, 705, 315));
    Command1 = Button(this, "Command1", QStringLiteral("Kro &Address CD Information"), TwipsRect(5520, 3480, 2955, 300));
    setTabOrder(b_Ok, Command1);
    FollowScreenRatio(this);

    connect(b_Ok, &QPushButton::clicked, this, &About::b_Ok_Click);
    connect(Command1, &QPushButton::clicked, this, &About::Command1_Click);

    b_Ok->setFocus();
    Form_Load();
}

void About::Form_Load()
{
    // The inside goes to the main window's inside, so the two line up even where the window
    // manager draws dialogs with another title bar; with equal title bars the frames' corners
    // meet as well.
    if (m_mainWindow != nullptr)
        setGeometry(QRect(m_mainWindow->geometry().topLeft(), size()));
}

void About::Form_Paint(QPainter& painter)
{
    DropShadow(painter, Label1);
}

void About::b_Ok_Click()
{
    accept();
}

void About::Command1_Click()
{
    KRO_CD info(m_mainWindow, this);
    info.exec();
}

void About::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The buttons pass Enter on, since neither is a default button.
        if (auto* b = qobject_cast<QPushButton*>(focusWidget()); b != nullptr && b->window() == this)
            b->click();
        return;
    case Qt::Key_Escape:
        // There is no cancel button; the box closes by b_Ok or through its title bar.
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void About::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Form_Paint(painter);
}
