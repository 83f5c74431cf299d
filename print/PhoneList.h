// The text of a printed phone list: the headings of one of the three lists and, under each,
// its entries with company, phones, fax and e-mail, read from the data file in list order.
#pragma once

#include "ListRules.h"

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

/// Reads the entries of lines, the lines of list k, in their order, each from the open data
/// file as a pick reads it (GetEntryOfLine); with className not blank only the entries of that
/// class (trailing blanks aside, without regard to case). A heading is printed only with
/// entries under it, so that the NAMES list's "Reindex" and letters without entries take no
/// room. Stops at the first status other than Success and KeyNotFound, with it in status.
/// Leaves RecordBuffer and KeyBuffer as the last read left them and no record current that
/// the caller may rely on: a window stands on its entry again afterwards.
Text Read(const Lines& lines, int list, const QString& className = {});

}  // namespace PhoneList
