// The vCard 4.0 model of a whole card: property helpers, the 4.0 and 3.0 writers, and the
// reader of the 4.0 text the data file keeps.
#include "card/VCardData.h"

#include "store/TextLines.h"

#include <QByteArrayView>
#include <QStringView>

#include <algorithm>
#include <cstring>

namespace {

constexpr qsizetype kFoldOctets = 75;

bool SameName(QByteArrayView a, const char* b)
{
    return a.compare(QByteArrayView(b), Qt::CaseInsensitive) == 0;
}

// A parameter value as RFC 6868 writes it: "^" as "^^", a double quote as "^'", a line end as
// "^n"; quoted when it holds a character that ends a value (":" ";" ",").
QByteArray ParamValueText(const QString& value)
{
    bool plain = true;
    for (QChar c : value) {
        const char16_t u = c.unicode();
        if (u == u'^' || u == u'"' || u == u'\r' || u == u'\n' || u == u':' || u == u';' || u == u',') {
            plain = false;
            break;
        }
    }
    if (plain)
        return value.toUtf8();
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == u'^')
            out += QLatin1String("^^");
        else if (c == u'"')
            out += QLatin1String("^'");
        else if (c == u'\r' || c == u'\n') {
            out += QLatin1String("^n");
            if (c == u'\r' && i + 1 < value.size() && value[i + 1] == u'\n')
                ++i;
        } else
            out += c;
    }
    const bool quote = out.contains(u':') || out.contains(u';') || out.contains(u',');
    const QByteArray bytes = out.toUtf8();
    return quote ? '"' + bytes + '"' : bytes;
}

// The value of RFC 6868's encoding: "^^" "^", "^'" a double quote, "^n" a line end (LF); any
// other "^" stays as written.
QString ParamValueFromText(QByteArrayView text)
{
    if (!text.contains('^'))
        return QString::fromUtf8(text);
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '^' && i + 1 < text.size()) {
            const char next = text[i + 1];
            if (next == '^' || next == '\'' || next == 'n' || next == 'N') {
                out += next == '^' ? '^' : next == '\'' ? '"' : '\n';
                ++i;
                continue;
            }
        }
        out += c;
    }
    return QString::fromUtf8(out);
}

// Whether a name can stand in a content line: a character that ends a name there (and a line
// end) would make the card's whole text unreadable, so what holds one is not written.
bool Writable(QByteArrayView name, const char* ends)
{
    if (name.isEmpty())
        return false;
    for (char c : name) {
        if (c == '\r' || c == '\n' || std::strchr(ends, c))
            return false;
    }
    return true;
}

bool Writable(const Vcf::Property& p)
{
    return Writable(p.name, ".;:") && (p.group.isEmpty() || Writable(p.group, ";:"));
}

// One content line without its line end: group, name, parameters and value.
QByteArray ContentLine(const Vcf::Property& p)
{
    QByteArray line;
    if (!p.group.isEmpty())
        line.append(p.group).append('.');
    line.append(p.name.toUpper());
    for (const Vcf::Param& param : p.params) {
        if (!Writable(param.name, "=;:"))
            continue;
        line.append(';').append(param.name.toUpper());
        if (param.values.isEmpty())
            continue;
        line.append('=');
        for (qsizetype i = 0; i < param.values.size(); ++i) {
            if (i > 0)
                line.append(',');
            line.append(ParamValueText(param.values[i]));
        }
    }
    // A value holds its line ends escaped; one given raw would end the line, so it is
    // written as the escape it should have been.
    line.append(':').append(TextLines::ReplaceLineEnds(p.value, u"\\n").toUtf8());
    // vCard text cannot hold a NUL (a CSV field can): read back, the line, and with it the
    // card, would end there.
    line.replace('\0', "");
    return line;
}


bool IsFrame(const QByteArray& name)
{
    return SameName(name, "BEGIN") || SameName(name, "END") || SameName(name, "VERSION");
}

// The display name RFC 6350 and RFC 2426 require, for a card without one: the name's parts in
// reading order, else the organisation, else empty.
Vcf::Property MadeFn(const Vcf::FullCard& card)
{
    Vcf::Property fn;
    fn.name = "FN";
    QStringList words;
    if (const Vcf::Property* n = card.First("N")) {
        const QStringList c = n->Components();
        // N is family;given;additional;prefixes;suffixes.
        for (int i : {3, 1, 2, 0, 4}) {
            const QString part = c.value(i).trimmed();
            if (!part.isEmpty())
                words.append(part);
        }
    }
    if (words.isEmpty()) {
        if (const Vcf::Property* org = card.First("ORG"))
            words.append(org->Components().value(0).trimmed());
    }
    fn.SetText(words.join(u' '));
    return fn;
}

