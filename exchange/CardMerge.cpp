// Two cards of one person made one, and two people told apart under one key.
#include "exchange/CardMerge.h"

#include "exchange/CardMapping.h"
#include "store/TextLines.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <optional>

namespace CardMerge {

namespace {

// Report items show a value on one line and cut a long one: a merged note is not an item.
constexpr qsizetype kShownLength = 60;

QString Fold(const QString& text)
{
    return text.normalized(QString::NormalizationForm_C).simplified().toCaseFolded();
}

QString Shown(const QString& text)
{
    const QString line = TextLines::ReplaceLineEnds(text, u", ").simplified();
    return line.size() <= kShownLength ? line : line.left(kShownLength) + QStringLiteral("...");
}

bool IsBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

// The properties a card has once: a second card's never stands beside the entry's.
bool Once(const QByteArray& name)
{
    static const QSet<QByteArray> once = {"N", "FN", "UID", "REV", "KIND", "BDAY", "ANNIVERSARY", "GENDER", "PRODID"};
    return once.contains(name);
}

// Values compared as written: a picture's data or a link is not text to fold.
bool AsWritten(const QByteArray& name)
{
    static const QSet<QByteArray> written = {"PHOTO", "LOGO", "SOUND", "KEY", "URL", "UID", "SOURCE", "MEMBER", "RELATED"};
    return written.contains(name);
}

// The names the most telling name of a card is compared by, or nothing.
struct Names {
    std::optional<QString> n, fn, org;
};

Names NamesOf(const Vcf::FullCard& card)
{
    Names names;
    if (const Vcf::Property* n = card.First("N")) {
        const QStringList parts = n->Components();
        const QString family = Fold(parts.value(0));
        const QString given = Fold(parts.value(1));
        if (!family.isEmpty() || !given.isEmpty())
            names.n = family + u'\n' + given;
    }
    if (const Vcf::Property* fn = card.First("FN"); fn && !Fold(fn->Text()).isEmpty())
        names.fn = Fold(fn->Text());
    if (const Vcf::Property* org = card.First("ORG"); org && !Fold(org->Components().value(0)).isEmpty())
        names.org = Fold(org->Components().value(0));
    return names;
}

// The properties of a card that go together: one without a group alone, or all of one group.
struct Unit {
    QList<const Vcf::Property*> properties;

    // Those it stands for: its properties but the X-properties (labels), or all of them.
    QList<const Vcf::Property*> Keys() const
    {
        QList<const Vcf::Property*> keys;
        for (const Vcf::Property* p : properties) {
            if (!p->name.startsWith("X-"))
                keys.append(p);
        }
        return keys.isEmpty() ? properties : keys;
    }
};

QList<Unit> UnitsOf(const Vcf::FullCard& card)
{
    QList<Unit> units;
    QHash<QByteArray, qsizetype> groups;
    for (const Vcf::Property& p : card.properties) {
        if (p.group.isEmpty()) {
            units.append(Unit{{&p}});
            continue;
        }
        const QByteArray group = p.group.toLower();
        if (const auto at = groups.constFind(group); at != groups.cend()) {
            units[*at].properties.append(&p);
        } else {
            groups.insert(group, units.size());
            units.append(Unit{{&p}});
        }
    }
    return units;
}

// The report's item for the property p of card.
QString Label(const Vcf::FullCard& card, const Vcf::Property& p)
{
    const QByteArray& name = p.name;
    if (name == "TEL") {
        const CardValue phone = CardMapping::ValueOf(card, p);
        return CardMapping::PhoneLabel(phone) + u' ' + Shown(phone.text);
    }
    if (name == "ADR" || name == "ORG" || name == "N") {
        QStringList parts = p.Components();
        parts.removeIf([](const QString& part) { return IsBlank(part); });
        const QString what = name == "ORG" ? QStringLiteral("Company")
                             : name == "N" ? QStringLiteral("Name")
                             : p.HasType("work") ? QStringLiteral("Business address")
                             : p.HasType("home") ? QStringLiteral("Home address")
                                                 : QStringLiteral("Address");
        return what + u' ' + Shown(parts.join(QStringLiteral(", ")));
    }
    static const QHash<QByteArray, QString> labels = {
        {"EMAIL", QStringLiteral("E-mail")},       {"NOTE", QStringLiteral("Note")},
        {"CATEGORIES", QStringLiteral("Class")},   {"URL", QStringLiteral("Web page")},
        {"BDAY", QStringLiteral("Birthday")},      {"ANNIVERSARY", QStringLiteral("Anniversary")},
        {"TITLE", QStringLiteral("Title")},        {"ROLE", QStringLiteral("Role")},
        {"NICKNAME", QStringLiteral("Nickname")},  {"IMPP", QStringLiteral("IM")},
        {"FN", QStringLiteral("Name")},            {"GENDER", QStringLiteral("Gender")},
    };
    // What a picture or a key holds is no text for a report.
    static const QHash<QByteArray, QString> unshown = {
        {"PHOTO", QStringLiteral("Photo")}, {"LOGO", QStringLiteral("Logo")},
        {"SOUND", QStringLiteral("Sound")}, {"KEY", QStringLiteral("Key")},
        {"UID", QStringLiteral("UID")},     {"REV", QStringLiteral("Revision")},
    };
    if (const auto at = unshown.constFind(name); at != unshown.cend())
        return *at;
    return labels.value(name, QString::fromLatin1(name)) + u' ' + Shown(p.Text());
}

// The card being merged into, with what it holds kept at hand for each unit of the other.
class Into {
public:
    explicit Into(Vcf::FullCard* card) : m_card(card)
    {
        for (const Vcf::Property& p : card->properties)
            Note(p);
    }

