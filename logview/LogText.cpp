// The viewer's text and the log: one line end, CR LF, in the log text; the text box's own
// separators in the box.
#include "LogText.h"

#include <algorithm>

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

// One pass that copies the text (QString::replace, shrinking the text in place, grew faster
// than the text on a 20 MB log).
QString BoxText(const QString& logText)
{
    QString text(logText.size(), Qt::Uninitialized);
    QChar* out = text.data();
    const QChar* in = logText.constData();
    const QChar* const end = in + logText.size();
    for (; in != end; ++in) {
        if (*in == u'\r' && in + 1 != end && in[1] == u'\n')
            ++in;
        *out++ = *in;
    }
    text.truncate(out - text.constData());
    return text;
}

QString LogTextOfBox(QStringView raw)
{
    const auto breaks = std::count_if(raw.begin(), raw.end(), [](QChar c) {
        return c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
    });
    QString text;
    text.reserve(raw.size() + breaks);
    for (QChar c : raw) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            text.append(kCrLf);
        else
            text.append(c);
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

bool HasUnbrokenRun(QStringView text)
{
    qsizetype run = 0;
    for (QChar c : text) {
        const bool breaks = c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator;
        run = breaks ? 0 : run + 1;
        if (run > kUnbrokenRun)
            return true;
    }
    return false;
}
