// The printed phone list's text, read from the data file line by line of the list.
#include "PhoneList.h"

#include "CardMapping.h"
#include "Cp1252.h"
#include "PhoneBookTransfer.h"
#include "RecordManager.h"
#include "Store.h"

namespace PhoneList {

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
    const CardMapping::Fields f = CardMapping::FromRecord(record);
    QStringList lines{Cp1252::Decode(line)};
    // The Company list's line is the company and the name already.
    if (list != kCompanyList && !f.company.isEmpty())
        lines.append(f.company);
    // The captions of the window's boxes.
    for (const auto& [caption, value] : {std::pair{"Phone: ", &f.phone1}, std::pair{"Phone: ", &f.phone2},
                                         std::pair{"FAX: ", &f.fax}, std::pair{"Email: ", &f.email}}) {
        if (!value->isEmpty())
            lines.append(QLatin1String(caption) + *value);
    }
    return lines;
}

Text Read(const Lines& lines, int list, const QString& className)
{
    Text text;
    text.title = QStringLiteral("Kro Phone Book: ") + ListName(list);
    if (!TrimRight(className).isEmpty())
        text.title += QStringLiteral(", class ") + TrimRight(className);
    // The heading whose first entry is still to come; it is printed only with one.
    const QByteArray* heading = nullptr;
    for (const QByteArray& line : lines) {
        if (!ListRules::IsEntryLine(line)) {
            heading = &line;
            continue;
        }
        const short status = GetEntryOfLine(line, list);
        if (status == Btr::KeyNotFound) {
            ++text.unfound;
            continue;
        }
        if (status != Btr::Success) {
            text.status = status;
            break;
        }
        if (!PhoneBookTransfer::InClass(RecordBuffer, className))
            continue;
        if (heading != nullptr) {
            text.blocks.push_back({true, {Cp1252::Decode(*heading)}});
            heading = nullptr;
        }
        text.blocks.push_back({false, EntryLines(line, list, RecordBuffer)});
        ++text.entries;
    }
    return text;
}

}  // namespace PhoneList
