// CSV: the fields of RFC 4180, and the column names of the programs users export from.
#include "exchange/Csv.h"

#include "exchange/CardMapping.h"
#include "exchange/CardRecord.h"
#include "exchange/InParts.h"
#include "exchange/TextBytes.h"
#include "store/Cp1252.h"
#include "store/TextLines.h"
#include "store/Threads.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <tuple>

namespace {

enum class Role {
    None,  // known, holds nothing for us (Outlook's "E-mail Display Name")
    Last, First, Middle, Display, Nickname, Prefix, Suffix,
    Company, Department, Title,
    Email, Phone,
    PoBox, Extended, Street, Street2, Street3, City, Region, Code, Country, Formatted,
    Notes, Categories, Groups, Birthday, BirthYear, BirthMonth, BirthDay, WebPage,
    // A numbered group of Google's ("Phone 1 - Type", "Phone 1 - Value"): its type or label.
    GroupType,
};

struct Column {
    Role role = Role::None;
    // Phones, e-mails, addresses: the types ("WORK,FAX"), or the Google group ("phone 1").
    QString kind;
    // A label for the notes where the types say too little ("Car phone").
    QString label;
    bool known = false;
};

struct Known {
    const char* header;
    Role role;
    const char* kind;
    const char* label;
};

// Thunderbird, Outlook, Google's older and newer exports; names compared without case.
const Known kColumns[] = {
    {"first name", Role::First, "", ""},
    {"given name", Role::First, "", ""},
    {"last name", Role::Last, "", ""},
    {"family name", Role::Last, "", ""},
    {"middle name", Role::Middle, "", ""},
    {"additional name", Role::Middle, "", ""},
    {"display name", Role::Display, "", ""},
    {"name", Role::Display, "", ""},
    {"nickname", Role::Nickname, "", ""},
    {"title", Role::Prefix, "", ""},
    {"name prefix", Role::Prefix, "", ""},
    {"suffix", Role::Suffix, "", ""},
    {"name suffix", Role::Suffix, "", ""},
    {"organization", Role::Company, "", ""},
    {"organization name", Role::Company, "", ""},
    {"company", Role::Company, "", ""},
    {"department", Role::Department, "", ""},
    {"organization department", Role::Department, "", ""},
    {"job title", Role::Title, "", ""},
    {"organization title", Role::Title, "", ""},
    {"primary email", Role::Email, "PREF", ""},
    {"secondary email", Role::Email, "", ""},
    {"e-mail address", Role::Email, "PREF", ""},
    {"e-mail 2 address", Role::Email, "", ""},
    {"e-mail 3 address", Role::Email, "", ""},
    {"e-mail display name", Role::None, "", ""},
    {"e-mail 2 display name", Role::None, "", ""},
    {"e-mail 3 display name", Role::None, "", ""},
    {"e-mail type", Role::None, "", ""},
    {"work phone", Role::Phone, "WORK", ""},
    {"business phone", Role::Phone, "WORK", ""},
    {"business phone 2", Role::Phone, "WORK", ""},
    {"home phone", Role::Phone, "HOME", ""},
    {"home phone 2", Role::Phone, "HOME", ""},
    {"fax number", Role::Phone, "FAX", ""},
    {"business fax", Role::Phone, "WORK,FAX", ""},
    {"home fax", Role::Phone, "HOME,FAX", ""},
    {"other fax", Role::Phone, "FAX", "Other fax"},
    {"mobile number", Role::Phone, "CELL", ""},
    {"mobile phone", Role::Phone, "CELL", ""},
    {"pager number", Role::Phone, "PAGER", ""},
    {"pager", Role::Phone, "PAGER", ""},
    {"primary phone", Role::Phone, "", "Primary phone"},
    {"other phone", Role::Phone, "", "Other phone"},
    {"company main phone", Role::Phone, "", "Company main phone"},
    {"car phone", Role::Phone, "", "Car phone"},
    {"assistant's phone", Role::Phone, "", "Assistant's phone"},
    {"callback", Role::Phone, "", "Callback"},
    {"radio phone", Role::Phone, "", "Radio phone"},
    {"isdn", Role::Phone, "", "ISDN"},
    {"telex", Role::Phone, "", "Telex"},
    {"tty/tdd phone", Role::Phone, "", "TTY/TDD phone"},
    {"home address", Role::Street, "HOME", ""},
    {"home address 2", Role::Street2, "HOME", ""},
    {"home street", Role::Street, "HOME", ""},
    {"home street 2", Role::Street2, "HOME", ""},
    {"home street 3", Role::Street3, "HOME", ""},
    {"home city", Role::City, "HOME", ""},
    {"home state", Role::Region, "HOME", ""},
    {"home zipcode", Role::Code, "HOME", ""},
    {"home postal code", Role::Code, "HOME", ""},
    {"home country", Role::Country, "HOME", ""},
    {"home country/region", Role::Country, "HOME", ""},
    {"home po box", Role::PoBox, "HOME", ""},
    {"work address", Role::Street, "WORK", ""},
    {"work address 2", Role::Street2, "WORK", ""},
    {"business street", Role::Street, "WORK", ""},
    {"business street 2", Role::Street2, "WORK", ""},
    {"business street 3", Role::Street3, "WORK", ""},
    {"work city", Role::City, "WORK", ""},
    {"business city", Role::City, "WORK", ""},
    {"work state", Role::Region, "WORK", ""},
    {"business state", Role::Region, "WORK", ""},
    {"work zipcode", Role::Code, "WORK", ""},
    {"business postal code", Role::Code, "WORK", ""},
    {"work country", Role::Country, "WORK", ""},
    {"business country", Role::Country, "WORK", ""},
    {"business country/region", Role::Country, "WORK", ""},
    {"business po box", Role::PoBox, "WORK", ""},
    {"other street", Role::Street, "OTHER", ""},
    {"other street 2", Role::Street2, "OTHER", ""},
    {"other street 3", Role::Street3, "OTHER", ""},
    {"other city", Role::City, "OTHER", ""},
    {"other state", Role::Region, "OTHER", ""},
    {"other postal code", Role::Code, "OTHER", ""},
    {"other country", Role::Country, "OTHER", ""},
    {"other country/region", Role::Country, "OTHER", ""},
    {"other po box", Role::PoBox, "OTHER", ""},
    {"notes", Role::Notes, "", ""},
    {"categories", Role::Categories, "", ""},
    {"group membership", Role::Groups, "", ""},
    {"labels", Role::Groups, "", ""},
    {"birthday", Role::Birthday, "", ""},
    {"birth year", Role::BirthYear, "", ""},
    {"birth month", Role::BirthMonth, "", ""},
    {"birth day", Role::BirthDay, "", ""},
    {"web page", Role::WebPage, "", ""},
    {"web page 1", Role::WebPage, "", ""},
    {"web page 2", Role::WebPage, "", ""},
};

// Google's numbered groups: "E-mail 1 - Value", "Phone 2 - Type", "Address 1 - City",
// "Organization 1 - Name", "Website 1 - Value".
const QRegularExpression& GroupColumn()
{
    static const QRegularExpression re(
        QStringLiteral("^(e-mail|phone|address|organization|website) (\\d+) - (.+)$"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

Column ColumnFor(const QString& header)
{
    const QString name = header.trimmed().toLower();
    Column c;
    for (const Known& k : kColumns) {
        if (name == QLatin1String(k.header)) {
            c = Column{k.role, QString::fromLatin1(k.kind), QString::fromLatin1(k.label), true};
            return c;
        }
    }
    const QRegularExpressionMatch m = GroupColumn().match(name);
    if (!m.hasMatch())
        return c;
    const QString what = m.captured(1);
    const QString part = m.captured(3);
    c.kind = what + u' ' + m.captured(2);
    c.known = true;
    if (part == QLatin1String("type") || part == QLatin1String("label")) {
        c.role = what == QLatin1String("organization") ? Role::None : Role::GroupType;
    } else if (what == QLatin1String("e-mail")) {
        c.role = part == QLatin1String("value") ? Role::Email : Role::None;
    } else if (what == QLatin1String("phone")) {
        c.role = part == QLatin1String("value") ? Role::Phone : Role::None;
    } else if (what == QLatin1String("website")) {
        c.role = part == QLatin1String("value") ? Role::WebPage : Role::None;
    } else if (what == QLatin1String("organization")) {
        static const QHash<QString, Role> kParts = {
            {QStringLiteral("name"), Role::Company},
            {QStringLiteral("department"), Role::Department},
            {QStringLiteral("title"), Role::Title},
        };
        c.role = kParts.value(part, Role::None);
        c.known = kParts.contains(part);
    } else {
        static const QHash<QString, Role> kParts = {
            {QStringLiteral("formatted"), Role::Formatted}, {QStringLiteral("street"), Role::Street},
            {QStringLiteral("city"), Role::City},           {QStringLiteral("po box"), Role::PoBox},
            {QStringLiteral("region"), Role::Region},       {QStringLiteral("postal code"), Role::Code},
            {QStringLiteral("country"), Role::Country},     {QStringLiteral("extended address"), Role::Extended},
        };
        c.role = kParts.value(part, Role::None);
        c.known = kParts.contains(part);
    }
    return c;
}

bool NamesAContact(Role role)
{
    return role == Role::Last || role == Role::First || role == Role::Display || role == Role::Company
        || role == Role::Email;
}

// Google writes several values of one group into one field: "a@x.org ::: b@y.org".
QStringList GoogleValues(const QString& field)
{
    QStringList values;
    for (const QString& v : field.split(QStringLiteral(" ::: "), Qt::SkipEmptyParts)) {
        if (!v.trimmed().isEmpty())
            values.append(v);
    }
    return values;
}

// A Google type ("* Work", "Mobile", "Work Fax", "Custom text"): the types it names, the
// star for the primary value, else the text as the label.
void ApplyGroupType(const QString& type, CardValue* value)
{
    QString text = type.trimmed();
    if (text.startsWith(QLatin1String("* "))) {
        value->pref = 1;
        text = text.mid(2).trimmed();
    }
    const QString lower = text.toLower();
    static const QHash<QString, QStringList> kTypes = {
        {QStringLiteral("work"), {QStringLiteral("WORK")}},
        {QStringLiteral("home"), {QStringLiteral("HOME")}},
        {QStringLiteral("mobile"), {QStringLiteral("CELL")}},
        {QStringLiteral("pager"), {QStringLiteral("PAGER")}},
        {QStringLiteral("work fax"), {QStringLiteral("WORK"), QStringLiteral("FAX")}},
        {QStringLiteral("home fax"), {QStringLiteral("HOME"), QStringLiteral("FAX")}},
        {QStringLiteral("fax"), {QStringLiteral("FAX")}},
    };
    if (kTypes.contains(lower))
        value->types += kTypes.value(lower);
    else if (!text.isEmpty())
        value->label = text;
}

QChar Delimiter(const QString& text)
{
    const QString firstLine = text.left(text.indexOf(u'\n'));
    QChar best = u',';
    int bestCount = -1;
    for (QChar d : {u',', u';', u'\t'}) {
        int count = 0;
        const QList<QStringList> rows = Csv::Parse(firstLine, d);
        for (const QString& h : rows.value(0))
            count += ColumnFor(h).known ? 1 : 0;
        if (count > bestCount)
            best = d, bestCount = count;
    }
    return best;
}

struct AddressParts {
    QStringList parts = QStringList(7);  // vCard's order
    QStringList streets = QStringList(3);
    QString formatted;
    CardValue value;
};

const QStringList kHeader = {
    QStringLiteral("First Name"),    QStringLiteral("Last Name"),      QStringLiteral("Display Name"),
    QStringLiteral("Nickname"),      QStringLiteral("Primary Email"),  QStringLiteral("Secondary Email"),
    QStringLiteral("Screen Name"),   QStringLiteral("Work Phone"),     QStringLiteral("Home Phone"),
    QStringLiteral("Fax Number"),    QStringLiteral("Pager Number"),   QStringLiteral("Mobile Number"),
    QStringLiteral("Home Address"),  QStringLiteral("Home Address 2"), QStringLiteral("Home City"),
    QStringLiteral("Home State"),    QStringLiteral("Home ZipCode"),   QStringLiteral("Home Country"),
    QStringLiteral("Work Address"),  QStringLiteral("Work Address 2"), QStringLiteral("Work City"),
    QStringLiteral("Work State"),    QStringLiteral("Work ZipCode"),   QStringLiteral("Work Country"),
    QStringLiteral("Job Title"),     QStringLiteral("Department"),     QStringLiteral("Organization"),
    QStringLiteral("Web Page 1"),    QStringLiteral("Web Page 2"),     QStringLiteral("Birth Year"),
    QStringLiteral("Birth Month"),   QStringLiteral("Birth Day"),      QStringLiteral("Custom 1"),
    QStringLiteral("Custom 2"),      QStringLiteral("Custom 3"),       QStringLiteral("Custom 4"),
    QStringLiteral("Notes"),         QStringLiteral("Categories"),
};

// The field's text as Quoted gives it between its quotes: each quote doubled.
void AppendQuotedText(QString& out, const QString& field)
{
    qsizetype from = 0;
    for (qsizetype quote = field.indexOf(u'"'); quote >= 0; quote = field.indexOf(u'"', from)) {
        out.append(QStringView(field).sliced(from, quote + 1 - from)).append(u'"');
        from = quote + 1;
    }
    out.append(QStringView(field).sliced(from));
}

}  // namespace

namespace Csv {

QList<QStringList> Parse(const QString& text, QChar delimiter, bool* unclosed)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;     // inside quotes
    bool fieldStart = true;  // nothing of the field read yet
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < n && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == u'"' && fieldStart) {
            quoted = true;
            fieldStart = false;
        } else if (c == delimiter) {
            row.append(field);
            field.clear();
            fieldStart = true;
        } else if (c == u'\r' || c == u'\n') {
            row.append(field);
            rows.append(row);
            row.clear();
            field.clear();
            fieldStart = true;
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
        } else {
            field += c;
            fieldStart = false;
        }
    }
    if (unclosed)
        *unclosed = quoted;
    if (!fieldStart || !row.isEmpty())
        rows.append(row << field);
    return rows;
}

QString Quoted(const QString& field)
{
    QString out = field;
    out.replace(u'"', QStringLiteral("\"\""));
    return u'"' + out + u'"';
}

bool Read(const QByteArray& bytes, QList<Card>* cards, QStringList* messages)
{
    const QString text = TextBytes::Decode(TextBytes::WithoutBom(bytes));
    const QChar delimiter = Delimiter(text);
    bool unclosed = false;
    const QList<QStringList> rows = Parse(text, delimiter, &unclosed);
    if (rows.isEmpty())
        return false;
    const QStringList& header = rows.first();
    QList<Column> columns;
    bool namesAContact = false;
    for (const QString& h : header) {
        columns.append(ColumnFor(h));
        namesAContact = namesAContact || NamesAContact(columns.last().role);
    }
    if (!namesAContact)
        return false;
    // Outlook separates its categories with ";"; Thunderbird's columns, which our export
    // uses, have one class in the field.
    const bool splitCategories = !header.contains(QStringLiteral("Primary Email"), Qt::CaseInsensitive);

    QList<bool> unreadHasValue(columns.size(), false);
    for (qsizetype r = 1; r < rows.size(); ++r) {
        const QStringList& row = rows[r];
        if (row.size() == 1 && row.first().trimmed().isEmpty())
            continue;  // a blank line
        if (row.size() != header.size()) {
            QString message = QStringLiteral("Row %1 has %2 fields, the first line %3")
                                  .arg(r + 1).arg(row.size()).arg(header.size());
            if (row.size() > header.size())
                message += QStringLiteral("; the last %1 are not read").arg(row.size() - header.size());
            messages->append(message + u'.');
        }
        Card card;
        std::map<QString, AddressParts> addresses;
        QHash<QString, QString> groupTypes;
        QStringList birth(3);
        // Phones and e-mails wait for the row's end: Google's types may come after the values.
        QList<std::tuple<Role, QString, CardValue>> pending;
        for (qsizetype i = 0; i < columns.size() && i < row.size(); ++i) {
            const QString& field = row[i];
            if (field.isEmpty())
                continue;
            const Column& column = columns[i];
            if (!column.known) {
                unreadHasValue[i] = true;
                continue;
            }
            const bool group = column.kind.contains(u' ');
            auto typed = [&](const QString& value) {
                CardValue v;
                v.text = value;
                v.label = column.label;
                for (const QString& t : column.kind.split(u',', Qt::SkipEmptyParts)) {
                    if (t == QLatin1String("PREF"))
                        v.pref = 1;
                    else if (!group)
                        v.types.append(t);
                }
                return v;
            };
            switch (column.role) {
            case Role::None:
                break;
            case Role::Last: card.last = field; break;
            case Role::First: card.first = field; break;
            case Role::Display: card.formatted = field; break;
            case Role::Middle: card.extras.append({QStringLiteral("Middle name"), field}); break;
            case Role::Nickname: card.extras.append({QStringLiteral("Nickname"), field}); break;
            case Role::Prefix: card.extras.append({QStringLiteral("Name prefix"), field}); break;
            case Role::Suffix: card.extras.append({QStringLiteral("Name suffix"), field}); break;
            case Role::Company: card.company = field; break;
            case Role::Department: card.extras.append({QStringLiteral("Department"), field}); break;
            case Role::Title: card.extras.append({QStringLiteral("Title"), field}); break;
            case Role::WebPage: card.extras.append({QStringLiteral("Web page"), field}); break;
            case Role::Birthday: card.extras.append({QStringLiteral("Birthday"), field}); break;
            case Role::BirthYear: birth[0] = field; break;
            case Role::BirthMonth: birth[1] = field; break;
            case Role::BirthDay: birth[2] = field; break;
            case Role::Notes: card.note = field; break;
            case Role::Categories:
                for (const QString& c : splitCategories ? field.split(u';') : QStringList{field}) {
                    if (!c.trimmed().isEmpty())
                        card.categories.append(splitCategories ? c.trimmed() : c);
                }
                break;
            case Role::Groups:
                for (QString g : GoogleValues(field)) {
                    g = g.trimmed();
                    if (g.startsWith(QLatin1String("* ")))
                        g = g.mid(2);
                    // Google's own groups, which every contact is in.
                    if (g != QLatin1String("myContacts") && g != QLatin1String("starred"))
                        card.categories.append(g);
                }
                break;
            case Role::GroupType: groupTypes.insert(column.kind, field); break;
            case Role::Email:
            case Role::Phone:
                for (const QString& v : group ? GoogleValues(field) : QStringList{field})
                    pending.append({column.role, group ? column.kind : QString(), typed(v)});
                break;
            case Role::PoBox: case Role::Extended: case Role::Street: case Role::Street2: case Role::Street3:
            case Role::City: case Role::Region: case Role::Code: case Role::Country: case Role::Formatted: {
                AddressParts& a = addresses[column.kind];
                if (!group)
                    a.value.types = column.kind == QLatin1String("OTHER") ? QStringList() : QStringList{column.kind};
                switch (column.role) {
                case Role::PoBox: a.parts[0] = field; break;
                case Role::Extended: a.parts[1] = field; break;
                case Role::Street: a.streets[0] = field; break;
                case Role::Street2: a.streets[1] = field; break;
                case Role::Street3: a.streets[2] = field; break;
                case Role::City: a.parts[3] = field; break;
                case Role::Region: a.parts[4] = field; break;
                case Role::Code: a.parts[5] = field; break;
                case Role::Country: a.parts[6] = field; break;
                default: a.formatted = field; break;
                }
                break;
            }
            }
        }
        for (auto& [role, group, v] : pending) {
            if (groupTypes.contains(group))
                ApplyGroupType(groupTypes.value(group), &v);
            (role == Role::Phone ? card.phones : card.emails).append(v);
        }
        for (auto& [kind, a] : addresses) {
            if (groupTypes.contains(kind))
                ApplyGroupType(groupTypes.value(kind), &a.value);
            a.streets.removeAll(QString());
            a.parts[2] = a.streets.join(QStringLiteral("\r\n"));
            // Google's formatted address is the whole address as its owner wrote it.
            a.value.text = a.formatted.trimmed().isEmpty() ? CardMapping::AddressText(a.parts) : CardMapping::CrLf(a.formatted);
            if (!a.value.text.trimmed().isEmpty())
                card.addresses.append(a.value);
        }
        if (!birth.join(QString()).trimmed().isEmpty())
            card.extras.append({QStringLiteral("Birthday"), birth.join(u'-')});
        cards->append(card);
    }
    QStringList unread;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (unreadHasValue[i])
            unread.append(u'"' + header[i] + u'"');
    }
    if (!unread.isEmpty())
        messages->append(QStringLiteral("Columns not read: %1.").arg(unread.join(QStringLiteral(", "))));
    if (unclosed)
        messages->append(QStringLiteral("A quoted field is not closed; it runs to the end of the file."));
    return true;
}

