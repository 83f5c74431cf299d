// The text of a printed phone list: the headings of one of the three lists and, under each,
// its entries with company, phones, fax and e-mail, read from the data file in list order.
#pragma once

#include "store/ListRules.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace PhoneList {

/// One heading, or one entry with its lines: the list's line first, then what it has of
/// company, phones, fax and e-mail.
struct Block {
    bool heading = false;
    QStringList lines;
};

struct Text {
    /// "Kro Phone Book: NAMES", with the class when only one class is printed.
    QString title;
    std::vector<Block> blocks;
    qsizetype entries = 0;
    /// The entry lines that stand for no entry of the data file (lists behind it); left out.
    qsizetype unfound = 0;
    /// Success, or the status that stopped the reading (a damaged data file).
    short status = 0;
};

/// The name the window's button gives list k: "NAMES", "Class" or "Company".
QString ListName(int list);

/// The lines an entry gives under its heading: line (the list's line without its leading
/// blanks), the company unless the line already begins with it (the Company list), then the
/// phones, the fax and the e-mail that are not empty, each after its box's caption.
QStringList EntryLines(QByteArrayView line, int list, const ContactRecord& record);

/// The entries of lines, the lines of list k, in their order: the open data file is read in
/// one walk in key order, and each line's entry found among those read as a pick finds it
/// (ListRules::FirstKeyOfLine); with className not blank only the entries of that class
/// (InClass). A heading is printed only with entries under it, so that the
/// NAMES list's "Reindex" and letters without entries take no room. A walk that ends with
/// anything but the end of the file (a damaged file) gives no blocks and that status. Leaves
/// RecordBuffer and KeyBuffer blank and no record current: a window stands on its entry again
/// afterwards.
Text Read(const Lines& lines, int list, const QString& className = {});

}  // namespace PhoneList
