// The work of a re-index: every record of the data file read as the file stores them, and its
// lines made and filed in the name lists in threads of their own.
#pragma once

#include "store/ListRules.h"

#include <QByteArray>

#include <array>
#include <vector>

/// The lists a re-index filed, or how far it got.
struct ReindexedLists {
    /// How the reading ended: Btr::EndOfFile when it read the whole file, as Get Next ends a
    /// walk, else the status that stopped it.
    short status = 0;
    /// The records read.
    qsizetype read = 0;
    /// The name text of the last record read, when the reading stopped before the end.
    QByteArray lastName;
    /// Whether the lists it started from held entry lines after line 0, which are left out.
    bool removedEntries = false;
    /// The NAMES, Class and Company lists with every record filed, and the rows of their
    /// heading lines (HeadingRows); empty when the reading stopped before the end.
    std::array<Lines, 3> lines;
    std::array<std::vector<int>, 3> headingRows;
    /// The classes whose entries are on no line of the Class list, as it has no heading for
    /// them (a class that may equal an entry line aside), each once, in byte order; empty
    /// when the reading stopped before the end.
    std::vector<QByteArray> unheadedClasses;
};

/// Files every record of the open data file (PosBlock) in key order among line 0 and the
/// headings of from, as AddToLists would file them one by one; the entry lines of from are left
/// out. The records are read as the file stores them, each with its place in key order, with
/// the file mapped; the map is given back afterwards. No record is current after it, and the
/// record buffer and Status are left as they were. The lists have room for spare lines more.
ReindexedLists ReindexLists(const std::array<Lines, 3>& from, qsizetype spare);
