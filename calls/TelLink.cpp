// The reading of tel: links.
#include "calls/TelLink.h"

#include <QByteArray>
#include <QStringList>

namespace {

// Converts between tel: links and the text of a phone box, in both directions.
// DialableNumberOfTelLink splits a link at its semicolons, has TakeNumber clean the main number
// and each extension, joins them with commas and checks the length last. TelLinkOfNumber goes the
// other way, splitting at the first comma and checking each character itself. Both answer bad
// input with an empty text, but only the first gives a reason.
constexpr int kShownAtMost = 40;

// The link as a message quotes it: a long one cut, so that the message stays readable.
QString Quoted(const QString& link)
{
    const QString shown = link.size() > kShownAtMost ? link.left(kShownAtMost) + QStringLiteral("...") : link;
    return u'"' + shown + u'"';
}

bool IsVisualSeparator(QChar c)
{
    return c == u'-' || c == u'.' || c == u'(' || c == u')' || c == u' ';
}

// The number part of a link or of its extension, decoded, with the separators dropped: digits,
// * and #, and a + in front where plus is allowed. Returns false, with *why, for any other
// character.
bool TakeNumber(const QString& part, bool plus, QString* number, QString* why)
{
    // The percent-encoding is undone over the bytes, which are UTF-8, as in any URI.
    const QString text = QString::fromUtf8(QByteArray::fromPercentEncoding(part.toUtf8()));
    // Separators add nothing to *number, so a plus after an opening parenthesis still counts as
    // leading, while one after a digit is refused.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // isDigit also accepts the digits of other scripts; the limit of 128 keeps ASCII ones
        // only.
        if (c.isDigit() && c.unicode() < 128) {
            *number += c;
        } else if (c == u'*' || c == u'#') {
            *number += c;
        } else if (c == u'+' && plus && number->isEmpty()) {
            *number += c;
        } else if (IsVisualSeparator(c)) {
            continue;
        } else if (c.isLetter()) {
            *why = QStringLiteral("holds letters; a phone number has digits only");
            return false;
        } else {
            *why = QStringLiteral("holds characters that are not part of a phone number");
            return false;
        }
    }
    return true;
}

}  // namespace

bool IsTelLink(const QString& text)
{
    return text.startsWith(QStringLiteral("tel:"), Qt::CaseInsensitive);
}

QString DialableNumberOfTelLink(const QString& link, QString* error)
{
    const QString nothing = QStringLiteral(" Nothing was dialed.");
    if (!IsTelLink(link)) {
        *error = QStringLiteral("%1 is no tel: link (such as tel:+1-555-123-4567).").arg(Quoted(link)) + nothing;
        return {};
    }
    QString rest = link.mid(4);
    if (rest.startsWith(QStringLiteral("//")))
        rest = rest.mid(2);
    // Split before TakeNumber decodes, so an encoded semicolon (%3B) stays inside its part and is
    // refused there. There is at least one part, even for an empty rest.
    const QStringList parts = rest.split(u';');
    QString number;
    QString why;
    if (!TakeNumber(parts[0], true, &number, &why)) {
        *error = QStringLiteral("The tel: link %1 %2.").arg(Quoted(link), why) + nothing;
        return {};
    }
    // "tel:" and "tel:()" leave nothing, and "tel:+" leaves a bare plus; TakeNumber accepts all
    // three.
    if (number.isEmpty() || number == QStringLiteral("+")) {
        *error = QStringLiteral("The tel: link %1 holds no phone number.").arg(Quoted(link)) + nothing;
        return {};
    }
    for (qsizetype i = 1; i < parts.size(); ++i) {
        if (!parts[i].startsWith(QStringLiteral("ext="), Qt::CaseInsensitive))
            continue;
        QString extension;
        // Here plus is false: an extension with a + fails the whole link.
        if (!TakeNumber(parts[i].mid(4), false, &extension, &why)) {
            *error = QStringLiteral("The extension of the tel: link %1 %2.").arg(Quoted(link), why) + nothing;
            return {};
        }
        if (!extension.isEmpty())
            number += u',' + extension;
    }
    // The comma and extension count too: "+15551234567,89" is 12 + 3 = 15 characters and just
    // fits.
    if (number.size() > kPhoneBoxLength) {
        *error = QStringLiteral("The number of the tel: link %1 has %2 characters; a phone box holds %3.")
                     .arg(Quoted(link))
                     .arg(number.size())
                     .arg(kPhoneBoxLength)
                 + nothing;
        return {};
    }
    return number;
}

QString TelLinkOfNumber(const QString& number)
{
    const qsizetype pause = number.indexOf(u',');
    const QString main = pause < 0 ? number : number.left(pause);
    QString link = QStringLiteral("tel:");
    bool digit = false;
    for (qsizetype i = 0; i < main.size(); ++i) {
        const QChar c = main[i];
        // Blanks go first, since IsVisualSeparator accepts them as well and would let them into
        // the link.
        if (c == u' ')
            continue;
        // A raw # would begin a URI's fragment and cut the number short. A plus is taken only
        // while link is still the 4 characters of "tel:".
        if (c == u'#')
            link += QStringLiteral("%23");
        else if ((c >= u'0' && c <= u'9') || c == u'*' || (c == u'+' && link.size() == 4) || IsVisualSeparator(c))
            link += c;
        else
            return {};
        digit |= c >= u'0' && c <= u'9';
    }
    // Separators, * and # alone make no number: "(*)" gives an empty text.
    if (!digit)
        return {};
    if (pause >= 0) {
        QString extension;
        // Later commas and blanks fall away, so ",,8 9" gives "89"; any other character, * and #
        // included, rejects the whole number.
        for (const QChar c : number.mid(pause + 1)) {
            if (c >= u'0' && c <= u'9')
                extension += c;
            else if (c != u',' && c != u' ')
                return {};
        }
        if (!extension.isEmpty())
            link += QStringLiteral(";ext=") + extension;
    }
    return link;
}
