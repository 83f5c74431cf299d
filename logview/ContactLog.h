// The calls of one contact, as the log box under the notes shows them.
#pragma once

#include <QString>

/// The first line of the log box.
inline constexpr char kContactLogTitle[] = "LOG:  (Changes made below will not be saved.)";

/// The text the name boxes select calls by: both names trimmed, joined by ", ", trimmed.
QString ContactSearchText(const QString& lastName, const QString& firstName);

/// A call line without its name: cut before its first blank at or after column 38; a line
/// with no blank from there on, or a shorter one, is shown whole.
QString ShownCallLine(const QString& callLine);

/// The text of the log box: the title line and, when the log exists, the first 38
/// characters of its header and every entry whose call line holds searchText (letter case
/// significant), its call line cut by ShownCallLine and its notes line; lines end with CR LF.
/// Every matching call is listed, however long the text grows.
QString ContactLogText(const QString& searchText);
