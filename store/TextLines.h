// Lines of text as the program's files and the files of other programs end them: CR LF, LF or
// CR, in any mix.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <cstring>
#include <vector>

namespace TextLines {

/// Reads bytes line by line, each line without its line end. A line ends with CR LF, LF or CR,
/// since a file edited by another tool may hold any of them; a last line without line end is a
/// line too, and empty bytes hold no line. The call log, the side files and vCard files are
/// read so. Inline: a side file's every line is read through it.
class Reader {
public:
    explicit Reader(QByteArrayView bytes) : m_bytes(bytes) {}

    /// The next line in *line; false when no line is left.
    bool Next(QByteArrayView* line)
    {
        const qsizetype size = m_bytes.size();
        if (m_at >= size)
            return false;
        // The next CR and the next LF are each looked for again only once passed, so that a
        // file of CR-ended lines is read in one pass too.
        if (m_cr < m_at)
            m_cr = Find(m_at, '\r');
        if (m_lf < m_at)
            m_lf = Find(m_at, '\n');
        const qsizetype end = std::min(m_cr, m_lf);
        *line = m_bytes.sliced(m_at, end - m_at);
        m_at = end + (end == m_cr && end + 1 == m_lf ? 2 : 1);
        return true;
    }

private:
    // The index of the first c from `from` on, or the size.
    qsizetype Find(qsizetype from, char c) const
    {
        const void* at = std::memchr(m_bytes.data() + from, c, size_t(m_bytes.size() - from));
        return at != nullptr ? static_cast<const char*>(at) - m_bytes.data() : m_bytes.size();
    }

    QByteArrayView m_bytes;
    qsizetype m_at = 0;
    qsizetype m_cr = -1;  // the next CR from the last search on, or the size
    qsizetype m_lf = -1;
};

/// Every line of bytes, as Reader reads them: views into bytes.
std::vector<QByteArrayView> Split(QByteArrayView bytes);

/// How many lines Split gives, counted without making them.
qsizetype Count(QByteArrayView bytes);

/// Whether bytes are empty or end with a line end (CR or LF): what is appended to them then
/// begins a line of its own.
bool EndsWithLineEnd(QByteArrayView bytes);

/// Each CR and each LF of bytes from index from on made a blank, one for one: a CR LF becomes
/// two blanks. The call log's lines and the side files' lines are written so, that a name
/// written by another program with a line break in it reads back as one line. Inline: the side
/// files' every line goes through it.
inline void BlankEachBreak(QByteArray& bytes, qsizetype from = 0)
{
    std::replace_if(bytes.begin() + from, bytes.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
}

/// text with each line end (CR LF, LF or CR) replaced by with: a CR LF is one line end. Text
/// without line end is returned as it is.
QString ReplaceLineEnds(const QString& text, QStringView with);

}  // namespace TextLines