QByteArray Begin(const char* version)
{
    return QByteArray("BEGIN:VCARD\r\nVERSION:") + version + "\r\n";
}

// TYPE values of a property, each "a,b" written as one value split into its parts.
QStringList Types(const Vcf::Property& p)
{
    QStringList types;
    for (const QString& value : p.ParamValues("TYPE")) {
        for (const QString& part : value.split(u','))
            types.append(part);
    }
    return types;
}

void AddType(Vcf::Property& p, const QString& type)
{
    QStringList types = Types(p);
    if (!types.contains(type, Qt::CaseInsensitive))
        types.append(type);
    p.SetParam("TYPE", types);
}

// The number of a tel: link ("tel:+1-555-0100;ext=12" is "+1-555-0100 ext. 12").
QString TelNumber(const QString& uri)
{
    QString rest = uri.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive) ? uri.mid(4) : uri;
    const QStringList parts = rest.split(u';');
    QString number = parts.value(0);
    for (qsizetype i = 1; i < parts.size(); ++i) {
        if (parts[i].startsWith(QLatin1String("ext="), Qt::CaseInsensitive))
            number += QLatin1String(" ext. ") + parts[i].mid(4);
    }
    return number;
}

// One property in 3.0's spelling: the same line, or the lines 3.0 gives it.
QList<Vcf::Property> As30(Vcf::Property p)
{
    const QByteArray name = p.name.toUpper();
    if (name == "ANNIVERSARY")
        p.name = "X-ANNIVERSARY";
    else if (name == "KIND")
        p.name = "X-ADDRESSBOOKSERVER-KIND";
    else if (name == "MEMBER")
        p.name = "X-ADDRESSBOOKSERVER-MEMBER";
    else if (name == "RELATED")
        p.name = "X-RELATED";
    else if (name == "GENDER")
        p.name = "X-GENDER";

    // PREF=1 is 3.0's TYPE=PREF; 3.0 ranks no further. PID and ALTID have no 3.0 meaning.
    const bool preferred = p.ParamValues("PREF").contains(QLatin1String("1"));
    p.SetParam("PREF", {});
    p.SetParam("PID", {});
    p.SetParam("ALTID", {});
    if (preferred)
        AddType(p, QStringLiteral("PREF"));

    if (name == "TEL") {
        const bool uri = p.ParamValues("VALUE").contains(QLatin1String("uri"), Qt::CaseInsensitive);
        if (uri || p.value.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive)) {
            p.value = TelNumber(p.value);
            p.SetParam("VALUE", {});
        }
    } else if (name == "PHOTO" || name == "LOGO" || name == "SOUND") {
        // data:image/jpeg;base64,... is ENCODING=b;TYPE=JPEG:...; any other link is VALUE=uri,
        // which 3.0 must be told (its default for these is inline binary).
        const QString mediaParam = p.ParamValues("MEDIATYPE").value(0);
        p.SetParam("MEDIATYPE", {});
        const qsizetype comma = p.value.indexOf(u',');
        const QString head = comma < 0 ? QString() : p.value.left(comma);
        if (p.value.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)
            && head.endsWith(QLatin1String(";base64"), Qt::CaseInsensitive)) {
            const QString mediaType = head.mid(5).chopped(7);
            const QString subtype = mediaType.section(u'/', 1).section(u';', 0, 0);
            p.value = p.value.mid(comma + 1);
            p.SetParam("VALUE", {});
            p.SetParam("ENCODING", {QStringLiteral("b")});
            if (!subtype.isEmpty())
                p.SetParam("TYPE", {subtype.toUpper()});
        } else {
            p.SetParam("VALUE", {QStringLiteral("uri")});
            const QString subtype = mediaParam.section(u'/', 1);
            if (!subtype.isEmpty())
                p.SetParam("TYPE", {subtype.toUpper()});
        }
    } else if (name == "GEO" && p.value.startsWith(QLatin1String("geo:"), Qt::CaseInsensitive)) {
        // geo:lat,lon[;u=...] is 3.0's lat;lon.
        const QStringList ll = p.value.mid(4).section(u';', 0, 0).split(u',');
        if (ll.size() >= 2)
            p.value = ll[0] + u';' + ll[1];
    }

    QList<Vcf::Property> out;
    // 3.0 gives an address's label a property of its own.
    const QString label = name == "ADR" ? p.ParamValues("LABEL").value(0) : QString();
    p.SetParam("LABEL", {});

    const QStringList types = Types(p);
    if (!types.isEmpty()) {
        QStringList upper;
        for (const QString& t : types)
            upper.append(t.toUpper());
        p.SetParam("TYPE", upper);
    }
    out.append(p);
    if (!label.isEmpty()) {
        Vcf::Property l;
        l.group = p.group;
        l.name = "LABEL";
        if (!p.ParamValues("TYPE").isEmpty())
            l.params.append({"TYPE", p.ParamValues("TYPE")});
        l.SetText(label);
        out.append(l);
    }
    return out;
}

