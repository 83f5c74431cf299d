// The card's values in the record's fields, and what does not fit in the notes.
#include "exchange/CardMapping.h"

#include "card/Scripts.h"
#include "store/Cp1252.h"
#include "store/TextLines.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Report lines show a value on one line and cut long ones: a megabyte of notes is not a line.
constexpr qsizetype kShownLength = 100;

// The result is compared with QString sizes, so texts have to go through Representable before they
// are measured: it can shorten them.
int Length(Field field)
{
    return LayoutOf(field).length;
}

// What the Business field leaves the company: its length without the "//".
qsizetype CompanyRoom()
{
    return Length(Field::Business) - kBusinessSeparator.size();
}

QString OneLine(const QString& text)
{
    return TextLines::ReplaceLineEnds(text, u", ");
}

// A name is one line: a line break inside one (a broken fold, a soft break of quoted-printable
// left in) becomes a blank, as the lists' files make it.
QString NameLine(const QString& text)
{
    return TextLines::ReplaceLineEnds(text, u" ");
}

QString Shown(const QString& text)
{
    // The length is measured after the line breaks are written out, since that is the text the
    // report shows.
    const QString line = OneLine(text);
    return line.size() <= kShownLength ? line : line.left(kShownLength) + QStringLiteral("...");
}

bool AllInCp1252(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return Cp1252::CanEncode(c); });
}

bool IsBlank(const QString& text)
{
    return TrimBlanks(text).isEmpty();
}

// A value with its label, as it goes into a field or into a line of the notes.
struct Item {
    Item(QString label_, QString text_, int pref_ = 100) : label(std::move(label_)), text(std::move(text_)), pref(pref_) {}

    QString label;
    // As the field takes it.
    QString text;
    int pref = 100;
    bool used = false;
    // As the notes' line gives it, where that differs (a number with its separators).
    QString lineText;
    // False for a value no field takes (an e-mail address in letters Windows-1252 lacks).
    bool fits = true;

    QString Line() const { return label + QStringLiteral(": ") + OneLine(lineText.isNull() ? text : lineText); }
};

class Fitter {
public:
    // The record letters of a value, with the characters that had no Latin form and became
    // "?" told by label. Only text with more "?" than it came with is looked at character by
    // character: the transliteration of a whole book is not done twice.
    QString Letters(const QString& label, const QString& text)
    {
        if (AllInCp1252(text))
            return text;
        const QString letters = CardMapping::RecordLetters(text);
        if (letters.count(u'?') > text.count(u'?'))
            ReportUnrepresentable(label, text);
        return letters;
    }

    // A name or the company in its record letters, and the line telling of it.
    QString Respelled(const QString& label, const QString& text, const QString& letters)
    {
        if (letters != text)
            m_contact.respelled.append(label + QStringLiteral(": ") + Shown(text) + QStringLiteral(" as ") + Shown(letters));
        return letters;
    }

    Item MakeItem(const QString& label, const QString& text, int pref = 100)
    {
        return Item{label, Letters(label, text), pref};
    }

    // A value that is not respelled (an e-mail address, which would then reach someone
    // else): each character Windows-1252 lacks as "?", told by label.
    QString Unrespelled(const QString& label, const QString& text)
    {
        if (AllInCp1252(text))
            return text;
        QStringList bad;
        for (qsizetype i = 0; i < text.size(); ++i) {
            QString character(text[i]);
            if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                character += text[++i];
            if ((character.size() > 1 || !Cp1252::CanEncode(character[0])) && !bad.contains(character))
                bad.append(character);
        }
        m_contact.unrepresentable.append(label + QStringLiteral(": ") + bad.join(u' '));
        return Cp1252::Decode(Cp1252::Encode(text));
    }

    void ToNotes(const Item& item) { m_lines.append(item.Line()); }

