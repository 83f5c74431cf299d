// Reading vCard files: the file is cut into cards here, each card's lines are made ready
// (VCardLines: unfolded, quoted-printable and charsets decoded), EVCard, the EDS contacts
// library GNOME reads real-world files with, parses them, and its properties become a Card
// and, every one of them, the card's vCard 4.0 form.
#include "exchange/VCard.h"

#include "card/VCardData.h"
#include "exchange/CardMapping.h"
#include "exchange/TextBytes.h"
#include "exchange/VCardLines.h"
#include "store/TextLines.h"

#include <QHash>

#define GLIB_DISABLE_DEPRECATION_WARNINGS
#include <libebook-contacts/libebook-contacts.h>

#include <algorithm>
#include <memory>
#include <span>

namespace {

using VCardLines::AgentLine;
using VCardLines::AgentLineOf;
using VCardLines::IsLine;
using VCardLines::Trimmed;

// The largest picture, sound or key a card keeps, decoded. Phones export contact pictures
// scaled down (Android's at most 720 by 720 pixels, 30 to 150 KB as JPEG; an iPhone's less),
// so 256 KB keeps every one of them whole; a larger one is a camera's original, and would make
// one entry's card weigh as much as 130 records of the book.
constexpr qsizetype kMaxBinaryBytes = 256 * 1024;

// How deep cards inside cards (vCard 2.1's AGENT) are read: an agent's card holds no agent of
// its own in any file seen, and a file nesting them without end must not run the stack out.
constexpr int kMaxAgentDepth = 2;

struct GObjectFree {
    void operator()(gpointer p) const { g_object_unref(p); }
};

Card ReadCard(std::span<const QByteArrayView> lines, int depth);

// A card inside a card, read for the card: the agent as one line of text, its name, numbers
// and e-mail addresses ("Susan Thomas, +1 919 555 1234, sthomas@example.com"), the names of
// its other properties (not kept) told with it. vCard 4.0 has no AGENT; it names an agent in
// RELATED;TYPE=agent. What a user looks an agent up for is whom to call and at which number,
// so the text holds that, for the card view to show and dial; a whole card as a value would
// show as a page of vCard.
VCardLines::Agent ReadAgent(std::span<const QByteArrayView> lines, int depth)
{
    VCardLines::Agent agent;
    if (depth > kMaxAgentDepth) {
        agent.messages.append(QStringLiteral("an AGENT's card nested deeper than %1 cards is not read").arg(kMaxAgentDepth));
        return agent;
    }
    const Card card = ReadCard(lines, depth);
    QStringList parts;
    // The name as it is said, "Susan Thomas": "Thomas, Susan" would read as two items here.
    QString said = card.first.trimmed();
    if (!card.last.trimmed().isEmpty())
        said += (said.isEmpty() ? QString() : QStringLiteral(" ")) + card.last.trimmed();
    const QString name = !card.formatted.trimmed().isEmpty() ? card.formatted.trimmed() : said;
    if (!name.isEmpty())
        parts.append(name);
    for (const QList<CardValue>* values : {&card.phones, &card.emails}) {
        for (const CardValue& v : *values)
            parts.append(v.text.trimmed());
    }
    agent.text = parts.join(QStringLiteral(", "));
    QStringList leftOut;
    for (const Vcf::Property& p : card.full.properties) {
        const QString n = QString::fromLatin1(p.name);
        if (p.name != "N" && p.name != "FN" && p.name != "TEL" && p.name != "EMAIL" && !leftOut.contains(n))
            leftOut.append(n);
    }
    for (const QString& m : card.messages)
        agent.messages.append(QStringLiteral("in the AGENT's card: %1").arg(m));
    if (agent.text.isEmpty())
        return agent;
    QString line = QStringLiteral("AGENT (a card inside the card) kept in the card as RELATED;TYPE=agent: %1").arg(agent.text);
    if (!leftOut.isEmpty())
        line += QStringLiteral("; its %1 not kept").arg(leftOut.join(QStringLiteral(", ")));
    agent.messages.append(line);
    return agent;
}

QString Utf8(const char* text)
{
    return QString::fromUtf8(text ? text : "");
}

// Whether the text holds nothing but tabs, line ends, vertical tabs, form feeds and blanks.
bool IsWhiteSpace(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); });
}

