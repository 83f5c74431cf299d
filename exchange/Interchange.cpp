// The file's kind told by its content, its cards fitted into records, and the file's report.
#include "exchange/Interchange.h"

#include "exchange/CardMapping.h"
#include "exchange/Csv.h"
#include "exchange/VCard.h"
#include "store/Threads.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace {

// A card's place in its file for the report: "Card 3" or "Row 4" (the first line is row 1).
QString Where(bool csv, qsizetype index)
{
    return csv ? QStringLiteral("Row %1").arg(index + 2) : QStringLiteral("Card %1").arg(index + 1);
}

// A card fitted into a record, with the card's own messages and what the fitting did to it
// that the record alone would not tell.
struct Fitted {
    std::optional<ImportedContact> contact;
    QStringList messages;
};

Fitted Fit(const Card& card, QStringList messages)
{
    if (const QString company = CardMapping::BusinessCompany(card.company); company != card.company)
        messages.append(QStringLiteral("Company \"%1\" is \"%2\" in the Business field, where \"//\" parts the "
                                       "company from the address").arg(card.company, company));
    return {CardMapping::ToRecord(card), std::move(messages)};
}

}  // namespace

namespace Interchange {

ReadResult ReadContacts(const QByteArray& bytes, const QString& fileName, const ReadOptions& options)
{
    ReadResult result;
    // Looked at in place: trimmed() would copy the whole file.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); })) {
        result.error = QStringLiteral("%1 is empty.").arg(fileName);
        return result;
    }
    QStringList messages;
    // Each card is parsed and fitted on its own, so parts of the file are read side by side.
    // A card's own messages are kept with what it gave.
    using Part = std::vector<Fitted>;
    std::vector<Part> parts;
    const bool vcard = VCard::LooksLikeVCard(bytes);
    if (vcard) {
        const VCard::CutFile cut = VCard::Cut(bytes, &messages);
        parts = RunInParts<Part>(qsizetype(cut.cards.size()), [&](qsizetype from, qsizetype to) {
            Part part;
            part.reserve(size_t(to - from));
            for (qsizetype i = from; i < to; ++i) {
                Card card = VCard::Parse(cut, i);
                part.push_back(Fit(card, std::move(card.messages)));
            }
            return part;
        }, 64);
    } else {
        Csv::Table table = Csv::Read(bytes, fileName, options.csvColumns);
        if (!table.ok) {
            result.error = !table.error.isEmpty()
                               ? table.error
                               : QStringLiteral("%1 is neither a vCard file nor a CSV file with column names this program knows.")
                                     .arg(fileName);
            return result;
        }
        messages = std::move(table.messages);
        const QList<Card>& cards = table.cards;
        parts = RunInParts<Part>(cards.size(), [&](qsizetype from, qsizetype to) {
            Part part;
            part.reserve(size_t(to - from));
            for (qsizetype i = from; i < to; ++i)
                part.push_back(Fit(cards[i], cards[i].messages));
            return part;
        }, 64);
    }
    qsizetype count = 0;
    for (const Part& part : parts)
        count += qsizetype(part.size());
    result.contacts.reserve(count);
    qsizetype i = 0;
    for (Part& part : parts) {
        for (Fitted& fitted : part) {
            if (!fitted.contact) {
                result.fileMessages.append(QStringLiteral("%1 has no name, company, nickname, e-mail address or number; "
                                                          "it is not read.").arg(Where(!vcard, i)));
            } else {
                for (const QString& m : std::as_const(fitted.messages))
                    result.fileMessages.append(QStringLiteral("%1 (%2): %3").arg(Where(!vcard, i), fitted.contact->name, m));
                result.contacts.append(std::move(*fitted.contact));
            }
            ++i;
        }
        // Given back part by part, so that the file's contacts are not held twice over.
        Part().swap(part);
    }
    result.fileMessages = messages + result.fileMessages;
    if (result.contacts.isEmpty()) {
        result.error = QStringLiteral("%1 holds no contact that could be read.").arg(fileName);
        return result;
    }
    result.ok = true;
    return result;
}

QByteArray WriteVCard(const QList<ContactRecord>& records, int version)
{
    return VCard::Write(records, version);
}

QByteArray WriteVCard(const QList<ExportEntry>& entries, int version)
{
    return VCard::Write(entries, version);
}

QStringList LeftOutOfVCard(const QList<ContactRecord>& records)
{
    static const std::pair<Field, const char*> kFields[] = {
        {Field::LastName, "last name"}, {Field::FirstName, "first name"}, {Field::Business, "Business field"},
        {Field::HomeAddress, "home address"}, {Field::Class, "class"}, {Field::Phone1, "first phone"},
        {Field::Phone2, "second phone"}, {Field::Fax, "fax"}, {Field::Email, "e-mail address"}, {Field::Notes, "notes"}};
    QStringList lines;
    for (const ContactRecord& record : records) {
        if (!std::memchr(record.Data(), '\0', ContactRecord::kSize))
            continue;
        QString name = NameText(record.Trimmed(Field::LastName), record.Trimmed(Field::FirstName));
        name.remove(QChar(u'\0'));
        for (const auto& [field, label] : kFields) {
            const FieldLayout f = LayoutOf(field);
            if (std::memchr(record.Data() + f.offset, '\0', size_t(f.length)))
                lines.append(QStringLiteral("%1: the NUL character in the %2 is left out (a vCard file cannot hold one)")
                                 .arg(name, QLatin1String(label)));
        }
    }
    return lines;
}

QByteArray WriteCsv(const QList<ContactRecord>& records)
{
    return Csv::Write(records);
}

QByteArray WriteCsv(const QList<ExportEntry>& entries, bool withHeader)
{
    return Csv::Write(entries, withHeader);
}

void FreeContacts(ReadResult* result)
{
    // Each part frees what one reading thread mostly allocated, in an arena of its own.
    ImportedContact* contacts = result->contacts.data();
    RunInParts<int>(
        result->contacts.size(),
        [contacts](qsizetype from, qsizetype to) {
            for (qsizetype i = from; i < to; ++i)
                contacts[i] = ImportedContact();
            return 0;
        },
        1024);
    result->contacts.clear();
}

}  // namespace Interchange
