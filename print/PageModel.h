// The pages of a printed list: blocks of lines (headings and entries) of measured heights laid
// into columns, two to a page, with no entry split and each heading kept with its first entry.
#pragma once

#include <vector>

namespace PageModel {

/// One heading or one entry: the heights of its lines, in the device's units.
struct Block {
    bool heading = false;
    std::vector<double> lineHeights;
};

/// Where lines of a block go: lines firstLine .. firstLine + lineCount - 1 of block `block`,
/// at top (from the column's top) in column `column` of page `page`, all counted from 0.
struct Placement {
    int block = 0;
    int firstLine = 0;
    int lineCount = 0;
    int page = 0;
    int column = 0;
    double top = 0;
};

struct Pages {
    /// In the order of the blocks, and so of the pages and columns.
    std::vector<Placement> placements;
    /// At least 1: an empty list still gets its page.
    int count = 1;
};

/// Lays blocks into columns of columnHeight, columns to a page, in their order, gap apart
/// within a column (none above a column's first block). A block that does not fit below the
/// blocks of its column starts the next column, and a heading also does when the block after
/// it would not fit below it: no heading stands alone at a column's foot. Only a block taller
/// than a whole column is split, at a line: it starts where its first line fits and goes on
/// over as many columns as it needs; a single line taller than a column stands alone in one.
Pages Paginate(const std::vector<Block>& blocks, double columnHeight, double gap, int columns = 2);

}  // namespace PageModel
