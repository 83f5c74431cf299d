// The log viewer's search: the search text from the search box, and where the next hit is.
#pragma once

#include <QString>
#include <QStringView>

/// text in capital letters, one character for one: "ß", which has no capital of its own, stays
/// "ß" (QString::toUpper would make it "SS" and shift every later position).
QString UpperCase(QStringView text);

/// The search text of the search box: box without leading and trailing spaces, in capitals.
QString SearchText(const QString& box);

/// Where the search text search (as SearchText gives it) occurs next in text, or -1. When the
/// current selection (selection, starting at selectionStart) equals search without regard to
/// case, it is the previous hit and the search starts at its second character; otherwise it
/// starts at the beginning of text. Positions count characters of text.
qsizetype FindNext(QStringView text, QStringView selection, qsizetype selectionStart, QStringView search);
