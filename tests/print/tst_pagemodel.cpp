// The pagination of a printed list: blocks into two columns a page, no entry split, no
// heading alone at a column's foot, only a block taller than a column split at a line.
#include "print/PageModel.h"

#include <QtTest>

namespace {

// "H2" is a heading of one line 2 high, "E1,1,3" an entry of three lines 1, 1 and 3 high.
std::vector<PageModel::Block> Blocks(const QStringList& shapes)
{
    std::vector<PageModel::Block> blocks;
    for (const QString& shape : shapes) {
        // The reference holds for this pass only, as the next emplace_back may move the blocks.
        PageModel::Block& b = blocks.emplace_back();
        b.heading = shape.startsWith(u'H');
        // Dropping the letter leaves the heights: "E1,1,3" gives 1, 1 and 3.
        for (const QString& h : shape.mid(1).split(u','))
            b.lineHeights.push_back(h.toDouble());
    }
    return blocks;
}

// Each placement as "block:first line+line count@page.column/top".
QStringList Placed(const PageModel::Pages& pages)
{
    QStringList placed;
    for (const PageModel::Placement& p : pages.placements)
        placed.append(QStringLiteral("%1:%2+%3@%4.%5/%6").arg(p.block).arg(p.firstLine).arg(p.lineCount)
                          .arg(p.page).arg(p.column).arg(p.top));
    return placed;
}

}  // namespace

// Each row gives block shapes, the placements expected in order, and the page count, which is
// checked separately because an empty list still has a page.
class TestPageModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Columns 10 high, blocks 1 apart.
    void paginate_data()
    {
        QTest::addColumn<QStringList>("blocks");
        QTest::addColumn<QStringList>("placed");
        QTest::addColumn<int>("pages");
        QTest::newRow("no entries: one empty page") << QStringList() << QStringList() << 1;
        // Tops include the gap: 2 + 1 = 3, then 3 + 2 + 1 = 6.
        QTest::newRow("one column, a gap between blocks")
            << QStringList{"H2", "E1,1", "E1,1"} << QStringList{"0:0+1@0.0/0", "1:0+2@0.0/3", "2:0+2@0.0/6"} << 1;
        // 4 + 1 + 5 = 10: touching the foot still fits, and no gap is needed below the last block.
        QTest::newRow("a column filled to its foot exactly")
            << QStringList{"E4", "E5"} << QStringList{"0:0+1@0.0/0", "1:0+1@0.0/5"} << 1;
        QTest::newRow("an entry that does not fit starts the next column, whole")
            << QStringList{"E3,3", "E3,3"} << QStringList{"0:0+2@0.0/0", "1:0+2@0.1/0"} << 1;
        QTest::newRow("the third column is the next page's first")
            << QStringList{"E6", "E6", "E6"} << QStringList{"0:0+1@0.0/0", "1:0+1@0.1/0", "2:0+1@1.0/0"} << 2;
        // The heading alone would fit at 7 to 8, but its entry would run from 9 to 12, so both
        // move.
        QTest::newRow("a heading whose entry does not fit goes with it")
            << QStringList{"E6", "H1", "E1,1,1"} << QStringList{"0:0+1@0.0/0", "1:0+1@0.1/0", "2:0+3@0.1/2"} << 1;
        QTest::newRow("a heading and its entry that fit stay")
            << QStringList{"E5", "H1", "E1,1"} << QStringList{"0:0+1@0.0/0", "1:0+1@0.0/6", "2:0+2@0.0/8"} << 1;
        // From 3, seven lines reach 10; the other five continue at the next top without a gap.
        QTest::newRow("an entry taller than a column is split at a line")
            << QStringList{"E2", "E1,1,1,1,1,1,1,1,1,1,1,1"}
            << QStringList{"0:0+1@0.0/0", "1:0+7@0.0/3", "1:7+5@0.1/0"} << 1;
        // The heading ends at 8, so one line fits from 9 to 10 and the remaining ten fill the next
        // column.
        QTest::newRow("a heading over a split entry stays where its first line fits")
            << QStringList{"E6", "H1", "E1,1,1,1,1,1,1,1,1,1,1"}
            << QStringList{"0:0+1@0.0/0", "1:0+1@0.0/7", "2:0+1@0.0/9", "2:1+10@0.1/0"} << 1;
        // Here the first line would run from 10 to 11, so the heading moves too.
        QTest::newRow("a heading over a split entry whose first line does not fit goes with it")
            << QStringList{"E7", "H1", "E1,1,1,1,1,1,1,1,1,1,1"}
            << QStringList{"0:0+1@0.0/0", "1:0+1@0.1/0", "2:0+8@0.1/2", "2:8+3@1.0/0"} << 2;
        QTest::newRow("an entry taller than the other column runs on to the next page")
            << QStringList{"E6", "E6", "E1,1,1,1,1,1,1,1,1,1,1,1"}
            << QStringList{"0:0+1@0.0/0", "1:0+1@0.1/0", "2:0+3@0.1/7", "2:3+9@1.0/0"} << 2;
        // A single line cannot be split, so it is placed at a column's top although 15 exceeds 10.
        QTest::newRow("a line taller than a column stands alone")
            << QStringList{"E15", "E1"} << QStringList{"0:0+1@0.0/0", "1:0+1@0.1/0"} << 1;
    }
    void paginate()
    {
        QFETCH(QStringList, blocks);
        QFETCH(QStringList, placed);
        QFETCH(int, pages);
        const PageModel::Pages result = PageModel::Paginate(Blocks(blocks), 10, 1);
        QCOMPARE(Placed(result), placed);
        QCOMPARE(result.count, pages);
    }
};

// Pagination works on plain numbers, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestPageModel)
#include "tst_pagemodel.moc"
