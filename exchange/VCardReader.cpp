// Reading vCard files: the file is cut into cards here, each card's lines are unfolded and
// their values decoded (quoted-printable, CHARSET) here too, EVCard, the EDS contacts library
// GNOME reads real-world files with, parses what that gives, and its properties become a Card
// and, every one of them, the card's vCard 4.0 form.
#include "exchange/VCard.h"

#include "card/Charsets.h"
#include "card/VCardData.h"
#include "exchange/CardMapping.h"
#include "exchange/TextBytes.h"
#include "store/TextLines.h"

#include <QHash>

#define GLIB_DISABLE_DEPRECATION_WARNINGS
#include <libebook-contacts/libebook-contacts.h>

#include <algorithm>
#include <memory>
#include <span>

namespace {

// The largest picture, sound or key a card keeps, decoded. Phones export contact pictures
// scaled down (Android's at most 720 by 720 pixels, 30 to 150 KB as JPEG; an iPhone's less),
// so 256 KB keeps every one of them whole; a larger one is a camera's original, and would make
// one entry's card weigh as much as 130 records of the book.
constexpr qsizetype kMaxBinaryBytes = 256 * 1024;

// How deep cards inside cards (vCard 2.1's AGENT) are read: an agent's card holds no agent of
// its own in any file seen, and a file nesting them without end must not run the stack out.
constexpr int kMaxAgentDepth = 2;

QByteArrayView TrimmedLine(QByteArrayView line)
{
    while (!line.isEmpty() && (line.front() == ' ' || line.front() == '\t'))
        line = line.sliced(1);
    while (!line.isEmpty() && (line.back() == ' ' || line.back() == '\t'))
        line.chop(1);
    return line;
}

bool IsLine(QByteArrayView line, const char* text)
{
    return TrimmedLine(line).compare(QByteArrayView(text), Qt::CaseInsensitive) == 0;
}

bool IsFrame(QByteArrayView line)
{
    return IsLine(line, "BEGIN:VCARD") || IsLine(line, "END:VCARD");
}

bool Same(QByteArrayView a, const char* b)
{
    return a.compare(QByteArrayView(b), Qt::CaseInsensitive) == 0;
}

bool IsHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

int HexValue(char c)
{
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

bool IsPlainAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Where the property part of a line ends: its first ":" outside double quotes, since 3.0 and
// 4.0 quote parameter values that hold ":" or ";" (LABEL="1 Main St; rear"). A quote left
// open is taken as no quote at all. -1 when the line holds no ":".
qsizetype ColonOf(QByteArrayView line)
{
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ':' && !quoted)
            return i;
    }
    return line.indexOf(':');
}

// A property part split up: "item1.TEL;TYPE=WORK;CELL" is group "item1", name "TEL" and the
// parameters "TYPE=WORK" and "CELL" (vCard 2.1 gives a type without its "TYPE=").
struct Head {
    QByteArrayView group;
    QByteArrayView name;
    QList<QByteArrayView> params;
};

Head SplitHead(QByteArrayView part)
{
    Head head;
    bool quoted = false;
    qsizetype start = 0;
    bool first = true;
    for (qsizetype i = 0; i <= part.size(); ++i) {
        if (i < part.size() && part[i] == '"')
            quoted = !quoted;
        if (i < part.size() && (part[i] != ';' || quoted))
            continue;
        const QByteArrayView token = part.sliced(start, i - start);
        if (first) {
            const qsizetype dot = token.indexOf('.');
            head.group = dot < 0 ? QByteArrayView() : token.first(dot);
            head.name = TrimmedLine(dot < 0 ? token : token.sliced(dot + 1));
            first = false;
        } else if (!token.isEmpty()) {
            head.params.append(token);
        }
        start = i + 1;
    }
    return head;
}

// A parameter's name ("" for vCard 2.1's bare type) and its value without quotes.
QByteArrayView ParamName(QByteArrayView param)
{
    const qsizetype eq = param.indexOf('=');
    return eq < 0 ? QByteArrayView() : TrimmedLine(param.first(eq));
}

