// Painting the phone list page by page, and writing it as a PDF file.
#include "PhoneListPrint.h"

#include "PageModel.h"
#include "WholeFile.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextOption>

#include <array>

namespace PhoneListPrint {

namespace {

// A scalable face: the program's bitmap faces serve the screen only.
QFont PrintFont(qreal pt, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(pt);
    font.setBold(bold);
    return font;
}

// The three kinds of line: a heading, an entry's own line, the entry's other lines.
enum LineKind { kHeadingLine, kEntryLine, kDetailLine };

struct Look {
    std::array<QFont, 3> fonts;
    std::array<QFontMetricsF, 3> metrics;
    double indent;  // of an entry's other lines, in device pixels
};

LineKind KindOf(const PhoneList::Block& block, int line)
{
    return block.heading ? kHeadingLine : line == 0 ? kEntryLine : kDetailLine;
}

}  // namespace

QPageLayout DefaultPageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                       QPageLayout::Millimeter);
}

bool Paint(QPagedPaintDevice* device, const PhoneList::Text& text, QString* error)
{
    QPainter painter;
    if (!painter.begin(device)) {
        *error = QStringLiteral("the printer did not start printing");
        return false;
    }
    const double mm = device->logicalDpiY() / 25.4;
    const QFont titleFont = PrintFont(10, true);
    const QFont footFont = PrintFont(8, false);
    const Look look{{PrintFont(11, true), PrintFont(9, true), PrintFont(9, false)},
                    {QFontMetricsF(PrintFont(11, true), device), QFontMetricsF(PrintFont(9, true), device),
                     QFontMetricsF(PrintFont(9, false), device)},
                    3 * mm};
    const QFontMetricsF titleMetrics(titleFont, device);
    const QFontMetricsF footMetrics(footFont, device);

    const double width = device->width();
    const double height = device->height();
    const double gutter = 6 * mm;
    const double columnWidth = (width - gutter) / 2;
    const double headHeight = titleMetrics.lineSpacing() + 3 * mm;
    const double footHeight = footMetrics.lineSpacing() + 2 * mm;
    const double columnHeight = height - headHeight - footHeight;

    // Each line measured as it will be drawn: one line of its font, or wrapped to its column.
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    std::vector<PageModel::Block> blocks;
    blocks.reserve(text.blocks.size());
    std::vector<char> wrapped;
    for (const PhoneList::Block& b : text.blocks) {
        PageModel::Block& measured = blocks.emplace_back();
        measured.heading = b.heading;
        for (int i = 0; i < b.lines.size(); ++i) {
            const LineKind kind = KindOf(b, i);
            const QFontMetricsF& fm = look.metrics[kind];
            const double room = columnWidth - (kind == kDetailLine ? look.indent : 0);
            const bool fits = fm.horizontalAdvance(b.lines[i]) <= room;
            wrapped.push_back(!fits);
            if (fits) {
                measured.lineHeights.push_back(fm.lineSpacing());
            } else {
                painter.setFont(look.fonts[kind]);
                measured.lineHeights.push_back(
                    painter.boundingRect(QRectF(0, 0, room, columnHeight), b.lines[i], wrap).height());
            }
        }
    }
    const PageModel::Pages pages = PageModel::Paginate(blocks, columnHeight, look.metrics[kDetailLine].lineSpacing() / 2);

    // The index of each block's first line in wrapped.
    std::vector<size_t> firstLine(text.blocks.size() + 1, 0);
    for (size_t b = 0; b < text.blocks.size(); ++b)
        firstLine[b + 1] = firstLine[b] + size_t(text.blocks[b].lines.size());

    const auto paintFrame = [&](int page) {
        painter.setPen(Qt::black);
        painter.setFont(titleFont);
        painter.drawText(QPointF(0, titleMetrics.ascent()), text.title);
        const double rule = titleMetrics.lineSpacing() + 1 * mm;
        painter.setPen(QPen(Qt::black, 0.2 * mm));
        painter.drawLine(QPointF(0, rule), QPointF(width, rule));
        painter.setPen(Qt::black);
        painter.setFont(footFont);
        const QString number = QStringLiteral("Page %1 of %2").arg(page + 1).arg(pages.count);
        painter.drawText(QPointF((width - footMetrics.horizontalAdvance(number)) / 2, height - footMetrics.descent()),
                         number);
    };

    int page = 0;
    paintFrame(page);
    for (const PageModel::Placement& p : pages.placements) {
        while (page < p.page) {
            if (!device->newPage()) {
                *error = QStringLiteral("the printer took no page after page %1").arg(page + 1);
                painter.end();
                return false;
            }
            paintFrame(++page);
        }
        const PhoneList::Block& block = text.blocks[size_t(p.block)];
        double y = headHeight + p.top;
        const double x = p.column * (columnWidth + gutter);
        for (int i = p.firstLine; i < p.firstLine + p.lineCount; ++i) {
            const LineKind kind = KindOf(block, i);
            const double indent = kind == kDetailLine ? look.indent : 0;
            const double h = blocks[size_t(p.block)].lineHeights[size_t(i)];
            painter.setFont(look.fonts[kind]);
            if (wrapped[firstLine[size_t(p.block)] + size_t(i)])
                painter.drawText(QRectF(x + indent, y, columnWidth - indent, h), block.lines[i], wrap);
            else
                painter.drawText(QPointF(x + indent, y + look.metrics[kind].ascent()), block.lines[i]);
            y += h;
        }
    }
    if (!painter.end()) {
        *error = QStringLiteral("the printer did not finish the print");
        return false;
    }
    return true;
}

bool WritePdf(const QString& path, const PhoneList::Text& text, const QPageLayout& layout, QString* error)
{
    // The writer takes no notice of a failed write: the file is made in memory, then replaced
    // whole with every step checked.
    QBuffer pdf;
    if (!pdf.open(QIODevice::WriteOnly)) {
        *error = pdf.errorString();
        return false;
    }
    {
        QPdfWriter writer(&pdf);
        writer.setPageLayout(layout);
        writer.setTitle(text.title);
        writer.setCreator(QStringLiteral("Kro Phone Book"));
        if (!Paint(&writer, text, error))
            return false;
    }
    return ReplaceWholeFile(path, pdf.data(), error);
}

}  // namespace PhoneListPrint
