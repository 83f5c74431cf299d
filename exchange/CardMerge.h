// A second card for an entry made one with it: what the second adds while the entry's own
// values stay, and whether two cards whose records share a key are of one person at all.
#pragma once

#include "card/VCardData.h"
#include "store/ContactRecord.h"

#include <QString>
#include <QStringList>

namespace CardMerge {

/// Whether two cards whose records share a key are of one person. The cards' names decide,
/// the most telling both have: N's family and given names, else FN, else the first ORG; blanks
/// run together, case and Unicode forms aside. "Петров Пётр" and "Petrov Petr" meet in the
/// record's letters but are two people, as are two last names that share their first 30
/// characters. A card without any name (none at all: an entry from before cards, or saved in
/// the window) tells nothing against the key, and so is of the other's person: a file
/// imported again into a book from before cards then merges into the entries it gave, their
/// names cut or transliterated as they were.
bool SamePerson(const Vcf::FullCard& a, const Vcf::FullCard& b);

/// What a property's value is compared by in a merge: a number's digits, an e-mail address
/// in lower case without "mailto:", a picture or a link as written, any other text (each
/// component of N, ADR, ORG on its own) with blanks run together and case aside.
QString Compared(const Vcf::Property& property);

/// An entry with a second card of its person merged into it.
struct Merged {
    ContactRecord record;
    Vcf::FullCard card;
    /// For the report, one item for each thing the second card added, in the card's order
    /// and then the record's fields not said with them: "Mobile +1 905 555 1234",
    /// "E-mail anna@example.org", "Class Golf". Empty when it brought nothing new.
    QStringList added;
    /// Whether the entry's notes were empty and took the second record's.
    bool notesFilled = false;
    /// Whether any field of the record was filled.
    bool recordChanged = false;
};

/// The entry (its record, and its card as it stands now: CardRecord::Current) with a second
/// card of the same person merged in. Each field blank in the entry's record takes the other
/// record's (the Business field's company and address each on its own, where the two fit; a
/// number only where no box of the entry has it), and a phone box still blank the number the
/// other has in its other phone box where its card gives it as a mobile or of no place (not
/// work, not home); the name is the key and stays. Each property of the other card that the entry's card lacks
/// (Compared; a note counts as there when a note of the entry's holds it, categories one by
/// one) joins the card at its end: a property group ("item1.TEL" with its "item1.X-ABLabel")
/// as one, under a group name of its own where the entry's card has the name; a property a
/// card has once (N, FN, UID, REV, KIND, BDAY, ANNIVERSARY, GENDER, PRODID) only where the
/// entry's card has none. Never fails.
Merged Merge(const ContactRecord& record, const Vcf::FullCard& card, const ContactRecord& other,
             const Vcf::FullCard& otherCard);

/// For an entry whose card its record alone makes (it has none stored): that card with the
/// other card's N and FN in place of its own, which only repeat the record's name in the
/// record's letters, so that a merge keeps the person's name as the other card writes it
/// ("Петров Пётр" behind "Petrov, Petr"). The card as it is where the other has neither.
Vcf::FullCard WithNamesOf(Vcf::FullCard card, const Vcf::FullCard& other);

/// A first name that tells a second person apart from the first under the same key:
/// "Petr (2)" for n 2, the name cut so that the whole fits the first-name field; "(2)" for
/// none.
QString ApartFirstName(const QString& firstName, int n);

}  // namespace CardMerge
