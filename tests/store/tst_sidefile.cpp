// The side files' format: the lines read from a side file's bytes, written back, and the blocks
// of bytes they share.
#include "store/SideFile.h"

#include <QtTest>

using namespace ListRules;

namespace {

Lines Split(const QByteArray& joined)
{
    return joined.isEmpty() ? Lines() : joined.split('|');
}

}  // namespace

class TestSideFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sideFileParsing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("lines");
        QTest::newRow("CR LF") << QByteArray("A\r\n-Smith, Jo\r\n?\r\n") << QByteArray("A|    Smith, Jo|?");
        QTest::newRow("LF alone") << QByteArray("A\n-Smith, Jo\n?\n") << QByteArray("A|    Smith, Jo|?");
        QTest::newRow("CR alone") << QByteArray("A\r-Smith\r") << QByteArray("A|    Smith");
        QTest::newRow("no line end at the end") << QByteArray("A\r\nB") << QByteArray("A|B");
        QTest::newRow("empty lines kept") << QByteArray("A\r\n\r\nB\r\n") << QByteArray("A||B");
        QTest::newRow("two blanks without hyphen") << QByteArray("  Smith\r\n") << QByteArray("  Smith");
        QTest::newRow("heading beginning with hyphen")
            << QByteArray("-Work\r\n") << QByteArray("    Work");
        QTest::newRow("binary bytes") << QByteArray("A\x00\x01\xFF\r\n-\x80\r\n", 10)
                                      << QByteArray("A\x00\x01\xFF|    \x80", 10);
        QTest::newRow("empty file") << QByteArray("") << QByteArray();
        QTest::newRow("line ends mixed") << QByteArray("A\r\n-B\nC\rD\n\rE\r\r\nF")
                                         << QByteArray("A|    B|C|D||E||F");
        QTest::newRow("line ends alone") << QByteArray("\r\n\r") << QByteArray("|");
    }
    void sideFileParsing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, lines);
        QCOMPARE(ParseSideFile(bytes), Split(lines));
    }

    void sideFileRoundTrip()
    {
        const QByteArray bytes = "A\r\n-Adams, Jo\r\n-Ames,\r\nB\r\n?\r\n-, Zed\r\nReindex\r\n";
        QCOMPARE(FormatSideFile(ParseSideFile(bytes)), bytes);
        QCOMPARE(FormatSideFile({" A ", "    Smith, Jo  ", " Work "}), QByteArray("A\r\n-Smith, Jo\r\nWork\r\n"));
        // A name with line ends of its own (a data file written by another program) stays one line.
        const Lines odd = {"S", "    Smith\r\nJr., Jo", "    Acme\n: Smith,\rJo"};
        QCOMPARE(FormatSideFile(odd), QByteArray("S\r\n-Smith  Jr., Jo\r\n-Acme : Smith, Jo\r\n"));
        QCOMPARE(ParseSideFile(FormatSideFile(odd)).size(), odd.size());
        // A line of a megabyte survives whole.
        const QByteArray big = "-" + QByteArray(1 << 20, 'x') + "\r\n";
        QCOMPARE(FormatSideFile(ParseSideFile(big)), big);
    }

    // The lines of a side file share one block of bytes; each is still a QByteArray of its own.
    void linesShareTheirBlock()
    {
        Lines kept;
        {
            const Lines lines = ParseSideFile("A\r\n-Smith, Jo\r\n-Jones\r\n");
            kept = {lines[1], lines[2]};
        }
        // The list is gone; its lines keep their bytes, and a change to one leaves the other.
        kept[0][4] = 'X';
        kept[0].append(" Jr");
        QCOMPARE(kept, Lines({"    Xmith, Jo Jr", "    Jones"}));
        QCOMPARE(qstrlen(kept[1].constData()), uint(kept[1].size()));
        QCOMPARE(Packed(kept), kept);

        // Lines past the first block go to further ones.
        LineBlock block(8, 8);
        Lines many;
        for (int i = 0; i < 20; ++i)
            many.append(block.Add("  ", QByteArray::number(i * 1000)));
        many.append(block.Add({}, QByteArray(100, 'x')));
        for (int i = 0; i < 20; ++i)
            QCOMPARE(many[i], "  " + QByteArray::number(i * 1000));
        QCOMPARE(many.back(), QByteArray(100, 'x'));
    }
};

QTEST_GUILESS_MAIN(TestSideFile)
#include "tst_sidefile.moc"
