// The system's print dialog, and the seam through which tests answer it.
#pragma once

#include <functional>

class QPrinter;
class QWidget;

/// Shows the print dialog for printer, modal over parent, and returns whether the user chose
/// to print; printer then holds the printer or PDF file, the pages and the copies chosen.
bool ExecPrintDialog(QPrinter* printer, QWidget* parent);

/// Test seam. While it is on, ExecPrintDialog shows nothing: it counts the dialog and gives
/// the next queued answer, or Cancel when none is queued.
namespace PrintDialogSeam {
void Begin();
void End();
/// The next dialog is answered Print after choose has made its choices on the printer (a
/// PDF file, a printer name), or Cancel when print is false.
void QueueAnswer(bool print, std::function<void(QPrinter& printer)> choose = {});
/// How many dialogs ExecPrintDialog was asked for since the last call.
int TakeShown();
}  // namespace PrintDialogSeam
