// Finding entries by any of their words, as the search window shows them: the typed text
// becomes the index's query, the entries found become result lines.
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace ContactSearch {

/// The most results a search shows; the count tells how many there are in all.
constexpr int kMaxShown = 200;

/// One entry found.
struct Hit {
    QByteArray namesLine;  // the entry's line in the NAMES list, by which a pick finds it
    QString name;          // its name text, "Last, First"
    QString company;       // the company of its Business field, may be empty
};

struct Result {
    std::vector<Hit> hits;  // the first kMaxShown in key order
    qint64 count = 0;       // all the entries that match
    short status = 0;       // the record manager's status; no hits unless 0
};

/// The entries of the open data file (PosBlock) in which every typed word occurs
/// (SearchText::BuildQuery): none for a text of blanks. Touches neither the record buffer
/// nor the current record.
Result Find(const QString& typed);

/// Brings the open data file's search index into step when entries are behind it (a book
/// written before the index, or entries another program changed). Returns the status:
/// 0 also when nothing was behind.
short BuildIndexWhenBehind();

}  // namespace ContactSearch
