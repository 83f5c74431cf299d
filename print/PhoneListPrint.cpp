// Painting the phone list page by page, and writing it as a PDF file.
#include "print/PhoneListPrint.h"

#include "print/PageModel.h"
#include "store/WholeFile.h"

#include <QBuffer>
#include <QFont>
#include <QGlyphRun>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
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

// One font as the pages use it. A line is drawn as its glyphs side by side, each moved on by
// its advance: the lists' Windows-1252 text needs no shaping, and shaping every line to
// measure and again to draw it took most of the time of a big book's print.
class Face {
public:
    Face(const QFont& font, const QPaintDevice* device)
        : font(font), m_raw(QRawFont::fromFont(font))
    {
        m_raw.setPixelSize(font.pointSizeF() * device->logicalDpiY() / 72.0);
    }
    double Ascent() const { return m_raw.ascent(); }
    double LineSpacing() const { return m_raw.ascent() + m_raw.descent() + m_raw.leading(); }
    double Width(const QString& text) const
    {
        double width = 0;
        for (const QPointF& a : m_raw.advancesForGlyphIndexes(m_raw.glyphIndexesForString(text)))
            width += a.x();
        return width;
    }
    /// The line's glyphs from its start on the base line.
    QGlyphRun Run(const QString& text) const
    {
        const QList<quint32> glyphs = m_raw.glyphIndexesForString(text);
        const QList<QPointF> advances = m_raw.advancesForGlyphIndexes(glyphs);
        QList<QPointF> positions;
        positions.reserve(glyphs.size());
        QPointF at;
        for (const QPointF& a : advances) {
            positions.append(at);
            at += a;
        }
        QGlyphRun run;
        run.setRawFont(m_raw);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        return run;
    }
    void Draw(QPainter& painter, QPointF baseLineStart, const QString& text) const
    {
        painter.drawGlyphRun(baseLineStart, Run(text));
    }

    const QFont font;

private:
    QRawFont m_raw;
};

// The three kinds of line: a heading, an entry's own line, the entry's other lines.
enum LineKind { kHeadingLine, kEntryLine, kDetailLine };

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
    const Face title(PrintFont(10, true), device);
    const Face foot(PrintFont(8, false), device);
    const std::array<Face, 3> faces{Face(PrintFont(11, true), device), Face(PrintFont(9, true), device),
                                    Face(PrintFont(9, false), device)};
    const double indent = 3 * mm;  // of an entry's other lines

    const double width = device->width();
    const double height = device->height();
    const double gutter = 6 * mm;
    const double columnWidth = (width - gutter) / 2;
    const double headHeight = title.LineSpacing() + 3 * mm;
    const double footHeight = foot.LineSpacing() + 2 * mm;
    const double columnHeight = height - headHeight - footHeight;

    // Each line measured as it will be drawn: one line of its face, or, wider than its column,
    // wrapped in it by the painter's text layout.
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
            const Face& face = faces[kind];
            const double room = columnWidth - (kind == kDetailLine ? indent : 0);
            const bool fits = face.Width(b.lines[i]) <= room;
            wrapped.push_back(!fits);
            if (fits) {
                measured.lineHeights.push_back(face.LineSpacing());
            } else {
                painter.setFont(face.font);
                measured.lineHeights.push_back(
                    painter.boundingRect(QRectF(0, 0, room, columnHeight), b.lines[i], wrap).height());
            }
        }
    }
    const PageModel::Pages pages = PageModel::Paginate(blocks, columnHeight, faces[kDetailLine].LineSpacing() / 2);

    // The index of each block's first line in wrapped.
    std::vector<size_t> firstLine(text.blocks.size() + 1, 0);
    for (size_t b = 0; b < text.blocks.size(); ++b)
        firstLine[b + 1] = firstLine[b] + size_t(text.blocks[b].lines.size());

    painter.setPen(Qt::black);
    const auto paintFrame = [&](int page) {
        title.Draw(painter, QPointF(0, title.Ascent()), text.title);
        const double rule = title.LineSpacing() + 1 * mm;
        painter.save();
        painter.setPen(QPen(Qt::black, 0.2 * mm));
        painter.drawLine(QPointF(0, rule), QPointF(width, rule));
        painter.restore();
        const QString number = QStringLiteral("Page %1 of %2").arg(page + 1).arg(pages.count);
        foot.Draw(painter, QPointF((width - foot.Width(number)) / 2, height - foot.LineSpacing() + foot.Ascent()), number);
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
            const Face& face = faces[kind];
            const double left = x + (kind == kDetailLine ? indent : 0);
            const double h = blocks[size_t(p.block)].lineHeights[size_t(i)];
            if (wrapped[firstLine[size_t(p.block)] + size_t(i)]) {
                painter.setFont(face.font);
                painter.drawText(QRectF(left, y, x + columnWidth - left, h), block.lines[i], wrap);
            } else {
                face.Draw(painter, QPointF(left, y + face.Ascent()), block.lines[i]);
            }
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