    // The first item that fits room takes the field; the rest stay unused for the notes.
    QString Place(QList<Item*> candidates, qsizetype room)
    {
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const Item* a, const Item* b) { return a->pref < b->pref; });
        for (Item* item : candidates) {
            if (!item->used && item->fits && item->text.size() <= room) {
                item->used = true;
                return item->text;
            }
        }
        return QString();
    }

    void Set(Field field, const QString& text) { m_contact.record.Set(field, text); }

    // The card's note first, then one line for each item moved, while they fit.
    void SetNotes(const QString& note)
    {
        // The card's own note has first claim on the room; the queued lines share what is left.
        const qsizetype room = Length(Field::Notes);
        QString notes = note;
        if (notes.size() > room) {
            qsizetype cut = room;
            // A cut between CR and LF would leave a lone CR at the end. With room for 10, a CR at
            // index 9 and its LF at 10, the cut moves back to 9 and both count among the
            // characters not taken.
            if (notes[cut - 1] == u'\r' && notes[cut] == u'\n')
                --cut;
            m_contact.notTaken.append(QStringLiteral("Notes: the last %1 characters (%2)")
                                          .arg(notes.size() - cut)
                                          .arg(Shown(notes.mid(cut))));
            notes.truncate(cut);
        }
        for (const QString& line : std::as_const(m_lines)) {
            // The line break in front is part of the price, except for the first line of empty
            // notes. With room for 100 and 90 used, a line of 8 just fits and one of 9 does not.
            const qsizetype needed = line.size() + (notes.isEmpty() ? 0 : kCrLf.size());
            // A line that does not fit does not end the loop: a shorter one after it may still
            // find room.
            if (notes.size() + needed <= room) {
                if (!notes.isEmpty())
                    notes += kCrLf;
                notes += line;
                m_contact.movedToNotes.append(Shown(line));
            } else {
                m_contact.notTaken.append(Shown(line));
            }
        }
        Set(Field::Notes, notes);
    }

    // The result under construction; ToRecord also sets its name directly and returns a copy at
    // the end.
    ImportedContact m_contact;

private:
    void ReportUnrepresentable(const QString& label, const QString& text)
    {
        QStringList bad;
        for (qsizetype i = 0; i < text.size(); ++i) {
            QString character(text[i]);
            if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                character += text[++i];
            if (character.size() == 1 && Cp1252::CanEncode(character[0]))
                continue;
            if (!bad.contains(character) && Scripts::ToRecordLetters(character).contains(u'?'))
                bad.append(character);
        }
        if (!bad.isEmpty())
            m_contact.unrepresentable.append(label + QStringLiteral(": ") + bad.join(u' '));
    }

    // Finished lines in the order in which they were queued, waiting for SetNotes.
    QStringList m_lines;
};

QString AddressLabel(const CardValue& address)
{
    // The file's own label beats the types, and WORK beats HOME when both are given, the same
    // order in which ToRecord chooses the field.
    if (!address.label.isEmpty())
        return address.label;
    if (address.Has("WORK"))
        return QStringLiteral("Business address");
    if (address.Has("HOME"))
        return QStringLiteral("Home address");
    return QStringLiteral("Address");
}

// The values in order of preference, the first of equal preference first.
QList<const CardValue*> ByPreference(const QList<CardValue>& values)
{
    QList<const CardValue*> sorted;
    for (const CardValue& v : values)
        sorted.append(&v);
    std::stable_sort(sorted.begin(), sorted.end(), [](const CardValue* a, const CardValue* b) { return a->pref < b->pref; });
    return sorted;
}

// A card without a name of its own: what it can be known by in the lists, and whether that is
// a stand-in to be told (a nickname, an e-mail address or a number is no name the card gives).
struct StandInName {
    QString text;
    QString told;
};

