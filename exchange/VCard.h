// vCard files: the cards of a file read with the EDS contacts library, and the records
// written as vCard 3.0 (by the same library) or 4.0.
#pragma once

#include "Card.h"
#include "ContactRecord.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace VCard {

/// True when one of the first lines that are not blank is BEGIN:VCARD.
bool LooksLikeVCard(const QByteArray& bytes);

/// The cards of a vCard file of version 2.1, 3.0 or 4.0: quoted-printable and CHARSET,
/// folding, escapes, TYPE lists, grouped properties with Apple's labels. A line that is not
/// valid UTF-8 is read in the charset its property names, else as Windows-1252. Damage is
/// read as far as it goes and told in *messages (per file) or the card's messages.
QList<Card> Read(const QByteArray& bytes, QStringList* messages);

/// The records as vCard 3.0 (version 3) or 4.0 (version 4).
QByteArray Write(const QList<ContactRecord>& records, int version);

}  // namespace VCard