// A line of the card's text split into its property; nothing when it is not a content line.
// Read as bytes: every character that parts a line is ASCII, and UTF-8 holds no ASCII byte
// inside another character.
std::optional<Vcf::Property> ParseLine(QByteArrayView line)
{
    Vcf::Property p;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n && line[i] != ';' && line[i] != ':')
        ++i;
    const QByteArrayView head = line.first(i);
    const qsizetype dot = head.lastIndexOf('.');
    if (dot >= 0)
        p.group = head.first(dot).toByteArray();
    p.name = head.sliced(dot + 1).toByteArray().toUpper();
    if (p.name.isEmpty() || i == n)
        return std::nullopt;
    while (line[i] == ';') {
        ++i;
        const qsizetype nameFrom = i;
        while (i < n && line[i] != '=' && line[i] != ';' && line[i] != ':')
            ++i;
        if (i == n)
            return std::nullopt;
        Vcf::Param param;
        param.name = line.sliced(nameFrom, i - nameFrom).toByteArray().toUpper();
        if (line[i] == '=') {
            do {
                ++i;
                if (i < n && line[i] == '"') {
                    const qsizetype close = line.indexOf('"', i + 1);
                    if (close < 0)
                        return std::nullopt;
                    param.values.append(ParamValueFromText(line.sliced(i + 1, close - i - 1)));
                    i = close + 1;
                } else {
                    const qsizetype from = i;
                    while (i < n && line[i] != ',' && line[i] != ';' && line[i] != ':')
                        ++i;
                    param.values.append(ParamValueFromText(line.sliced(from, i - from)));
                }
                if (i == n)
                    return std::nullopt;
            } while (line[i] == ',');
            if (line[i] != ';' && line[i] != ':')
                return std::nullopt;
        }
        p.params.append(std::move(param));
    }
    p.value = QString::fromUtf8(line.sliced(i + 1));
    return p;
}

}  // namespace

namespace Vcf {

// A content line folded after 75 octets, never inside a UTF-8 sequence; each continuation
// begins with a blank, which counts towards its 75.
void AppendFolded(QByteArray& out, QByteArrayView line)
{
    qsizetype from = 0;
    qsizetype room = kFoldOctets;
    while (line.size() - from > room) {
        qsizetype cut = from + room;
        while (cut > from && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
            --cut;
        // Only bytes that are no UTF-8 (a group given as such) have no character start.
        if (cut == from)
            cut = from + room;
        out.append(line.sliced(from, cut - from)).append("\r\n ");
        from = cut;
        room = kFoldOctets - 1;
    }
    out.append(line.sliced(from)).append("\r\n");
}

QStringList Property::ParamValues(const char* wanted) const
{
    QStringList values;
    for (const Param& param : params) {
        if (SameName(param.name, wanted))
            values += param.values;
    }
    return values;
}

bool Property::HasType(const char* type) const
{
    const QString wanted = QString::fromUtf8(type);
    for (const QString& t : Types(*this)) {
        if (t.compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void Property::SetParam(const char* wanted, const QStringList& values)
{
    qsizetype at = -1;
    for (qsizetype i = params.size() - 1; i >= 0; --i) {
        if (SameName(params[i].name, wanted)) {
            params.removeAt(i);
            at = i;
        }
    }
    if (values.isEmpty())
        return;
    Param param{QByteArray(wanted).toUpper(), values};
    if (at < 0)
        params.append(param);
    else
        params.insert(at, param);
}

QStringList Property::Components() const
{
    QStringList components;
    qsizetype from = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == u'\\')
            ++i;
        else if (value[i] == u';') {
            components.append(Unescape(value.sliced(from, i - from)));
            from = i + 1;
        }
    }
    components.append(Unescape(value.sliced(std::min(from, value.size()))));
    return components;
}

QString Property::Text() const
{
    return Unescape(value);
}

void Property::SetComponents(const QStringList& components)
{
    QStringList escaped;
    escaped.reserve(components.size());
    for (const QString& c : components)
        escaped.append(Escape(c));
    value = escaped.join(u';');
}

void Property::SetText(const QString& text)
{
    value = Escape(text);
}

QString Escape(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\' || c == u',' || c == u';') {
            out += u'\\';
            out += c;
        } else if (c == u'\r' || c == u'\n') {
            out += QLatin1String("\\n");
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            out += c;
        }
    }
    return out;
}

QString Unescape(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c != u'\\' || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar next = value[++i];
        if (next == u'n' || next == u'N')
            out += QLatin1String("\r\n");
        else
            out += next;
    }
    return out;
}