StandInName NameOfNameless(const Card& card, const Vcf::FullCard& full)
{
    if (!IsBlank(card.formatted))
        return {TrimBlanks(NameLine(card.formatted)), QString()};
    if (!IsBlank(card.company))
        return {TrimBlanks(NameLine(card.company)), QString()};
    if (const Vcf::Property* org = full.First("ORG")) {
        for (const QString& unit : org->Components()) {
            if (!IsBlank(unit))
                return {TrimBlanks(NameLine(unit)), QString()};
        }
    }
    QStringList nicknames;
    for (const Vcf::Property* nickname : full.All("NICKNAME"))
        nicknames.append(CardMapping::ListValues(*nickname).value(0));
    for (const auto& [label, text] : card.extras) {
        if (label == QLatin1String("Nickname"))
            nicknames.append(text.split(u',').value(0));
    }
    for (const QString& nickname : std::as_const(nicknames)) {
        if (!IsBlank(nickname))
            return {TrimBlanks(NameLine(nickname)), QStringLiteral("Named after its nickname")};
    }
    for (const CardValue* email : ByPreference(card.emails)) {
        if (!IsBlank(email->text))
            return {TrimBlanks(NameLine(email->text)), QStringLiteral("Named after its e-mail address")};
    }
    for (const CardValue* phone : ByPreference(card.phones)) {
        if (!IsBlank(phone->text))
            return {TrimBlanks(NameLine(phone->text)), QStringLiteral("Named after its number")};
    }
    return {};
}

// A property with a text value.
Vcf::Property TextProperty(const char* name, const QString& text)
{
    Vcf::Property p;
    p.name = name;
    p.SetText(text);
    return p;
}

// The properties a Card's extras stand for.
const std::pair<const char*, const char*> kExtraProperties[] = {
    {"Title", "TITLE"},         {"Role", "ROLE"},           {"Birthday", "BDAY"},     {"Anniversary", "ANNIVERSARY"},
    {"Web page", "URL"},        {"Nickname", "NICKNAME"},   {"Chat", "IMPP"},          {"Spouse", "X-SPOUSE"},
    {"Assistant", "X-ASSISTANT"}, {"Manager", "X-MANAGER"},  {"Gender", "GENDER"},
};

// A date as CSV files give it ("1980-7-14", "-7-14" without a year) in vCard 4.0's form, with
// the parts padded ("1980-07-14", "--0714"); nothing for any other text.
std::optional<QString> IsoDate(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{4})?-(\\d{1,2})-(\\d{1,2})\\s*$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QString month = m.captured(2).rightJustified(2, u'0');
    const QString day = m.captured(3).rightJustified(2, u'0');
    if (m.captured(1).isEmpty())
        return QStringLiteral("--") + month + day;
    return m.captured(1) + u'-' + month + u'-' + day;
}

}  // namespace

namespace CardMapping {

QString CrLf(const QString& text)
{
    return TextLines::ReplaceLineEnds(text, kCrLf);
}

QStringList ListValues(const Vcf::Property& property)
{
    QStringList values;
    const QString& value = property.value;
    qsizetype from = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == u'\\')
            ++i;
        else if (value[i] == u',') {
            values.append(Vcf::Unescape(value.sliced(from, i - from)));
            from = i + 1;
        }
    }
    values.append(Vcf::Unescape(value.sliced(std::min(from, value.size()))));
    return values;
}

QString RecordLetters(const QString& text)
{
    return AllInCp1252(text) ? text : Scripts::ToRecordLetters(text);
}

QString NumberDigits(const QString& number)
{
    QString digits;
    for (const QChar c : number) {
        if (c.isDigit())
            digits += c;
    }
    return digits;
}

QString BoxNumber(const QString& number, qsizetype room)
{
    if (number.size() <= room)
        return number;
    QString text = TrimBlanks(number);
    const bool international = text.startsWith(u'+');
    if (international)
        text.remove(QStringLiteral("(0)"));
    QString out;
    out.reserve(text.size());
    for (const QChar c : std::as_const(text)) {
        if (c == u' ' || c == u'\t' || c == QChar(0xA0) || c == u'.' || c == u'-' || c == u'/' || c == u'(' || c == u')')
            continue;
        out += c;
    }
    return out;
}

QString BusinessCompany(const QString& company)
{
    QString text = company;
    while (text.contains(QLatin1StringView(kBusinessSeparator)))
        text.replace(QLatin1StringView(kBusinessSeparator), QStringLiteral("/ /"));
    while (TrimRight(text).endsWith(u'/'))
        text = TrimRight(text).chopped(1);
    return text;
}