QStringList Values(EVCardAttribute* attr)
{
    QStringList values;
    for (GList* v = e_vcard_attribute_get_values(attr); v; v = v->next)
        values.append(Utf8(static_cast<const char*>(v->data)));
    return values;
}

QStringList ParamValues(EVCardAttribute* attr, const char* name)
{
    QStringList values;
    for (GList* v = e_vcard_attribute_get_param(attr, name); v; v = v->next)
        values.append(Utf8(static_cast<const char*>(v->data)));
    return values;
}

// Apple writes its own labels as "_$!<Mobile>!$_", a user's own as plain text.
QString AppleLabel(const QString& text)
{
    if (text.startsWith(QLatin1String("_$!<")) && text.endsWith(QLatin1String(">!$_")))
        return text.mid(4, text.size() - 8);
    return text;
}

CardValue MakeValue(EVCardAttribute* attr, const QString& text, const QString& label)
{
    CardValue v;
    v.text = text;
    v.label = label;
    for (const QString& t : ParamValues(attr, EVC_TYPE)) {
        for (const QString& part : t.split(u',', Qt::SkipEmptyParts)) {
            const QString type = part.trimmed().toUpper();
            if (type == QLatin1String("PREF"))
                v.pref = 1;
            else if (type != QLatin1String("INTERNET") && type != QLatin1String("VOICE"))
                v.types.append(type);
        }
    }
    const QStringList pref = ParamValues(attr, "PREF");
    if (!pref.isEmpty()) {
        bool ok = false;
        const int n = pref.first().toInt(&ok);
        v.pref = ok ? n : 1;
    }
    return v;
}

QString ExtraLabel(const QByteArray& name)
{
    static const QList<std::pair<const char*, const char*>> kLabels = {
        {"TITLE", "Title"},        {"ROLE", "Role"},          {"BDAY", "Birthday"},
        {"ANNIVERSARY", "Anniversary"}, {"X-ANNIVERSARY", "Anniversary"}, {"URL", "Web page"},
        {"NICKNAME", "Nickname"},  {"IMPP", "Chat"},          {"X-SPOUSE", "Spouse"},
        {"X-ASSISTANT", "Assistant"}, {"X-MANAGER", "Manager"},
    };
    for (const auto& [property, label] : kLabels) {
        if (name == property)
            return QString::fromLatin1(label);
    }
    return QString();
}

// What a property's name says of its value, looked up once for each property.
enum ValueKind : unsigned {
    // Left out of the card: its frame, version and the program that wrote it, which a card
    // written anew names afresh.
    kFrame = 1,
    // A picture, sound or key, as base64 in 2.1 and 3.0.
    kBinary = 2,
    // A URI, written without escapes ("data:image/jpeg;base64,...").
    kUri = 4,
    // One text ("\;" in it a ";"). What is neither this nor a URI keeps the parts its ";"
    // give: N, ADR, ORG, and the X- properties, whose form this program does not know.
    kText = 8,
};

unsigned KindOf(const QByteArray& name)
{
    static const QHash<QByteArray, unsigned> kKinds = {
        {"BEGIN", kFrame},  {"END", kFrame},          {"VERSION", kFrame},  {"PRODID", kFrame},
        {"PHOTO", kBinary | kUri}, {"LOGO", kBinary | kUri}, {"SOUND", kBinary | kUri}, {"KEY", kBinary | kText},
        {"URL", kUri},      {"SOURCE", kUri},         {"MEMBER", kUri},     {"FBURL", kUri},
        {"CALURI", kUri},   {"CALADRURI", kUri},      {"IMPP", kUri},       {"RELATED", kUri},
        {"CAPURI", kUri},   {"FN", kText},            {"NOTE", kText},      {"TEL", kText},
        {"EMAIL", kText},   {"TITLE", kText},         {"ROLE", kText},      {"LABEL", kText},
        {"BDAY", kText},    {"ANNIVERSARY", kText},   {"REV", kText},       {"UID", kText},
        {"KIND", kText},    {"LANG", kText},          {"TZ", kText},        {"MAILER", kText},
        {"SORT-STRING", kText}, {"NICKNAME", kText},  {"CLASS", kText},     {"NAME", kText},
        {"XML", kText},
    };
    return kKinds.value(name);
}