    // Adds the unit when the card lacks it: one of its keys, or for a single property one of
    // the classes it names. The item for the report, or nothing.
    std::optional<QString> Add(const Unit& unit)
    {
        const QList<const Vcf::Property*> keys = unit.Keys();
        const Vcf::Property* lacking = nullptr;
        std::optional<Vcf::Property> replacement;
        if (keys.size() == 1 && Once(keys[0]->name)) {
            if (!m_compared.contains(keys[0]->name))
                lacking = keys[0];
        } else if (keys.size() == 1 && keys[0]->name == "CATEGORIES") {
            QStringList missing;
            for (const QString& category : CardMapping::ListValues(*keys[0])) {
                if (!Fold(category).isEmpty() && !m_categories.contains(Fold(category)) && !missing.contains(category))
                    missing.append(category);
            }
            if (!missing.isEmpty()) {
                // Only the classes the entry lacks join it, so that none is there twice.
                lacking = keys[0];
                replacement = *keys[0];
                QStringList escaped;
                for (const QString& category : std::as_const(missing))
                    escaped.append(Vcf::Escape(category));
                replacement->value = escaped.join(u',');
            }
        } else {
            for (const Vcf::Property* key : keys) {
                if (Lacks(*key)) {
                    lacking = key;
                    break;
                }
            }
        }
        if (lacking == nullptr)
            return std::nullopt;

        QByteArray group;
        if (!lacking->group.isEmpty()) {
            group = lacking->group;
            for (int n = 1; m_groups.contains(group.toLower()); ++n)
                group = "item" + QByteArray::number(n);
        }
        const qsizetype start = m_card->properties.size();
        for (const Vcf::Property* p : unit.properties) {
            m_card->properties.append(p == keys[0] && replacement ? *replacement : *p);
            m_card->properties.last().group = group;
        }
        for (qsizetype i = start; i < m_card->properties.size(); ++i) {
            const Vcf::Property& p = m_card->properties[i];
            Note(p);
            m_added.append(p.name == "TEL" || p.name == "EMAIL" ? p.name + '\n' + Compared(p).toUtf8() : p.name);
        }
        return Label(*m_card, m_card->properties[start + unit.properties.indexOf(lacking)]);
    }

