// A contact's whole card as lines for a reader: a readable label and text for every property,
// the numbers that can be dialed marked, and the card's photo. The card view shows these.
#pragma once

#include "card/VCardData.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace CardLines {

/// One line of the card: "Mobile" "+33 6 55 55 03 00", dialable.
struct Line {
    /// "Name", "Mobile", "Work address", "Birthday", "Skype username".
    QString label;
    /// The value for reading: escapes taken off, components joined, a date written out
    /// ("12 April 1985"); lines of an address or a note joined by LF.
    QString text;
    /// What the dial path is handed for a number that can be dialed: the number as the card
    /// writes it, or its tel: link as written. Empty for all else (a fax, an e-mail, a number
    /// without a digit).
    QString dial;

    friend bool operator==(const Line&, const Line&) = default;
};

/// The lines of card, grouped as a reader looks for them: the names (FN, then N's parts,
/// nickname), company, department, title and role; the numbers; the e-mails; the addresses;
/// the dates and gender; web pages and chat; the notes; the categories; the other properties
/// of vCard; the X- properties, labelled from their names. Within a group the card's order
/// holds. A property whose group carries a label (Apple's "item1.X-ABLabel") is named by it,
/// and the label itself gives no line. A photo, logo, sound or key held in the card is a line
/// saying what it is and its size (PhotoBytes gives the photo's picture). A property with an
/// empty value gives no line. Never fails: what it cannot read it shows as written.
QList<Line> Lines(const Vcf::FullCard& card);

/// The bytes of the card's first photo held in the card itself (a data: URI, or ENCODING=b
/// as vCard 3.0 wrote it). Empty when the card has no photo or only a link to one.
QByteArray PhotoBytes(const Vcf::FullCard& card);

/// The label of an X- property, from its name: "X-SKYPE-USERNAME" gives "Skype username",
/// "X-ANDROID_CUSTOM" "Android custom". A name that is only "X-" gives "X-".
QString ExtensionLabel(const QByteArray& name);

/// A vCard date or date and time as a reader writes it: "19850412" and "1985-04-12" give
/// "12 April 1985", "--0412" "12 April", "1985-04" "April 1985", "20230102T101500Z"
/// "2 January 2023 10:15:00 UTC". A value that is no such date (a text, "circa 1800", a
/// month 13) is given back as written.
QString DateText(const QString& value);

}  // namespace CardLines
