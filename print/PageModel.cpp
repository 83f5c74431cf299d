// Laying a list's blocks into columns and pages.
#include "print/PageModel.h"

#include <cstddef>
#include <numeric>

namespace PageModel {

namespace {

double Height(const Block& b)
{
    return std::accumulate(b.lineHeights.begin(), b.lineHeights.end(), 0.0);
}

}  // namespace

Pages Paginate(const std::vector<Block>& blocks, double columnHeight, double gap, int columns)
{
    Pages pages;
    int page = 0;
    int column = 0;
    double y = 0;      // the foot of the column's last block
    bool empty = true; // nothing placed in the column yet
    const auto nextColumn = [&] {
        if (++column == columns) {
            column = 0;
            ++page;
        }
        y = 0;
        empty = true;
    };
    for (int b = 0; b < int(blocks.size()); ++b) {
        const Block& block = blocks[std::size_t(b)];
        if (block.lineHeights.empty())
            continue;
        // The room a block needs below the column's last one: all of it, or, for a block that
        // is split anyway (taller than a column), its first line. A heading goes only where
        // the block after it goes too.
        const auto room = [&](const Block& b) {
            const double whole = Height(b);
            return whole <= columnHeight ? whole : b.lineHeights.front();
        };
        double needed = room(block);
        if (block.heading && b + 1 < int(blocks.size()) && !blocks[std::size_t(b) + 1].lineHeights.empty())
            needed += gap + room(blocks[std::size_t(b) + 1]);
        if (!empty && y + gap + needed > columnHeight)
            nextColumn();
        int line = 0;
        const int lines = int(block.lineHeights.size());
        while (line < lines) {
            const double top = empty ? 0 : y + gap;
            // The lines that fit from top, at least one in an empty column.
            int count = 0;
            double foot = top;
            while (line + count < lines && (foot + block.lineHeights[std::size_t(line + count)] <= columnHeight
                                            || (count == 0 && empty))) {
                foot += block.lineHeights[std::size_t(line + count)];
                ++count;
            }
            if (count == 0) {
                nextColumn();
                continue;
            }
            pages.placements.push_back({b, line, count, page, column, top});
            line += count;
            y = foot;
            empty = false;
            if (line < lines)
                nextColumn();
        }
    }
    // A column is begun only for a line that goes into it: the last page holds something.
    pages.count = page + 1;
    return pages;
}

}  // namespace PageModel
