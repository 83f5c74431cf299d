// Writing vCard: 3.0 through EVCard, which writes no later version; 4.0 line by line here.
#include "exchange/VCard.h"

#include "exchange/CardMapping.h"
#include "exchange/InParts.h"
#include "store/Threads.h"

#define GLIB_DISABLE_DEPRECATION_WARNINGS
#include <libebook-contacts/libebook-contacts.h>

#include <initializer_list>
#include <memory>
#include <span>

namespace {

using CardMapping::Fields;

struct GObjectFree {
    void operator()(gpointer p) const { g_object_unref(p); }
};

QString DisplayName(const Fields& f)
{
    const QString name = TrimBlanks(TrimBlanks(f.first) + u' ' + TrimBlanks(f.last));
    return name.isEmpty() ? TrimBlanks(f.company) : name;
}

// One property of the card, as both writers give it out.
struct Property {
    const char* name;
    const char* types;  // vCard 3.0 spelling; 4.0 writes it in lower case
    QStringList values;
};

// The fields without the NUL characters a vCard value cannot hold (LeftOutOfVCard tells of
// them); the library would end the value at the first one, and the rest of the field with it.
Fields WithoutNul(Fields f)
{
    for (QString* text : {&f.last, &f.first, &f.company, &f.businessAddress, &f.homeAddress, &f.klass, &f.phone1,
                          &f.phone2, &f.fax, &f.email, &f.notes})
        text->remove(QChar(u'\0'));
    return f;
}

QList<Property> Properties(const Fields& fields)
{
    const Fields f = WithoutNul(fields);
    QList<Property> p;
    p.append({"FN", nullptr, {DisplayName(f)}});
    p.append({"N", nullptr, {f.last, f.first, QString(), QString(), QString()}});
    if (!f.company.isEmpty())
        p.append({"ORG", nullptr, {f.company}});
    // An address is free text in the record: it goes whole into the street, lines and all.
    if (!f.businessAddress.isEmpty())
        p.append({"ADR", "WORK", {QString(), QString(), f.businessAddress, QString(), QString(), QString(), QString()}});
    if (!f.homeAddress.isEmpty())
        p.append({"ADR", "HOME", {QString(), QString(), f.homeAddress, QString(), QString(), QString(), QString()}});
    if (!f.phone1.isEmpty())
        p.append({"TEL", "WORK,VOICE", {f.phone1}});
    if (!f.phone2.isEmpty())
        p.append({"TEL", "HOME,VOICE", {f.phone2}});
    if (!f.fax.isEmpty())
        p.append({"TEL", "WORK,FAX", {f.fax}});
    if (!f.email.isEmpty())
        p.append({"EMAIL", "INTERNET", {f.email}});
    if (!f.klass.isEmpty())
        p.append({"CATEGORIES", nullptr, {f.klass}});
    if (!f.notes.isEmpty())
        p.append({"NOTE", nullptr, {f.notes}});
    return p;
}

// A content line folded after 75 octets, never inside a UTF-8 sequence; each continuation
// begins with a blank, which counts towards its 75.
void AppendFolded(QByteArray& out, const QByteArray& line)
{
    constexpr qsizetype kOctets = 75;
    qsizetype from = 0;
    qsizetype room = kOctets;
    while (line.size() - from > room) {
        qsizetype cut = from + room;
        while (cut > from && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
            --cut;
        out.append(line.constData() + from, cut - from).append("\r\n ");
        from = cut;
        room = kOctets - 1;
    }
    out.append(line.constData() + from, line.size() - from).append("\r\n");
}

// EVCard folds after 75 characters, which may be 300 octets of UTF-8: its lines are
// unfolded here and folded again after 75 octets.
void AppendRefolded(QByteArray& out, const QByteArray& card)
{
    QByteArray unfolded = card;
    unfolded.replace("\r\n ", "");
    for (const QByteArray& line : unfolded.split('\n')) {
        const QByteArray content = line.endsWith('\r') ? line.chopped(1) : line;
        if (!content.isEmpty())
            AppendFolded(out, content);
    }
}

QByteArray Write30(const ContactRecord* begin, const ContactRecord* end)
{
    QByteArray out;
    for (const ContactRecord& record : std::span(begin, end)) {
        std::unique_ptr<EVCard, GObjectFree> evc(e_vcard_new());
        for (const Property& property : Properties(CardMapping::FromRecord(record))) {
            EVCardAttribute* attr = e_vcard_attribute_new(nullptr, property.name);
            if (property.types) {
                EVCardAttributeParam* param = e_vcard_attribute_param_new(EVC_TYPE);
                for (const QByteArray& type : QByteArray(property.types).split(','))
                    e_vcard_attribute_param_add_value(param, type.constData());
                e_vcard_attribute_add_param(attr, param);
            }
            for (const QString& value : property.values)
                e_vcard_attribute_add_value(attr, value.toUtf8().constData());
            e_vcard_append_attribute(evc.get(), attr);
        }
        gchar* text = e_vcard_to_string(evc.get(), EVC_FORMAT_VCARD_30);
        AppendRefolded(out, QByteArray(text));
        g_free(text);
    }
    return out;
}

// Text with the escapes of vCard 4.0: backslash, comma, semicolon and line ends.
QString Escaped(const QString& text)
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

QByteArray Write40(const ContactRecord* begin, const ContactRecord* end)
{
    QByteArray out;
    for (const ContactRecord& record : std::span(begin, end)) {
        out.append("BEGIN:VCARD\r\nVERSION:4.0\r\n");
        for (const Property& property : Properties(CardMapping::FromRecord(record))) {
            QByteArray line = property.name;
            if (property.types) {
                QByteArray types = QByteArray(property.types).toLower();
                // vCard 4.0 has no INTERNET type: every EMAIL is an internet address.
                if (types != "internet")
                    line.append(";TYPE=").append(types);
            }
            QStringList values;
            for (const QString& value : property.values)
                values.append(Escaped(value));
            line.append(':').append(values.join(u';').toUtf8());
            AppendFolded(out, line);
        }
        out.append("END:VCARD\r\n");
    }
    return out;
}

}  // namespace

namespace VCard {

QByteArray Write(const QList<ContactRecord>& records, int version)
{
    // Each card is written on its own, so parts of the book are written side by side.
    const std::vector<QByteArray> parts = RunInParts<QByteArray>(records.size(), [&](qsizetype from, qsizetype to) {
        const ContactRecord* first = records.constData();
        return version == 4 ? Write40(first + from, first + to) : Write30(first + from, first + to);
    });
    return InParts::Joined(parts);
}

}  // namespace VCard
