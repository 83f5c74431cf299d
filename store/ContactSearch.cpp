// The search window's finding, over the record manager's search of the data file.
#include "store/ContactSearch.h"

#include "store/ContactRecord.h"
#include "store/Cp1252.h"
#include "store/ListRules.h"
#include "store/RecordManager.h"
#include "store/SearchText.h"
#include "store/Store.h"

#include <cstring>
#include <string>

namespace ContactSearch {

// Turns the typed text into a query, has the record manager search the open data file with it, and
// makes one result line from each record returned. Separately, the index is brought into step,
// with a build only when entries are behind.
Result Find(const QString& typed)
{
    Result result;
    const SearchText::Query query = SearchText::BuildQuery(typed);
    if (query.Empty())
        return result;
    std::vector<std::string> records;
    std::int64_t count = 0;
    result.status = SearchEntries(PosBlock, query, kMaxShown, &records, &count);
    if (result.status != Btr::Success)
        return result;
    result.count = count;
    result.hits.reserve(records.size());
    for (const std::string& bytes : records) {
        ContactRecord record;
        // Copies kSize bytes whatever the string's length, so each record must come back at least
        // that long.
        std::memcpy(record.Data(), bytes.data(), ContactRecord::kSize);
        Hit hit;
        hit.namesLine = ListRules::LinesOf(record).names;
        // Drops the four blanks that begin an entry line: "    Smith, Ann" gives "Smith, Ann".
        hit.name = Cp1252::Decode(QByteArrayView(hit.namesLine).sliced(4));
        hit.company = SplitBusiness(record).company;
        result.hits.push_back(std::move(hit));
    }
    return result;
}

short BuildIndexWhenBehind()
{
    std::int64_t behind = 0;
    const short status = SearchIndexBehind(PosBlock, &behind);
    // A failed check ends here with its own status, before any build.
    if (status != Btr::Success || behind == 0)
        return status;
    return BuildSearchIndex(PosBlock);
}

}  // namespace ContactSearch
