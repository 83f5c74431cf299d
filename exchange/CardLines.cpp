// The card's properties as labelled lines, its dates written out, and its photo's bytes.
#include "exchange/CardLines.h"

#include "exchange/CardMapping.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <utility>

namespace CardLines {

namespace {

// The groups of lines, in the order the view shows them.
enum Rank {
    // The declaration order is the sort key: Lines() compares ranks with "<", so moving an
    // enumerator moves its whole group of lines in the result.
    Names,
    NameParts,
    Nicknames,
    Companies,
    Titles,
    Numbers,
    Mails,
    Addresses,
    Dates,
    Links,
    Notes,
    Categories,
    Others,
    Extensions
};

// One row of the table below. The name must be in upper case, since KnownOf compares it exactly
// with a Property's name, which is upper case too.
struct Known {
    const char* name;
    Rank rank;
    const char* label;
};

// vCard's own properties (RFC 6350, 2426, 2425's LABEL, 6474, 6715) with the label a reader
// knows them by. N, ORG, ADR, TEL, EMAIL, GENDER and the binary ones are taken apart below.
constexpr std::array kKnown = {
    Known{"FN", Names, "Name"},
    Known{"N", NameParts, "Name"},
    Known{"NICKNAME", Nicknames, "Nickname"},
    Known{"ORG", Companies, "Company"},
    Known{"TITLE", Titles, "Title"},
    Known{"ROLE", Titles, "Role"},
    Known{"TEL", Numbers, "Phone"},
    Known{"EMAIL", Mails, "E-mail"},
    Known{"ADR", Addresses, "Address"},
    Known{"LABEL", Addresses, "Address label"},
    Known{"BDAY", Dates, "Birthday"},
    Known{"ANNIVERSARY", Dates, "Anniversary"},
    Known{"X-ANNIVERSARY", Dates, "Anniversary"},
    Known{"DEATHDATE", Dates, "Date of death"},
    Known{"BIRTHPLACE", Dates, "Place of birth"},
    Known{"GENDER", Dates, "Gender"},
    Known{"URL", Links, "Web page"},
    Known{"IMPP", Links, "Chat"},
    Known{"NOTE", Notes, "Notes"},
    Known{"CATEGORIES", Categories, "Categories"},
    Known{"PHOTO", Others, "Photo"},
    Known{"LOGO", Others, "Logo"},
    Known{"SOUND", Others, "Sound"},
    Known{"KEY", Others, "Key"},
    Known{"AGENT", Others, "Agent"},
    Known{"RELATED", Others, "Related"},
    Known{"MEMBER", Others, "Member"},
    Known{"KIND", Others, "Kind"},
    Known{"LANG", Others, "Language"},
    Known{"TZ", Others, "Time zone"},
    Known{"GEO", Others, "Position"},
    Known{"EXPERTISE", Others, "Expertise"},
    Known{"HOBBY", Others, "Hobby"},
    Known{"INTEREST", Others, "Interest"},
    Known{"ORG-DIRECTORY", Others, "Directory"},
    Known{"CALURI", Others, "Calendar"},
    Known{"CALADRURI", Others, "Calendar requests"},
    Known{"FBURL", Others, "Free/busy"},
    Known{"SOURCE", Others, "Source"},
    Known{"UID", Others, "UID"},
    Known{"REV", Others, "Last changed"},
    Known{"PRODID", Others, "Made by"},
    Known{"CLIENTPIDMAP", Others, "Client"},
    Known{"SORT-STRING", Others, "Sorted as"},
    Known{"MAILER", Others, "Mail program"},
    Known{"CLASS", Others, "Access"},
};

// Scans the table and gives a pointer into it, which stays valid for the whole run. A null result
// is an ordinary case: AddLines then makes the rank and the label from the name itself.
const Known* KnownOf(const QByteArray& name)
{
    for (const Known& k : kKnown) {
        if (name == k.name)
            return &k;
    }
    return nullptr;
}

// Indexed by month minus one, so a month must be checked for 1 to 12 before the lookup, as
// DateText does.
constexpr std::array<const char*, 12> kMonths = {"January", "February", "March",     "April",   "May",      "June",
                                                 "July",    "August",   "September", "October", "November", "December"};

// The record's line ends, and vCard's, as the one line end a label shows.
QString Lf(QString text)
{
    // The pair goes first: were a lone CR replaced before it, "a\r\nb" would become two line ends
    // and show a blank line.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

// The items of a list value (CATEGORIES, NICKNAME): split at each unescaped ",", escapes
// taken off each.
QStringList ListItems(const QString& value)
{
    QStringList items;
    QString item;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A backslash is copied together with the character after it, so an escaped comma never
        // reaches the split below: "a\,b,c" gives "a\,b" and "c". The escapes stay on until the
        // items are apart. A backslash at the very end has nothing to protect and is copied as it
        // is.
        if (value[i] == u'\\' && i + 1 < value.size()) {
            item += value[i];
            item += value[++i];
        } else if (value[i] == u',') {
            items.append(item);
            item.clear();
        } else {
            item += value[i];
        }
    }
    // The last item has no comma after it, so it is added here; an empty value gives one empty
    // item, which the next loop drops.
    items.append(item);
    QStringList kept;
    for (const QString& each : std::as_const(items)) {
        const QString text = Vcf::Unescape(each).trimmed();
        if (!text.isEmpty())
            kept.append(text);
    }
    return kept;
}

// What an inline binary value holds: its bytes and its media type ("image/jpeg"); nothing
// for a link to one.
struct Inline {
    // Tells inline data from a link, even when the data decodes to no bytes; callers must test
    // this and not the size of bytes.
    bool held = false;
    QByteArray bytes;
    // In lower case. From a data: URI it is the whole media type; from a property with ENCODING it
    // is only the first TYPE value, such as "jpeg". Empty when neither is given.
    QString type;
};

// Reads both ways a card carries binary data: the older ENCODING=b or BASE64 parameter with the
// bare base64 as value, then 4.0's data: URI. Anything else comes back with held false, and
// AddLines shows it as text.
Inline InlineData(const Vcf::Property& p)
{
    Inline data;
    const QStringList encoding = p.ParamValues("ENCODING");
    if (!encoding.isEmpty() && (encoding.first().compare(QLatin1String("b"), Qt::CaseInsensitive) == 0
                                || encoding.first().compare(QLatin1String("BASE64"), Qt::CaseInsensitive) == 0)) {
        data.held = true;
        // The raw value is decoded here, since base64 text has no vCard escapes to take off.
        data.bytes = QByteArray::fromBase64(p.value.toLatin1());
        const QStringList types = p.ParamValues("TYPE");
        if (!types.isEmpty())
            data.type = types.first().toLower();
        return data;
    }
    // Text() takes the escapes off first, so a URI written with "\;" or "\," is still recognised
    // and split at the right places.
    const QString value = p.Text().trimmed();
    if (!value.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
        return data;
    const qsizetype comma = value.indexOf(u',');
    if (comma < 0)
        return data;
    data.held = true;
    // The part between "data:" (5 characters) and the comma. For "data:image/jpeg;base64,AAAA" the
    // comma is at 22, so 17 characters are taken and split into "image/jpeg" and "base64".
    QStringList head = value.mid(5, comma - 5).split(u';');
    // The first item is the type and never counts as the base64 mark, so the list keeps at least
    // one item after removeLast() and first() below is valid.
    const bool base64 = head.size() > 1 && head.last().compare(QLatin1String("base64"), Qt::CaseInsensitive) == 0;
    if (base64)
        head.removeLast();
    data.type = head.first().toLower();
    const QByteArray body = value.mid(comma + 1).toLatin1();
    // Without the base64 mark the body of a data: URI is percent-encoded: "%41B" gives "AB".
    data.bytes = base64 ? QByteArray::fromBase64(body) : QByteArray::fromPercentEncoding(body);
    return data;
}

// Gives "picture (image/jpeg, 2048 bytes)", or "picture (2048 bytes)" when the type is unknown:
// the comma belongs to the type and goes with it.
QString InlineText(const Inline& data, const QString& what)
{
    const QString type = data.type.isEmpty() ? QString() : data.type + QStringLiteral(", ");
    return QStringLiteral("%1 (%2%3 bytes)").arg(what, type).arg(data.bytes.size());
}

// The label a property's own types give it beside its base: "E-mail (work)".
QString Typed(const QString& base, const Vcf::Property& p)
{
    // Work is tested first, so a property with both types is shown as work only.
    if (p.HasType("work"))
        return base + QStringLiteral(" (work)");
    if (p.HasType("home"))
        return base + QStringLiteral(" (home)");
    return base;
}

bool HasDigit(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

// The capitalised words of a name's parts: "SKYPE-USERNAME" gives "Skype username".
QString Words(const QByteArray& name)
{
    QString words = QString::fromLatin1(name).toLower();
    words.replace(u'-', u' ');
    words.replace(u'_', u' ');
    words = words.simplified();
    // Guards words[0]: a name made only of "-" and "_" leaves no text after simplified().
    if (!words.isEmpty())
        words[0] = words[0].toUpper();
    return words;
}

// Keeps the rank beside the line only until Lines() has sorted; the caller gets the line alone.
struct Ranked {
    Rank rank;
    Line line;
};

// The lines one property gives, each with its group.
void AddLines(const Vcf::Property& p, const QString& groupLabel, QList<Ranked>* out)
{
    const QByteArray& name = p.name;
    const Known* known = KnownOf(name);
    // The table is asked before the "X-" prefix, so X-ANNIVERSARY stands among the dates and not
    // with the extensions. An unknown name without the prefix goes to Others.
    const Rank rank = known != nullptr ? known->rank : name.startsWith("X-") ? Extensions : Others;
    QString label = known != nullptr ? QString::fromLatin1(known->label)
                    : name.startsWith("X-") ? ExtensionLabel(name)
                                            : Words(name);
    // Every line is appended here, under the one rank of the property. Text that is blank after
    // trimming gives no line, so the branches below pass empty parts without testing them. dial
    // stays empty except for telephone numbers.
    const auto add = [&](const QString& lineLabel, const QString& text, const QString& dial = {}) {
        const QString shown = Lf(text).trimmed();
        if (!shown.isEmpty())
            out->append({rank, {lineLabel, shown, dial}});
    };
    // Adds the label of the property's group to a base: "Web page" in a group labelled "Blog"
    // becomes "Web page (Blog)".
    const auto labelled = [&](const QString& base) {
        return groupLabel.isEmpty() ? base : base + QStringLiteral(" (") + groupLabel + u')';
    };

    if (name == "N") {
        const QStringList parts = p.Components();
        static const std::array<const char*, 5> kParts = {"Last name", "First name", "Middle name", "Name prefix",
                                                          "Name suffix"};
        // Bound by both sizes: a short N gives fewer lines, and components after the fifth are
        // ignored.
        for (qsizetype i = 0; i < parts.size() && i < qsizetype(kParts.size()); ++i)
            add(QString::fromLatin1(kParts[size_t(i)]), parts[i]);
        return;
    }
    if (name == "ORG") {
        const QStringList parts = p.Components();
        // value(0) gives an empty string when there are no components. "Acme;Sales;;Export"
        // becomes the company "Acme" and the department "Sales, Export".
        add(label, parts.value(0));
        QStringList units;
        for (const QString& unit : parts.mid(1)) {
            if (!unit.trimmed().isEmpty())
                units.append(unit.trimmed());
        }
        add(QStringLiteral("Department"), units.join(QStringLiteral(", ")));
        return;
    }
    if (name == "TEL") {
        const QString number = p.Text().trimmed();
        const bool link = number.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive);
        const QString shown = link ? number.mid(4).trimmed() : number;
        CardValue value;
        value.text = shown;
        value.label = groupLabel;
        for (const QString& type : p.ParamValues("TYPE")) {
            // A single TYPE value can itself hold a comma list, so each is split again. Upper case
            // is needed because CardValue::Has compares exactly, as the FAX test below relies on.
            for (const QString& part : type.split(u',', Qt::SkipEmptyParts))
                value.types.append(part.trimmed().toUpper());
        }
        const bool fax = value.Has("FAX");
        // The dial text keeps the "tel:" that the shown text drops: "tel:+1555" is shown as
        // "+1555". A fax number, or a text without a digit, gets no dial text.
        add(CardMapping::PhoneLabel(value), shown, !fax && HasDigit(shown) ? number : QString());
        return;
    }
    if (name == "ADR") {
        QString text = CardMapping::AddressText(p.Components());
        // When the components give no text, the first LABEL parameter, the address as printed,
        // stands in for them.
        if (text.trimmed().isEmpty()) {
            const QStringList printed = p.ParamValues("LABEL");
            text = printed.isEmpty() ? QString() : Vcf::Unescape(printed.first());
        }
        const QString base = p.HasType("work") ? QStringLiteral("Work address")
                             : p.HasType("home") ? QStringLiteral("Home address")
                                                 : label;
        add(labelled(base), text);
        return;
    }
    if (name == "EMAIL" || name == "URL" || name == "LABEL") {
        add(labelled(Typed(label, p)), p.Text());
        return;
    }
    if (name == "IMPP") {
        const QString text = p.Text().trimmed();
        const qsizetype colon = text.indexOf(u':');
        const QString scheme = colon > 0 ? text.left(colon) : QString();
        add(labelled(scheme.isEmpty() ? label : label + QStringLiteral(" (") + scheme + u')'), text);
        return;
    }
    if (name == "NICKNAME" || name == "CATEGORIES") {
        // The raw value is passed on purpose: Text() would take the escapes off first, and "\,"
        // could no longer be told from a separator.
        add(label, ListItems(p.value).join(QStringLiteral(", ")));
        return;
    }
    if (name == "BDAY" || name == "ANNIVERSARY" || name == "X-ANNIVERSARY" || name == "DEATHDATE" || name == "REV") {
        add(label, DateText(p.Text().trimmed()));
        return;
    }
    if (name == "GENDER") {
        const QStringList parts = p.Components();
        static const QHash<QString, QString> kSexes = {
            {QStringLiteral("M"), QStringLiteral("Male")},   {QStringLiteral("F"), QStringLiteral("Female")},
            {QStringLiteral("O"), QStringLiteral("Other")},  {QStringLiteral("N"), QStringLiteral("None")},
            {QStringLiteral("U"), QStringLiteral("Unknown")},
        };
        const QString sex = parts.value(0).trimmed();
        QStringList text;
        // An unknown code is shown as it stands, and an empty one is left out: "M;Fellow" gives
        // "Male, Fellow", ";Fellow" only "Fellow".
        if (!sex.isEmpty())
            text.append(kSexes.value(sex.toUpper(), sex));
        if (!parts.value(1).trimmed().isEmpty())
            text.append(parts.value(1).trimmed());
        add(label, text.join(QStringLiteral(", ")));
        return;
    }
    if (name == "PHOTO" || name == "LOGO" || name == "SOUND" || name == "KEY") {
        const Inline data = InlineData(p);
        if (data.held) {
            const QString what = name == "SOUND" ? QStringLiteral("sound")
                                 : name == "KEY" ? QStringLiteral("key")
                                                 : QStringLiteral("picture");
            add(label, InlineText(data, what));
        } else {
            add(label, p.Text());
        }
        return;
    }
    if (name == "RELATED") {
        const QStringList types = p.ParamValues("TYPE");
        // The first TYPE value takes the place of the label, so TYPE=co-worker shows as "Co
        // worker".
        add(types.isEmpty() ? label : Words(types.first().toUtf8()), p.Text());
        return;
    }
    add(labelled(label), p.Text());
}

}  // namespace

// Works in three passes: collect the group labels, count what each group holds, then make the
// lines and sort them by rank. A property can give no line, one or several.
QList<Line> Lines(const Vcf::FullCard& card)
{
    // The labels that name a group: item1.TEL goes with item1.X-ABLabel.
    QHash<QByteArray, QString> groupLabels;
    // A pass of its own, since a label may stand after the property it names. Groups are compared
    // in lower case because the card keeps them as written; if a group has two labels, the later
    // one wins.
    for (const Vcf::Property& p : card.properties) {
        if (!p.group.isEmpty() && p.name == "X-ABLABEL")
            groupLabels.insert(p.group.toLower(), CardMapping::AppleLabel(p.Text().trimmed()));
    }
    // Counts the properties other than labels in each group, so that a label with nothing to name
    // can be told apart below.
    QHash<QByteArray, int> grouped;
    for (const Vcf::Property& p : card.properties) {
        if (!p.group.isEmpty() && p.name != "X-ABLABEL")
            ++grouped[p.group.toLower()];
    }

    QList<Ranked> ranked;
    for (const Vcf::Property& p : card.properties) {
        const QByteArray group = p.group.toLower();
        // A label goes with what it names; one that names nothing shows as itself.
        if (p.name == "X-ABLABEL" && grouped.value(group) > 0)
            continue;
        // A label shown as itself gets no group label, or it would repeat its own text in
        // brackets.
        AddLines(p, p.name == "X-ABLABEL" ? QString() : groupLabels.value(group), &ranked);
    }
    // The sort must be stable: lines of one rank keep the card's order, and the parts of a name or
    // company stay in sequence.
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) { return a.rank < b.rank; });
    QList<Line> lines;
    lines.reserve(ranked.size());
    for (Ranked& r : ranked)
        lines.append(std::move(r.line));
    return lines;
}

