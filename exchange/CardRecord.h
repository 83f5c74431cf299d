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

/// What the card remembers of a record: a stamp of each field's bytes, padding aside, the
/// Business field's company and address each (opaque; compare only through Changed). Plain
/// ASCII, 89 characters. Touches no file.
std::string Stamps(const ContactRecord& record);

/// The fields of record whose bytes differ from those the stamps were taken of; every field
/// when the stamps are not of this form (empty, damaged, of another version). Padding added
/// or taken away is no change. Touches no file.
QList<Field> Changed(const ContactRecord& record, const std::string& stamps);

/// What the data file keeps for card aligned with record: the card's vCard 4.0 text; the
/// record's stamps, followed by a stamp of each line of the record's notes that its import
/// wrote for a property the card holds itself ("Mobile: ...": the lines of the notes of the
/// form "label: value" that the card's own note lacks), 6 characters each; and the words the
/// search finds the entry by beyond its record's, folded as the index folds: the names, the
/// organisation, nicknames and e-mail addresses in their own script, every number as written
/// and as its digits. Called again with Current's card, it aligns the card with the record
/// as it is now. Touches no file.
StoredCard ToStored(const Vcf::FullCard& card, const ContactRecord& record);

/// The entry's card as it stands now: the stored card with each field the record changed
/// since its alignment laid over it; the fields unchanged keep the card's properties.
/// - N and FN follow the name (FN in reading order of N's parts), ORG the company (its units
///   kept), the ADR (or 3.0 LABEL) the business or home address was filled from the address,
///   the TEL each phone box was filled from the box's number (its type and label kept), the
///   EMAIL the e-mail box was filled from the e-mail, and the category the class was
///   filled from the class, which then stands first. The property a field was filled from is
///   the one whose record form (CardMapping::RecordForm) has the field's stamp; an emptied
///   field takes it away; a field filled anew adds one (TYPE=work or home; an e-mail before
///   the others), unless a property already holds the value.
/// - A field unchanged whose value the card holds no property for (no ORG for the company, no
///   ADR of the work or home address, no TEL of the box's type, no EMAIL, CATEGORIES, NOTE,
///   no name nor the stand-in the import named the entry by) counts as changed: the card
///   gains the record's value rather than losing it.
/// - NOTE takes the notes without the lines the import wrote for properties the card holds
///   itself, so that nothing is given out twice; other lines, typed into the notes, stay.
/// - A changed field whose value is the record form of the card's own (the stamps damaged, a
///   name typed again as it was) keeps the card's value: stamps that are not stamps lose
///   nothing of an unchanged record; only its notes cannot then be told from the import's
///   lines, and are taken as the card's note when they begin with it.
/// Without a stored card, or with one whose text does not read, the card is the record's
/// own: FN, N, ORG, the addresses, the three numbers, the e-mail, the class and the notes, as
/// the writers wrote an entry before cards. Touches no file.
Vcf::FullCard Current(const ContactRecord& record, const StoredCard* stored);

}  // namespace CardRecord
