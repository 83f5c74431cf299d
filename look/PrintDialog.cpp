// The print dialog, shown or answered through its seam.
#include "look/PrintDialog.h"

#include <QPrintDialog>
#include <QPrinter>

#include <deque>
#include <utility>

namespace {

// Answers a print request through the system's dialog or, while the seam is on, from a queue
// filled beforehand. Begin and End both empty the queue and zero the count, so answers are queued
// after Begin and the count is read before End.
struct Answer {
    bool print = false;
    std::function<void(QPrinter&)> choose;
};

bool g_seamOn = false;
std::deque<Answer> g_answers;
int g_shown = 0;

}  // namespace

bool ExecPrintDialog(QPrinter* printer, QWidget* parent)
{
    if (g_seamOn) {
        ++g_shown;
        if (g_answers.empty())
            return false;
        Answer answer = std::move(g_answers.front());
        g_answers.pop_front();
        // A queued Cancel leaves the printer untouched even if it came with a choose; an empty
        // choose is skipped, since calling an empty std::function throws.
        if (answer.print && answer.choose)
            answer.choose(*printer);
        return answer.print;
    }
    QPrintDialog dialog(printer, parent);
    // The list is printed whole: there is no selection or page range to offer.
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    return dialog.exec() == QDialog::Accepted;
}

namespace PrintDialogSeam {

void Begin()
{
    g_seamOn = true;
    g_answers.clear();
    g_shown = 0;
}

void End()
{
    g_seamOn = false;
    g_answers.clear();
    g_shown = 0;
}

void QueueAnswer(bool print, std::function<void(QPrinter& printer)> choose)
{
    g_answers.push_back({print, std::move(choose)});
}

int TakeShown()
{
    return std::exchange(g_shown, 0);
}

}  // namespace PrintDialogSeam
