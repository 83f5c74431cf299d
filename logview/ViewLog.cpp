// The log viewer window: its controls, loading the log, the search, and the write-back on
// closing.
#include "ViewLog.h"

#include "CallLog.h"
#include "Colours.h"
#include "EnterKey.h"
#include "EntryFilter.h"
#include "Fonts.h"
#include "Help.h"
#include "LogSearch.h"
#include "LogText.h"
#include "MessageBox.h"
#include "PanelDrawing.h"
#include "Twips.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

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
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kWindowGrey);
    setPalette(pal);
    setAutoFillBackground(true);
    setFont(SansSerifFont(8.25));

    // No scroll bars, as laid out; long lines wrap at the box's edge instead of running out
    // of sight, since nothing would scroll to them; at word boundaries, or anywhere once the
    // text holds a very long run without blanks (WrapUnbrokenRuns). The wrap is the box's
    // only: no line break is put into the text. The box takes text of any size (no block
    // limit), so the whole log is always there to compare and to write back. It lets in only
    // what the log's Windows-1252 can hold, as every box does, so that the write-back turns
    // nothing into "?".
    Text1 = new Cp1252TextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(TwipsRect(150, 195, 8340, 3480));
    Text1->setFont(FixedsysFont(9));
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Text1->setMaximumBlockCount(0);
    // A change is looked at before the box lays the changed lines out (contentsChange comes
    // first), so that a long run without blanks, loaded or pasted, is never laid out at word
    // boundaries.
    connect(Text1->document(), &QTextDocument::contentsChange, this, &ViewLog::WrapUnbrokenRuns);
    // Tab moves on to the next control, as in the other windows; the log holds no tabs of
    // its own making.
    Text1->setTabChangesFocus(true);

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
    const LogContents contents = ReadLogEntries();
    if (whole && !contents.readError.isEmpty()) {
        whole = false;
        error = contents.readError;
    }
    // The line without partner is not shown, but goes back with an edited text.
    m_unpaired = whole ? contents.unpairedLine : QString();

    LoadedText = LogText(contents);
    Text1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    Text1->setPlainText(BoxText(LoadedText));
    Text1->moveCursor(QTextCursor::Start);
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
    QTextCursor cursor = Text1->textCursor();
    // The raw text counts a line break as one character, as the cursor's positions do.
    const qsizetype hit =
        FindNext(Text1->document()->toRawText(), cursor.selectedText(), cursor.selectionStart(), search);
    if (hit < 0) {
        MsgBox(QStringLiteral("Not found."));
        return;
    }
    cursor.setPosition(int(hit));
    cursor.setPosition(int(hit + search.size()), QTextCursor::KeepAnchor);
    Text1->setTextCursor(cursor);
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
    const QString text = Text1Text();
    if (text == LoadedText)
        return;
    if (MsgBox(QStringLiteral("Save changes?"), kYesNoQuestion) != kAnswerYes)
        return;
    // The line without partner goes back after the text, on a line of its own, then the
    // line end ReplaceLogText adds: the file ends with that line and a blank line, as every
    // write-back ends. The next reading pairs it with that blank line and shows it.
    QString error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool written = ReplaceLogText(WriteBackText(text, m_unpaired), &error);
    QApplication::restoreOverrideCursor();
    if (!written)
        MsgBox(QStringLiteral("The changes could not be saved; the call log keeps its old text:\r") + error);
}

void ViewLog::WrapUnbrokenRuns(int from, int /*charsRemoved*/, int charsAdded)
{
    if (Text1->wordWrapMode() == QTextOption::WrapAnywhere)
        return;
    const QTextDocument* document = Text1->document();
    const QTextBlock last = document->findBlock(from + charsAdded);
    for (QTextBlock block = document->findBlock(from); block.isValid(); block = block.next()) {
        // A line no longer than the run limit holds no run past it (length() counts the line
        // break too), so an ordinary log is gone through without copying its lines.
        if (block.length() > kUnbrokenRun && HasUnbrokenRun(block.text())) {
            Text1->setWordWrapMode(QTextOption::WrapAnywhere);
            return;
        }
        if (block == last)
            break;
    }
}

QString ViewLog::Text1Text() const
{
    return LogTextOfBox(Text1->document()->toRawText());
}

void ViewLog::HelpKey_Press()
{
    if (!StartHelpViewer(kHelpTopic))
        MsgBox(HelpViewerMissingText());
}