// Gives the first PHOTO that holds bytes, passing over links and data that decodes to nothing;
// empty when there is none.
QByteArray PhotoBytes(const Vcf::FullCard& card)
{
    for (const Vcf::Property* p : card.All("PHOTO")) {
        const Inline data = InlineData(*p);
        if (data.held && !data.bytes.isEmpty())
            return data.bytes;
    }
    return {};
}

// Expects a name that begins with "X-" and cuts those two characters: "X-SKYPE-USERNAME" gives
// "Skype username". If nothing readable is left, the name itself is the label, so it is never
// blank for a name that is not empty.
QString ExtensionLabel(const QByteArray& name)
{
    const QString words = Words(name.mid(2));
    return words.isEmpty() ? QString::fromLatin1(name) : words;
}

// Writes a date out for reading, and returns the value unchanged when its form is unknown or a
// month or day is out of range, so nothing the card says is lost.
QString DateText(const QString& value)
{
    // vCard 4.0's forms (RFC 6350, 4.3) and 3.0's extended ones: the date in basic or
    // extended form, a year and month, a month and day without year ("--0412"), then a time.
    static const QRegularExpression kDate(QStringLiteral(
        "^(?:(\\d{4})-?(\\d{2})-?(\\d{2})|(\\d{4})-(\\d{2})|--(\\d{2})-?(\\d{2})|(\\d{4}))"
        "(?:T(\\d{2}):?(\\d{2})(?::?(\\d{2}))?(Z|[+-]\\d{2}(?::?\\d{2})?)?)?$"));
    // The captures are used by number below: 1 to 3 year, month and day; 4 and 5 year and month; 6
    // and 7 month and day; 8 a year alone; 9 to 11 the time; 12 the zone. A new group in the
    // pattern shifts them all. "198504" without its hyphen matches no form and comes back as it
    // is.
    const QRegularExpressionMatch m = kDate.match(value);
    if (!m.hasMatch())
        return value;
    const auto number = [&](int i) { return m.captured(i).toInt(); };
    const auto month = [&](int i) -> const char* {
        const int n = number(i);
        return n >= 1 && n <= 12 ? kMonths[size_t(n - 1)] : nullptr;
    };
    QString date;
    // Only one of the date forms can have captured anything, so the length of its first group
    // tells which one matched.
    if (m.capturedLength(1) > 0) {
        // "19851340" fails here on month 13 and is returned as written. The day is held to 1 to
        // 31, whatever the month.
        if (month(2) == nullptr || number(3) < 1 || number(3) > 31)
            return value;
        // The day goes through a number to lose its leading zero, while the year stays text:
        // "19850412" becomes "12 April 1985".
        date = QStringLiteral("%1 %2 %3").arg(number(3)).arg(QLatin1String(month(2))).arg(m.captured(1));
    } else if (m.capturedLength(4) > 0) {
        if (month(5) == nullptr)
            return value;
        date = QStringLiteral("%1 %2").arg(QLatin1String(month(5)), m.captured(4));
    } else if (m.capturedLength(6) > 0) {
        if (month(6) == nullptr || number(7) < 1 || number(7) > 31)
            return value;
        date = QStringLiteral("%1 %2").arg(number(7)).arg(QLatin1String(month(6)));
    } else {
        date = m.captured(8);
    }
    // The time follows any of the date forms: "19850412T0930Z" gives "12 April 1985 09:30 UTC". An
    // offset is put straight after "UTC", as in "UTC+02:00", and a time without a zone gets no
    // suffix.
    if (m.capturedLength(9) > 0) {
        date += u' ' + m.captured(9) + u':' + m.captured(10);
        if (m.capturedLength(11) > 0)
            date += u':' + m.captured(11);
        const QString zone = m.captured(12);
        if (zone == u"Z")
            date += QStringLiteral(" UTC");
        else if (!zone.isEmpty())
            date += QStringLiteral(" UTC") + zone;
    }
    return date;
}

}  // namespace CardLines