QByteArrayView ParamValue(QByteArrayView param)
{
    const qsizetype eq = param.indexOf('=');
    QByteArrayView value = TrimmedLine(eq < 0 ? param : param.sliced(eq + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.sliced(1, value.size() - 2);
    return value;
}

enum class Encoding { None, QuotedPrintable, Base64 };

Encoding EncodingOf(QByteArrayView param)
{
    const QByteArrayView name = ParamName(param);
    if (!name.isEmpty() && !Same(name, "ENCODING"))
        return Encoding::None;
    const QByteArrayView value = ParamValue(param);
    if (Same(value, "QUOTED-PRINTABLE"))
        return Encoding::QuotedPrintable;
    if (Same(value, "BASE64") || (!name.isEmpty() && Same(value, "B")))
        return Encoding::Base64;
    return Encoding::None;
}

Encoding EncodingOf(const Head& head)
{
    for (const QByteArrayView p : head.params) {
        if (const Encoding e = EncodingOf(p); e != Encoding::None)
            return e;
    }
    return Encoding::None;
}

// A vCard 2.1 AGENT line: "AGENT:" with its card on the lines that follow, or
// "AGENT:BEGIN:VCARD" with the rest of its card on them. 3.0 gives the card as the line's
// escaped value ("AGENT:BEGIN:VCARD\nFN:...") instead, which is read as a value.
enum class AgentLine { No, CardFollows, CardBegins };

AgentLine AgentLineOf(QByteArrayView line)
{
    const qsizetype colon = ColonOf(line);
    if (colon < 0 || !Same(SplitHead(line.first(colon)).name, "AGENT"))
        return AgentLine::No;
    const QByteArrayView value = TrimmedLine(line.sliced(colon + 1));
    if (value.isEmpty())
        return AgentLine::CardFollows;
    return Same(value, "BEGIN:VCARD") ? AgentLine::CardBegins : AgentLine::No;
}

bool IsBase64Text(QByteArrayView line)
{
    return !line.isEmpty() && std::all_of(line.begin(), line.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/'
               || c == '=' || c == ' ' || c == '\t';
    });
}

// Whether a line starts the way a property does: a name, a group before it, then ";" or ":".
bool LooksLikeProperty(QByteArrayView line)
{
    qsizetype i = 0;
    auto word = [&] {
        const qsizetype from = i;
        while (i < line.size() && (isalnum(static_cast<unsigned char>(line[i])) || line[i] == '-'))
            ++i;
        return i > from;
    };
    if (!word())
        return false;
    if (i < line.size() && line[i] == '.') {
        ++i;
        if (!word())
            return false;
    }
    return i < line.size() && (line[i] == ';' || line[i] == ':');
}

// How a quoted-printable line ends, read from `from` on: "=" alone is a soft line break, "=X"
// the first half of an "=XX" that the writer broke in two (some phones break long lines
// anywhere).
enum class QpTail { Complete, SoftBreak, SplitTriple };

QpTail QpTailOf(QByteArrayView text, qsizetype from)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text[i] != '=')
            continue;
        if (i + 1 == text.size())
            return QpTail::SoftBreak;
        if (i + 2 == text.size() && IsHex(text[i + 1]))
            return QpTail::SplitTriple;
        i += 2;
    }
    return QpTail::Complete;
}

// A property as one line: its physical lines unfolded, quoted-printable soft line breaks
// taken out.
struct Logical {
    QByteArray text;
    qsizetype colon = -1;
    // The physical lines it came from, first and last.
    qsizetype first = 0;
    qsizetype last = 0;
    Encoding encoding = Encoding::None;
};