// The media type a 2.1 or 3.0 TYPE gives a picture, sound or key ("JPEG" is image/jpeg);
// empty when the type is no media type.
QString MediaType(const QString& type)
{
    const QString t = type.trimmed().toLower();
    if (t.contains(u'/'))
        return t;
    static const QList<std::pair<const char*, const char*>> kTypes = {
        {"jpeg", "image/jpeg"}, {"jpg", "image/jpeg"},  {"png", "image/png"},       {"gif", "image/gif"},
        {"bmp", "image/bmp"},   {"tiff", "image/tiff"}, {"wave", "audio/wav"},      {"wav", "audio/wav"},
        {"pcm", "audio/basic"}, {"aiff", "audio/aiff"}, {"mp3", "audio/mpeg"},      {"pgp", "application/pgp-keys"},
        {"x509", "application/pkix-cert"},
    };
    for (const auto& [word, media] : kTypes) {
        if (t == QLatin1String(word))
            return QString::fromLatin1(media);
    }
    return QString();
}

// The media type of a picture told by its first bytes, for a file that names none.
QString SniffedMediaType(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return QStringLiteral("image/jpeg");
    if (bytes.startsWith("\x89PNG"))
        return QStringLiteral("image/png");
    if (bytes.startsWith("GIF8"))
        return QStringLiteral("image/gif");
    return QStringLiteral("application/octet-stream");
}

QString Kilobytes(qsizetype bytes)
{
    return QStringLiteral("%1 KB").arg((bytes + 1023) / 1024);
}

// A 3.0 AGENT as 4.0 keeps it: RELATED;TYPE=agent, its card read into one line of text, a
// link kept as the link.
std::optional<Vcf::Property> RelatedAgent(EVCardAttribute* attr, const QStringList& values, int depth,
                                          QStringList* messages)
{
    Vcf::Property p;
    p.name = "RELATED";
    p.params.append({"TYPE", {QStringLiteral("agent")}});
    const QString value = values.join(u';');
    // An AGENT without a value tells nothing.
    if (value.trimmed().isEmpty())
        return std::nullopt;
    const QStringList kind = ParamValues(attr, EVC_VALUE);
    if (!kind.isEmpty() && kind.first().compare(QLatin1String("text"), Qt::CaseInsensitive) != 0) {
        p.value = value;
        messages->append(QStringLiteral("AGENT kept in the card as RELATED;TYPE=agent: %1").arg(value));
        return p;
    }
    QString text = value;
    if (value.trimmed().startsWith(QLatin1String("BEGIN:VCARD"), Qt::CaseInsensitive)) {
        const QByteArray bytes = value.toUtf8();
        const std::vector<QByteArrayView> lines = TextLines::Split(bytes);
        const VCardLines::Agent agent = ReadAgent(lines, depth + 1);
        *messages += agent.messages;
        if (agent.text.isEmpty())
            return std::nullopt;
        text = agent.text;
    } else {
        messages->append(QStringLiteral("AGENT kept in the card as RELATED;TYPE=agent: %1").arg(text));
    }
    p.params.append({"VALUE", {QStringLiteral("text")}});
    p.SetText(text);
    return p;
}

