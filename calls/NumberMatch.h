// Which entries of the phone book a phone number belongs to, by the digits of their phones
// and fax.
#pragma once

#include "store/ContactRecord.h"

#include <QList>
#include <QString>

/// Whether two phone texts name the same number by their digits alone, whatever else they
/// hold (blanks, brackets, hyphens, a +); an extension after a comma (the modem's pause) is
/// not part of the number. Leading zeros (a trunk or an international prefix)
/// are not compared, and a number of at least 7 digits matches the end of a longer one, so
/// that "(555) 123-4567" is "+1 555 123 4567" and "0201 123456" is "+49 201 123456". A text
/// without digits matches nothing.
bool SameNumber(const QString& a, const QString& b);

/// An entry one of whose numbers is the one looked for.
struct NumberOwner {
    ContactRecord record;
    /// The phone box (0 or 1) that holds the number, or -1 when only the fax does.
    int phone = -1;
};

/// Walks the open data file (PosBlock) for the entries whose first phone, second phone or fax
/// is number (SameNumber), in key order, into *owners. Leaves the record buffer and the key
/// buffer blank. Returns the status that ended the walk: Success when it reached the end.
short EntriesWithNumber(const QString& number, QList<NumberOwner>* owners);
