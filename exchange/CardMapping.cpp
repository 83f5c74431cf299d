// The card's values in the record's fields, and what does not fit in the notes.
#include "exchange/CardMapping.h"

#include "store/Cp1252.h"
#include "store/TextLines.h"

#include <algorithm>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Report lines show a value on one line and cut long ones: a megabyte of notes is not a line.
constexpr qsizetype kShownLength = 100;

int Length(Field field)
{
    return LayoutOf(field).length;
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
    const QString line = OneLine(text);
    return line.size() <= kShownLength ? line : line.left(kShownLength) + QStringLiteral("...");
}

// A value with its label, as it goes into a field or into a line of the notes.
struct Item {
    QString label;
    QString text;
    int pref = 100;
    bool used = false;

    QString Line() const { return label + QStringLiteral(": ") + OneLine(text); }
};

class Fitter {
public:
    // The text with each character Windows-1252 cannot hold made "?": a character outside the
    // Basic Multilingual Plane (a surrogate pair) is one "?", so that lengths stay true.
    QString Representable(const QString& label, const QString& text)
    {
        QString out;
        out.reserve(text.size());
        QStringList bad;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (Cp1252::CanEncode(c)) {
                out += c;
                continue;
            }
            QString character(c);
            if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                character += text[++i];
            out += u'?';
            if (!bad.contains(character))
                bad.append(character);
        }
        if (!bad.isEmpty())
            m_contact.unrepresentable.append(label + QStringLiteral(": ") + bad.join(u' '));
        return out;
    }

    Item MakeItem(const QString& label, const QString& text, int pref = 100)
    {
        return Item{label, Representable(label, text), pref};
    }

    void ToNotes(const Item& item) { m_lines.append(item.Line()); }

    // The first item that fits room takes the field; the rest stay unused for the notes.
    QString Place(QList<Item*> candidates, qsizetype room)
    {
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const Item* a, const Item* b) { return a->pref < b->pref; });
        for (Item* item : candidates) {
            if (!item->used && item->text.size() <= room) {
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
        const qsizetype room = Length(Field::Notes);
        QString notes = note;
        if (notes.size() > room) {
            qsizetype cut = room;
            if (notes[cut - 1] == u'\r' && notes[cut] == u'\n')
                --cut;
            m_contact.notTaken.append(QStringLiteral("Notes: the last %1 characters (%2)")
                                          .arg(notes.size() - cut)
                                          .arg(Shown(notes.mid(cut))));
            notes.truncate(cut);
        }
        for (const QString& line : std::as_const(m_lines)) {
            const qsizetype needed = line.size() + (notes.isEmpty() ? 0 : kCrLf.size());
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

    ImportedContact m_contact;

private:
    QStringList m_lines;
};

QString AddressLabel(const CardValue& address)
{
    if (!address.label.isEmpty())
        return address.label;
    if (address.Has("WORK"))
        return QStringLiteral("Business address");
    if (address.Has("HOME"))
        return QStringLiteral("Home address");
    return QStringLiteral("Address");
}

bool IsBlank(const QString& text)
{
    return TrimBlanks(text).isEmpty();
}

}  // namespace

namespace CardMapping {

QString CrLf(const QString& text)
{
    return TextLines::ReplaceLineEnds(text, kCrLf);
}

QString PhoneLabel(const CardValue& phone)
{
    if (!phone.label.isEmpty())
        return phone.label;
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
    const QString company = TrimRight(fit.Representable(QStringLiteral("Company"), CrLf(card.company)));

    // The name: N, else the formatted name, else the company.
    QString last = NameLine(card.last);
    QString first = NameLine(card.first);
    if (IsBlank(last) && IsBlank(first)) {
        first.clear();
        if (!IsBlank(card.formatted))
            last = TrimBlanks(NameLine(card.formatted));
        else if (!company.isEmpty())
            last = NameLine(company);
        else
            return std::nullopt;
    }
    last = fit.Representable(QStringLiteral("Last name"), last);
    first = fit.Representable(QStringLiteral("First name"), first);
    for (auto [field, label, text] : {std::tuple{Field::LastName, QStringLiteral("Last name"), last},
                                      std::tuple{Field::FirstName, QStringLiteral("First name"), first}}) {
        fit.Set(field, text);
        if (text.size() > Length(field))
            fit.ToNotes(Item{label, text});
    }
    fit.m_contact.name = NameText(last.left(Length(Field::LastName)), first.left(Length(Field::FirstName)));

    // The Business field: the company, "//" and the first work address that fits after them.
    const qsizetype businessRoom = Length(Field::Business) - kBusinessSeparator.size();
    QString companyPart = BusinessCompany(company);
    if (companyPart.size() > businessRoom) {
        fit.ToNotes(Item{QStringLiteral("Company"), company});
        companyPart.clear();
    }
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
    fit.Set(Field::Business, JoinBusiness(companyPart, fit.Place(work, businessRoom - companyPart.size())));
    fit.Set(Field::HomeAddress, fit.Place(home, Length(Field::HomeAddress)));
    for (const Item& a : std::as_const(addresses)) {
        if (!a.used)
            fit.ToNotes(a);
    }

    // Phones: work (or untyped) to Phone 1, home to Phone 2, fax to Fax; mobiles, pagers and
    // every further number to the notes.
    QList<Item> phones;
    for (const CardValue& p : card.phones)
        phones.append(fit.MakeItem(PhoneLabel(p), p.text, p.pref));
    QList<Item*> phone1Work, phone1Plain, phone2, fax;
    for (qsizetype i = 0; i < phones.size(); ++i) {
        const CardValue& p = card.phones[i];
        if (p.Has("FAX")) {
            fax.append(&phones[i]);
        } else if (!p.Has("CELL") && !p.Has("PAGER")) {
            if (p.Has("WORK"))
                phone1Work.append(&phones[i]);
            else if (p.Has("HOME"))
                phone2.append(&phones[i]);
            else if (p.label.isEmpty())
                phone1Plain.append(&phones[i]);
        }
    }
    QString phone1 = fit.Place(phone1Work, Length(Field::Phone1));
    if (phone1.isEmpty())
        phone1 = fit.Place(phone1Plain, Length(Field::Phone1));
    fit.Set(Field::Phone1, phone1);
    fit.Set(Field::Phone2, fit.Place(phone2, Length(Field::Phone2)));
    fit.Set(Field::Fax, fit.Place(fax, Length(Field::Fax)));
    for (const Item& p : std::as_const(phones)) {
        if (!p.used)
            fit.ToNotes(p);
    }

    QList<Item> emails;
    QList<Item*> emailCandidates;
    for (const CardValue& e : card.emails)
        emails.append(fit.MakeItem(e.label.isEmpty() ? QStringLiteral("E-mail") : QStringLiteral("E-mail (%1)").arg(e.label),
                                   e.text, e.pref));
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

    for (const auto& [label, text] : card.extras)
        fit.ToNotes(fit.MakeItem(label, text));

    fit.SetNotes(fit.Representable(QStringLiteral("Notes"), CrLf(card.note)));
    return fit.m_contact;
}

QString BusinessCompany(const QString& company)
{
    const QLatin1StringView separator(kBusinessSeparator);
    QString text = company;
    // Again and again: "a///b" is "a/ //b" after one pass.
    while (text.contains(separator))
        text.replace(separator, QStringLiteral("/ /"));
    return text;
}

// The lines of an address: post office box, extended address, street, the town line
// ("Springfield, IL 62701"), the country; empty parts are left out.
QString AddressText(const QStringList& parts)
{
    auto part = [&](int i) { return i < parts.size() ? parts[i].trimmed() : QString(); };
    QStringList lines;
    for (int i : {0, 1})
        if (!part(i).isEmpty())
            lines.append(part(i));
    // The street keeps its blanks: it may hold several lines of our own export.
    if (parts.size() > 2 && !parts[2].trimmed().isEmpty())
        lines.append(parts[2]);
    QString town = part(3);
    if (!part(4).isEmpty())
        town += (town.isEmpty() ? QString() : QStringLiteral(", ")) + part(4);
    if (!part(5).isEmpty())
        town += (town.isEmpty() ? QString() : QStringLiteral(" ")) + part(5);
    if (!town.isEmpty())
        lines.append(town);
    if (!part(6).isEmpty())
        lines.append(part(6));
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