// One property in vCard 4.0's form: names in upper case, TYPE values in lower case (vCard
// 2.1's bare "CELL" a TYPE too), TYPE=PREF as PREF=1, no ENCODING or CHARSET (the value is
// decoded text now), a picture as a data: URI. Nothing when it is not kept: a picture larger
// than kMaxBinaryBytes (told in *messages).
std::optional<Vcf::Property> FullProperty(EVCardAttribute* attr, const QByteArray& name, unsigned kind,
                                          const QStringList& values, int depth, QStringList* messages)
{
    if (name == "AGENT")
        return RelatedAgent(attr, values, depth, messages);
    Vcf::Property p;
    p.group = QByteArray(e_vcard_attribute_get_group(attr));
    p.name = name;
    bool binary = false;
    bool pref = false;
    QStringList types;
    qsizetype typeAt = -1;
    QString mediaType;
    // EVCard keeps the parameters last first.
    QList<EVCardAttributeParam*> params;
    for (GList* g = e_vcard_attribute_get_params(attr); g; g = g->next)
        params.prepend(static_cast<EVCardAttributeParam*>(g->data));
    for (EVCardAttributeParam* param : params) {
        const QByteArray pname = QByteArray(e_vcard_attribute_param_get_name(param)).toUpper();
        QStringList pvalues;
        for (GList* v = e_vcard_attribute_param_get_values(param); v; v = v->next)
            pvalues.append(Utf8(static_cast<const char*>(v->data)));
        if (pname == "ENCODING") {
            binary = binary || std::any_of(pvalues.begin(), pvalues.end(), [](const QString& e) {
                return e.compare(QLatin1String("b"), Qt::CaseInsensitive) == 0
                       || e.compare(QLatin1String("base64"), Qt::CaseInsensitive) == 0;
            });
        } else if (pname == "CHARSET") {
            continue;
        } else if (pname == "TYPE") {
            if (typeAt < 0)
                typeAt = p.params.size();
            for (const QString& t : std::as_const(pvalues)) {
                const QString type = t.trimmed().toLower();
                if (type == QLatin1String("pref"))
                    pref = true;
                else if ((kind & kBinary) && !MediaType(type).isEmpty())
                    mediaType = MediaType(type);
                else if (!type.isEmpty() && !types.contains(type))
                    types.append(type);
            }
        } else if (pname == "VALUE") {
            QString kind = pvalues.value(0).trimmed().toLower();
            if (kind == QLatin1String("url"))
                kind = QStringLiteral("uri");
            p.params.append({pname, {kind}});
        } else {
            p.params.append({pname, pvalues});
        }
    }
    if (!types.isEmpty())
        p.params.insert(typeAt, {"TYPE", types});
    if (pref && p.ParamValues("PREF").isEmpty())
        p.params.append({"PREF", {QStringLiteral("1")}});

    if (binary && (kind & kBinary)) {
        GList* decoded = e_vcard_attribute_get_values_decoded(attr);
        const auto* data = decoded ? static_cast<const GString*>(decoded->data) : nullptr;
        const QByteArray bytes = data ? QByteArray(data->str, qsizetype(data->len)) : QByteArray();
        if (bytes.size() > kMaxBinaryBytes) {
            messages->append(QStringLiteral("%1 skipped: %2, more than the %3 a card keeps")
                                 .arg(QString::fromLatin1(name), Kilobytes(bytes.size()), Kilobytes(kMaxBinaryBytes)));
            return std::nullopt;
        }
        if (mediaType.isEmpty())
            mediaType = SniffedMediaType(bytes);
        p.SetParam("VALUE", {});
        p.value = QStringLiteral("data:%1;base64,").arg(mediaType) + QString::fromLatin1(bytes.toBase64());
        return p;
    }
    if (!mediaType.isEmpty())
        p.params.append({"MEDIATYPE", {mediaType}});
    const QString valueType = p.ParamValues("VALUE").value(0);
    const bool text = valueType == QLatin1String("text");
    const QString joined = values.size() == 1 ? values.front() : values.join(u';');
    const bool link = name == "TEL" && joined.trimmed().startsWith(QLatin1String("tel:"), Qt::CaseInsensitive);
    if (!text && (valueType == QLatin1String("uri") || (kind & kUri) || link)) {
        // Apple escapes the ":" of a 3.0 URL ("http\://"), which EVCard leaves as it is.
        p.value = QString(joined).replace(QStringLiteral("\\:"), QStringLiteral(":"));
        const qsizetype comma = joined.indexOf(u',');
        const qsizetype size = comma < 0 ? 0 : (joined.size() - comma - 1) * 3 / 4;
        if ((kind & kBinary) && joined.startsWith(QLatin1String("data:"), Qt::CaseInsensitive) && size > kMaxBinaryBytes) {
            messages->append(QStringLiteral("%1 skipped: %2, more than the %3 a card keeps")
                                 .arg(QString::fromLatin1(name), Kilobytes(size), Kilobytes(kMaxBinaryBytes)));
            return std::nullopt;
        }
    } else if (name == "GEO" && values.size() == 2) {
        // 3.0's "GEO:37.38;-122.08" is 4.0's geo: URI.
        p.value = QStringLiteral("geo:%1,%2").arg(values[0].trimmed(), values[1].trimmed());
    } else if (name == "CATEGORIES") {
        QStringList escaped;
        for (const QString& c : values)
            escaped.append(Vcf::Escape(c));
        p.value = escaped.join(u',');
    } else if (name == "N" || name == "ADR" || name == "ORG" || (!(kind & kText) && !text)) {
        p.SetComponents(values);
    } else {
        p.SetText(joined);
    }
    return p;
}