namespace {

qsizetype ColumnOf(const char* name)
{
    return kHeader.indexOf(QLatin1String(name));
}

// A row of the record's fields alone, as the program wrote it before cards.
QStringList RecordRow(const ContactRecord& record)
{
    const CardMapping::Fields f = CardMapping::FromRecord(record);
    QStringList row(kHeader.size());
    row[ColumnOf("First Name")] = f.first;
    row[ColumnOf("Last Name")] = f.last;
    row[ColumnOf("Display Name")] = TrimBlanks(TrimBlanks(f.first) + u' ' + TrimBlanks(f.last));
    row[ColumnOf("Primary Email")] = f.email;
    row[ColumnOf("Work Phone")] = f.phone1;
    row[ColumnOf("Home Phone")] = f.phone2;
    row[ColumnOf("Fax Number")] = f.fax;
    row[ColumnOf("Home Address")] = f.homeAddress;
    row[ColumnOf("Work Address")] = f.businessAddress;
    row[ColumnOf("Organization")] = f.company;
    row[ColumnOf("Notes")] = f.notes;
    row[ColumnOf("Categories")] = f.klass;
    return row;
}

bool Named(const Vcf::Property& p, const char* name)
{
    return p.name.compare(name, Qt::CaseInsensitive) == 0;
}

// Properties a CSV file has no room for and a reader no use of: the card's frame and maker,
// its keys, Apple's labels (taken with their group), pictures, sounds and keys.
bool LeftOutOfCsv(const Vcf::Property& p)
{
    static const char* const kNames[] = {"PRODID", "REV", "UID", "KIND", "X-ABLABEL", "X-ABADR", "X-ABSHOWAS",
                                         "X-ABUID", "SORT-STRING", "CLIENTPIDMAP", "PHOTO", "LOGO", "SOUND", "KEY",
                                         "SOURCE", "XML", "LANG", "TZ", "GEO", "GENDER", "MEMBER", "RELATED",
                                         "X-ADDRESSBOOKSERVER-KIND", "X-ADDRESSBOOKSERVER-MEMBER"};
    return std::any_of(std::begin(kNames), std::end(kNames), [&](const char* n) { return Named(p, n); })
        || (p.name.startsWith("X-") && !Named(p, "X-ANNIVERSARY") && !Named(p, "X-SPOUSE")
            && !Named(p, "X-ASSISTANT") && !Named(p, "X-MANAGER"));
}

// The labels the import gives the properties without a field of their own in its notes.
const std::pair<const char*, const char*> kLineLabels[] = {
    {"ROLE", "Role"},     {"ANNIVERSARY", "Anniversary"}, {"X-ANNIVERSARY", "Anniversary"}, {"IMPP", "Chat"},
    {"X-SPOUSE", "Spouse"}, {"X-ASSISTANT", "Assistant"},   {"X-MANAGER", "Manager"},         {"URL", "Web page"},
    {"TITLE", "Title"},   {"NICKNAME", "Nickname"},       {"BDAY", "Birthday"},
};

// A birthday of vCard 4.0 ("1980-07-14", "19800714", "--0714") as year, month and day.
std::optional<std::array<QString, 3>> DateParts(const QString& value)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{4}|--)-?(\\d{2})-?(\\d{2})(T.*)?$"));
    const QRegularExpressionMatch m = re.match(value.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    return std::array<QString, 3>{m.captured(1) == QLatin1String("--") ? QString() : m.captured(1), m.captured(2),
                                  m.captured(3)};
}

