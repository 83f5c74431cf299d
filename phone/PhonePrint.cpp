// Ctrl+P: the list on show printed through the print dialog, on a printer or into a PDF file.
#include "phone/Phone.h"

#include "look/MessageBox.h"
#include "look/PrintDialog.h"
#include "print/PhoneListPrint.h"

#include <QApplication>
#include <QPrinter>

void Phone::PrintKey_Press()
{
    const int k = ShownList();
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Kro Phone Book: ") + PhoneList::ListName(k));
    printer.setPageMargins(PhoneListPrint::DefaultPageLayout().margins(), QPageLayout::Millimeter);
    if (!ExecPrintDialog(&printer, this))
        return;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Reading the entries goes through the record buffer: the entry on show is found again.
    const ContactRecord shown = RecordBuffer;
    const PhoneList::Text text = PhoneList::Read(Lists.Out[size_t(k)].AllLines(), k);
    RefindShownEntry(shown);
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat;
    QString error;
    bool printed = false;
    if (text.status == 0) {
        if (toFile) {
            // A file is replaced whole, as every file of the program is.
            printed = PhoneListPrint::WritePdf(printer.outputFileName(), text, printer.pageLayout(), &error);
        } else {
            printed = PhoneListPrint::Paint(&printer, text, &error);
            if (printed && printer.printerState() == QPrinter::Error) {
                printed = false;
                error = QStringLiteral("the printer reported an error");
            }
        }
    }
    QApplication::restoreOverrideCursor();

    if (text.status != 0) {
        MsgBox(QStringLiteral("The data file is damaged: reading stopped after %1 entries (%2).\rNothing was printed.")
                   .arg(text.entries)
                   .arg(StatusText(text.status)));
    } else if (!printed && toFile) {
        MsgBox(QStringLiteral("The list could not be written to %1:\r%2").arg(printer.outputFileName(), error));
    } else if (!printed) {
        MsgBox(QStringLiteral("The list could not be printed on %1:\r%2").arg(printer.printerName(), error));
    } else if (text.unfound > 0) {
        MsgBox(QStringLiteral("%1 lines of the list stand for no entry and were left out.\rClick \"Reindex\" in the "
                              "NAMES list to rebuild the lists from the data file.").arg(text.unfound));
    } else {
        ShowStatusLine(QStringLiteral("The %1 list was printed: %2 entries.").arg(PhoneList::ListName(k)).arg(text.entries));
    }
}