    // Whether a property of the name (with, for a number or an e-mail, the value) was added.
    bool WasAdded(const QByteArray& name, const QString& compared = {}) const
    {
        return m_added.contains(compared.isEmpty() ? name : name + '\n' + compared.toUtf8());
    }
    bool AddedAny() const { return !m_added.isEmpty(); }

private:
    // Whether the card lacks p's value (Compared): a note is there when one of the entry's
    // holds it, as the notes of a book from before cards hold the card's note and the lines
    // the import wrote below it.
    bool Lacks(const Vcf::Property& p) const
    {
        const QString compared = Compared(p);
        if (compared.isEmpty())
            return false;
        const QStringList& have = m_compared.value(p.name);
        if (p.name == "NOTE")
            return std::none_of(have.begin(), have.end(), [&](const QString& h) { return h.contains(compared); });
        return !have.contains(compared);
    }

    void Note(const Vcf::Property& p)
    {
        if (!p.group.isEmpty())
            m_groups.insert(p.group.toLower());
        if (p.name == "CATEGORIES") {
            for (const QString& category : CardMapping::ListValues(p))
                m_categories.insert(Fold(category));
        }
        m_compared[p.name].append(Compared(p));
    }

    Vcf::FullCard* m_card;
    QHash<QByteArray, QStringList> m_compared;
    QSet<QString> m_categories;
    QSet<QByteArray> m_groups;
    QList<QByteArray> m_added;
};

// Whether the card gives the number as a mobile or as a voice number of no place (neither
// work nor home): one that may stand in either phone box.
bool Placeless(const Vcf::FullCard& card, const QString& number)
{
    for (const Vcf::Property* p : card.All("TEL")) {
        if (CardMapping::NumberDigits(p->Text()) != CardMapping::NumberDigits(number))
            continue;
        const CardValue value = CardMapping::ValueOf(card, *p);
        return value.Has("CELL") || (!value.Has("WORK") && !value.Has("HOME") && !value.Has("FAX") && !value.Has("PAGER"));
    }
    return false;
}

}  // namespace

bool SamePerson(const Vcf::FullCard& a, const Vcf::FullCard& b)
{
    const Names x = NamesOf(a);
    const Names y = NamesOf(b);
    if (x.n && y.n)
        return *x.n == *y.n;
    if (x.fn && y.fn)
        return *x.fn == *y.fn;
    if (x.org && y.org)
        return *x.org == *y.org;
    return true;
}

QString Compared(const Vcf::Property& property)
{
    const QByteArray& name = property.name;
    if (name == "TEL") {
        if (const QString digits = CardMapping::NumberDigits(property.Text()); !digits.isEmpty())
            return digits;
    } else if (name == "EMAIL") {
        QString address = property.Text().trimmed();
        if (address.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive))
            address.remove(0, 7);
        return address.toCaseFolded();
    } else if (AsWritten(name)) {
        return property.value.trimmed();
    } else if (name == "N" || name == "ADR" || name == "ORG" || name == "GENDER") {
        QStringList parts = property.Components();
        for (QString& part : parts)
            part = Fold(part);
        while (!parts.isEmpty() && parts.constLast().isEmpty())
            parts.removeLast();
        return parts.join(u';');
    }
    return Fold(property.Text());
}

