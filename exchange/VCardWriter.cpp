// Writing vCard: an entry with a card as its card stands now; an entry of its record alone
// as before cards, 3.0 through EVCard and 4.0 as the card room writes it.
#include "exchange/VCard.h"

#include "exchange/CardRecord.h"
#include "exchange/InParts.h"
#include "store/Threads.h"

#define GLIB_DISABLE_DEPRECATION_WARNINGS
#include <libebook-contacts/libebook-contacts.h>

#include <memory>

namespace {

struct GObjectFree {
    void operator()(gpointer p) const { g_object_unref(p); }
};

// EVCard folds after 75 characters, which may be 300 octets of UTF-8: its lines are
// unfolded here and folded again after 75 octets.
void AppendRefolded(QByteArray& out, const QByteArray& card)
{
    QByteArray unfolded = card;
    unfolded.replace("\r\n ", "");
    for (const QByteArray& line : unfolded.split('\n')) {
        const QByteArray content = line.endsWith('\r') ? line.chopped(1) : line;
        if (!content.isEmpty())
            Vcf::AppendFolded(out, content);
    }
}

// A record's own card in vCard 3.0 as EVCard writes it, as the program wrote it before cards:
// TYPE values in upper case, an EMAIL of TYPE=INTERNET.
QByteArray RecordCard30(const Vcf::FullCard& card)
{
    std::unique_ptr<EVCard, GObjectFree> evc(e_vcard_new());
    for (const Vcf::Property& property : card.properties) {
        EVCardAttribute* attr = e_vcard_attribute_new(nullptr, property.name.constData());
        QStringList types = property.ParamValues("TYPE");
        if (property.name == "EMAIL")
            types.append(QStringLiteral("INTERNET"));
        if (!types.isEmpty()) {
            EVCardAttributeParam* param = e_vcard_attribute_param_new(EVC_TYPE);
            for (const QString& type : std::as_const(types))
                e_vcard_attribute_param_add_value(param, type.toUpper().toUtf8().constData());
            e_vcard_attribute_add_param(attr, param);
        }
        const bool structured = property.name == "N" || property.name == "ADR" || property.name == "ORG";
        for (const QString& value : structured ? property.Components() : QStringList{property.Text()})
            e_vcard_attribute_add_value(attr, value.toUtf8().constData());
        e_vcard_append_attribute(evc.get(), attr);
    }
    gchar* text = e_vcard_to_string(evc.get(), EVC_FORMAT_VCARD_30);
    QByteArray out;
    AppendRefolded(out, QByteArray(text));
    g_free(text);
    return out;
}

QByteArray Written(const ContactRecord& record, const StoredCard* stored, int version)
{
    if (stored) {
        const Vcf::FullCard card = CardRecord::Current(record, stored);
        return version == 4 ? Vcf::Write40(card) : Vcf::Write30(card);
    }
    const Vcf::FullCard card = CardRecord::Current(record, nullptr);
    return version == 4 ? Vcf::Write40(card) : RecordCard30(card);
}

// Each card is written on its own, so parts of the book are written side by side.
template <typename Record, typename Stored>
QByteArray WriteAll(qsizetype count, int version, const Record& record, const Stored& stored)
{
    const std::vector<QByteArray> parts = RunInParts<QByteArray>(count, [&](qsizetype from, qsizetype to) {
        QByteArray out;
        for (qsizetype i = from; i < to; ++i)
            out += Written(record(i), stored(i), version);
        return out;
    });
    return InParts::Joined(parts);
}

}  // namespace

namespace VCard {

QByteArray Write(const QList<ContactRecord>& records, int version)
{
    return WriteAll(records.size(), version, [&](qsizetype i) -> const ContactRecord& { return records[i]; },
                    [](qsizetype) { return static_cast<const StoredCard*>(nullptr); });
}

QByteArray Write(const QList<ExportEntry>& entries, int version)
{
    return WriteAll(entries.size(), version, [&](qsizetype i) -> const ContactRecord& { return entries[i].record; },
                    [&](qsizetype i) { return entries[i].stored ? &*entries[i].stored : nullptr; });
}

}  // namespace VCard