QList<const Property*> FullCard::All(const char* name) const
{
    QList<const Property*> found;
    for (const Property& p : properties) {
        if (SameName(p.name, name))
            found.append(&p);
    }
    return found;
}

const Property* FullCard::First(const char* name) const
{
    for (const Property& p : properties) {
        if (SameName(p.name, name))
            return &p;
    }
    return nullptr;
}

qsizetype FullCard::RemoveAll(const char* name)
{
    return properties.removeIf([name](const Property& p) { return SameName(p.name, name); });
}

QByteArray Write40(const FullCard& card)
{
    QByteArray out = Begin("4.0");
    if (!card.First("FN"))
        AppendFolded(out, ContentLine(MadeFn(card)));
    for (const Property& p : card.properties) {
        if (Writable(p) && !IsFrame(p.name))
            AppendFolded(out, ContentLine(p));
    }
    out.append("END:VCARD\r\n");
    return out;
}

QByteArray Write30(const FullCard& card)
{
    QByteArray out = Begin("3.0");
    if (!card.First("FN"))
        AppendFolded(out, ContentLine(MadeFn(card)));
    if (!card.First("N"))
        out.append("N:;;;;\r\n");
    for (const Property& p : card.properties) {
        if (!Writable(p) || IsFrame(p.name))
            continue;
        for (const Property& line : As30(p))
            AppendFolded(out, ContentLine(line));
    }
    out.append("END:VCARD\r\n");
    return out;
}

std::optional<FullCard> Read40(const QByteArray& text)
{
    // Unfolded before decoding: a fold of another writer may fall inside a UTF-8 sequence.
    QByteArray unfolded;
    unfolded.reserve(text.size());
    qsizetype from = 0;
    for (qsizetype at = text.indexOf('\n'); at >= 0; at = text.indexOf('\n', at + 1)) {
        if (at + 1 < text.size() && (text[at + 1] == ' ' || text[at + 1] == '\t')) {
            const qsizetype end = at > from && text[at - 1] == '\r' ? at - 1 : at;
            unfolded.append(text.constData() + from, end - from);
            from = at + 2;
        }
    }
    unfolded.append(text.constData() + from, text.size() - from);

    enum { Before, Inside, After } state = Before;
    FullCard card;
    TextLines::Reader lines(unfolded);
    QByteArrayView line;
    while (lines.Next(&line)) {
        if (line.isEmpty())
            continue;
        if (state == After)
            return std::nullopt;
        if (state == Before) {
            if (line.compare("BEGIN:VCARD", Qt::CaseInsensitive) != 0)
                return std::nullopt;
            state = Inside;
            continue;
        }
        std::optional<Property> p = ParseLine(line);
        if (!p)
            return std::nullopt;
        if (p->name == "END") {
            if (p->value.compare(QLatin1String("VCARD"), Qt::CaseInsensitive) != 0)
                return std::nullopt;
            state = After;
        } else if (p->name == "BEGIN") {
            return std::nullopt;
        } else if (p->name != "VERSION") {
            card.properties.append(std::move(*p));
        }
    }
    if (state != After)
        return std::nullopt;
    return card;
}

}  // namespace Vcf