Card ToCard(EVCard* evc, int depth)
{
    Card card;
    GList* attributes = e_vcard_get_attributes(evc);

    // Apple's labels, by the group they name: item1.TEL goes with item1.X-ABLabel.
    QHash<QString, QString> labels;
    for (GList* a = attributes; a; a = a->next) {
        auto* attr = static_cast<EVCardAttribute*>(a->data);
        const char* group = e_vcard_attribute_get_group(attr);
        if (group && g_ascii_strcasecmp(e_vcard_attribute_get_name(attr), "X-ABLABEL") == 0)
            labels.insert(Utf8(group).toLower(), AppleLabel(Values(attr).join(u',')));
    }

    QList<CardValue> printedAddresses;
    QStringList notes;
    bool hasOrg = false;
    for (GList* a = attributes; a; a = a->next) {
        auto* attr = static_cast<EVCardAttribute*>(a->data);
        const QByteArray name = QByteArray(e_vcard_attribute_get_name(attr)).toUpper();
        const unsigned kind = KindOf(name);
        if (kind & kFrame)
            continue;
        const QStringList values = Values(attr);
        if (std::optional<Vcf::Property> p = FullProperty(attr, name, kind, values, depth, &card.messages))
            card.full.properties.append(std::move(*p));
        const char* group = e_vcard_attribute_get_group(attr);
        const QString label = group ? labels.value(Utf8(group).toLower()) : QString();
        // A single-valued property whose value held an unescaped ";" comes in parts.
        const QString value = values.join(u';');
        if (name == "N") {
            card.last = values.value(0);
            card.first = values.value(1);
            for (auto [i, what] : {std::pair{2, "Middle name"}, std::pair{3, "Name prefix"}, std::pair{4, "Name suffix"}}) {
                if (!values.value(i).trimmed().isEmpty())
                    card.extras.append({QString::fromLatin1(what), values.value(i).trimmed()});
            }
        } else if (name == "FN") {
            card.formatted = value;
        } else if (name == "ORG" && hasOrg) {
            // The entry has one company; the first is it, as the file gives it first.
            const QString further = values.join(QStringLiteral(", ")).trimmed();
            if (!further.isEmpty())
                card.messages.append(QStringLiteral("a further ORG (%1) is kept in the card; the company is %2")
                                         .arg(further, card.company.isEmpty() ? QStringLiteral("empty") : card.company));
        } else if (name == "ORG") {
            hasOrg = true;
            card.company = values.value(0);
            QStringList units;
            for (const QString& unit : values.mid(1)) {
                if (!IsWhiteSpace(unit))
                    units.append(unit);
            }
            if (!units.isEmpty())
                card.extras.append({QStringLiteral("Department"), units.join(QStringLiteral(", "))});
        } else if (name == "ADR") {
            const QString text = CardMapping::AddressText(values);
            if (!text.trimmed().isEmpty())
                card.addresses.append(MakeValue(attr, text, label));
        } else if (name == "LABEL") {
            printedAddresses.append(MakeValue(attr, CardMapping::CrLf(value), label));
        } else if (name == "TEL") {
            // vCard 4.0 may give the number as a tel: link.
            const QString trimmed = value.trimmed();
            const bool link = trimmed.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive);
            const QString number = link ? trimmed.mid(4).trimmed() : value;
            if (!number.trimmed().isEmpty())
                card.phones.append(MakeValue(attr, number, label));
        } else if (name == "EMAIL") {
            if (!value.trimmed().isEmpty())
                card.emails.append(MakeValue(attr, value, label));
        } else if (name == "CATEGORIES") {
            for (const QString& c : values) {
                if (!c.trimmed().isEmpty())
                    card.categories.append(c);
            }
        } else if (name == "NOTE") {
            notes.append(value);
        } else if (const QString extra = ExtraLabel(name); !extra.isEmpty()) {
            if (!value.trimmed().isEmpty())
                card.extras.append({label.isEmpty() ? extra : label, value.trimmed()});
        }
    }
    // A printed label (vCard 3.0) stands in for an address only when the card has none of
    // its kind; otherwise it repeats it.
    for (const CardValue& printed : std::as_const(printedAddresses)) {
        const bool work = printed.Has("WORK");
        const bool home = printed.Has("HOME");
        bool repeated = false;
        for (const CardValue& address : std::as_const(card.addresses))
            repeated = repeated || (address.Has("WORK") == work && address.Has("HOME") == home);
        if (!repeated && !printed.text.trimmed().isEmpty())
            card.addresses.append(printed);
    }
    card.note = notes.join(QStringLiteral("\r\n"));
    return card;
}