// The row of a card: each value in its column, the values of the record's boxes in the
// columns a reading puts back into the same boxes, the rest as labelled lines after the note.
QStringList CardRow(const Vcf::FullCard& card, const ContactRecord& record)
{
    using CardMapping::Kind;
    QStringList row(kHeader.size());
    QStringList lines;
    const auto line = [&](const QString& label, const QString& text) {
        if (!TrimBlanks(text).isEmpty())
            lines.append(label + QStringLiteral(": ") + TextLines::ReplaceLineEnds(text, u", "));
    };
    const auto boxHolds = [&](Field field, Kind kind, const QString& value) {
        const QString form = CardMapping::RecordForm(kind, value);
        return !form.isEmpty() && Cp1252::Encode(form) == Cp1252::Encode(record.Trimmed(field));
    };
    const Business business = SplitBusiness(record);
    QList<const Vcf::Property*> phones, emails, addresses, urls;
    QStringList categories;
    for (const Vcf::Property& p : card.properties) {
        if (Named(p, "TEL"))
            phones.append(&p);
        else if (Named(p, "EMAIL"))
            emails.append(&p);
        else if (Named(p, "ADR") || Named(p, "LABEL"))
            addresses.append(&p);
        else if (Named(p, "URL"))
            urls.append(&p);
    }

    // The names as written: the import's notes keep a name's further parts.
    if (const Vcf::Property* n = card.First("N")) {
        const QStringList parts = n->Components();
        row[ColumnOf("Last Name")] = parts.value(0);
        row[ColumnOf("First Name")] = parts.value(1);
        line(QStringLiteral("Middle name"), parts.value(2).trimmed());
        line(QStringLiteral("Name prefix"), parts.value(3).trimmed());
        line(QStringLiteral("Name suffix"), parts.value(4).trimmed());
    }
    if (const Vcf::Property* fn = card.First("FN"))
        row[ColumnOf("Display Name")] = fn->Text();
    if (const Vcf::Property* org = card.First("ORG")) {
        const QStringList parts = org->Components();
        row[ColumnOf("Organization")] = parts.value(0);
        QStringList units;
        for (const QString& unit : parts.mid(1)) {
            if (!unit.trimmed().isEmpty())
                units.append(unit);
        }
        row[ColumnOf("Department")] = units.join(QStringLiteral(", "));
    }

    // The numbers: a mobile and a pager in their columns, Phone 1's and Phone 2's number as
    // the work and home phone unless it went there, the fax box's number as the fax.
    QSet<const Vcf::Property*> placed;
    const auto take = [&](const char* column, const Vcf::Property* p) {
        row[ColumnOf(column)] = CardMapping::ValueOf(card, *p).text;
        placed.insert(p);
    };
    const auto firstPhone = [&](const auto& pick) -> const Vcf::Property* {
        for (const Vcf::Property* p : std::as_const(phones)) {
            if (!placed.contains(p) && pick(*p, CardMapping::ValueOf(card, *p)))
                return p;
        }
        return nullptr;
    };
    const auto inBox = [&](Field field) {
        return [&, field](const Vcf::Property&, const CardValue& v) { return boxHolds(field, Kind::Number, v.text); };
    };
    for (const auto& [type, column] : {std::pair{"CELL", "Mobile Number"}, std::pair{"PAGER", "Pager Number"}}) {
        const auto isType = [type](const Vcf::Property&, const CardValue& v) { return v.Has(type) && !v.Has("FAX"); };
        const Vcf::Property* p = nullptr;
        for (const Field box : {Field::Phone1, Field::Phone2}) {
            if (!p)
                p = firstPhone([&](const Vcf::Property& q, const CardValue& v) { return isType(q, v) && inBox(box)(q, v); });
        }
        if (!p)
            p = firstPhone(isType);
        if (p)
            take(column, p);
    }
    for (const auto& [field, type, column] : {std::tuple{Field::Fax, "FAX", "Fax Number"},
                                              std::tuple{Field::Phone1, "WORK", "Work Phone"},
                                              std::tuple{Field::Phone2, "HOME", "Home Phone"}}) {
        const bool fax = field == Field::Fax;
        const Vcf::Property* p = firstPhone(inBox(field));
        if (!p) {
            p = firstPhone([&](const Vcf::Property&, const CardValue& v) {
                return v.Has(type) && (fax || (!v.Has("FAX") && !v.Has("CELL") && !v.Has("PAGER")));
            });
        }
        if (p)
            take(column, p);
    }
    for (const Vcf::Property* p : std::as_const(phones)) {
        if (!placed.contains(p)) {
            const CardValue v = CardMapping::ValueOf(card, *p);
            line(CardMapping::PhoneLabel(v), v.text);
        }
    }

    // The e-mail box's address first.
    qsizetype primary = -1;
    for (qsizetype i = 0; i < emails.size() && primary < 0; ++i) {
        if (boxHolds(Field::Email, Kind::Email, emails[i]->Text()))
            primary = i;
    }
    if (primary > 0)
        emails.move(primary, 0);
    for (qsizetype i = 0; i < emails.size(); ++i) {
        const CardValue v = CardMapping::ValueOf(card, *emails[i]);
        if (i < 2)
            row[ColumnOf(i == 0 ? "Primary Email" : "Secondary Email")] = v.text;
        else
            line(v.label.isEmpty() ? QStringLiteral("E-mail") : QStringLiteral("E-mail (%1)").arg(v.label), v.text);
    }

    // The addresses in their parts: the street's column holds the lines before the town.
    for (const auto& [type, box, prefix] : {std::tuple{"WORK", business.address, "Work"},
                                            std::tuple{"HOME", record.Trimmed(Field::HomeAddress), "Home"}}) {
        const Vcf::Property* chosen = nullptr;
        for (const Vcf::Property* p : std::as_const(addresses)) {
            const QString form = CardMapping::RecordForm(Kind::Address, CardMapping::ValueOf(card, *p).text);
            if (!chosen && !placed.contains(p) && !box.isEmpty() && Cp1252::Encode(form) == Cp1252::Encode(box))
                chosen = p;
        }
        for (const Vcf::Property* p : std::as_const(addresses)) {
            if (!chosen && !placed.contains(p) && CardMapping::ValueOf(card, *p).Has(type))
                chosen = p;
        }
        if (!chosen)
            continue;
        placed.insert(chosen);
        const QString column = QLatin1String(prefix);
        if (Named(*chosen, "LABEL")) {
            row[kHeader.indexOf(column + QStringLiteral(" Address"))] = CardMapping::CrLf(chosen->Text());
            continue;
        }
        const QStringList parts = chosen->Components();
        QStringList street;
        for (int i : {0, 1}) {
            if (!parts.value(i).trimmed().isEmpty())
                street.append(parts.value(i).trimmed());
        }
        if (!parts.value(2).trimmed().isEmpty())
            street.append(parts.value(2));
        row[kHeader.indexOf(column + QStringLiteral(" Address"))] = CardMapping::CrLf(street.join(QStringLiteral("\r\n")));
        row[kHeader.indexOf(column + QStringLiteral(" City"))] = parts.value(3);
        row[kHeader.indexOf(column + QStringLiteral(" State"))] = parts.value(4);
        row[kHeader.indexOf(column + QStringLiteral(" ZipCode"))] = parts.value(5);
        row[kHeader.indexOf(column + QStringLiteral(" Country"))] = parts.value(6);
    }
    for (const Vcf::Property* p : std::as_const(addresses)) {
        if (placed.contains(p))
            continue;
        const CardValue v = CardMapping::ValueOf(card, *p);
        const QString label = !v.label.isEmpty() ? v.label
            : v.Has("WORK")                      ? QStringLiteral("Business address")
            : v.Has("HOME")                      ? QStringLiteral("Home address")
                                                 : QStringLiteral("Address");
        line(label, v.text);
    }

    // The class first in its column, the further categories in one line.
    for (const Vcf::Property* p : card.All("CATEGORIES")) {
        for (const QString& c : CardMapping::ListValues(*p)) {
            if (!c.trimmed().isEmpty())
                categories.append(c);
        }
    }
    qsizetype klass = -1;
    for (qsizetype i = 0; i < categories.size() && klass < 0; ++i) {
        if (boxHolds(Field::Class, Kind::Category, categories[i]))
            klass = i;
    }
    if (!categories.isEmpty()) {
        row[ColumnOf("Categories")] = categories.takeAt(std::max<qsizetype>(klass, 0));
        line(QStringLiteral("Categories"), categories.join(QStringLiteral(", ")));
    }

    for (qsizetype i = 0; i < urls.size(); ++i) {
        if (i < 2)
            row[ColumnOf(i == 0 ? "Web Page 1" : "Web Page 2")] = urls[i]->Text();
    }
    bool title = false, nickname = false, birthday = false;
    for (const Vcf::Property& p : card.properties) {
        if (Named(p, "TITLE") && !title) {
            row[ColumnOf("Job Title")] = p.Text();
            title = true;
        } else if (Named(p, "NICKNAME") && !nickname) {
            row[ColumnOf("Nickname")] = p.Text();
            nickname = true;
        } else if (Named(p, "BDAY") && !birthday && DateParts(p.Text())) {
            const std::array<QString, 3> date = *DateParts(p.Text());
            row[ColumnOf("Birth Year")] = date[0];
            row[ColumnOf("Birth Month")] = date[1];
            row[ColumnOf("Birth Day")] = date[2];
            birthday = true;
        } else if (Named(p, "URL")) {
            if (urls.indexOf(&p) >= 2)
                line(QStringLiteral("Web page"), p.Text());
        } else if (!LeftOutOfCsv(p)) {
            for (const auto& [name, label] : kLineLabels) {
                if (Named(p, name))
                    line(QLatin1String(label), p.Text());
            }
        }
    }

    QString notes = card.First("NOTE") ? CardMapping::CrLf(card.First("NOTE")->Text()) : QString();
    for (const Vcf::Property* note : card.All("NOTE").mid(1))
        notes += QStringLiteral("\r\n") + CardMapping::CrLf(note->Text());
    for (const QString& l : std::as_const(lines))
        notes += (notes.isEmpty() ? QString() : QStringLiteral("\r\n")) + l;
    row[ColumnOf("Notes")] = notes;
    return row;
}

