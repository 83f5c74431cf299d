// The one message-box function of the program, and the seam through which tests answer it.
#pragma once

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
/// returns that join the lines of a message are shown as line breaks.
int MsgBox(const QString& text, int style = kOkOnly);

/// Test seam. While it is on, MsgBox shows nothing: it records the text and returns the next
/// queued answer, or OK for an OK box and No for a question when none is queued.
namespace MsgBoxSeam {
void Begin();
void End();
void QueueAnswer(int answer);
/// The texts MsgBox was called with since the last call, oldest first.
QStringList TakeShown();
}  // namespace MsgBoxSeam
