// The rule between an entry's record and its whole card: stamps of the record's fields, and
// the fields changed since laid over the stored card.
#include "exchange/CardRecord.h"

#include "exchange/CardMapping.h"
#include "store/Cp1252.h"
#include "store/SearchText.h"
#include "store/TextLines.h"

#include <QSet>

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string_view>

namespace {

using CardMapping::Kind;
using CardMapping::RecordForm;

// The record's values a card is aligned with: its fields, the Business field as its two parts.
enum Part { LastName, FirstName, Company, BusinessAddress, HomeAddress, Class, Phone1, Phone2, Fax, Email, Notes, kParts };

constexpr std::array<Field, kParts> kFieldOf = {Field::LastName, Field::FirstName,   Field::Business, Field::Business,
                                                Field::HomeAddress, Field::Class, Field::Phone1, Field::Phone2,
                                                Field::Fax,      Field::Email,       Field::Notes};

// The stamps' text: a form mark, then 48 bits of each part's hash; after a "." 32 bits of the
// hash of each line the import wrote into the notes for a property the card holds itself.
// Both as base64url, so that the data file holds plain text: 89 characters with no such line,
// 6 more for each. 48 bits leave a changed field unseen once in 280 million million changes.
constexpr char kForm = '1';
constexpr int kStampBytes = 6;
constexpr int kLineBytes = 4;
constexpr auto kBase64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

// A hash of bytes that stays the same in every build and version (the stamps outlive them):
// 8 bytes at a time, each step mixed as splitmix64 mixes.
std::uint64_t Hash(QByteArrayView bytes)
{
    const auto mix = [](std::uint64_t x) {
        x ^= x >> 30;
        x *= 0xBF58476D1CE4E5B9ull;
        x ^= x >> 27;
        x *= 0x94D049BB133111EBull;
        return x ^ (x >> 31);
    };
    std::uint64_t h = mix(0x9E3779B97F4A7C15ull ^ std::uint64_t(bytes.size()));
    for (qsizetype at = 0; at < bytes.size(); at += 8) {
        std::uint64_t word = 0;
        for (qsizetype i = 0; i < 8 && at + i < bytes.size(); ++i)
            word |= std::uint64_t(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
        h = mix(h ^ word);
    }
    return h;
}

void AppendLow(QByteArray& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

std::uint64_t ReadLow(QByteArrayView in, qsizetype at, int bytes)
{
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= std::uint64_t(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return value;
}

std::uint64_t StampOf(QByteArrayView bytes)
{
    return Hash(bytes) & ((std::uint64_t(1) << (8 * kStampBytes)) - 1);
}

std::uint32_t LineStampOf(QByteArrayView bytes)
{
    return std::uint32_t(Hash(bytes));
}

// Eight blanks at a time where it can: the notes are mostly padding, and every stamp and
// every look at a card trims them.
QByteArrayView WithoutTrailingBlanks(QByteArrayView bytes)
{
    constexpr std::uint64_t kBlanks = 0x2020202020202020ull;
    qsizetype size = bytes.size();
    while (size >= 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + size - 8, 8);
        if (word != kBlanks)
            break;
        size -= 8;
    }
    while (size > 0 && bytes[size - 1] == ' ')
        --size;
    return bytes.first(size);
}

// A part's bytes as the record holds them, padding aside.
QByteArrayView PartBytes(const ContactRecord& record, Part part)
{
    const FieldLayout f = LayoutOf(kFieldOf[part]);
    const QByteArrayView field(record.Data() + f.offset, f.length);
    if (part == Company)
        return SplitBusiness(field).Company();
    if (part == BusinessAddress)
        return SplitBusiness(field).Address();
    return WithoutTrailingBlanks(field);
}

// A part's text, without the NUL characters a card's value cannot hold.
QString PartText(const ContactRecord& record, Part part)
{
    QString text = Cp1252::Decode(PartBytes(record, part));
    text.remove(QChar(u'\0'));
    return text;
}

// A record form as its field holds it: cut to the field's length, padding aside.
QByteArray FieldBytes(const QString& form, Part part)
{
    const int length = part == LastName || part == FirstName ? LayoutOf(kFieldOf[part]).length : int(form.size());
    return WithoutTrailingBlanks(Cp1252::Encode(QStringView(form).left(length))).toByteArray();
}

struct ParsedStamps {
    bool valid = false;
    std::array<std::uint64_t, kParts> parts{};
    QSet<std::uint32_t> lines;
};

ParsedStamps Parse(const std::string& stamps)
{
    ParsedStamps parsed;
    const QByteArrayView text(stamps.data(), qsizetype(stamps.size()));
    if (text.isEmpty() || text[0] != kForm)
        return parsed;
    const qsizetype dot = text.indexOf('.');
    const auto decoded = QByteArray::fromBase64Encoding(text.sliced(1, (dot < 0 ? text.size() : dot) - 1).toByteArray(),
                                                        kBase64 | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != kParts * kStampBytes)
        return parsed;
    for (int p = 0; p < kParts; ++p)
        parsed.parts[size_t(p)] = ReadLow(decoded.decoded, p * kStampBytes, kStampBytes);
    if (dot >= 0) {
        const auto lines = QByteArray::fromBase64Encoding(text.sliced(dot + 1).toByteArray(),
                                                          kBase64 | QByteArray::AbortOnBase64DecodingErrors);
        if (!lines || lines.decoded.size() % kLineBytes != 0)
            return parsed;
        for (qsizetype at = 0; at < lines.decoded.size(); at += kLineBytes)
            parsed.lines.insert(std::uint32_t(ReadLow(lines.decoded, at, kLineBytes)));
    }
    parsed.valid = true;
    return parsed;
}

// Which parts differ from the stamps: all when they are not of this form.
std::array<bool, kParts> ChangedParts(const ContactRecord& record, const ParsedStamps& stamps)
{
    std::array<bool, kParts> changed;
    for (int p = 0; p < kParts; ++p)
        changed[size_t(p)] = !stamps.valid || StampOf(PartBytes(record, Part(p))) != stamps.parts[size_t(p)];
    return changed;
}

// The lines of the record's notes, CR LF, LF or CR ended.
QStringList NoteLines(const QString& notes)
{
    return TextLines::ReplaceLineEnds(notes, u"\n").split(u'\n');
}

QString NoteText(const Vcf::FullCard& card)
{
    QStringList notes;
    for (const Vcf::Property* note : card.All("NOTE"))
        notes.append(note->Text());
    return notes.join(QStringLiteral("\r\n"));
}

// The card's note as the record's notes begin with it.
QString NoteForm(const Vcf::FullCard& card)
{
    const QString form = RecordForm(Kind::Notes, NoteText(card));
    return Cp1252::Decode(WithoutTrailingBlanks(Cp1252::Encode(QStringView(form).left(LayoutOf(Field::Notes).length))));
}

// The lines of the record's notes the import wrote for properties the card holds itself: those
// of the form "Label: value" that the card's own note does not hold. None when the notes are
// the card's note, or its beginning (a note too long for the notes).
QList<std::uint32_t> WrittenLineStamps(const Vcf::FullCard& card, const ContactRecord& record)
{
    const QString notes = PartText(record, Notes);
    const QString note = NoteForm(card);
    if (note.startsWith(notes))
        return {};
    const QStringList noteLines = NoteLines(note);
    const QSet<QString> own(noteLines.begin(), noteLines.end());
    QList<std::uint32_t> stamps;
    for (const QString& line : NoteLines(notes)) {
        if (line.contains(QLatin1String(": ")) && !own.contains(line)) {
            const std::uint32_t stamp = LineStampOf(Cp1252::Encode(line));
            if (!stamps.contains(stamp))
                stamps.append(stamp);
        }
    }
    return stamps;
}

// List values escaped and joined by ",".
QString Escaped(const QStringList& values)
{
    QStringList escaped;
    for (const QString& v : values)
        escaped.append(Vcf::Escape(v));
    return escaped.join(u',');
}

Vcf::Property MakeProperty(const char* name, const char* types, const QStringList& components)
{
    Vcf::Property p;
    p.name = name;
    if (types)
        p.SetParam("TYPE", QString::fromLatin1(types).split(u','));
    if (components.size() == 1)
        p.SetText(components.first());
    else
        p.SetComponents(components);
    return p;
}

Vcf::Property MakeAddress(const char* types, const QString& text)
{
    // An address is free text in the record: it goes whole into the street, lines and all.
    return MakeProperty("ADR", types, {QString(), QString(), text, QString(), QString(), QString(), QString()});
}

QString DisplayName(const QString& last, const QString& first, const QString& company)
{
    const QString name = TrimBlanks(TrimBlanks(first) + u' ' + TrimBlanks(last));
    return name.isEmpty() ? TrimBlanks(company) : name;
}

// The phone and address boxes, with the types a value typed into each is given.
struct Box {
    Part part;
    const char* types;
};
constexpr Box kPhoneBoxes[] = {{Phone1, "work,voice"}, {Phone2, "home,voice"}, {Fax, "work,fax"}};
constexpr Box kAddressBoxes[] = {{BusinessAddress, "work"}, {HomeAddress, "home"}};

// The card the record alone makes: what the writers wrote before cards, property for property.
Vcf::FullCard RecordCard(const ContactRecord& record)
{
    std::array<QString, kParts> v;
    for (int p = 0; p < kParts; ++p)
        v[size_t(p)] = PartText(record, Part(p));
    Vcf::FullCard card;
    QList<Vcf::Property>& out = card.properties;
    out.append(MakeProperty("FN", nullptr, {DisplayName(v[LastName], v[FirstName], v[Company])}));
    out.append(MakeProperty("N", nullptr, {v[LastName], v[FirstName], QString(), QString(), QString()}));
    if (!v[Company].isEmpty())
        out.append(MakeProperty("ORG", nullptr, {v[Company]}));
    if (!v[BusinessAddress].isEmpty())
        out.append(MakeAddress("work", v[BusinessAddress]));
    if (!v[HomeAddress].isEmpty())
        out.append(MakeAddress("home", v[HomeAddress]));
    for (const Box& box : kPhoneBoxes) {
        if (!v[box.part].isEmpty())
            out.append(MakeProperty("TEL", box.types, {v[box.part]}));
    }
    if (!v[Email].isEmpty())
        out.append(MakeProperty("EMAIL", nullptr, {v[Email]}));
    if (!v[Class].isEmpty())
        out.append(MakeProperty("CATEGORIES", nullptr, {v[Class]}));
    if (!v[Notes].isEmpty())
        out.append(MakeProperty("NOTE", nullptr, {v[Notes]}));
    return card;
}

// The stored card with the record's changed parts laid over it.
class Overlay {
public:
    Overlay(Vcf::FullCard card, const ContactRecord& record, const ParsedStamps& stamps)
        : m_card(std::move(card)), m_stamps(stamps), m_changed(ChangedParts(record, stamps))
    {
        for (int p = 0; p < kParts; ++p)
            m_value[size_t(p)] = PartText(record, Part(p));
        m_removed.resize(m_card.properties.size());
        // A card aligned with a record it does not fully describe (written elsewhere, merged)
        // has nothing to keep for a field it holds no property for: the record's value goes
        // in as if typed, or the company, address or number would be lost on the way out.
        const std::array<bool, kParts> described = Described();
        for (int p = 0; p < kParts; ++p) {
            if (!m_value[size_t(p)].isEmpty() && !described[size_t(p)])
                m_changed[size_t(p)] = true;
        }
    }

    Vcf::FullCard Result()
    {
        Name();
        CompanyName();
        for (const Box& box : kAddressBoxes)
            Value(box.part, {"ADR", "LABEL"}, Kind::Address, [&](Vcf::Property& p, const QString& v) {
                if (p.name == "LABEL") {
                    p.SetText(v);
                } else {
                    // The printed form of the address it was is no longer its label.
                    p.SetParam("LABEL", {});
                    p.SetComponents({QString(), QString(), v, QString(), QString(), QString(), QString()});
                }
            }, [&](const QString& v) { return MakeAddress(box.types, v); });
        for (const Box& box : kPhoneBoxes)
            Value(box.part, {"TEL"}, Kind::Number, [](Vcf::Property& p, const QString& v) {
                // A typed number is text, no tel: link.
                p.SetParam("VALUE", {});
                p.SetText(v);
            }, [&](const QString& v) { return MakeProperty("TEL", box.types, {v}); });
        Value(Email, {"EMAIL"}, Kind::Email, [](Vcf::Property& p, const QString& v) { p.SetText(v); },
              [](const QString& v) { return MakeProperty("EMAIL", nullptr, {v}); });
        Category();
        Note();

        Vcf::FullCard out;
        for (qsizetype i = 0; i < m_card.properties.size(); ++i) {
            if (i == m_firstEmail)
                out.properties += m_beforeEmails;
            if (!m_removed[i])
                out.properties.append(std::move(m_card.properties[i]));
        }
        if (m_firstEmail < 0)
            out.properties += m_beforeEmails;
        out.properties += m_appended;
        return out;
    }

private:
    bool Changed(Part part) const { return m_changed[size_t(part)]; }

    // Which parts the card holds a property for, as the import fills them: a name
    // (NameGiven), the organisation, a work or home address, a work or home number that is no
    // mobile or pager, a fax, an e-mail, a category that fits the class, a note. One pass over
    // the properties for all the parts: the export asks it of every entry.
    std::array<bool, kParts> Described() const
    {
        std::array<bool, kParts> described{};
        described[LastName] = described[FirstName] = NameGiven();
        described[Notes] = !TrimBlanks(NoteText(m_card)).isEmpty();
        for (const Vcf::Property& p : m_card.properties) {
            const auto is = [&](const char* name) { return p.name.compare(name, Qt::CaseInsensitive) == 0; };
            const bool valued = is("ADR") || is("LABEL") || is("TEL") || is("EMAIL");
            if (!valued && !is("ORG") && !is("CATEGORIES"))
                continue;
            const CardValue v = valued ? CardMapping::ValueOf(m_card, p) : CardValue();
            Part fills = kParts;
            Kind kind = Kind::Address;
            QStringList values = {v.text};
            if (is("ORG")) {
                fills = Company;
                kind = Kind::Company;
                values = {p.Components().value(0)};
            } else if (is("ADR") || is("LABEL")) {
                fills = v.Has("WORK") ? BusinessAddress : v.Has("HOME") ? HomeAddress
                                                                        : kParts;
            } else if (is("TEL")) {
                // A mobile fills a box only where no number of the box's own does.
                kind = Kind::Number;
                if (v.Has("FAX"))
                    fills = Fax;
                else if (!v.Has("CELL") && !v.Has("PAGER"))
                    fills = v.Has("WORK") ? Phone1 : v.Has("HOME") ? Phone2
                                                                   : kParts;
            } else if (is("EMAIL")) {
                fills = Email;
                kind = Kind::Email;
            } else {
                fills = Class;
                kind = Kind::Category;
                values = CardMapping::ListValues(p);
            }
            if (fills == kParts || described[size_t(fills)] || m_value[size_t(fills)].isEmpty())
                continue;
            for (const QString& value : std::as_const(values)) {
                const QByteArray bytes = FieldBytes(RecordForm(kind, value), fills);
                if (!bytes.isEmpty() && (fills != Class || bytes.size() <= LayoutOf(Field::Class).length))
                    described[size_t(fills)] = true;
            }
        }
        return described;
    }

    // Whether the card gives the entry's name: N's family or given name, a display name other
    // than the organisation (which the writers give a card with neither), or the stand-in the
    // import names a card without them by (its organisation, nickname, e-mail or number) when
    // that is the entry's whole name.
    bool NameGiven() const
    {
        const Vcf::Property* org = m_card.First("ORG");
        const QString orgName = org ? TrimBlanks(org->Components().value(0)) : QString();
        for (const Vcf::Property& p : m_card.properties) {
            const auto is = [&](const char* name) { return p.name.compare(name, Qt::CaseInsensitive) == 0; };
            QStringList values;
            if (is("N"))
                values = p.Components().mid(0, 2);
            else if (is("FN") || is("EMAIL") || is("TEL"))
                values = {CardMapping::ValueOf(m_card, p).text};
            else if (is("ORG"))
                values = p.Components();
            else if (is("NICKNAME"))
                values = CardMapping::ListValues(p);
            for (const QString& v : std::as_const(values)) {
                const QString form = RecordForm(Kind::Name, v);
                if (m_value[FirstName].isEmpty() && !form.isEmpty() && Holds(LastName, form))
                    return true;
                if ((is("N") || (is("FN") && TrimBlanks(v) != orgName)) && !TrimBlanks(form).isEmpty())
                    return true;
            }
        }
        return false;
    }

    // Whether the record holds the value as the field's record form of it.
    bool Holds(Part part, const QString& form) const { return FieldBytes(form, part) == Cp1252::Encode(m_value[part]); }

    qsizetype Find(const char* name) const
    {
        for (qsizetype i = 0; i < m_card.properties.size(); ++i) {
            if (!m_removed[i] && m_card.properties[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }

    void Name()
    {
        if (!Changed(LastName) && !Changed(FirstName))
            return;
        const qsizetype at = Find("N");
        QStringList parts = at < 0 ? QStringList() : m_card.properties[at].Components();
        while (parts.size() < 5)
            parts.append(QString());
        const QStringList before = parts;
        for (const Part part : {LastName, FirstName}) {
            QString& mine = parts[part == LastName ? 0 : 1];
            if (Changed(part) && !Holds(part, RecordForm(Kind::Name, mine)))
                mine = m_value[part];
        }
        if (at >= 0 && parts == before)
            return;
        if (at < 0) {
            if (m_value[LastName].isEmpty() && m_value[FirstName].isEmpty())
                return;
            m_appended.append(MakeProperty("N", nullptr, parts));
        } else {
            m_card.properties[at].SetComponents(parts);
        }
        // The display name follows the name, in reading order.
        const qsizetype fn = Find("FN");
        if (fn >= 0) {
            QStringList words;
            for (int i : {3, 1, 2, 0, 4}) {
                if (!TrimBlanks(parts[i]).isEmpty())
                    words.append(TrimBlanks(parts[i]));
            }
            if (!words.isEmpty())
                m_card.properties[fn].SetText(words.join(u' '));
        }
    }

    void CompanyName()
    {
        if (!Changed(Company))
            return;
        const QString& v = m_value[Company];
        const qsizetype at = Find("ORG");
        if (at < 0) {
            if (!v.isEmpty())
                m_appended.append(MakeProperty("ORG", nullptr, {v}));
            return;
        }
        QStringList parts = m_card.properties[at].Components();
        if (Holds(Company, RecordForm(Kind::Company, parts.value(0))))
            return;
        parts[0] = v;
        if (std::all_of(parts.begin(), parts.end(), [](const QString& p) { return TrimBlanks(p).isEmpty(); }))
            m_removed[at] = true;
        else
            m_card.properties[at].SetComponents(parts);
    }

    // A field that took one property's value: the property it was filled from (the one whose
    // record form has its stamp) takes the field's new value, or goes with an emptied field; a
    // field filled anew gains a property, unless one holds the value already.
    template <typename Set, typename Make>
    void Value(Part part, std::initializer_list<const char*> names, Kind kind, const Set& set, const Make& make)
    {
        if (!Changed(part))
            return;
        const QString& v = m_value[part];
        qsizetype from = -1;
        qsizetype holding = -1;
        for (qsizetype i = 0; i < m_card.properties.size(); ++i) {
            const Vcf::Property& p = m_card.properties[i];
            if (m_removed[i] || m_taken.contains(i)
                || std::none_of(names.begin(), names.end(), [&](const char* n) { return p.name.compare(n, Qt::CaseInsensitive) == 0; }))
                continue;
            const QString form = RecordForm(kind, CardMapping::ValueOf(m_card, p).text);
            if (form.isEmpty())
                continue;
            const QByteArray bytes = FieldBytes(form, part);
            if (from < 0 && m_stamps.valid && StampOf(bytes) == m_stamps.parts[size_t(part)])
                from = i;
            if (holding < 0 && !v.isEmpty() && bytes == Cp1252::Encode(v))
                holding = i;
        }
        if (from >= 0) {
            m_taken.insert(from);
            if (v.isEmpty())
                m_removed[from] = true;
            else if (from != holding)
                set(m_card.properties[from], v);
        } else if (holding >= 0) {
            m_taken.insert(holding);
        } else if (!v.isEmpty()) {
            Vcf::Property p = make(v);
            if (p.name == "EMAIL") {
                // The e-mail box shows the first address; a new one goes before the others.
                m_firstEmail = Find("EMAIL");
                m_beforeEmails.append(p);
            } else {
                m_appended.append(p);
            }
        }
    }

    // The class is the first category that fits the box: the one it was filled from goes,
    // and the class's value stands first, where a reading of the card finds it again.
    void Category()
    {
        if (!Changed(Class))
            return;
        const QString& v = m_value[Class];
        std::optional<std::pair<qsizetype, qsizetype>> from, holding;
        qsizetype first = -1;
        std::map<qsizetype, QStringList> values;
        for (qsizetype i = 0; i < m_card.properties.size(); ++i) {
            const Vcf::Property& p = m_card.properties[i];
            if (m_removed[i] || p.name.compare("CATEGORIES", Qt::CaseInsensitive) != 0)
                continue;
            if (first < 0)
                first = i;
            values[i] = CardMapping::ListValues(p);
            for (qsizetype k = 0; k < values[i].size(); ++k) {
                const QString form = RecordForm(Kind::Category, values[i][k]);
                const QByteArray bytes = FieldBytes(form, Class);
                if (form.isEmpty() || bytes.size() > LayoutOf(Field::Class).length)
                    continue;
                if (!from && m_stamps.valid && StampOf(bytes) == m_stamps.parts[Class])
                    from = std::pair{i, k};
                if (!holding && !v.isEmpty() && bytes == Cp1252::Encode(v))
                    holding = std::pair{i, k};
            }
        }
        if (holding && (!from || from == holding))
            return;
        // Taken out last to first, so that the places found stay true.
        std::optional<std::pair<qsizetype, qsizetype>> out[2] = {from, holding};
        if (from && holding && *holding > *from)
            std::swap(out[0], out[1]);
        for (const auto& place : out) {
            if (place)
                values[place->first].removeAt(place->second);
        }
        if (!v.isEmpty()) {
            if (first < 0)
                m_appended.append(MakeProperty("CATEGORIES", nullptr, {v}));
            else
                values[first].prepend(v);
        }
        for (auto& [i, list] : values) {
            if (list.isEmpty())
                m_removed[i] = true;
            else
                m_card.properties[i].value = Escaped(list);
        }
    }

    void Note()
    {
        if (!Changed(Notes))
            return;
        QString text = m_value[Notes];
        if (m_stamps.valid) {
            // The lines the import wrote for properties the card holds itself go: the card
            // gives those properties out.
            QStringList kept;
            for (const QString& line : NoteLines(text)) {
                if (!m_stamps.lines.contains(LineStampOf(Cp1252::Encode(line))))
                    kept.append(line);
            }
            text = kept.join(QStringLiteral("\r\n"));
            if (TrimRight(text) == NoteForm(m_card))
                return;
        } else if (text.startsWith(NoteForm(m_card)) && !NoteForm(m_card).isEmpty()) {
            // Without stamps the lines cannot be told; notes that begin with the card's note
            // are taken to be it and its lines.
            return;
        }
        text = TrimRight(text);
        const qsizetype at = Find("NOTE");
        for (qsizetype i = at + 1; at >= 0 && i < m_card.properties.size(); ++i) {
            if (m_card.properties[i].name.compare("NOTE", Qt::CaseInsensitive) == 0)
                m_removed[i] = true;
        }
        if (at >= 0 && text.isEmpty())
            m_removed[at] = true;
        else if (at >= 0)
            m_card.properties[at].SetText(text);
        else if (!text.isEmpty())
            m_appended.append(MakeProperty("NOTE", nullptr, {text}));
    }

    Vcf::FullCard m_card;
    const ParsedStamps& m_stamps;
    std::array<bool, kParts> m_changed;
    std::array<QString, kParts> m_value;
    QList<bool> m_removed;
    // The properties a field was found filled from, each for one field only.
    QSet<qsizetype> m_taken;
    QList<Vcf::Property> m_appended;
    QList<Vcf::Property> m_beforeEmails;
    qsizetype m_firstEmail = -1;
};

}  // namespace

namespace CardRecord {

std::string Stamps(const ContactRecord& record)
{
    QByteArray stamps;
    stamps.reserve(kParts * kStampBytes);
    for (int p = 0; p < kParts; ++p)
        AppendLow(stamps, StampOf(PartBytes(record, Part(p))), kStampBytes);
    return kForm + stamps.toBase64(kBase64).toStdString();
}

QList<Field> Changed(const ContactRecord& record, const std::string& stamps)
{
    const std::array<bool, kParts> changed = ChangedParts(record, Parse(stamps));
    QList<Field> fields;
    for (int p = 0; p < kParts; ++p) {
        if (changed[size_t(p)] && !fields.contains(kFieldOf[size_t(p)]))
            fields.append(kFieldOf[size_t(p)]);
    }
    return fields;
}

StoredCard ToStored(const Vcf::FullCard& card, const ContactRecord& record)
{
    StoredCard stored;
    stored.card = Vcf::Write40(card).toStdString();
    stored.aligned = Stamps(record);
    QByteArray lines;
    for (const std::uint32_t stamp : WrittenLineStamps(card, record))
        AppendLow(lines, stamp, kLineBytes);
    if (!lines.isEmpty())
        stored.aligned += '.' + lines.toBase64(kBase64).toStdString();

    // The words of the names, the organisation, the numbers and the e-mail addresses that
    // the record's own words lack: the names in their own script above all. A value the
    // record holds as it is gives none; the others are folded in one go (folding is what
    // costs) and looked for among the index's words, each of which has two blanks before it.
    std::array<QString, kParts> parts;
    QString recordText;
    for (int part = 0; part < kParts; ++part) {
        parts[size_t(part)] = PartText(record, Part(part));
        recordText += parts[size_t(part)] + u'\n';
    }
    const QStringList boxDigits = {CardMapping::NumberDigits(parts[Phone1]), CardMapping::NumberDigits(parts[Phone2]),
                                   CardMapping::NumberDigits(parts[Fax])};
    const QString shownName = TrimBlanks(parts[FirstName] + u' ' + parts[LastName]);
    QString text;
    QStringList numbers;
    const auto candidate = [&](const QString& value) {
        if (!value.isEmpty() && value != shownName && !recordText.contains(value))
            text += value + u' ';
    };
    for (const Vcf::Property& p : card.properties) {
        const auto is = [&](const char* name) { return p.name.compare(name, Qt::CaseInsensitive) == 0; };
        if (is("N") || is("ORG")) {
            for (const QString& part : p.Components())
                candidate(part);
        } else if (is("FN") || is("EMAIL")) {
            candidate(p.Text());
        } else if (is("NICKNAME")) {
            for (const QString& nickname : CardMapping::ListValues(p))
                candidate(nickname);
        } else if (is("TEL")) {
            const QString number = CardMapping::ValueOf(card, p).text;
            candidate(number);
            const QString digits = CardMapping::NumberDigits(number);
            if (!digits.isEmpty() && !boxDigits.contains(digits) && !numbers.contains(digits))
                numbers.append(digits);
        }
    }
    std::string words;
    const auto add = [&](std::string_view word, const std::string& known) {
        const std::string marked = "  " + std::string(word) + ' ';
        if (word.empty() || known.find(marked) != std::string::npos || (" " + words + ' ').find(marked.substr(1)) != std::string::npos)
            return;
        if (!words.empty())
            words += ' ';
        words += word;
    };
    const std::string recordWords = text.isEmpty() ? std::string() : SearchText::IndexWords(record.Data()) + ' ';
    const std::string folded = SearchText::Fold(text).toStdString();
    for (size_t at = 0; at < folded.size();) {
        const size_t end = std::min(folded.find(' ', at), folded.size());
        add(std::string_view(folded.data() + at, end - at), recordWords);
        at = end + 1;
    }
    for (const QString& digits : std::as_const(numbers))
        add(digits.toStdString(), recordWords);
    stored.words = std::move(words);
    return stored;
}

Vcf::FullCard Current(const ContactRecord& record, const StoredCard* stored)
{
    if (!stored)
        return RecordCard(record);
    std::optional<Vcf::FullCard> card = Vcf::Read40(QByteArray::fromStdString(stored->card));
    if (!card)
        return RecordCard(record);
    const ParsedStamps stamps = Parse(stored->aligned);
    return Overlay(std::move(*card), record, stamps).Result();
}

}  // namespace CardRecord