QString RecordForm(Kind kind, const QString& value)
{
    switch (kind) {
    case Kind::Name:
        return RecordLetters(NameLine(value));
    case Kind::Company: {
        const QString company = BusinessCompany(TrimRight(RecordLetters(CrLf(value))));
        return company.size() > CompanyRoom() ? QString() : company;
    }
    case Kind::Address:
    case Kind::Notes:
        return RecordLetters(CrLf(value));
    case Kind::Number:
        return BoxNumber(RecordLetters(value), Length(Field::Phone1));
    case Kind::Email:
        return AllInCp1252(value) ? value : QString();
    case Kind::Category:
        return RecordLetters(value);
    }
    return QString();
}

QString AppleLabel(const QString& text)
{
    if (text.startsWith(QLatin1String("_$!<")) && text.endsWith(QLatin1String(">!$_")))
        return text.mid(4, text.size() - 8);
    return text;
}

QString PhoneLabel(const CardValue& phone)
{
    if (!phone.label.isEmpty())
        return phone.label;
    // Fax, mobile and pager are asked before work and home, because a number often carries both
    // sorts of type: WORK with CELL is "Mobile", and WORK with FAX is "Fax".
    if (phone.Has("FAX"))
        return phone.Has("HOME") ? QStringLiteral("Home fax") : QStringLiteral("Fax");
    if (phone.Has("CELL"))
        return QStringLiteral("Mobile");
    if (phone.Has("PAGER"))
        return QStringLiteral("Pager");
    if (phone.Has("WORK"))
        return QStringLiteral("Work phone");
    if (phone.Has("HOME"))
        return QStringLiteral("Home phone");
    return QStringLiteral("Phone");
}

