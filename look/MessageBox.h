// The one message-box function of the program, and the seam through which tests answer it.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

// Styles, as the classic message-box function numbers them.
constexpr int kOkOnly = 0;
constexpr int kYesNoQuestion = 36;  // Yes/No buttons (4) + question icon (32)

// Answers.
constexpr int kAnswerOk = 1;
constexpr int kAnswerYes = 6;
constexpr int kAnswerNo = 7;

/// Shows text in a modal message box titled "KRO_PHON" and returns the answer. Style 0 has
/// an OK button and no icon; style 36 has Yes and No and the question icon. The carriage
/// returns that join the lines of a message are shown as line breaks. The box opens over the
/// window in use, placed by MsgBoxPlace: the active modal window if there is one, else the
/// active window, else the main window (the program's visible window that is no dialog).
int MsgBox(const QString& text, int style = kOkOnly);

/// Asks, in a modal box titled "KRO_PHON" over the window in use, which one of items the
/// user means, text above them. Returns the index of the item chosen, or -1 when the user
/// cancelled.
int MsgChoice(const QString& text, const QStringList& items);

/// Shows a long report (an import's) in a modal box titled "KRO_PHON" over the window in use,
/// placed as MsgBox places its boxes (ReportBox): summary on top, the whole text below it, to
/// scroll through, select and copy. Returns when the user has closed it.
void MsgReport(const QString& summary, const QString& text);

/// Where a box whose frame has the size boxFrame goes over a window whose frame is window, on
/// a screen whose free area is screen: centred over the window, then moved into the screen;
/// a box larger than the screen keeps its top-left corner, and so its title, in sight.
/// Returns the top-left corner of the box's frame.
QPoint MsgBoxPlace(QSize boxFrame, const QRect& window, const QRect& screen);

/// Test seam. While it is on, MsgBox shows nothing: it records the text and returns the next
/// queued answer, or OK for an OK box and No for a question when none is queued. MsgChoice
/// records its text and items joined by carriage returns, and returns the next queued answer
/// as the index chosen, or -1 (cancelled) when none is queued. MsgReport records its summary
/// and text joined by a carriage return and takes the next queued answer, as an OK box does.
namespace MsgBoxSeam {
void Begin();
void End();
void QueueAnswer(int answer);
/// The texts MsgBox was called with since the last call, oldest first.
QStringList TakeShown();
}  // namespace MsgBoxSeam
