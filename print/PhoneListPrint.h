// The printed phone list on paper or in a PDF file: the text of PhoneList laid out by
// PageModel and painted onto a printer or a PDF writer.
#pragma once

#include "print/PhoneList.h"

#include <QPageLayout>
#include <QString>

class QPagedPaintDevice;

namespace PhoneListPrint {

/// A4 upright with margins of 15 mm, the page of a PDF written without a print dialog.
QPageLayout DefaultPageLayout();

/// Paints text onto device from its current page on: the title at the head of every page and
/// "Page n of m" at its foot, the headings and entries in two columns, no entry split and no
/// heading left at a column's foot; a line wider than its column is wrapped. Returns false
/// with the reason in *error when the device does not start, takes no further page, or does
/// not finish.
bool Paint(QPagedPaintDevice* device, const PhoneList::Text& text, QString* error);

/// Writes text as a PDF file at path on pages of layout, replaced whole (ReplaceWholeFile):
/// a failure leaves the old file, or none, and returns false with the reason in *error.
/// Touches path and its temporary file.
bool WritePdf(const QString& path, const PhoneList::Text& text, const QPageLayout& layout, QString* error);

}  // namespace PhoneListPrint
