// Splitting text at its line ends, and taking the line ends out of a text that must stay one line.
#include "store/TextLines.h"

namespace TextLines {

std::vector<QByteArrayView> Split(QByteArrayView bytes)
{
    std::vector<QByteArrayView> lines;
    Reader reader(bytes);
    for (QByteArrayView line; reader.Next(&line);)
        lines.push_back(line);
    return lines;
}

qsizetype Count(QByteArrayView bytes)
{
    const qsizetype n = bytes.size();
    if (n == 0)
        return 0;
    // One line for each LF and each CR without an LF after it before the last byte, and the
    // last line, ended by the last byte or not. Without branches, so that the loop is quick.
    qsizetype count = 1;
    const char* const b = bytes.data();
    for (qsizetype i = 0; i + 1 < n; ++i)
        count += (b[i] == '\n') + (b[i] == '\r') - ((b[i] == '\r') & (b[i + 1] == '\n'));
    return count;
}

bool EndsWithLineEnd(QByteArrayView bytes)
{
    return bytes.isEmpty() || bytes.back() == '\n' || bytes.back() == '\r';
}

QString ReplaceLineEnds(const QString& text, QStringView with)
{
    if (!text.contains(u'\r') && !text.contains(u'\n'))
        return text;
    QString out;
    out.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            out += with;
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace TextLines