// The card's lines unfolded into properties. Folding may come anywhere, before the colon too
// (python-vobject folds inside the parameters); a line starting with a blank or a tab goes on
// the line before. vCard 3.0 and 4.0 take that one character out; 2.1 folds at white space
// and keeps it, except before the colon, where no blank can belong. A quoted-printable value
// ending in "=" goes on with the next line whatever that starts with, but never swallows the
// card's END:VCARD. A line without any ":" is taken as the rest of the line before (a line
// break the writer failed to escape), told in *broken; a picture's base64 lines, which some
// 2.1 writers give without the blank, are taken so without a word.
std::vector<Logical> Unfold(std::span<const QByteArrayView> lines, bool v21, bool* broken)
{
    std::vector<Logical> out;
    Logical current;
    bool open = false;
    // Where the last physical line begins in current.text, for its quoted-printable end.
    qsizetype segment = 0;
    // How far the property part has been looked through for its colon, and whether a quoted
    // parameter value is open there: each line is looked at once.
    qsizetype scanned = 0;
    bool quoted = false;
    auto append = [&](QByteArrayView text) {
        // EVCard reads C strings: a NUL would end the card.
        if (text.contains('\0'))
            current.text.append(text.toByteArray().replace('\0', ""));
        else
            current.text.append(text);
        const char* bytes = current.text.constData();
        for (; current.colon < 0 && scanned < current.text.size(); ++scanned) {
            if (bytes[scanned] == '"')
                quoted = !quoted;
            else if (bytes[scanned] == ':' && !quoted)
                current.colon = scanned;
        }
        if (current.colon >= 0 && current.encoding == Encoding::None)
            current.encoding = EncodingOf(SplitHead(QByteArrayView(current.text).first(current.colon)));
    };
    auto close = [&] {
        if (!open)
            return;
        open = false;
        if (current.colon < 0) {
            // A quote left open is no quote.
            current.colon = current.text.indexOf(':');
            if (current.colon >= 0)
                current.encoding = EncodingOf(SplitHead(QByteArrayView(current.text).first(current.colon)));
        }
        if (current.colon >= 0) {
            out.push_back(std::move(current));
            return;
        }
        if (out.empty() || IsFrame(out.back().text)) {
            *broken = true;
            return;
        }
        Logical& before = out.back();
        if (before.encoding == Encoding::Base64 && IsBase64Text(current.text)) {
            before.text.append(current.text);
        } else {
            *broken = true;
            before.text.append(' ').append(current.text);
        }
        before.last = current.last;
    };
    for (qsizetype i = 0; i < qsizetype(lines.size()); ++i) {
        const QByteArrayView raw = lines[size_t(i)];
        if (open && current.colon >= 0 && current.encoding == Encoding::QuotedPrintable && !IsFrame(raw)) {
            const QpTail tail = QpTailOf(current.text, std::max(segment, current.colon + 1));
            const bool split = tail == QpTail::SplitTriple && !raw.isEmpty() && IsHex(raw[0]) && !LooksLikeProperty(raw);
            if (tail == QpTail::SoftBreak || split) {
                if (tail == QpTail::SoftBreak)
                    current.text.chop(1);
                // The rest of a split "=XX" is read with the line before it.
                segment = current.text.size() - (split ? 2 : 0);
                append(raw);
                current.last = i;
                continue;
            }
        }
        const bool continuation = !raw.isEmpty() && (raw[0] == ' ' || raw[0] == '\t');
        if (continuation && open) {
            const bool keepBlank = v21 && current.colon >= 0;
            segment = current.text.size();
            append(keepBlank ? raw : raw.sliced(1));
            current.last = i;
            continue;
        }
        close();
        if (TrimmedLine(raw).isEmpty())
            continue;
        current = Logical();
        current.first = current.last = i;
        segment = 0;
        scanned = 0;
        quoted = false;
        open = true;
        append(TrimmedLine(raw));
    }
    close();
    return out;
}

