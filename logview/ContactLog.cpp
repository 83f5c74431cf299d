// The contact log view's text, built from the call log.
#include "ContactLog.h"

#include "CallLog.h"

namespace {

constexpr int kShownColumns = 38;

// Leading and trailing blanks removed (blanks only, as the names are stored).
QString TrimBlanks(const QString& text)
{
    qsizetype from = 0;
    while (from < text.size() && text.at(from) == u' ')
        ++from;
    qsizetype to = text.size();
    while (to > from && text.at(to - 1) == u' ')
        --to;
    return text.mid(from, to - from);
}

}  // namespace

QString ContactSearchText(const QString& lastName, const QString& firstName)
{
    return TrimBlanks(TrimBlanks(lastName) + QStringLiteral(", ") + TrimBlanks(firstName));
}

QString ShownCallLine(const QString& callLine)
{
    const qsizetype blank = callLine.indexOf(u' ', kShownColumns - 1);
    return blank < 0 ? callLine : callLine.left(blank);
}

QString ContactLogText(const QString& searchText)
{
    QString text = QString::fromLatin1(kContactLogTitle);
    const LogContents log = ReadLogEntries();
    if (!log.exists)
        return text;
    const QString crlf = QStringLiteral("\r\n");
    text += crlf + log.header.left(kShownColumns) + crlf;
    for (const LogEntry& entry : log.entries) {
        if (entry.callLine.contains(searchText))
            text += ShownCallLine(entry.callLine) + crlf + entry.notesLine + crlf;
    }
    return text;
}
