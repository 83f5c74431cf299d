// The side files' format: reading and writing a list's lines, and the blocks they are kept in.
#include "store/SideFile.h"

#include "store/TextLines.h"

#include <algorithm>
#include <cstring>

namespace ListRules {

namespace {

QByteArrayView TrimBoth(QByteArrayView text)
{
    text = TrimTrailing(text);
    while (!text.isEmpty() && text.front() == ' ')
        text = text.sliced(1);
    return text;
}

}  // namespace

LineBlock::LineBlock(qsizetype bytes, qsizetype grow)
    : m_grow(grow)
{
    Start(bytes);
}

void LineBlock::Start(qsizetype bytes)
{
    m_block = QByteArray(bytes, Qt::Uninitialized);
    m_base = m_block.data();
    m_used = 0;
}

QByteArray LineBlock::Add(QByteArrayView prefix, QByteArrayView text)
{
    const qsizetype size = prefix.size() + text.size();
    // The lines of a full block keep it; the block handle moves on to a new one.
    if (m_used + size + 1 > m_block.size())
        Start(std::max(m_grow, size + 1));
    char* at = m_base + m_used;
    // An empty view may have no bytes at all, and memcpy takes no null pointer.
    if (!prefix.isEmpty())
        std::memcpy(at, prefix.data(), size_t(prefix.size()));
    if (!text.isEmpty())
        std::memcpy(at + prefix.size(), text.data(), size_t(text.size()));
    at[size] = '\0';
    m_used += size + 1;
    // A copy of the block's pointer holds the block; it is narrowed to the line.
    QByteArray::DataPointer shared = m_block.data_ptr();
    shared.ptr = at;
    shared.size = size;
    return QByteArray(std::move(shared));
}

Lines Packed(const Lines& lines)
{
    qsizetype bytes = 0;
    for (const QByteArray& line : lines)
        bytes += line.size() + 1;
    LineBlock block(bytes);
    Lines packed;
    packed.reserve(lines.size());
    for (const QByteArray& line : lines)
        packed.append(block.Add({}, line));
    return packed;
}

Lines ParseSideFile(QByteArrayView bytes, Lines* unmarked, qsizetype room)
{
    const qsizetype n = bytes.size();
    if (n == 0)
        return {};
    const qsizetype count = TextLines::Count(bytes);
    // Room enough: an entry line gains three bytes ("-" becomes the indent) and its end
    // becomes one NUL; a last line without end gains a NUL.
    LineBlock block(n + 3 * count + 1);
    Lines lines;
    lines.reserve(count + room);
    TextLines::Reader reader(bytes);
    for (QByteArrayView line; reader.Next(&line);) {
        if (line.startsWith('-')) {
            lines.append(block.Add(kIndent, line.sliced(1)));
        } else {
            lines.append(block.Add({}, line));
            if (unmarked != nullptr)
                unmarked->append(lines.back());
        }
    }
    return lines;
}

QByteArray FormatSideFile(const Lines& lines)
{
    QByteArray out;
    qsizetype size = 0;
    for (const QByteArray& line : lines)
        size += line.size() + 3;
    out.reserve(size);
    for (const QByteArray& line : lines) {
        if (IsEntryLine(line))
            out += '-';
        const qsizetype from = out.size();
        out += TrimBoth(line);
        TextLines::BlankEachBreak(out, from);
        out += "\r\n";
    }
    return out;
}

}  // namespace ListRules
