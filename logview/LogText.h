// The text the log viewer shows and edits, and how it goes back into the log.
#pragma once

#include "CallLog.h"

#include <QString>
#include <QStringView>

/// The log text: the header line, then every entry's call line and notes line, each line
/// (the last one included) ended by CR LF. Empty when there is no log.
QString LogText(const LogContents& contents);

/// logText as a text box holds it: every CR LF becomes "\n". The lines of a log text hold no
/// CR or LF of their own, so LogTextOfBox gives logText back exactly.
QString BoxText(const QString& logText);

/// The log text of a text document's raw text: every paragraph separator (U+2029, a line
/// break) and line separator (U+2028, Shift+Enter) becomes CR LF; nothing else changes, so
/// non-breaking spaces stay what they are.
QString LogTextOfBox(QStringView raw);

/// The text to write back for the edited log text: the text itself, followed by the line that
/// had no partner, on a line of its own, when there was one. The log then ends with that line
/// and the blank line every write-back leaves.
QString WriteBackText(const QString& edited, const QString& unpaired);