// A card's lines, BEGIN:VCARD to END:VCARD or without them, read into a Card.
Card ReadCard(std::span<const QByteArrayView> lines, int depth)
{
    VCardLines::CardText text =
        VCardLines::Prepare(lines, [depth](std::span<const QByteArrayView> agent) { return ReadAgent(agent, depth + 1); });
    std::unique_ptr<EVCard, GObjectFree> evc(e_vcard_new_from_string(text.text.constData()));
    Card card = ToCard(evc.get(), depth);
    card.messages = text.messages + card.messages;
    return card;
}

}  // namespace

namespace VCard {

bool LooksLikeVCard(const QByteArray& bytes)
{
    // A few lines of something else may come first (a mail's header, a program's banner).
    constexpr int kLinesBefore = 10;
    int seen = 0;
    const QByteArray text = TextBytes::WithoutBom(bytes);
    // Line by line from the start: only the first lines are read, not the whole file.
    TextLines::Reader reader(text);
    for (QByteArrayView line; reader.Next(&line);) {
        if (Trimmed(line).isEmpty())
            continue;
        if (IsLine(line, "BEGIN:VCARD"))
            return true;
        if (++seen > kLinesBefore)
            return false;
    }
    return false;
}

CutFile Cut(const QByteArray& bytes, QStringList* messages)
{
    CutFile cut;
    cut.text = TextBytes::WithoutBom(bytes);
    cut.lines = TextLines::Split(cut.text);
    const std::vector<QByteArrayView>& lines = cut.lines;
    qsizetype begin = -1;
    int depth = 0;
    bool stray = false;
    // Whether the card's last line that was not blank is "AGENT:", its card to follow.
    bool agentFollows = false;
    for (qsizetype i = 0; i < qsizetype(lines.size()); ++i) {
        const QByteArrayView line = lines[size_t(i)];
        if (IsLine(line, "BEGIN:VCARD")) {
            if (depth > 0 && agentFollows) {
                ++depth;
            } else {
                // A BEGIN:VCARD that no AGENT line announces starts a card of its own: the
                // card before it lacks its END:VCARD.
                if (depth > 0) {
                    cut.unended.push_back(qsizetype(cut.cards.size()));
                    cut.cards.emplace_back(begin, i);
                }
                begin = i;
                depth = 1;
            }
            agentFollows = false;
        } else if (depth > 0 && IsLine(line, "END:VCARD")) {
            if (--depth == 0)
                cut.cards.emplace_back(begin, i + 1);
            agentFollows = false;
        } else if (depth == 0) {
            stray = stray || !Trimmed(line).isEmpty();
        } else if (!Trimmed(line).isEmpty()) {
            const AgentLine agent = AgentLineOf(line);
            // "AGENT:BEGIN:VCARD" is a 3.0 card's escaped value when the line is folded on.
            const bool foldedOn = i + 1 < qsizetype(lines.size()) && !lines[size_t(i + 1)].isEmpty()
                                  && (lines[size_t(i + 1)][0] == ' ' || lines[size_t(i + 1)][0] == '\t');
            if (agent == AgentLine::CardBegins && !foldedOn)
                ++depth;
            agentFollows = agent == AgentLine::CardFollows;
        }
    }
    if (depth > 0) {
        cut.unended.push_back(qsizetype(cut.cards.size()));
        cut.cards.emplace_back(begin, qsizetype(lines.size()));
    }
    if (stray)
        messages->append(QStringLiteral("Lines outside BEGIN:VCARD and END:VCARD are not read."));
    return cut;
}

Card Parse(const CutFile& file, qsizetype i)
{
    const auto [from, to] = file.cards[size_t(i)];
    Card card = ReadCard(std::span<const QByteArrayView>(file.lines).subspan(size_t(from), size_t(to - from)), 0);
    if (std::binary_search(file.unended.begin(), file.unended.end(), i)) {
        card.messages.prepend(to < qsizetype(file.lines.size())
                                  ? QStringLiteral("the card has no END:VCARD; it ends where the next card begins")
                                  : QStringLiteral("the card has no END:VCARD; it is read up to the end of the file"));
    }
    return card;
}

}  // namespace VCard
