// A card's lines made ready for EVCard, which takes each line for a property as it stands:
// unfolded wherever the writer folded them, quoted-printable and each property's CHARSET
// decoded into UTF-8, the quirks of phones' and mail programs' files read as they meant them.
#include "exchange/VCardLines.h"

#include "card/Charsets.h"
#include "card/VCardData.h"
#include "exchange/TextBytes.h"

#include <QHash>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace {

using VCardLines::AgentLine;
using VCardLines::AgentLineOf;
using VCardLines::IsLine;
using VCardLines::Trimmed;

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
            head.name = Trimmed(dot < 0 ? token : token.sliced(dot + 1));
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
    return eq < 0 ? QByteArrayView() : Trimmed(param.first(eq));
}

QByteArrayView ParamValue(QByteArrayView param)
{
    const qsizetype eq = param.indexOf('=');
    QByteArrayView value = Trimmed(eq < 0 ? param : param.sliced(eq + 1));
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

// Whether a property part names its property: "TEL;TYPE=WORK" does, ";TYPE=WORK" and
// "item1." do not.
bool HasName(QByteArrayView part)
{
    qsizetype end = part.indexOf(';');
    if (end < 0)
        end = part.size();
    const QByteArrayView name = part.first(end);
    const qsizetype dot = name.indexOf('.');
    return !Trimmed(dot < 0 ? name : name.sliced(dot + 1)).isEmpty();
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
// card's END:VCARD. A line without a property name (no ":", or nothing before it) is taken
// as the rest of the line before (a line break the writer failed to escape), told in
// faults; a picture's base64 lines, which some 2.1 writers give without the blank, are taken
// so without a word. Such a line right after BEGIN:VCARD has no line before it: it is left
// out, and told.
struct UnfoldFaults {
    bool joined = false;
    bool leftOut = false;
};

std::vector<Logical> Unfold(std::span<const QByteArrayView> lines, bool v21, UnfoldFaults* faults)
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
        // A line that starts with its colon has no property name either.
        if (current.colon >= 0 && HasName(QByteArrayView(current.text).first(current.colon))) {
            out.push_back(std::move(current));
            return;
        }
        if (out.empty() || IsFrame(out.back().text)) {
            faults->leftOut = true;
            return;
        }
        Logical& before = out.back();
        if (before.encoding == Encoding::Base64 && IsBase64Text(current.text)) {
            before.text.append(current.text);
        } else {
            faults->joined = true;
            before.text.append(' ').append(current.text);
        }
        before.last = current.last;
    };
    for (qsizetype i = 0; i < qsizetype(lines.size()); ++i) {
        const QByteArrayView raw = lines[size_t(i)];
        if (open && current.colon >= 0 && current.encoding == Encoding::QuotedPrintable && !IsFrame(raw)) {
            const QpTail tail = QpTailOf(current.text, std::max(segment, current.colon + 1));
            // No property's name starts with a digit; "A" to "F" may start one ("EMAIL;").
            const bool split = tail == QpTail::SplitTriple && !raw.isEmpty() && IsHex(raw[0])
                               && (isdigit(static_cast<unsigned char>(raw[0])) || !LooksLikeProperty(raw));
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
        if (Trimmed(raw).isEmpty())
            continue;
        current = Logical();
        current.first = current.last = i;
        segment = 0;
        scanned = 0;
        quoted = false;
        open = true;
        // Blanks at the end stay: the line may be folded right after one.
        QByteArrayView start = raw;
        while (!start.isEmpty() && (start.front() == ' ' || start.front() == '\t'))
            start = start.sliced(1);
        append(start);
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

// Whether a character can stand in a group's, a property's or a parameter's name as EVCard
// reads it: letters, digits, "-" and "_"; it drops a line whose names hold anything else
// ("X-MS-OL DESIGN", "X-A/B").
bool IsNameChar(char c)
{
    return isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

bool NameReadable(QByteArrayView name)
{
    return std::all_of(name.begin(), name.end(), IsNameChar);
}

// The name with each character EVCard cannot read as "-", so that the line is kept.
QByteArray Readable(QByteArrayView name)
{
    QByteArray out = name.toByteArray();
    std::replace_if(out.begin(), out.end(), [](char c) { return !IsNameChar(c); }, '-');
    return out;
}

// A parameter as EVCard reads it: its name made Readable (EVCard drops the whole line for a
// blank or "/" in it), a value holding "=" quoted (EVCard takes the part before it for the
// name).
bool ParamReadable(QByteArrayView param)
{
    const qsizetype eq = param.indexOf('=');
    return NameReadable(eq < 0 ? param : param.first(eq)) && (eq < 0 || !param.sliced(eq + 1).contains('=') || param.sliced(eq + 1).contains('"'));
}

QByteArray ReadableParam(QByteArrayView param)
{
    if (ParamReadable(param))
        return param.toByteArray();
    const qsizetype eq = param.indexOf('=');
    if (eq < 0)
        return Readable(param);
    QByteArray out = Readable(param.first(eq)) + '=';
    const QByteArrayView value = param.sliced(eq + 1);
    if (value.contains('=') && !value.contains('"'))
        return out + '"' + value.toByteArray() + '"';
    return out + value.toByteArray();
}

// Whether text ends in a backslash that escapes nothing, which EVCard would take as escaping
// the line's end: "c\" is given to it as "c\\".
bool EndsInLoneBackslash(QStringView text)
{
    qsizetype n = 0;
    while (n < text.size() && text[text.size() - 1 - n] == u'\\')
        ++n;
    return n % 2 == 1;
}

// A quoted-printable value as EVCard reads a plain one. The value is cut at its ";" (and a
// CATEGORIES value at its ","), each part decoded to bytes and then from its charset: decoded
// in the other order a multibyte charset under quoted-printable cannot come out right, and
// EVCard would take a decoded byte of a Shift_JIS or Big5 character for a separator or an
// escape. A decoded ";", "," or line end is then escaped, the value's own escapes kept.
QByteArray QpValue(QByteArrayView value, bool categories, QByteArrayView charset, QByteArrayView property,
                   TextDecoder* decoder)
{
    QString out;
    qsizetype start = 0;
    bool escaped = false;
    for (qsizetype i = 0; i <= value.size(); ++i) {
        const bool end = i == value.size();
        const char c = end ? ';' : value[i];
        if (escaped && !end) {
            escaped = false;
            continue;
        }
        if (c == '\\' && !end) {
            escaped = true;
            continue;
        }
        if (c != ';' && !(categories && c == ','))
            continue;
        const QString text = decoder->Decode(QpDecode(value.sliced(start, i - start)), charset, property);
        for (qsizetype k = 0; k < text.size(); ++k) {
            const QChar t = text[k];
            if (t == u'\\' && k + 1 < text.size()) {
                // The value's own escape, as EVCard reads it.
                out += QStringView(text).sliced(k, 2);
                ++k;
            } else if (t == u';' || t == u',' || t == u'\r' || t == u'\n') {
                out += Vcf::Escape(QString(t));
                if (t == u'\r' && k + 1 < text.size() && text[k + 1] == u'\n')
                    ++k;
            } else {
                out += t;
            }
        }
        if (!end)
            out += QLatin1Char(c);
        start = i + 1;
    }
    if (EndsInLoneBackslash(out))
        out += u'\\';
    return out.toUtf8();
}

}  // namespace

namespace VCardLines {

QByteArrayView Trimmed(QByteArrayView line)
{
    while (!line.isEmpty() && (line.front() == ' ' || line.front() == '\t'))
        line = line.sliced(1);
    while (!line.isEmpty() && (line.back() == ' ' || line.back() == '\t'))
        line.chop(1);
    return line;
}

bool IsLine(QByteArrayView line, const char* text)
{
    return Trimmed(line).compare(QByteArrayView(text), Qt::CaseInsensitive) == 0;
}

AgentLine AgentLineOf(QByteArrayView line)
{
    const qsizetype colon = ColonOf(line);
    if (colon < 0 || !Same(SplitHead(line.first(colon)).name, "AGENT"))
        return AgentLine::No;
    const QByteArrayView value = Trimmed(line.sliced(colon + 1));
    if (value.isEmpty())
        return AgentLine::CardFollows;
    return Same(value, "BEGIN:VCARD") ? AgentLine::CardBegins : AgentLine::No;
}

CardText Prepare(std::span<const QByteArrayView> lines, const AgentReader& readAgent)
{
    CardText card;
    bool v21 = false;
    for (const QByteArrayView line : lines) {
        const QByteArrayView l = Trimmed(line);
        if (l.size() >= 8 && Same(l.first(8), "VERSION:")) {
            const QByteArrayView version = Trimmed(l.sliced(8));
            v21 = version == "2.1" || version == "1.0";
            break;
        }
    }
    UnfoldFaults faults;
    const std::vector<Logical> logical = Unfold(lines, v21, &faults);
    if (faults.joined)
        card.messages.append(QStringLiteral("a line without a property name was read as part of the line before"));
    if (faults.leftOut)
        card.messages.append(QStringLiteral("a line without a property name right after BEGIN:VCARD is not read"));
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
                const Agent agent = readAgent(lines.subspan(size_t(from), size_t(to - from)));
                card.messages += agent.messages;
                if (!agent.text.isEmpty())
                    out += "RELATED;TYPE=agent;VALUE=text:" + Vcf::Escape(agent.text).toUtf8() + "\r\n";
                k = end;
                continue;
            }
        }
        bool renamed = !NameReadable(head.group) || !NameReadable(head.name);
        if (renamed) {
            const QByteArray dot = head.group.isEmpty() ? QByteArray() : QByteArray(".");
            card.messages.append(QStringLiteral("the property name \"%1\" is read as \"%2\"")
                                     .arg(TextBytes::Decode(head.group.toByteArray() + dot + head.name.toByteArray()),
                                          TextBytes::Decode(Readable(head.group) + dot + Readable(head.name))));
        }
        bool namesCharset = false;
        for (const QByteArrayView p : head.params) {
            namesCharset = namesCharset || Same(ParamName(p), "CHARSET");
            if (!ParamReadable(p)) {
                renamed = true;
                card.messages.append(QStringLiteral("the parameter \"%1\" of %2 is read as \"%3\"")
                                         .arg(TextBytes::Decode(p), TextBytes::Decode(Readable(head.name)),
                                              TextBytes::Decode(ReadableParam(p))));
            }
        }
        if (l.encoding == Encoding::None && !namesCharset && !renamed && TextBytes::IsUtf8(l.text)
            && !l.text.endsWith('\\')) {
            // Most lines of a file of our time: UTF-8 as they stand.
            out += l.text;
            out += "\r\n";
            continue;
        }
        QByteArray charset;
        QByteArray line;
        if (!head.group.isEmpty())
            line += Readable(head.group) + '.';
        line += Readable(head.name);
        for (const QByteArrayView p : head.params) {
            if (Same(ParamName(p), "CHARSET"))
                charset = ParamValue(p).toByteArray();
            else if (EncodingOf(p) != Encoding::QuotedPrintable)
                line += ';' + ReadableParam(p);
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
        } else {
            const QString text = IsPlainAscii(value) ? QString::fromLatin1(value) : decoder.Decode(value, charset, head.name);
            line += text.toUtf8();
            if (EndsInLoneBackslash(text))
                line += '\\';
        }
        out += line + "\r\n";
    }
    out += "END:VCARD\r\n";
    return card;
}

}  // namespace VCardLines
