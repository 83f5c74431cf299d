// The calling window: its controls, the call clock with its pauses, and logging the call.
#include "calls/CallingWindow.h"

#include "calls/CallLog.h"
#include "look/Colours.h"
#include "look/EnterKey.h"
#include "look/EntryFilter.h"
#include "look/Fonts.h"
#include "look/Help.h"
#include "look/MessageBox.h"
#include "look/PanelDrawing.h"
#include "look/ScreenRatio.h"
#include "look/Twips.h"
#include "store/ContactRecord.h"
#include "store/Cp1252.h"

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QValidator>

#include <chrono>
#include <cmath>
#include <utility>

namespace {

constexpr int kHelpTopic = 130;
constexpr int kTick = 1000;  // ms; Timer1's interval while the clock runs

const QColor kLightRed(255, 128, 128);

// The default clock reads the steady clock rather than the time of day: the time of day
// starts again from 0 at midnight and jumps when the system clock is set, while the steady
// clock only moves forward, so a call across midnight is timed right.
double SteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The clock's text for a number of seconds: rounded to the nearest second, a half to the
// even one; minutes at least two digits (100 minutes show as 100:00), seconds two.
QString ClockText(double seconds)
{
    // nearbyint rounds by the current rounding mode; the program keeps the default one, to
    // nearest with halves to even.
    const auto whole = static_cast<long long>(std::nearbyint(seconds));
    return QStringLiteral("%1:%2")
        .arg(whole / 60, 2, 10, QLatin1Char('0'))
        .arg(whole % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

CallingWindow::CallingWindow(std::array<QLineEdit*, 2> tPhone, QLineEdit* tLName, QLineEdit* tFName, QWidget* parent,
                             Clock clock)
    : CallingWindow(DialedBoxNumber(tPhone), tLName, tFName, parent, std::move(clock))
{
}

CallingWindow::CallingWindow(const QString& number, QLineEdit* tLName, QLineEdit* tFName, QWidget* parent, Clock clock)
    : QDialog(parent)
    , m_number(number)
    , m_tLName(tLName)
    , m_tFName(tFName)
    , m_clock(clock ? std::move(clock) : Clock(SteadySeconds))
{
    setObjectName(QStringLiteral("Calling"));
    CreateControls();
    FollowScreenRatio(this);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &QTimer::timeout, this, &CallingWindow::Timer1_Timer);
    connect(Command1, &QPushButton::clicked, this, &CallingWindow::Command1_Click);
    Label2->installEventFilter(this);

    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, &CallingWindow::HelpKey_Press);

    Text1->setFocus();
    Form_Load();
}

void CallingWindow::CreateControls()
{
    // The position is on the screen, the size that of the inside.
    move(Px(1095), Px(1455));
    setFixedSize(Px(6600), Px(2445));
    SetColor(this, QPalette::Window, kLightRed);
    setAutoFillBackground(true);
    setFont(SansSerifFont(8.25));

    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(TwipsRect(180, 750, 6240, 1515));
    // One line in a tall box: the text stands at its top.
    Text1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Text1->setValidator(new Cp1252Validator(Text1));

    Label1 = new QLabel(QStringLiteral("Notes:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(TwipsRect(195, 300, 840, 300));
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setFont(SansSerifFont(12, true));
    Label1->setAutoFillBackground(true);
    SetColor(Label1, QPalette::Window, kLightRed);

    Label2 = new QLabel(QStringLiteral("00:00"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(TwipsRect(2535, 135, 1215, 480));
    Label2->setFrameStyle(QFrame::Box | QFrame::Plain);
    Label2->setLineWidth(1);
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setFont(SansSerifFont(18, true));
    Label2->setAutoFillBackground(true);
    // A label without a colour of its own has the colour of a button face.
    SetColor(Label2, QPalette::Window, kWindowGrey);

    Command1 = new QPushButton(QStringLiteral("&Done"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(TwipsRect(5175, 195, 1215, 435));
    Command1->setFont(SansSerifFont(12, true));
    // Enter in the notes box types nothing and does not end the call; Enter on the button
    // presses it.
    Command1->setAutoDefault(false);
    PressOnEnter(Command1);

    // The labels take no focus; Tab goes between the notes box and the button.
    setTabOrder(Text1, Command1);
}

void CallingWindow::Form_Load()
{
    setWindowTitle(QStringLiteral("Calling ") + m_number + u' '
                   + NameText(m_tLName->text(), m_tFName->text(), NameTrim::None));
    CallStart = m_clock();
    PauseAccount = 0;
    Timer1->start(kTick);
}

void CallingWindow::Form_Paint()
{
    QPainter painter(this);
    SunkenFrame(painter, Command1);
    DropShadow(painter, Label2);
    SunkenFrame(painter, Text1);
}

void CallingWindow::Timer1_Timer()
{
    if (Timer1->interval() == 0)
        return;
    Label2->setText(ClockText(m_clock() - CallStart - PauseAccount));
}

void CallingWindow::Label2_Click()
{
    if (Timer1->interval() == 0) {
        Timer1->start(kTick);
    } else {
        // A timer of interval 0 would fire whenever the window is idle; paused, it stands still.
        Timer1->stop();
        Timer1->setInterval(0);
    }
    PauseAccount = m_clock() - PauseAccount;
}

void CallingWindow::Command1_Click()
{
    accept();
}

void CallingWindow::done(int result)
{
    Form_Unload();
    QDialog::done(result);
}

void CallingWindow::Form_Unload()
{
    // Asked once: a second way out taken while closing (or after it) finds the call logged
    // or let go already.
    if (std::exchange(m_unloaded, true))
        return;
    if (MsgBox(QStringLiteral("Save to log file?"), kYesNoQuestion) != kAnswerYes)
        return;
    // Date and time from one reading, so that a line written at midnight cannot take the
    // date of one day and the time of the next.
    const QString callLine = CallLine(QDateTime::currentDateTime(), Label2->text(), m_number,
                                      m_tLName->text(), m_tFName->text());
    QString error;
    if (!AppendCallEntry(callLine, Text1->text(), &error))
        MsgBox(QStringLiteral("The call was not logged:\r") + error);
    if (const QString note = TakeLogRecoveryNote(); !note.isEmpty())
        MsgBox(note);
}

void CallingWindow::HelpKey_Press()
{
    if (!StartHelpViewer(kHelpTopic))
        MsgBox(HelpViewerMissingText());
}

void CallingWindow::paintEvent(QPaintEvent*)
{
    Form_Paint();
}

bool CallingWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != Label2)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_label2Pressed = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        break;
    case QEvent::MouseButtonDblClick:
        // The second click of a double click is no click of its own.
        m_label2Pressed = false;
        break;
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const bool click = std::exchange(m_label2Pressed, false) && mouse->button() == Qt::LeftButton &&
                           Label2->rect().contains(mouse->position().toPoint());
        if (click)
            Label2_Click();
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

QString CallingWindow::DialedBoxNumber(const std::array<QLineEdit*, 2>& tPhone)
{
    return (tPhone[0]->font().strikeOut() ? tPhone[0] : tPhone[1])->text();
}