std::optional<ImportedContact> ToRecord(const Card& card)
{
    Fitter fit;
    fit.m_contact.card = card.full.IsEmpty() ? FullCardOf(card) : card.full;
    const Vcf::FullCard& full = fit.m_contact.card;

    // The name: N, else what the card can be known by.
    QString last = NameLine(card.last);
    QString first = NameLine(card.first);
    if (IsBlank(last) && IsBlank(first)) {
        first.clear();
        const StandInName name = NameOfNameless(card, full);
        if (name.text.isEmpty())
            return std::nullopt;
        last = name.text;
        if (!name.told.isEmpty())
            fit.m_contact.named.append(name.told + QStringLiteral(": ") + Shown(last));
        // A card that gives no name of its own keeps the one it is known by as its display
        // name: every card is to have an FN, and one made of nothing would be empty.
        Vcf::FullCard& kept = fit.m_contact.card;
        const Vcf::Property* fn = kept.First("FN");
        if ((!fn || fn->Text().trimmed().isEmpty()) && !kept.First("N") && !kept.First("ORG")) {
            kept.RemoveAll("FN");
            Vcf::Property display;
            display.name = "FN";
            display.SetText(last);
            kept.properties.prepend(display);
        }
    }
    last = fit.Respelled(QStringLiteral("Last name"), last, fit.Letters(QStringLiteral("Last name"), last));
    first = fit.Respelled(QStringLiteral("First name"), first, fit.Letters(QStringLiteral("First name"), first));
    for (auto [field, label, text] : {std::tuple{Field::LastName, QStringLiteral("Last name"), last},
                                      std::tuple{Field::FirstName, QStringLiteral("First name"), first}}) {
        fit.Set(field, text);
        if (text.size() > Length(field))
            fit.ToNotes(Item{label, text});
    }
    fit.m_contact.name = NameText(last.left(Length(Field::LastName)), first.left(Length(Field::FirstName)));

    // The Business field: the company, "//" and the first work address that fits after them.
    const QString written = TrimRight(CrLf(card.company));
    const QString company = TrimRight(fit.Letters(QStringLiteral("Company"), written));
    const QString companyPart = RecordForm(Kind::Company, card.company);
    // ReadContacts tells of a "//" written "/ /"; here only the letters.
    fit.Respelled(QStringLiteral("Company"), written, company);
    if (company.size() > CompanyRoom())
        fit.ToNotes(Item{QStringLiteral("Company"), company});
    QList<Item> addresses;
    for (const CardValue& a : card.addresses)
        addresses.append(fit.MakeItem(AddressLabel(a), CrLf(a.text), a.pref));
    QList<Item*> work, home;
    for (qsizetype i = 0; i < addresses.size(); ++i) {
        if (card.addresses[i].Has("WORK"))
            work.append(&addresses[i]);
        else if (card.addresses[i].Has("HOME"))
            home.append(&addresses[i]);
    }
    fit.Set(Field::Business, JoinBusiness(companyPart, fit.Place(work, CompanyRoom() - companyPart.size())));
    fit.Set(Field::HomeAddress, fit.Place(home, Length(Field::HomeAddress)));
    for (const Item& a : std::as_const(addresses)) {
        if (!a.used)
            fit.ToNotes(a);
    }

    // Phones: work to Phone 1, home to Phone 2, then the mobiles and then any other voice
    // number into whichever is empty; fax to Fax; pagers and every further number to the notes.
    QList<Item> phones;
    for (const CardValue& p : card.phones) {
        Item item = fit.MakeItem(PhoneLabel(p), p.text, p.pref);
        item.lineText = item.text;
        item.text = BoxNumber(item.text, Length(Field::Phone1));
        phones.append(item);
    }
    QList<Item*> workPhones, homePhones, mobiles, others, labelledOthers, fax;
    for (qsizetype i = 0; i < phones.size(); ++i) {
        const CardValue& p = card.phones[i];
        if (p.Has("FAX"))
            fax.append(&phones[i]);
        else if (p.Has("PAGER"))
            continue;
        else if (p.Has("CELL"))
            mobiles.append(&phones[i]);
        else if (p.Has("WORK"))
            workPhones.append(&phones[i]);
        else if (p.Has("HOME"))
            homePhones.append(&phones[i]);
        else
            (p.label.isEmpty() ? others : labelledOthers).append(&phones[i]);
    }
    QString boxes[2] = {fit.Place(workPhones, Length(Field::Phone1)), fit.Place(homePhones, Length(Field::Phone2))};
    for (QString& box : boxes) {
        for (const QList<Item*>* candidates : {&mobiles, &others, &labelledOthers}) {
            if (box.isEmpty())
                box = fit.Place(*candidates, Length(Field::Phone1));
        }
    }
    fit.Set(Field::Phone1, boxes[0]);
    fit.Set(Field::Phone2, boxes[1]);
    fit.Set(Field::Fax, fit.Place(fax, Length(Field::Fax)));
    for (const Item& p : std::as_const(phones)) {
        if (!p.used)
            fit.ToNotes(p);
    }

    QList<Item> emails;
    QList<Item*> emailCandidates;
    for (const CardValue& e : card.emails) {
        const QString label = e.label.isEmpty() ? QStringLiteral("E-mail") : QStringLiteral("E-mail (%1)").arg(e.label);
        Item item(label, fit.Unrespelled(label, e.text), e.pref);
        item.fits = !RecordForm(Kind::Email, e.text).isEmpty();
        emails.append(item);
    }
    for (Item& e : emails)
        emailCandidates.append(&e);
    fit.Set(Field::Email, fit.Place(emailCandidates, Length(Field::Email)));
    for (const Item& e : std::as_const(emails)) {
        if (!e.used)
            fit.ToNotes(e);
    }

    QList<Item> categories;
    QList<Item*> categoryCandidates;
    for (const QString& c : card.categories)
        categories.append(fit.MakeItem(QStringLiteral("Category"), c));
    for (Item& c : categories)
        categoryCandidates.append(&c);
    fit.Set(Field::Class, fit.Place(categoryCandidates, Length(Field::Class)));
    QStringList further;
    for (const Item& c : std::as_const(categories)) {
        if (!c.used)
            further.append(c.text);
    }
    if (!further.isEmpty())
        fit.ToNotes(Item{QStringLiteral("Categories"), further.join(QStringLiteral(", "))});

    for (const auto& [label, text] : card.extras) {
        if (!IsBlank(text))
            fit.ToNotes(fit.MakeItem(label, text));
    }

    fit.SetNotes(fit.Letters(QStringLiteral("Notes"), CrLf(card.note)));
    return fit.m_contact;
}

