// The printed phone list's text: the entries read from the data file in one walk, then matched
// to the list's lines.
#include "print/PhoneList.h"

#include "store/Cp1252.h"
#include "store/RecordManager.h"
#include "store/Store.h"

#include <QHash>

#include <cstring>

namespace PhoneList {

namespace {

// What the print keeps of each record: its key, the business field, and the fields from the
// class to the e-mail, which follow one another. The rest (addresses, notes) is most of a
// record and is not printed.
struct Kept {
    FieldLayout business = LayoutOf(Field::Business);
    FieldLayout tail{LayoutOf(Field::Class).offset,
                     LayoutOf(Field::Email).offset + LayoutOf(Field::Email).length - LayoutOf(Field::Class).offset};
    qsizetype Size() const { return ContactRecord::kKeySize + business.length + tail.length; }

    void Keep(const ContactRecord& r, std::vector<char>& to) const
    {
        to.insert(to.end(), r.Data(), r.Data() + ContactRecord::kKeySize);
        to.insert(to.end(), r.Data() + business.offset, r.Data() + business.offset + business.length);
        to.insert(to.end(), r.Data() + tail.offset, r.Data() + tail.offset + tail.length);
    }
    ContactRecord Record(const char* kept) const
    {
        ContactRecord r;
        std::memcpy(r.Data(), kept, ContactRecord::kKeySize);
        std::memcpy(r.Data() + business.offset, kept + ContactRecord::kKeySize, size_t(business.length));
        std::memcpy(r.Data() + tail.offset, kept + ContactRecord::kKeySize + business.length, size_t(tail.length));
        return r;
    }
};

}  // namespace

QString ListName(int list)
{
    switch (list) {
    case kClassList:
        return QStringLiteral("Class");
    case kCompanyList:
        return QStringLiteral("Company");
    default:
        return QStringLiteral("NAMES");
    }
}

QStringList EntryLines(QByteArrayView line, int list, const ContactRecord& record)
{
    while (!line.isEmpty() && line.front() == ' ')
        line = line.sliced(1);
    QStringList lines{Cp1252::Decode(line)};
    // The Company list's line is the company and the name already.
    if (list != kCompanyList) {
        if (const QString company = SplitBusiness(record).company; !company.isEmpty())
            lines.append(company);
    }
    // The captions of the window's boxes.
    for (const auto& [caption, field] : {std::pair{"Phone: ", Field::Phone1}, std::pair{"Phone: ", Field::Phone2},
                                         std::pair{"FAX: ", Field::Fax}, std::pair{"Email: ", Field::Email}}) {
        if (const QString value = record.Trimmed(field); !value.isEmpty())
            lines.append(QLatin1String(caption) + value);
    }
    return lines;
}

Text Read(const Lines& lines, int list, const QString& className)
{
    Text text;
    text.title = QStringLiteral("Kro Phone Book: ") + ListName(list);
    if (!TrimRight(className).isEmpty())
        text.title += QStringLiteral(", class ") + TrimRight(className);

    // The entries in one walk in key order: a Get Equal for each line took three times as long.
    const Kept kept;
    std::vector<char> entries;
    KeyBuffer = QByteArray(ContactRecord::kKeySize, ' ');
    short status = CallDataFile(Btr::GetFirst);
    for (; status == Btr::Success; status = CallDataFile(Btr::GetNext))
        kept.Keep(RecordBuffer, entries);
    RecordBuffer = ContactRecord();
    KeyBuffer = QByteArray(ContactRecord::kKeySize, ' ');
    if (status != Btr::EndOfFile) {
        text.status = status;
        return text;
    }
    QHash<QByteArrayView, qsizetype> byKey;
    byKey.reserve(qsizetype(entries.size()) / kept.Size());
    for (qsizetype at = 0; at < qsizetype(entries.size()); at += kept.Size())
        byKey.insert(QByteArrayView(entries.data() + at, ContactRecord::kKeySize), at);

    // The heading whose first entry is still to come; it is printed only with one.
    const QByteArray* heading = nullptr;
    for (const QByteArray& line : lines) {
        if (!ListRules::IsEntryLine(line)) {
            heading = &line;
            continue;
        }
        const QByteArray key = ListRules::FirstKeyOfLine(line, list, [&](const QByteArray& k) { return byKey.contains(k); });
        if (key.isEmpty()) {
            ++text.unfound;
            continue;
        }
        const ContactRecord record = kept.Record(entries.data() + byKey.value(key));
        if (!InClass(record, className))
            continue;
        if (heading != nullptr) {
            text.blocks.push_back({true, {Cp1252::Decode(*heading)}});
            heading = nullptr;
        }
        text.blocks.push_back({false, EntryLines(line, list, record)});
        ++text.entries;
    }
    return text;
}

}  // namespace PhoneList
