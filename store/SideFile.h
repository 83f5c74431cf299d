// The side files' format: a list's lines read from a side file and written to one, kept in
// shared blocks of bytes.
#pragma once

#include "store/ListRules.h"

#include <QByteArray>
#include <QByteArrayView>

namespace ListRules {

/// Makes lines that share blocks of bytes, a whole list's lines in one allocation instead of one
/// each. Each line is an ordinary QByteArray that holds its block (a change to one copies that
/// line first), ended by a NUL as every QByteArray is; a block goes when its last line does.
class LineBlock {
public:
    /// The first block holds bytes bytes, the lines' prefixes and ends included; when it is
    /// full, the next ones hold at least grow bytes.
    explicit LineBlock(qsizetype bytes, qsizetype grow = 1 << 20);
    /// prefix and text as one line in the block.
    QByteArray Add(QByteArrayView prefix, QByteArrayView text);

private:
    void Start(qsizetype bytes);

    QByteArray m_block;
    char* m_base = nullptr;  // the block's bytes, taken before any line shares them
    qsizetype m_used = 0;
    qsizetype m_grow = 0;
};

/// lines again, all in one block (LineBlock).
Lines Packed(const Lines& lines);

/// The lines of a side file, in one block (LineBlock): lines end with CR LF, LF or CR; a line
/// beginning with "-" is an entry line of four blanks and the rest, every other line is taken
/// as it stands and is also added to *unmarked when given. The list has room for room more
/// lines.
Lines ParseSideFile(QByteArrayView bytes, Lines* unmarked = nullptr, qsizetype room = 0);
/// The side file of a list: entry lines as "-" and their text without leading and trailing
/// blanks, other lines without leading and trailing blanks; every line ends with CR LF. A CR
/// or LF inside a line (a name written by another program may hold one) becomes a blank, so
/// that every line reads back as one.
QByteArray FormatSideFile(const Lines& lines);

}  // namespace ListRules
