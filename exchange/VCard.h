// vCard files: the cards of a file read with the EDS contacts library, and the records
// written as vCard 3.0 (by the same library) or 4.0.
#pragma once

#include "exchange/Card.h"
#include "exchange/Interchange.h"
#include "store/ContactRecord.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QStringList>

#include <utility>
#include <vector>

namespace VCard {

/// True when one of the first lines that are not blank is BEGIN:VCARD.
bool LooksLikeVCard(const QByteArray& bytes);

/// A vCard file cut into its cards, each to be parsed on its own.
struct CutFile {
    /// The file's bytes without a byte order mark.
    QByteArray text;
    /// Its lines, without their line ends: views into text.
    std::vector<QByteArrayView> lines;
    /// For each card, its first line and the line after its last.
    std::vector<std::pair<qsizetype, qsizetype>> cards;
    /// The cards (their indexes, in order) that have no END:VCARD of their own.
    std::vector<qsizetype> unended;
};

/// Finds the cards of a vCard file of version 2.1, 3.0 or 4.0 (one or many). A card without
/// END:VCARD ends where the next BEGIN:VCARD is, unless a 2.1 AGENT line ("AGENT:" or
/// "AGENT:BEGIN:VCARD") announces that one: then it is the agent's card inside the card, taken
/// with it. Lines outside the cards are told in *messages.
CutFile Cut(const QByteArray& bytes, QStringList* messages);

/// Card i of the cut file, parsed: folding anywhere (before the colon too), quoted-printable
/// with its soft line breaks, each value decoded from the CHARSET its property names (through
/// ICU; UTF-8 where it names none and the bytes are UTF-8, else Windows-1252, and so too for
/// a charset ICU does not know, which is named in the messages), escapes, TYPE lists, grouped
/// properties with Apple's labels. The first ORG is the company; a further one, an AGENT's
/// card (kept as RELATED;TYPE=agent with its name, numbers and e-mail addresses) and a card
/// without its END:VCARD are told in the card's messages. Card::full holds every property in
/// vCard 4.0's form but BEGIN, END, VERSION and PRODID, a picture as a data: URI; a picture,
/// sound or key over 256 KB is left out and told. Damage is read as far as it goes and told
/// in the card's messages. Changes nothing but its result, so that the cards of a large file
/// can be parsed side by side.
Card Parse(const CutFile& file, qsizetype i);

/// The records as vCard 3.0 (version 3) or 4.0 (version 4), each from its record alone.
QByteArray Write(const QList<ContactRecord>& records, int version);

/// The entries as vCard 3.0 or 4.0: an entry without a stored card as above, one with a card
/// as the card stands now (CardRecord::Current), through Vcf::Write30 or Vcf::Write40.
QByteArray Write(const QList<ExportEntry>& entries, int version);

}  // namespace VCard