Vcf::FullCard FullCardOf(const Card& card)
{
    Vcf::FullCard full;
    QList<Vcf::Property>& out = full.properties;
    int groups = 0;
    // A value with its types, preference and label; the label as Apple gives one, in a group
    // of the property and its X-ABLabel.
    const auto addValue = [&](const char* name, const CardValue& v, const auto& setValue) {
        Vcf::Property p;
        p.name = name;
        QStringList types;
        for (const QString& t : v.types)
            types.append(t.toLower());
        p.SetParam("TYPE", types);
        if (v.pref < 100)
            p.SetParam("PREF", {QString::number(v.pref)});
        setValue(p);
        if (!v.label.isEmpty()) {
            p.group = "item" + QByteArray::number(++groups);
            out.append(p);
            Vcf::Property label = TextProperty("X-ABLABEL", v.label);
            label.group = p.group;
            out.append(label);
        } else {
            out.append(p);
        }
    };

    QString name[5] = {card.last, card.first};
    QStringList departments;
    QList<Vcf::Property> extras;
    for (const auto& [label, text] : card.extras) {
        if (IsBlank(text))
            continue;
        if (label == QLatin1String("Middle name"))
            name[2] = text;
        else if (label == QLatin1String("Name prefix"))
            name[3] = text;
        else if (label == QLatin1String("Name suffix"))
            name[4] = text;
        else if (label == QLatin1String("Department"))
            departments.append(text);
        else {
            const QString& extra = label;
            const auto known = std::find_if(std::begin(kExtraProperties), std::end(kExtraProperties),
                                            [&](const auto& e) { return extra == QLatin1String(e.first); });
            if (known == std::end(kExtraProperties)) {
                // A column of no field of its own, kept under its name: an X- property named
                // after its ASCII letters and digits, labelled as Apple labels, in any script.
                QByteArray property = "X-";
                for (const QChar c : label) {
                    if (c.isLetterOrNumber() && c.unicode() < 128)
                        property += char(c.toUpper().unicode());
                }
                extras.append(TextProperty(property == "X-" ? "X-TEXT" : property.constData(), text));
                extras.last().group = "item" + QByteArray::number(++groups);
                Vcf::Property name = TextProperty("X-ABLABEL", label);
                name.group = extras.last().group;
                extras.append(name);
                continue;
            }
            const QByteArray property = known->second;
            Vcf::Property p = TextProperty(property.constData(), text);
            if (property == "NICKNAME") {
                // A list: the readers give its values joined by ",".
                QStringList values;
                for (const QString& v : text.split(u','))
                    values.append(Vcf::Escape(v));
                p.value = values.join(u',');
            } else if (property == "BDAY") {
                if (const std::optional<QString> date = IsoDate(text))
                    p.SetText(*date);
                else
                    p.SetParam("VALUE", {QStringLiteral("text")});
            }
            extras.append(p);
        }
    }
    if (!IsBlank(card.formatted))
        out.append(TextProperty("FN", card.formatted));
    if (std::any_of(std::begin(name), std::end(name), [](const QString& part) { return !IsBlank(part); })) {
        Vcf::Property n;
        n.name = "N";
        n.SetComponents({name[0], name[1], name[2], name[3], name[4]});
        out.append(n);
    }
    if (!IsBlank(card.company) || !departments.isEmpty()) {
        Vcf::Property org;
        org.name = "ORG";
        org.SetComponents(QStringList{card.company} + departments);
        out.append(org);
    }
    for (const CardValue& a : card.addresses) {
        if (!IsBlank(a.text))
            addValue("ADR", a, [&](Vcf::Property& p) { p.SetComponents({QString(), QString(), a.text, QString(), QString(), QString(), QString()}); });
    }
    for (const CardValue& t : card.phones) {
        if (!IsBlank(t.text))
            addValue("TEL", t, [&](Vcf::Property& p) { p.SetText(t.text); });
    }
    for (const CardValue& e : card.emails) {
        if (!IsBlank(e.text))
            addValue("EMAIL", e, [&](Vcf::Property& p) { p.SetText(e.text); });
    }
    QStringList categories;
    for (const QString& c : card.categories) {
        if (!IsBlank(c))
            categories.append(Vcf::Escape(c));
    }
    if (!categories.isEmpty()) {
        Vcf::Property p;
        p.name = "CATEGORIES";
        p.value = categories.join(u',');
        out.append(p);
    }
    out += extras;
    if (!IsBlank(card.note))
        out.append(TextProperty("NOTE", card.note));
    return full;
}

