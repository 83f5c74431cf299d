// The viewer's text and the log: one line end, CR LF, in the log text; LF in the text box.
#include "logview/LogText.h"

namespace {

constexpr QStringView kCrLf = u"\r\n";

}  // namespace

QString LogText(const LogContents& contents)
{
    if (!contents.exists)
        return {};
    qsizetype size = contents.header.size() + 2;
    for (const LogEntry& entry : contents.entries)
        size += entry.callLine.size() + entry.notesLine.size() + 4;
    QString text;
    text.reserve(size);
    text.append(contents.header).append(kCrLf);
    for (const LogEntry& entry : contents.entries)
        text.append(entry.callLine).append(kCrLf).append(entry.notesLine).append(kCrLf);
    return text;
}

// The conversions run once over the text, counting, then once writing into a buffer of the
// exact size (QString::replace, shrinking the text in place, grew faster than the text on a
// 20 MB log; the UTF-8 converters reserve three bytes for each character).
QByteArray BoxText(QStringView logText)
{
    const QChar* const begin = logText.begin();
    const QChar* const end = logText.end();
    auto isCrOfCrLf = [end](const QChar* at) { return *at == u'\r' && at + 1 != end && at[1] == u'\n'; };
    auto isPair = [end](const QChar* at) { return at->isHighSurrogate() && at + 1 != end && at[1].isLowSurrogate(); };
    qsizetype size = 0;
    for (const QChar* in = begin; in != end; ++in) {
        const char16_t c = in->unicode();
        if (isPair(in)) {
            size += 4;
            ++in;
        } else if (!isCrOfCrLf(in)) {
            size += c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        }
    }
    QByteArray text(size, Qt::Uninitialized);
    auto* out = reinterpret_cast<uchar*>(text.data());
    for (const QChar* in = begin; in != end; ++in) {
        char32_t c = in->unicode();
        if (isPair(in)) {
            c = QChar::surrogateToUcs4(in[0], in[1]);
            ++in;
        } else if (isCrOfCrLf(in)) {
            continue;
        } else if (in->isSurrogate()) {
            c = QChar::ReplacementCharacter;
        }
        if (c < 0x80) {
            *out++ = uchar(c);
        } else if (c < 0x800) {
            *out++ = uchar(0xC0 | c >> 6);
            *out++ = uchar(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *out++ = uchar(0xE0 | c >> 12);
            *out++ = uchar(0x80 | ((c >> 6) & 0x3F));
            *out++ = uchar(0x80 | (c & 0x3F));
        } else {
            *out++ = uchar(0xF0 | c >> 18);
            *out++ = uchar(0x80 | ((c >> 12) & 0x3F));
            *out++ = uchar(0x80 | ((c >> 6) & 0x3F));
            *out++ = uchar(0x80 | (c & 0x3F));
        }
    }
    return text;
}

QString LogTextOfBox(QByteArrayView utf8)
{
    const QString box = QString::fromUtf8(utf8);
    const QChar* const end = box.end();
    // A lone LF or a lone CR gains one character.
    qsizetype size = box.size();
    for (const QChar* in = box.begin(); in != end; ++in) {
        if (*in == u'\r' && in + 1 != end && in[1] == u'\n')
            ++in;
        else if (*in == u'\r' || *in == u'\n')
            ++size;
    }
    QString text(size, Qt::Uninitialized);
    QChar* out = text.data();
    for (const QChar* in = box.begin(); in != end; ++in) {
        if (*in == u'\r' || *in == u'\n') {
            if (*in == u'\r' && in + 1 != end && in[1] == u'\n')
                ++in;
            *out++ = u'\r';
            *out++ = u'\n';
        } else {
            *out++ = *in;
        }
    }
    return text;
}

// Readers skip one blank line where a call line is expected, no more: a second blank line at
// the end of the log would be taken for a call line, and every call appended later for the
// notes line of the one before. So the blank lines the user leaves at the end of the text are
// not written; the one blank line ReplaceLogText adds is the end every write-back has.
QString WriteBackText(const QString& edited, const QString& unpaired)
{
    // The lines hold no CR or LF of their own: the last character that is no blank and no
    // line end lies on the last line that is not blank, which ends at the next CR LF (or is
    // the last line, without line end).
    qsizetype last = edited.size();
    while (last > 0 && (edited[last - 1] == u' ' || edited[last - 1] == u'\r' || edited[last - 1] == u'\n'))
        --last;
    auto lineEnd = [&](qsizetype from) {
        const qsizetype crlf = edited.indexOf(kCrLf, from);
        return crlf < 0 ? qsizetype(-1) : crlf + kCrLf.size();
    };
    const qsizetype kept = last == 0 ? 0 : lineEnd(last);
    // Every line ended, the last one too; a text of blanks only is written as the empty text.
    QString text = kept < 0 ? QString(edited).append(kCrLf) : edited.left(kept);
    if (unpaired.isNull())
        return text;
    // The line without partner is a call line. The first blank line before it stays, since it
    // may be the notes line of the call before (and where a call line is expected, readers
    // skip it). With nothing left of the text, an empty header line goes first, so that the
    // line does not become the header.
    if (kept >= 0) {
        const qsizetype blankEnd = lineEnd(kept);
        if (blankEnd >= 0)
            text = edited.left(blankEnd);
    }
    if (text.isEmpty())
        text = kCrLf.toString();
    return text.append(unpaired).append(kCrLf);
}
