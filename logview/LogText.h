// The text the log viewer shows and edits, and how it goes back into the log.
#pragma once

#include "calls/CallLog.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

/// The log text: the header line, then every entry's call line and notes line, each line
/// (the last one included) ended by CR LF. Empty when there is no log.
QString LogText(const LogContents& contents);

/// logText as the viewer's text box holds it: UTF-8, every CR LF turned into LF.
/// The lines of a log text hold no CR or LF of their own, so LogTextOfBox gives logText back
/// exactly.
QByteArray BoxText(QStringView logText);

/// The log text of the text box's UTF-8 text: every line end the box knows (LF, CR LF, or a CR
/// alone) becomes CR LF; nothing else changes, so non-breaking spaces and control characters
/// stay what they are.
QString LogTextOfBox(QByteArrayView utf8);

/// The text to write back for the edited log text: the text up to its last line that is not
/// blank (empty or spaces only), every line ended by CR LF, then the line that had no partner,
/// on a line of its own, when there was one; before that line, the first of the blank lines
/// that ended the text stays. ReplaceLogText adds the line end that makes the log end in one
/// blank line, as every write-back ends. A text of blanks only gives the empty text, or an
/// empty header line before the line without partner.
QString WriteBackText(const QString& edited, const QString& unpaired);