// The bytes of a quoted-printable value: "=XX" is the byte XX, a soft line break at the end
// is nothing; an "=" followed by anything else stays as it stands.
QByteArray QpDecode(QByteArrayView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '=' && i + 2 < text.size() && IsHex(text[i + 1]) && IsHex(text[i + 2])) {
            bytes.append(char(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
            i += 2;
        } else if (text[i] == '=' && i + 1 == text.size()) {
            break;
        } else {
            bytes.append(text[i]);
        }
    }
    return bytes;
}

// A quoted-printable value is broken when "=" is followed by anything but two hex digits or
// the value's end.
bool BrokenQuotedPrintable(QByteArrayView value)
{
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != '=')
            continue;
        if (i + 1 == value.size())
            return false;
        if (i + 2 >= value.size() || !IsHex(value[i + 1]) || !IsHex(value[i + 2]))
            return true;
        i += 2;
    }
    return false;
}

// Charsets whose text in plain ASCII bytes is not ASCII text.
bool AsciiCompatible(QByteArrayView charset)
{
    for (const char* prefix : {"UTF-16", "UTF16", "UTF-32", "UTF32", "UTF-7", "UTF7", "UCS", "UNICODE", "ISO-2022", "HZ"}) {
        if (charset.size() >= qsizetype(strlen(prefix))
            && charset.first(qsizetype(strlen(prefix))).compare(QByteArrayView(prefix), Qt::CaseInsensitive) == 0)
            return false;
    }
    return true;
}

// Decodes one card's values from the charsets their properties name, and tells of each
// charset it does not know, once.
class TextDecoder {
public:
    explicit TextDecoder(QStringList* messages) : m_messages(messages) {}

    /// The text of bytes in the charset the property names. Without one, or with UTF-8 when
    /// the bytes are not UTF-8, the bytes are UTF-8 if valid, else Windows-1252: what files
    /// that say nothing of their charset are written in. A charset ICU does not know is read
    /// so too, and named in the card's messages.
    QString Decode(QByteArrayView bytes, QByteArrayView charset, QByteArrayView property)
    {
        if (charset.isEmpty() || Same(charset, "UTF-8") || Same(charset, "UTF8"))
            return TextBytes::Decode(bytes);
        if (!Known(charset, property))
            return TextBytes::Decode(bytes);
        // Most values are ASCII, in any charset: read without a converter.
        if (IsPlainAscii(bytes) && AsciiCompatible(charset))
            return QString::fromLatin1(bytes);
        if (std::optional<QString> text = Charsets::Decode(bytes, charset))
            return *text;
        return TextBytes::Decode(bytes);
    }

private:
    bool Known(QByteArrayView charset, QByteArrayView property)
    {
        const QByteArray key = charset.toByteArray().toUpper();
        const auto found = m_known.constFind(key);
        if (found != m_known.constEnd())
            return *found;
        const bool known = Charsets::Known(charset);
        m_known.insert(key, known);
        if (!known)
            m_messages->append(QStringLiteral("unknown charset \"%1\" in %2, read as UTF-8 where valid, else as Windows-1252")
                                   .arg(QString::fromLatin1(charset), QString::fromLatin1(property)));
        return known;
    }

    QHash<QByteArray, bool> m_known;
    QStringList* m_messages;
};

// Text for EVCard to read back as it is: "\", ";", "," and line ends escaped.
QByteArray EscapeForParser(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\' || c == u';' || c == u',') {
            out += u'\\';
            out += c;
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            out += QStringLiteral("\\n");
        } else {
            out += c;
        }
    }
    return out.toUtf8();
}

