// The rule between an entry's record and its whole card: the record is what the window shows
// and edits; the card remembers the record's fields it was last aligned with, so that a field
// nobody changed since keeps the card's richer value (the name in its own script, the
// 40-character company, the number as written) and a field changed since takes the record's.
#pragma once

#include "card/VCardData.h"
#include "store/Cards.h"
#include "store/ContactRecord.h"

#include <QList>

#include <string>

namespace CardRecord {

/// What the card remembers of a record: a stamp of each field's bytes (opaque; compare only
/// through Changed).
std::string Stamps(const ContactRecord& record);

/// The fields of record whose bytes differ from those the stamps were taken of; every field
/// when the stamps are not of this form (empty, damaged).
QList<Field> Changed(const ContactRecord& record, const std::string& stamps);

/// What the data file keeps for card aligned with record: the card's vCard 4.0 text, the
/// record's stamps, and the words the search finds the entry by beyond its record (the
/// original-script names, every number and e-mail).
StoredCard ToStored(const Vcf::FullCard& card, const ContactRecord& record);

/// The entry's card as it stands now: the stored card (none: the record alone makes the card)
/// with each field the record changed since its alignment laid over it; the fields unchanged
/// keep the card's properties. FN and N follow the name, ORG the company, ADR;TYPE=work the
/// business address, ADR;TYPE=home the home address, the first category the class, the TEL
/// the phone boxes came from the phones, the first EMAIL the e-mail, NOTE the notes (without
/// the labelled lines the import wrote there for properties the card holds itself).
Vcf::FullCard Current(const ContactRecord& record, const StoredCard* stored);

}  // namespace CardRecord
