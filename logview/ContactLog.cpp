// The contact log view's text, built from the call log.
#include "logview/ContactLog.h"

#include "calls/CallLog.h"
#include "store/ContactRecord.h"

namespace {

constexpr int kShownColumns = 38;

}  // namespace

QString ContactSearchText(const QString& lastName, const QString& firstName)
{
    return NameText(lastName, firstName, NameTrim::Both);
}

QString ShownCallLine(const QString& callLine)
{
    // Index 37 is column 38: a blank there leaves 37 characters, a first blank at index 41 leaves
    // 41.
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
    // The leading line end closes the title, which has none when no log exists.
    text += crlf + log.header.left(kShownColumns) + crlf;
    for (const LogEntry& entry : log.entries) {
        // Searches the uncut line for a substring: "Smith, Jo" also finds "Smith, John", and an
        // empty searchText matches every entry.
        if (entry.callLine.contains(searchText))
            text += ShownCallLine(entry.callLine) + crlf + entry.notesLine + crlf;
    }
    return text;
}
