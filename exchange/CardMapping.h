// Fitting a card into the fixed fields of the record, the card a reader's fields make, and
// the record's fields as the writers give them out.
#pragma once

#include "card/VCardData.h"
#include "exchange/Card.h"
#include "exchange/Interchange.h"

#include <optional>

namespace CardMapping {

/// Fits a card into a record:
/// - N gives the last and first name. A card without them is known, as its last name, by its
///   formatted name, else its company (ORG), else its nickname, its e-mail address or its
///   number; the last three are stand-ins and are told in named. A name longer than its
///   field is cut, since an entry needs its name, and goes whole into the notes as well.
/// - Every text goes into the record in its letters (RecordLetters): "Иванов" as "Ivanov";
///   the names and the company so respelled are told in respelled.
/// - The company and the first work address that fits make the Business field, joined by
///   "//" as the program's own save joins them (a "//" of the company's own is written as
///   "/ /", BusinessCompany); the first home address that fits is the home address.
/// - Phone 1, under the business address, takes the first work number that fits; Phone 2,
///   under the home address, the first home number; then a mobile goes into whichever of
///   the two is empty, and after the mobiles any other voice number. Fax takes the first fax
///   number. A number longer than its box goes in without its separators when it then fits
///   ("+33 1 55 55 01 02" as "+33155550102"). Email takes the first address that fits, the
///   preferred ones first; Class the first category that fits.
/// - The card's own note begins the notes. Whatever has no field of its own or does not fit
///   its field follows as one labelled line each ("Mobile: +1 905 555 1234"): the notes box
///   and older programs show them, though the card holds each itself (CardRecord::Current
///   leaves exactly these lines out again). A line that does not fit into the notes any more
///   is reported as not taken.
/// - The contact's card is card.full, the whole card as read; for a reader that gives none
///   (CSV), the card the fields make (FullCardOf).
/// Returns nothing for a card that has none of the names above, no e-mail and no number.
std::optional<ImportedContact> ToRecord(const Card& card);

/// The card a Card's fields make, for a reader that gives no card of its own (a CSV row):
/// N, FN, ORG with its department, ADR (the address whole in its street), TEL and EMAIL with
/// their types in lower case, a label as Apple writes one (a group with its X-ABLabel),
/// PREF, CATEGORIES, NOTE, and the extras as their properties ("Title" TITLE, "Birthday" BDAY
/// as a date where it is one, "Web page" URL...; one without a property of its own as an
/// X- property of its label). Blank values are left out.
Vcf::FullCard FullCardOf(const Card& card);

/// A property of a card as the mapping sees it: a number without its tel: link, an e-mail,
/// an address's lines (ADR's parts as AddressText joins them, LABEL's text); the types in
/// upper case without PREF, INTERNET and VOICE; the preference (PREF=n, or TYPE=PREF as 1);
/// the label of an Apple group (X-ABLabel) of the same card.
CardValue ValueOf(const Vcf::FullCard& card, const Vcf::Property& property);

/// The values of a list property (CATEGORIES, NICKNAME), split at each unescaped ",",
/// unescaped.
QStringList ListValues(const Vcf::Property& property);

/// The text in the letters the record holds: as it is when Windows-1252 holds each of its
/// characters, else through Scripts::ToRecordLetters ("Иванов" as "Ivanov", "?" for a
/// character without a Latin form).
QString RecordLetters(const QString& text);

/// What ToRecord writes into the record for a value of each kind, before the field cuts it to
/// its length: in record letters; a name on one line; an address's and the notes' line ends
/// as CR LF; a number as a phone box takes it (BoxNumber); a company as the Business field
/// takes it (BusinessCompany), empty when it leaves no room for the "//"; an e-mail address
/// in letters Windows-1252 lacks empty, since a respelled address would reach someone else.
enum class Kind { Name, Company, Address, Number, Email, Category, Notes };
QString RecordForm(Kind kind, const QString& value);

/// The number as a box of room characters takes it: as written when it fits, else without its
/// separators (blanks, dots, dashes, slashes, parentheses; the "(0)" after a leading "+" left
/// out, as it is not dialled from abroad), which may still be too long.
QString BoxNumber(const QString& number, qsizetype room);

/// The digits of a number alone, what two numbers are told the same or apart by ("+1 (555)
/// 010-1" is "15550101").
QString NumberDigits(const QString& number);

/// The company as the Business field can hold it before its "//": each "//" of its own as
/// "/ /" and a "/" at its end left off, either of which would move where the company ends.
QString BusinessCompany(const QString& company);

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

/// The text of an X-ABLabel: Apple writes its own labels as "_$!<Mobile>!$_" ("Mobile"), a
/// user's own as plain text, which is returned as it is.
QString AppleLabel(const QString& text);

/// The label of a phone number in the notes: its own label, else one from its types.
QString PhoneLabel(const CardValue& phone);

}  // namespace CardMapping