Merged Merge(const ContactRecord& record, const Vcf::FullCard& card, const ContactRecord& other,
             const Vcf::FullCard& otherCard)
{
    Merged merged{record, card, {}};
    Into into(&merged.card);
    for (const Unit& unit : UnitsOf(otherCard)) {
        if (const std::optional<QString> item = into.Add(unit))
            merged.added.append(*item);
    }

    // The fields: each one blank takes the other's, and is said unless a property added said it.
    const auto said = [&](const QString& item, bool withCard) {
        merged.recordChanged = true;
        if (!withCard)
            merged.added.append(item);
    };
    const Business mine = SplitBusiness(record);
    const Business theirs = SplitBusiness(other);
    QString company = mine.company;
    QString address = mine.address;
    if (IsBlank(company) && !IsBlank(theirs.company))
        company = theirs.company;
    if (IsBlank(address) && !IsBlank(theirs.address))
        address = theirs.address;
    const qsizetype room = LayoutOf(Field::Business).length;
    // Where the two do not fit together the company comes first, as the record keeps it.
    if (JoinBusiness(company, address).size() > room)
        address = mine.address;
    if (company != mine.company || address != mine.address) {
        merged.record.Set(Field::Business, JoinBusiness(company, address));
        if (company != mine.company)
            said(QStringLiteral("Company ") + Shown(company), into.WasAdded("ORG"));
        if (address != mine.address)
            said(QStringLiteral("Business address ") + Shown(address), into.WasAdded("ADR"));
    }

    struct Filled {
        Field field;
        const char* caption;
        QByteArray property;
    };
    static const Filled fields[] = {
        {Field::HomeAddress, "Home address", "ADR"}, {Field::Class, "Class", "CATEGORIES"},
        {Field::Phone1, "Phone 1", "TEL"},           {Field::Phone2, "Phone 2", "TEL"},
        {Field::Fax, "Fax", "TEL"},                  {Field::Email, "E-mail", "EMAIL"},
        {Field::Notes, "Notes", "NOTE"},
    };
    // A number is in the entry once, in one box.
    const auto inBoxes = [&](const QString& number) {
        for (const Field box : {Field::Phone1, Field::Phone2, Field::Fax}) {
            if (CardMapping::NumberDigits(merged.record.Trimmed(box)) == CardMapping::NumberDigits(number))
                return true;
        }
        return false;
    };
    for (const Filled& f : fields) {
        const QString text = other.Trimmed(f.field);
        if (!IsBlank(merged.record.Trimmed(f.field)) || IsBlank(text) || (f.property == "TEL" && inBoxes(text)))
            continue;
        merged.record.Set(f.field, text);
        bool withCard = into.WasAdded(f.property);
        if (f.property == "TEL")
            withCard = into.WasAdded(f.property, CardMapping::NumberDigits(text));
        else if (f.property == "EMAIL")
            withCard = into.WasAdded(f.property, text.trimmed().toCaseFolded());
        else if (f.field == Field::Notes) {
            // The notes a card gives are its note and lines for its properties: said with them.
            withCard = into.AddedAny();
            merged.notesFilled = true;
        }
        said(QString::fromLatin1(f.caption) + u' ' + Shown(text), withCard);
    }

    // A phone box still empty takes a mobile or a number without a place (no work or home) that
    // the other had in its other box and the entry has in none: a second card's mobile, where
    // the entry's Phone 1 is taken, becomes a number to dial, as the mapping fills an empty box.
    for (const Field box : {Field::Phone1, Field::Phone2}) {
        if (!IsBlank(merged.record.Trimmed(box)))
            continue;
        for (const Field from : {Field::Phone1, Field::Phone2}) {
            const QString number = other.Trimmed(from);
            if (from == box || IsBlank(number) || inBoxes(number) || !Placeless(otherCard, number))
                continue;
            merged.record.Set(box, number);
            said(QStringLiteral("Phone %1 ").arg(box == Field::Phone1 ? 1 : 2) + Shown(number),
                 into.WasAdded("TEL", CardMapping::NumberDigits(number)));
            break;
        }
    }
    return merged;
}

Vcf::FullCard WithNamesOf(Vcf::FullCard card, const Vcf::FullCard& other)
{
    QList<Vcf::Property> names;
    for (const Vcf::Property& p : other.properties) {
        if (p.name == "N" || p.name == "FN")
            names.append(p);
    }
    if (names.isEmpty())
        return card;
    card.RemoveAll("N");
    card.RemoveAll("FN");
    card.properties = names + card.properties;
    return card;
}

QString ApartFirstName(const QString& firstName, int n)
{
    const QString first = TrimBlanks(firstName);
    const QString mark = QStringLiteral("(%1)").arg(n);
    if (first.isEmpty())
        return mark;
    const qsizetype room = LayoutOf(Field::FirstName).length - mark.size() - 1;
    return TrimRight(first.left(room)) + u' ' + mark;
}

}  // namespace CardMerge