// A quoted-printable value as EVCard reads a plain one. The value is cut at its ";" (and a
// CATEGORIES value at its ","), each part decoded to bytes and then from its charset: decoded
// in the other order a multibyte charset under quoted-printable cannot come out right, and
// EVCard would take a decoded byte of a Shift_JIS or Big5 character for a separator or an
// escape. A decoded ";", "," or line end is then escaped, the value's own escapes kept.
QByteArray QpValue(QByteArrayView value, bool categories, QByteArrayView charset, QByteArrayView property,
                   TextDecoder* decoder)
{
    QByteArray out;
    qsizetype start = 0;
    bool escaped = false;
    for (qsizetype i = 0; i <= value.size(); ++i) {
        const char c = i < value.size() ? value[i] : ';';
        if (escaped) {
            escaped = false;
            continue;
        }
        if (c == '\\') {
            escaped = true;
            continue;
        }
        if (c != ';' && !(categories && c == ','))
            continue;
        const QString text = decoder->Decode(QpDecode(value.sliced(start, i - start)), charset, property);
        for (qsizetype k = 0; k < text.size(); ++k) {
            const QChar t = text[k];
            if (t == u'\\' && k + 1 < text.size()) {
                out += QStringView(text).sliced(k, 2).toUtf8();
                ++k;
            } else if (t == u';' || t == u',' || t == u'\r' || t == u'\n') {
                out += EscapeForParser(QString(t));
                if (t == u'\r' && k + 1 < text.size() && text[k + 1] == u'\n')
                    ++k;
            } else {
                out += QString(t).toUtf8();
            }
        }
        if (i < value.size())
            out += c;
        start = i + 1;
    }
    return out;
}

struct GObjectFree {
    void operator()(gpointer p) const { g_object_unref(p); }
};

Card ReadCard(std::span<const QByteArrayView> lines, int depth);

// What a card inside a card gives the card: the agent as one line of text, its name, numbers
// and e-mail addresses ("Susan Thomas, +1 919 555 1234, sthomas@example.com"), and the
// names of its other properties, which are not kept.
struct Agent {
    QString text;
    QStringList leftOut;
    QStringList messages;
};

Agent ReadAgent(std::span<const QByteArrayView> lines, int depth)
{
    Agent agent;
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
    for (const Vcf::Property& p : card.full.properties) {
        const QString n = QString::fromLatin1(p.name);
        if (p.name != "N" && p.name != "FN" && p.name != "TEL" && p.name != "EMAIL" && !agent.leftOut.contains(n))
            agent.leftOut.append(n);
    }
    for (const QString& m : card.messages)
        agent.messages.append(QStringLiteral("in the AGENT's card: %1").arg(m));
    return agent;
}

// The report's line for an agent kept in the card.
QString AgentMessage(const Agent& agent)
{
    QString line = QStringLiteral("AGENT (a card inside the card) kept in the card as RELATED;TYPE=agent: %1").arg(agent.text);
    if (!agent.leftOut.isEmpty())
        line += QStringLiteral("; its %1 not kept").arg(agent.leftOut.join(QStringLiteral(", ")));
    return line;
}

// One card's lines made ready for EVCard: unfolded, each value decoded from quoted-printable
// and from its charset into UTF-8 (CHARSET and the quoted-printable ENCODING taken off), a
// 2.1 AGENT's card read on its own and given as a RELATED line in its place.
struct CardText {
    QByteArray text;
    QStringList messages;
};

