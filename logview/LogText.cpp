// The viewer's text and the log: one line end, CR LF, in the log text; the text box's own
// separators in the box.
#include "LogText.h"

#include "Cp1252.h"

#include <QFile>

#include <algorithm>

namespace {

constexpr QStringView kCrLf = u"\r\n";

bool IsBlank(QByteArrayView line)
{
    return std::all_of(line.begin(), line.end(), [](char c) { return c == ' '; });
}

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

bool ReadWholeLog(QByteArray* bytes, QString* error)
{
    const QString path = LogPath();
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        *bytes = file.readAll();
        if (file.error() == QFileDevice::NoError)
            return true;
    }
    if (error != nullptr)
        *error = QStringLiteral("Cannot read the call log %1: %2").arg(path, file.errorString());
    return false;
}

// The pairing rule walked over the lines: the header, then pairs, one blank line skipped
// where a call line is expected. Whatever line is left when no partner follows is the one.
QString UnpairedLastLine(QByteArrayView bytes)
{
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    // The next line from p on, and p moved past its line end.
    auto nextLine = [&p, end] {
        const char* stop = std::find_if(p, end, [](char c) { return c == '\r' || c == '\n'; });
        const QByteArrayView line(p, stop - p);
        p = stop;
        if (p < end && *p++ == '\r' && p < end && *p == '\n')
            ++p;
        return line;
    };
    if (p == end)
        return {};
    nextLine();  // the header
    while (p < end) {
        QByteArrayView a = nextLine();
        if (p == end)
            return IsBlank(a) ? QString() : Cp1252::Decode(a);
        if (IsBlank(a)) {
            a = nextLine();
            if (p == end)
                return IsBlank(a) ? QString() : Cp1252::Decode(a);
        }
        nextLine();  // its notes line
    }
    return {};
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
