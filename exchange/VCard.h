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
};

/// Finds the cards of a vCard file of version 2.1, 3.0 or 4.0 (one or many, a card inside a
/// card taken with it); what is wrong with the file as a whole (a last card without its end,
/// lines outside the cards) is told in *messages.
CutFile Cut(const QByteArray& bytes, QStringList* messages);

/// Card i of the cut file, parsed: quoted-printable and CHARSET, folding, escapes, TYPE
/// lists, grouped properties with Apple's labels. A line that is not valid UTF-8 is read in
/// the charset its property names, else as Windows-1252. Damage is read as far as it goes
/// and told in the card's messages. Changes nothing but its result, so that the cards of a
/// large file can be parsed side by side.
Card Parse(const CutFile& file, qsizetype i);

/// The records as vCard 3.0 (version 3) or 4.0 (version 4), each from its record alone.
QByteArray Write(const QList<ContactRecord>& records, int version);

/// The entries as vCard 3.0 or 4.0: an entry without a stored card as above, one with a card
/// as the card stands now (CardRecord::Current), through Vcf::Write30 or Vcf::Write40.
QByteArray Write(const QList<ExportEntry>& entries, int version);

}  // namespace VCard
