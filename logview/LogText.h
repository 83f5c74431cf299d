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

/// The text to write back for the edited log text: the text up to its last line that is not
/// blank (empty or spaces only), every line ended by CR LF, then the line that had no partner,
/// on a line of its own, when there was one; before that line, the first of the blank lines
/// that ended the text stays. ReplaceLogText adds the line end that makes the log end in one
/// blank line, as every write-back ends. A text of blanks only gives the empty text, or an
/// empty header line before the line without partner.
QString WriteBackText(const QString& edited, const QString& unpaired);

/// The longest run of characters without a blank or line break that the text box still wraps
/// at word boundaries: its layout looks for the end of a word across the whole rest of such a
/// run for every line it fills, so the time grows with the square of the run's length.
inline constexpr qsizetype kUnbrokenRun = 1000;

/// Whether text holds a run of more than kUnbrokenRun characters in a row none of which is a
/// space, a tab or a line break (CR, LF, U+2028, U+2029).
bool HasUnbrokenRun(QStringView text);