// Each row is written on its own, so parts of the book are written side by side.
template <typename MakeRow>
QByteArray WriteRows(qsizetype count, const MakeRow& makeRow)
{
    QStringList quotedHeader;
    for (const QString& h : kHeader)
        quotedHeader.append(Quoted(h));
    const QByteArray header = (quotedHeader.join(u',') + QStringLiteral("\r\n")).toUtf8();
    std::vector<QByteArray> parts = RunInParts<QByteArray>(count, [&](qsizetype from, qsizetype to) {
        QString out;
        for (qsizetype i = from; i < to; ++i) {
            const QStringList row = makeRow(i);
            for (qsizetype c = 0; c < row.size(); ++c) {
                if (c > 0)
                    out += u',';
                out += u'"';
                AppendQuotedText(out, row[c]);
                out += u'"';
            }
            out += QStringLiteral("\r\n");
        }
        return out.toUtf8();
    });
    parts.insert(parts.begin(), header);
    return InParts::Joined(parts);
}

}  // namespace

QByteArray Write(const QList<ContactRecord>& records)
{
    return WriteRows(records.size(), [&](qsizetype i) { return RecordRow(records[i]); });
}

QByteArray Write(const QList<ExportEntry>& entries)
{
    return WriteRows(entries.size(), [&](qsizetype i) {
        const ExportEntry& e = entries[i];
        return e.stored ? CardRow(CardRecord::Current(e.record, &*e.stored), e.record) : RecordRow(e.record);
    });
}

}  // namespace Csv
