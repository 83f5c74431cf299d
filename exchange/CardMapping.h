// Fitting a card into the fixed fields of the record, and the record's fields as the writers
// give them out.
#pragma once

#include "exchange/Card.h"
#include "exchange/Interchange.h"

#include <optional>

namespace CardMapping {

/// Fits a card into a record:
/// - N gives the last and first name; a card without them is known by its formatted name,
///   else by its company, as the last name. A name longer than its field is cut, since an
///   entry needs its name, and goes whole into the notes as well.
/// - The company and the first work address that fits make the Business field, joined by
///   "//" as the program's own save joins them; the first home address that fits is the home
///   address.
/// - Phone 1 takes the first work phone that fits, else the first phone without a type;
///   Phone 2 the first home phone; Fax the first fax number; Email the first address, the
///   preferred ones first; Class the first category.
/// - The card's own note begins the notes. Whatever has no field of its own or does not fit
///   its field follows as one labelled line each ("Mobile: +1 905 555 1234"); a line that
///   does not fit into the notes any more is reported as not taken.
/// Returns nothing for a card that has no name, no formatted name and no company.
std::optional<ImportedContact> ToRecord(const Card& card);

/// The text of a record's fields, as the writers give them out.
struct Fields {
    QString last, first, company, businessAddress, homeAddress, klass, phone1, phone2, fax, email, notes;
};

/// The fields without their padding; the Business field split at its first "//" into the
/// company and the address (SplitBusiness).
Fields FromRecord(const ContactRecord& record);

/// Text with every lone CR or LF made a CR LF, the line end of the record's boxes.
QString CrLf(const QString& text);

/// The lines of an address from its parts in vCard's order (post office box, extended
/// address, street, town, region, postal code, country), joined by CR LF: the town line reads
/// "Springfield, IL 62701"; empty parts are left out; the street keeps its blanks and lines.
QString AddressText(const QStringList& parts);

/// The label of a phone number in the notes: its own label, else one from its types.
QString PhoneLabel(const CardValue& phone);

/// The company as ToRecord writes it in the Business field: each "//" in it written "/ /",
/// since the first "//" of the field is where the company ends (SplitBusiness).
QString BusinessCompany(const QString& company);

}  // namespace CardMapping