CardValue ValueOf(const Vcf::FullCard& card, const Vcf::Property& property)
{
    CardValue v;
    for (const QString& t : property.ParamValues("TYPE")) {
        for (const QString& part : t.split(u',', Qt::SkipEmptyParts)) {
            const QString type = part.trimmed().toUpper();
            if (type == QLatin1String("PREF"))
                v.pref = 1;
            else if (type != QLatin1String("INTERNET") && type != QLatin1String("VOICE"))
                v.types.append(type);
        }
    }
    const QStringList pref = property.ParamValues("PREF");
    if (!pref.isEmpty()) {
        bool ok = false;
        const int n = pref.first().toInt(&ok);
        v.pref = ok ? n : 1;
    }
    if (!property.group.isEmpty()) {
        for (const Vcf::Property* label : card.All("X-ABLABEL")) {
            if (label->group.compare(property.group, Qt::CaseInsensitive) == 0) {
                v.label = AppleLabel(label->Text());
                break;
            }
        }
    }
    const QByteArray name = property.name.toUpper();
    if (name == "ADR") {
        v.text = AddressText(property.Components());
    } else if (name == "TEL") {
        const QString number = property.Text().trimmed();
        v.text = number.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive) ? number.mid(4).trimmed() : property.Text();
    } else {
        v.text = CrLf(property.Text());
    }
    return v;
}

// The lines of an address: post office box, extended address, street, the town line
// ("Springfield, IL 62701"), the country; empty parts are left out.
QString AddressText(const QStringList& parts)
{
    // A list shorter than seven parts is allowed; a missing part counts as empty.
    auto part = [&](int i) { return i < parts.size() ? parts[i].trimmed() : QString(); };
    QStringList lines;
    for (int i : {0, 1})
        if (!part(i).isEmpty())
            lines.append(part(i));
    // The street keeps its blanks: it may hold several lines of our own export.
    if (parts.size() > 2 && !parts[2].trimmed().isEmpty())
        lines.append(parts[2]);
    // Each mark is added only when something stands before it: without a region the line is
    // "Springfield 62701", without a town "IL 62701".
    QString town = part(3);
    if (!part(4).isEmpty())
        town += (town.isEmpty() ? QString() : QStringLiteral(", ")) + part(4);
    if (!part(5).isEmpty())
        town += (town.isEmpty() ? QString() : QStringLiteral(" ")) + part(5);
    if (!town.isEmpty())
        lines.append(town);
    if (!part(6).isEmpty())
        lines.append(part(6));
    // The street may bring line ends of its own, so the joined text is evened out once more.
    return CrLf(lines.join(QStringLiteral("\r\n")));
}

Fields FromRecord(const ContactRecord& record)
{
    Fields f;
    f.last = record.Trimmed(Field::LastName);
    f.first = record.Trimmed(Field::FirstName);
    const Business business = SplitBusiness(record);
    f.company = business.company;
    f.businessAddress = business.address;
    f.homeAddress = record.Trimmed(Field::HomeAddress);
    f.klass = record.Trimmed(Field::Class);
    f.phone1 = record.Trimmed(Field::Phone1);
    f.phone2 = record.Trimmed(Field::Phone2);
    f.fax = record.Trimmed(Field::Fax);
    f.email = record.Trimmed(Field::Email);
    f.notes = record.Trimmed(Field::Notes);
    return f;
}

}  // namespace CardMapping
