// The information dialog: its paragraphs, where it opens, and the clicks that close it.
// Geometry is in twips, relative to the dialog's inside.
#include "look/KroCd.h"

#include "look/Colours.h"
#include "look/Fonts.h"
#include "look/PanelDrawing.h"
#include "look/ScreenRatio.h"
#include "look/Twips.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {

const QColor kLightGreen(128, 255, 128);
const QColor kGreen(0, 255, 0);
const QColor kDarkRed(192, 0, 0);
const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);

const std::array<const char*, 3> kParagraphs = {
    "The Kro Address CD holds the names, addresses and phone numbers of more than two million "
    "households and firms across the country, taken from the public directories and brought up "
    "to date twice a year.",
    "Look up any entry by name, street, town or trade, and copy it into Kro Phone Book with one "
    "click: no typing, no misspelt names, no wrong numbers.",
    "Single-user edition $49, network edition for up to five users $129, postage $4.50. The "
    "half-yearly update CD costs $19. Payment within 30 days of delivery; a CD that does not "
    "suit you may be returned within 14 days for a full refund.",
};
const char kOrdering[] = "To order, call 555-0142 or write to Kro Software, 12 Mill Lane, Sampletown, "
                         "quoting order code KAC-1.";

// A label with a single-line border in black. The style draws a plain border in the text's
// colour, which would make the ordering line's border white; this one paints it over in black.
class BorderedLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QLabel::paintEvent(event);
        QPainter painter(this);
        painter.setPen(kBlack);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

// A bordered label in 9.75-point bold, its text at the top, three pixels in from the sides.
QLabel* Label(QWidget* parent, const QString& name, const char* text, QRect twips, Qt::Alignment alignment,
              const QColor& background, const QColor& foreground)
{
    auto* l = new BorderedLabel(QString::fromLatin1(text), parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setAlignment(alignment | Qt::AlignTop);
    l->setFont(SansSerifFont(9.75, true));
    l->setFrameStyle(QFrame::Box | QFrame::Plain);
    l->setLineWidth(1);
    // Without it a bordered label keeps half a letter's width free above its text too.
    l->setIndent(0);
    l->setContentsMargins(3, 0, 3, 0);
    l->setAutoFillBackground(true);
    SetColor(l, QPalette::Window, background);
    SetColor(l, QPalette::WindowText, foreground);
    l->setGeometry(twips);
    // The clicks that close the dialog.
    l->installEventFilter(parent);
    return l;
}

}  // namespace

KRO_CD::KRO_CD(QWidget* mainWindow, QWidget* parent)
    : QDialog(parent)
    , m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("KRO_CD"));
    setWindowTitle(QString::fromLatin1(kProductName) + QStringLiteral(" Information"));
    setFixedSize(Px(8730), Px(4365));
    SetColor(this, QPalette::Window, kLightGreen);
    setAutoFillBackground(true);
    setFont(SansSerifFont(8.25));

    Label1[0] = Label(this, QStringLiteral("Label1(0)"), kParagraphs[0], TwipsRect(165, 150, 8385, 1005),
                      Qt::AlignLeft, kGreen, kBlack);
    Label1[1] = Label(this, QStringLiteral("Label1(1)"), kParagraphs[1], TwipsRect(165, 1335, 8385, 840),
                      Qt::AlignLeft, kGreen, kBlack);
    Label1[2] = Label(this, QStringLiteral("Label1(2)"), kParagraphs[2], TwipsRect(165, 2385, 8400, 1005),
                      Qt::AlignLeft, kGreen, kBlack);
    Label2 = Label(this, QStringLiteral("Label2"), kOrdering, TwipsRect(645, 3615, 7260, 555), Qt::AlignHCenter,
                   kDarkRed, kWhite);
    FollowScreenRatio(this);

    Form_Load();
}

void KRO_CD::Form_Load()
{
    // As the About box: inside on the main window's inside.
    if (m_mainWindow != nullptr)
        setGeometry(QRect(m_mainWindow->geometry().topLeft(), size()));
}

void KRO_CD::Form_Paint(QPainter& painter)
{
    for (const QLabel* l : Label1)
        SunkenFrame(painter, l);
    DropShadow(painter, Label2);
}

void KRO_CD::Form_Click()
{
    accept();
}

void KRO_CD::Label1_Click(int)
{
    accept();
}

void KRO_CD::Label2_Click()
{
    accept();
}

bool KRO_CD::eventFilter(QObject* watched, QEvent* event)
{
    auto* label = qobject_cast<QLabel*>(watched);
    if (label == nullptr || label->parentWidget() != this)
        return QDialog::eventFilter(watched, event);
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    // The press is taken here, so the release comes to the same label: a click is a press
    // and a release on one control, as on the bare surface.
    if (event->type() == QEvent::MouseButtonRelease && label->rect().contains(mouse->position().toPoint())) {
        if (label == Label2) {
            Label2_Click();
        } else {
            for (int i = 0; i < int(Label1.size()); ++i) {
                if (label == Label1[i])
                    Label1_Click(i);
            }
        }
    }
    return true;
}

void KRO_CD::keyPressEvent(QKeyEvent* event)
{
    // No key does anything here, Esc and Enter included: only a click closes the dialog.
    event->accept();
}

void KRO_CD::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void KRO_CD::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Form_Click();
}

void KRO_CD::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Form_Paint(painter);
}
