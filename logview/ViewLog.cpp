// The log viewer window: its controls, loading the log, the search, and the write-back on
// closing.
#include "logview/ViewLog.h"

#include "calls/CallLog.h"
#include "logview/LogSearch.h"
#include "logview/LogText.h"
#include "look/Colours.h"
#include "look/EnterKey.h"
#include "look/EntryFilter.h"
#include "look/Fonts.h"
#include "look/Help.h"
#include "look/MessageBox.h"
#include "look/PanelDrawing.h"
#include "look/ScreenRatio.h"
#include "look/Twips.h"
#include "store/FreedMemory.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>

#include <array>
#include <utility>

namespace {

constexpr int kHelpTopic = 140;

QPushButton* Button(QWidget* parent, const QString& name, const QString& caption, QRect twips)
{
    auto* b = new QPushButton(caption, parent);
    // Enter in the search box must not press a button (and so close the window); Enter on a
    // button presses that one.
    b->setAutoDefault(false);
    PressOnEnter(b);
    b->setObjectName(name);
    b->setGeometry(twips);
    return b;
}

}  // namespace

ViewLog::ViewLog(QWidget* mainWindow)
    : QDialog(mainWindow),
      m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("ViewLog"));
    setWindowTitle(QStringLiteral("Phone Log"));
    CreateControls();
    FollowScreenRatio(this);

    connect(b_Search, &QPushButton::clicked, this, &ViewLog::b_Search_Click);
    connect(b_Exit, &QPushButton::clicked, this, &ViewLog::b_Exit_Click);
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, &ViewLog::HelpKey_Press);
    // Alt+F4 closes the window even where no window manager offers it.
    auto* altF4 = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F4), this);
    connect(altF4, &QShortcut::activated, this, &QWidget::close);

    Form_Load();
}

void ViewLog::CreateControls()
{
    // The controls do not move, so neither does the size.
    setFixedSize(Px(8700), Px(4320));
    SetColor(this, QPalette::Window, kWindowGrey);
    setAutoFillBackground(true);
    setFont(SansSerifFont(8.25));

    // No scroll bars, as laid out; long lines wrap at the box's edge instead of running out
    // of sight, since nothing would scroll to them: at word boundaries, a word longer than the
    // line anywhere. The wrap is the box's only: no line break is put into the text. The box
    // holds the whole log, of any size, to write it back. It lets in only what the log's
    // Windows-1252 can hold, as every box does, so that the write-back turns nothing into "?".
    // Tab moves on to the next control, as in the other windows; the log holds no tabs of its
    // own making.
    Text1 = new LogBox(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(TwipsRect(150, 195, 8340, 3480));
    Text1->setFont(FixedsysFont(9));

    b_Search = Button(this, QStringLiteral("b_Search"), QStringLiteral("&Search"), TwipsRect(165, 3825, 1215, 390));

    Text2 = new QLineEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setGeometry(TwipsRect(1530, 3855, 2430, 315));

    b_Exit = Button(this, QStringLiteral("b_Exit"), QStringLiteral("E&xit Log"), TwipsRect(7500, 3825, 975, 390));

    QWidget::setTabOrder(Text1, b_Search);
    QWidget::setTabOrder(b_Search, Text2);
    QWidget::setTabOrder(Text2, b_Exit);
    Text1->setFocus();
}

void ViewLog::Form_Load()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    bool whole = CreateLogIfMissing(&error);
    {
        const LogContents contents = ReadLogEntries();
        if (whole && !contents.readError.isEmpty()) {
            whole = false;
            error = contents.readError;
        }
        // The line without partner is not shown, but goes back with an edited text.
        m_unpaired = whole ? contents.unpairedLine : QString();
        LoadedText = BoxText(LogText(contents));
    }
    // The log's lines, read one by one, took small blocks (some 70 MB for a 20 MB log) that the
    // allocator would keep for the process after they are freed; they go back to the system
    // before the box takes its copy of the text.
    GiveBackFreedMemory();
    Text1->SetText(LoadedText);
    Text1->setReadOnly(!whole);
    QApplication::restoreOverrideCursor();

    // pos() of a window is the top-left corner of its frame, which is what move() sets.
    if (m_mainWindow != nullptr)
        move(m_mainWindow->frameGeometry().topLeft());
    update();

    if (const QString note = TakeLogRecoveryNote(); !note.isEmpty())
        MsgBox(note);
    if (!whole)
        MsgBox(error + QStringLiteral("\rThe log is shown read-only."));
}

void ViewLog::Form_Paint()
{
    QPainter painter(this);
    const std::array<const QWidget*, 4> framed = {Text1, Text2, b_Search, b_Exit};
    for (const QWidget* control : framed)
        SunkenFrame(painter, control);
}

void ViewLog::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    Form_Paint();
}

void ViewLog::b_Search_Click()
{
    Text1->setFocus();
    const QString search = SearchText(Text2->text());
    if (search.isEmpty()) {
        MsgBox(QStringLiteral("Nothing in the search box."));
        return;
    }
    // FindNext counts UTF-16 code units, as Scintilla's code unit positions do; the box's
    // positions count bytes of UTF-8.
    const long start = Text1->SendScintilla(LogBox::SCI_GETSELECTIONSTART);
    const long end = Text1->SendScintilla(LogBox::SCI_GETSELECTIONEND);
    const QByteArrayView text = Text1->Utf8Text();
    const qsizetype hit = FindNext(QString::fromUtf8(text), QString::fromUtf8(text.sliced(start, end - start)),
                                   Text1->SendScintilla(LogBox::SCI_COUNTCODEUNITS, 0UL, start), search);
    if (hit < 0) {
        MsgBox(QStringLiteral("Not found."));
        return;
    }
    const long from = Text1->SendScintilla(LogBox::SCI_POSITIONRELATIVECODEUNITS, 0UL, long(hit));
    const long to = Text1->SendScintilla(LogBox::SCI_POSITIONRELATIVECODEUNITS, static_cast<unsigned long>(from),
                                         long(search.size()));
    Text1->SendScintilla(LogBox::SCI_SETSEL, static_cast<unsigned long>(from), to);
}

void ViewLog::b_Exit_Click()
{
    close();
}

void ViewLog::done(int result)
{
    Form_Unload();
    QDialog::done(result);
}

void ViewLog::Form_Unload()
{
    if (std::exchange(m_unloaded, true))
        return;
    // Scintilla knows when the text is back at the loaded one by undoing; an edit taken back
    // by hand leaves a text of the same size that has to be compared.
    if (!Text1->isModified() || Text1->Utf8Text() == QByteArrayView(LoadedText))
        return;
    if (MsgBox(QStringLiteral("Save changes?"), kYesNoQuestion) != kAnswerYes)
        return;
    // The line without partner goes back after the text, on a line of its own, then the
    // line end ReplaceLogText adds: the file ends with that line and a blank line, as every
    // write-back ends. The next reading pairs it with that blank line and shows it.
    QString error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool written = ReplaceLogText(WriteBackText(LogTextOfBox(Text1->Utf8Text()), m_unpaired), &error);
    QApplication::restoreOverrideCursor();
    if (!written)
        MsgBox(QStringLiteral("The changes could not be saved; the call log keeps its old text:\r") + error);
}

void ViewLog::HelpKey_Press()
{
    if (!StartHelpViewer(kHelpTopic))
        MsgBox(HelpViewerMissingText());
}
