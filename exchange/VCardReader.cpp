// Reading vCard files: the file is cut into cards here, each card is parsed by EVCard, the
// EDS contacts library GNOME reads real-world files with, and its properties become a Card.
#include "exchange/VCard.h"

#include "exchange/CardMapping.h"
#include "exchange/TextBytes.h"
#include "store/TextLines.h"

#include <QHash>
#include <QStringDecoder>

#define GLIB_DISABLE_DEPRECATION_WARNINGS
#include <libebook-contacts/libebook-contacts.h>

#include <algorithm>
#include <memory>
#include <span>

namespace {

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

// The property part of a line, before the value: "item1.TEL;TYPE=WORK".
QByteArrayView PropertyPart(QByteArrayView line)
{
    const qsizetype colon = line.indexOf(':');
    return colon < 0 ? QByteArrayView() : line.first(colon);
}

// Where text first holds word, compared without regard to ASCII case; -1 when nowhere.
qsizetype IndexOfNoCase(QByteArrayView text, QByteArrayView word)
{
    for (qsizetype i = 0; i + word.size() <= text.size(); ++i) {
        if (text.sliced(i, word.size()).compare(word, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// The charset a property names: what follows its first ";CHARSET=", in quotes or not, up to
// the next ";", ":" or quote. Empty when it names none.
QByteArray CharsetOf(QByteArrayView property)
{
    const QByteArrayView name = ";CHARSET=";
    const qsizetype at = IndexOfNoCase(property, name);
    if (at < 0)
        return QByteArray();
    QByteArrayView rest = property.sliced(at + name.size());
    if (rest.startsWith('"'))
        rest = rest.sliced(1);
    qsizetype end = 0;
    while (end < rest.size() && rest[end] != ';' && rest[end] != ':' && rest[end] != '"')
        ++end;
    return rest.first(end).toByteArray();
}

bool IsQuotedPrintable(QByteArrayView property)
{
    return IndexOfNoCase(property, "QUOTED-PRINTABLE") >= 0;
}

// A quoted-printable value is broken when "=" is followed by anything but two hex digits or
// the line's end.
bool BrokenQuotedPrintable(QByteArrayView value)
{
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != '=')
            continue;
        if (i + 1 == value.size())
            return false;
        if (i + 2 >= value.size() || !isxdigit(static_cast<unsigned char>(value[i + 1]))
            || !isxdigit(static_cast<unsigned char>(value[i + 2])))
            return true;
        i += 2;
    }
    return false;
}

// One card's lines made ready for EVCard: each line that is not UTF-8 converted from its
// property's charset (Windows-1252 when it names none) with the charset then given as UTF-8,
// and a line that is neither a property nor a continuation joined to the line before.
struct CardText {
    QByteArray text;
    QStringList messages;
};

CardText Prepare(std::span<const QByteArrayView> lines)
{
    CardText card;
    QList<QByteArray> out;
    QByteArray charset;
    bool quotedPrintable = false;
    bool softBreak = false;
    bool brokenFolding = false;
    for (const QByteArrayView raw : lines) {
        QByteArray line = raw.toByteArray();
        if (line.contains('\0'))
            line.replace('\0', "");
        const bool continuation = !line.isEmpty() && (line[0] == ' ' || line[0] == '\t');
        const bool joined = softBreak;
        if (!continuation && !joined) {
            const QByteArrayView property = PropertyPart(line);
            if (property.isEmpty() && !out.isEmpty()) {
                if (!TrimmedLine(line).isEmpty())
                    brokenFolding = true;
                // Taken as the rest of the line before, as if folded with its blank.
                out.last().append(' ').append(line);
                continue;
            }
            charset = CharsetOf(property);
            quotedPrintable = IsQuotedPrintable(property);
            if (quotedPrintable && BrokenQuotedPrintable(QByteArrayView(line).sliced(property.size() + 1)))
                card.messages.append(QStringLiteral("broken quoted-printable in %1, read as it stands")
                                         .arg(QString::fromLatin1(property)));
        }
        softBreak = quotedPrintable && line.endsWith('=');
        if (!TextBytes::IsUtf8(line)) {
            std::optional<QStringDecoder::Encoding> encoding =
                charset.isEmpty() ? std::nullopt : QStringDecoder::encodingForName(charset);
            QString text;
            if (encoding && *encoding != QStringDecoder::Utf8) {
                QStringDecoder decoder(*encoding);
                text = decoder(line);
            } else {
                text = TextBytes::Decode(line);
            }
            line = text.toUtf8();
            if (!charset.isEmpty())
                line.replace(QByteArray(";CHARSET=") + charset, ";CHARSET=UTF-8");
        }
        out.append(line);
    }
    if (brokenFolding)
        card.messages.append(QStringLiteral("a line without a property name was read as part of the line before"));
    card.text = out.join("\r\n") + "\r\n";
    return card;
}

struct GObjectFree {
    void operator()(gpointer p) const { g_object_unref(p); }
};
struct GFree {
    void operator()(gpointer p) const { g_free(p); }
};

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

// Properties that say nothing about the contact: the card's frame, its maker and version,
// Apple's labels (taken with their group) and display hints.
bool IsHousekeeping(const QByteArray& name)
{
    static const QList<QByteArray> kNames = {"BEGIN", "END", "VERSION", "PRODID", "REV", "UID", "KIND",
                                             "X-ABLABEL", "X-ABADR", "X-ABSHOWAS", "X-ABUID", "SORT-STRING"};
    return kNames.contains(name);
}

bool IsBinary(const QByteArray& name)
{
    return name == "PHOTO" || name == "LOGO" || name == "SOUND" || name == "KEY";
}

Card ToCard(EVCard* evc)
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
    for (GList* a = attributes; a; a = a->next) {
        auto* attr = static_cast<EVCardAttribute*>(a->data);
        const QByteArray name = QByteArray(e_vcard_attribute_get_name(attr)).toUpper();
        const QString label = labels.value(Utf8(e_vcard_attribute_get_group(attr)).toLower());
        const QStringList values = Values(attr);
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
        } else if (name == "ORG") {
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
        } else if (IsHousekeeping(name)) {
            continue;
        } else if (IsBinary(name)) {
            card.messages.append(QStringLiteral("%1 skipped (binary data or a link)").arg(QString::fromLatin1(name)));
        } else if (const QString extra = ExtraLabel(name); !extra.isEmpty()) {
            if (!value.trimmed().isEmpty())
                card.extras.append({label.isEmpty() ? extra : label, value.trimmed()});
        } else {
            card.messages.append(QStringLiteral("%1 skipped").arg(QString::fromLatin1(name)));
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
    for (qsizetype i = 0; i < qsizetype(lines.size()); ++i) {
        if (IsLine(lines[i], "BEGIN:VCARD")) {
            if (depth++ == 0)
                begin = i;
        } else if (depth > 0 && IsLine(lines[i], "END:VCARD")) {
            // A card inside a card (vCard 2.1's AGENT) ends with its own END:VCARD.
            if (--depth == 0)
                cut.cards.emplace_back(begin, i + 1);
        } else if (depth == 0 && !TrimmedLine(lines[i]).isEmpty()) {
            stray = true;
        }
    }
    if (depth > 0) {
        messages->append(QStringLiteral("The last card has no END:VCARD; it is read up to the end of the file."));
        cut.cards.emplace_back(begin, qsizetype(lines.size()));
    }
    if (stray)
        messages->append(QStringLiteral("Lines outside BEGIN:VCARD and END:VCARD are not read."));
    return cut;
}

Card Parse(const CutFile& file, qsizetype i)
{
    const auto [from, to] = file.cards[size_t(i)];
    CardText text = Prepare(std::span<const QByteArrayView>(file.lines).subspan(size_t(from), size_t(to - from)));
    if (!IsLine(file.lines[size_t(to - 1)], "END:VCARD"))
        text.text.append("END:VCARD\r\n");
    std::unique_ptr<EVCard, GObjectFree> evc(e_vcard_new_from_string(text.text.constData()));
    Card card = ToCard(evc.get());
    card.messages = text.messages + card.messages;
    return card;
}

}  // namespace VCard
