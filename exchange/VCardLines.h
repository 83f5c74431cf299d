// A vCard card's lines made ready for EVCard, which takes each line for a property as it
// stands: unfolded wherever the writer folded them, quoted-printable and each property's
// CHARSET decoded into UTF-8.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>
#include <span>

namespace VCardLines {

/// The line without the blanks and tabs at either end.
QByteArrayView Trimmed(QByteArrayView line);

/// Whether the line is text, compared without regard to ASCII case, blanks and tabs around it
/// left out: IsLine(line, "END:VCARD").
bool IsLine(QByteArrayView line, const char* text);

/// A vCard 2.1 AGENT line: "AGENT:" with its card on the lines that follow (CardFollows), or
/// "AGENT:BEGIN:VCARD" with the rest of its card on them (CardBegins). 3.0 gives the card as
/// the line's escaped value ("AGENT:BEGIN:VCARD\nFN:...") instead, which is a value like any.
enum class AgentLine { No, CardFollows, CardBegins };
AgentLine AgentLineOf(QByteArrayView line);

/// What a card inside the card gives it: the text of the RELATED;TYPE=agent line that stands
/// for it (empty: no line), and lines for the card's report.
struct Agent {
    QString text;
    QStringList messages;
};

/// Reads the lines of a 2.1 AGENT's card, BEGIN:VCARD to its END:VCARD (or the card's end).
using AgentReader = std::function<Agent(std::span<const QByteArrayView> lines)>;

/// A card as one text for EVCard, and what making it found wrong.
struct CardText {
    QByteArray text;
    QStringList messages;
};

/// The card's lines (BEGIN:VCARD to END:VCARD, or without either) as one card of UTF-8 lines,
/// BEGIN:VCARD and END:VCARD around them, CR LF after each:
/// - unfolded anywhere, before the colon too: a line starting with a blank or a tab goes on
///   the line before; 3.0 and 4.0 take that one character out, 2.1 keeps it after the colon
///   (2.1 folds at white space);
/// - quoted-printable decoded, a soft line break ("=" at a line's end) joining the next line
///   whatever that starts with (also an "=XX" broken in two), but never END:VCARD;
/// - each value decoded from the CHARSET its property names through ICU, after the
///   quoted-printable (in the other order a multibyte charset under quoted-printable cannot
///   come out right); where it names none, or UTF-8 and the bytes are not, UTF-8 if valid,
///   else Windows-1252; CHARSET and ENCODING=QUOTED-PRINTABLE are taken off;
/// - a 2.1 AGENT's card given to readAgent and replaced by RELATED;TYPE=agent;VALUE=text.
/// Never fails: damage is read as far as it goes and told in messages ("a line without a
/// property name was read as part of the line before", "broken quoted-printable in NOTE...",
/// "unknown charset "X-FOO" in N, read as UTF-8 where valid, else as Windows-1252").
CardText Prepare(std::span<const QByteArrayView> lines, const AgentReader& readAgent);

}  // namespace VCardLines
