// tel: links (RFC 3966) as a web page or another program hands them over: the number they
// name, in the form a phone box holds and the modem dials.
#pragma once

#include <QString>

/// The longest number a phone box holds, and so the longest a tel: link may give.
constexpr int kPhoneBoxLength = 15;

/// Whether text is meant as a tel: link: it begins with "tel:" in any case.
bool IsTelLink(const QString& text);

/// The dialable number of a tel: link such as "tel:+1-555-123-4567;ext=89": the percent-encoding
/// decoded, the visual separators (- . ( ) and blanks) dropped, a leading +, the digits and * #
/// kept, and an extension (";ext=") added after a comma, the modem's pause:
/// "+15551234567,89". Other parameters (phone-context, isub, ...) are not part of what is
/// dialed and are passed over; "tel://" is taken as "tel:", as web pages write it. Returns an
/// empty text, with the reason for the user in *error, when the link is not a tel: link, holds
/// letters or other characters no phone number has, holds no number, or gives a number longer
/// than a phone box holds (kPhoneBoxLength).
QString DialableNumberOfTelLink(const QString& link, QString* error);

/// The tel: link of the number in a phone box, for another program to dial: "tel:", the
/// number with its blanks dropped and its separators - . ( ) kept, # written as %23, and what
/// follows a comma (the modem's pause before an extension) as ";ext=" with the pauses dropped:
/// "(555) 123-4567,,89" gives "tel:(555)123-4567;ext=89". Empty when the text has no digit,
/// or holds letters or characters no phone number has, which no link could carry as dialed.
QString TelLinkOfNumber(const QString& number);
