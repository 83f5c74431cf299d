// Message boxes titled with the program's name.
#include "MessageBox.h"

#include <QApplication>
#include <QMessageBox>

#include <deque>

namespace {

bool g_seamOn = false;
std::deque<int> g_answers;
QStringList g_shown;

}  // namespace

int MsgBox(const QString& text, int style)
{
    const bool question = style == kYesNoQuestion;
    if (g_seamOn) {
        g_shown.append(text);
        if (g_answers.empty())
            return question ? kAnswerNo : kAnswerOk;
        const int answer = g_answers.front();
        g_answers.pop_front();
        return answer;
    }

    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QMessageBox box(question ? QMessageBox::Question : QMessageBox::NoIcon, QStringLiteral("KRO_PHON"), shown,
                    question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    if (question) {
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
    }
    const int button = box.exec();
    if (!question)
        return kAnswerOk;
    return button == QMessageBox::Yes ? kAnswerYes : kAnswerNo;
}

namespace MsgBoxSeam {

void Begin()
{
    g_seamOn = true;
    g_answers.clear();
    g_shown.clear();
}

void End()
{
    g_seamOn = false;
    g_answers.clear();
    g_shown.clear();
}

void QueueAnswer(int answer)
{
    g_answers.push_back(answer);
}

QStringList TakeShown()
{
    return std::exchange(g_shown, {});
}

}  // namespace MsgBoxSeam