CardText Prepare(std::span<const QByteArrayView> lines, int depth)
{
    CardText card;
    bool v21 = false;
    for (const QByteArrayView line : lines) {
        const QByteArrayView l = TrimmedLine(line);
        if (l.size() >= 8 && Same(l.first(8), "VERSION:")) {
            const QByteArrayView version = TrimmedLine(l.sliced(8));
            v21 = version == "2.1" || version == "1.0";
            break;
        }
    }
    bool broken = false;
    const std::vector<Logical> logical = Unfold(lines, v21, &broken);
    if (broken)
        card.messages.append(QStringLiteral("a line without a property name was read as part of the line before"));
    TextDecoder decoder(&card.messages);
    QByteArray& out = card.text;
    out.reserve(lines.empty() ? 0 : lines.back().data() + lines.back().size() - lines.front().data() + 64);
    out += "BEGIN:VCARD\r\n";
    for (size_t k = 0; k < logical.size(); ++k) {
        const Logical& l = logical[k];
        const Head head = SplitHead(QByteArrayView(l.text).first(l.colon));
        const QByteArrayView value = QByteArrayView(l.text).sliced(l.colon + 1);
        // The card's frame is written above and below; Cut leaves no other card in it.
        if (Same(head.name, "BEGIN") || Same(head.name, "END"))
            continue;
        if (const AgentLine agentLine = Same(head.name, "AGENT") ? AgentLineOf(l.text) : AgentLine::No;
            agentLine != AgentLine::No) {
            const bool follows = agentLine == AgentLine::CardFollows;
            if (!follows || (k + 1 < logical.size() && IsLine(logical[k + 1].text, "BEGIN:VCARD"))) {
                // The agent's card runs to its own END:VCARD, cards inside it counted.
                size_t end = follows ? k + 2 : k + 1;
                for (int open = 1; end < logical.size(); ++end) {
                    const QByteArrayView t = logical[end].text;
                    if (IsLine(t, "BEGIN:VCARD") || AgentLineOf(t) == AgentLine::CardBegins)
                        ++open;
                    else if (IsLine(t, "END:VCARD") && --open == 0)
                        break;
                }
                const qsizetype from = follows ? logical[k + 1].first : l.last + 1;
                const qsizetype to = end < logical.size() ? logical[end].last + 1 : qsizetype(lines.size());
                const Agent agent = ReadAgent(lines.subspan(size_t(from), size_t(to - from)), depth + 1);
                card.messages += agent.messages;
                if (!agent.text.isEmpty()) {
                    out += "RELATED;TYPE=agent;VALUE=text:" + EscapeForParser(agent.text) + "\r\n";
                    card.messages.append(AgentMessage(agent));
                }
                k = end;
                continue;
            }
        }
        const bool namesCharset = std::any_of(head.params.begin(), head.params.end(),
                                              [](QByteArrayView p) { return Same(ParamName(p), "CHARSET"); });
        if (l.encoding == Encoding::None && !namesCharset && TextBytes::IsUtf8(l.text)) {
            // Most lines of a file of our time: UTF-8 as they stand.
            out += l.text;
            out += "\r\n";
            continue;
        }
        QByteArray charset;
        QByteArray line;
        if (!head.group.isEmpty())
            line += head.group.toByteArray() + '.';
        line += head.name.toByteArray();
        for (const QByteArrayView p : head.params) {
            if (Same(ParamName(p), "CHARSET"))
                charset = ParamValue(p).toByteArray();
            else if (EncodingOf(p) != Encoding::QuotedPrintable)
                line += ';' + p.toByteArray();
        }
        if (!TextBytes::IsUtf8(line))
            line = decoder.Decode(line, charset, head.name).toUtf8();
        line += ':';
        if (l.encoding == Encoding::Base64) {
            for (const char c : value) {
                if (c != ' ' && c != '\t')
                    line += c;
            }
        } else if (l.encoding == Encoding::QuotedPrintable) {
            if (BrokenQuotedPrintable(value))
                card.messages.append(QStringLiteral("broken quoted-printable in %1, read as it stands")
                                         .arg(QString::fromLatin1(QByteArrayView(l.text).first(l.colon))));
            line += QpValue(value, Same(head.name, "CATEGORIES"), charset, head.name, &decoder);
        } else if (IsPlainAscii(value)) {
            line += value;
        } else {
            line += decoder.Decode(value, charset, head.name).toUtf8();
        }
        out += line + "\r\n";
    }
    out += "END:VCARD\r\n";
    return card;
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
        const Agent agent = ReadAgent(lines, depth + 1);
        *messages += agent.messages;
        if (agent.text.isEmpty())
            return std::nullopt;
        messages->append(AgentMessage(agent));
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
    CardText text = Prepare(lines, depth);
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
        if (TrimmedLine(line).isEmpty())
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
            stray = stray || !TrimmedLine(line).isEmpty();
        } else if (!TrimmedLine(line).isEmpty()) {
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
