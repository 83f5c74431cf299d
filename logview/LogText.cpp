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

QString BoxText(const QString& logText)
{
    QString text = logText;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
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

QString WriteBackText(const QString& edited, const QString& unpaired)
{
    if (unpaired.isNull())
        return edited;
    QString text = edited;
    if (!text.isEmpty() && !text.endsWith(kCrLf))
        text.append(kCrLf);
    return text.append(unpaired).append(kCrLf);
}
