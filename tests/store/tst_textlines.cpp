// Text lines: where lines end (CR LF, LF, CR), how many there are, and the two ways a line
// break is taken out of a text that must stay one line.
#include "store/TextLines.h"

#include <QtTest>

class TestTextLines : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // One row, one text: its lines (joined by "|" here), what the call log and the side files
    // write of it (each CR and LF a blank, the length kept), and what the import and the
    // boxes make of it (each line end, a CR LF being one, made "_").
    void lines_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::addColumn<QByteArray>("blanked");
        QTest::addColumn<QByteArray>("replaced");
        using L = QList<QByteArray>;
        QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << L{"a", "b"} << QByteArray("a  b  ") << QByteArray("a_b_");
        QTest::newRow("LF") << QByteArray("a\nb\n") << L{"a", "b"} << QByteArray("a b ") << QByteArray("a_b_");
        QTest::newRow("CR") << QByteArray("a\rb\r") << L{"a", "b"} << QByteArray("a b ") << QByteArray("a_b_");
        QTest::newRow("last line without end") << QByteArray("a\r\nb") << L{"a", "b"} << QByteArray("a  b")
                                               << QByteArray("a_b");
        QTest::newRow("no line end") << QByteArray("a") << L{"a"} << QByteArray("a") << QByteArray("a");
        QTest::newRow("empty") << QByteArray() << L{} << QByteArray() << QByteArray();
        QTest::newRow("one line end: one empty line") << QByteArray("\n") << L{""} << QByteArray(" ") << QByteArray("_");
        QTest::newRow("empty lines kept") << QByteArray("a\r\n\r\n\nb") << L{"a", "", "", "b"} << QByteArray("a     b")
                                          << QByteArray("a___b");
        QTest::newRow("LF CR is two ends") << QByteArray("a\n\rb") << L{"a", "", "b"} << QByteArray("a  b")
                                           << QByteArray("a__b");
        QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb") << L{"a", "", "b"} << QByteArray("a   b")
                                  << QByteArray("a__b");
        QTest::newRow("lone CR at the end") << QByteArray("a\r\nb\r") << L{"a", "b"} << QByteArray("a  b ")
                                            << QByteArray("a_b_");
        QTest::newRow("every other byte is text") << QByteArray("\x00\t\x0b\x0c\x85\xff\n", 7)
                                                  << L{QByteArray("\x00\t\x0b\x0c\x85\xff", 6)}
                                                  << QByteArray("\x00\t\x0b\x0c\x85\xff ", 7)
                                                  << QByteArray("\x00\t\x0b\x0c\x85\xff_", 7);
    }
    void lines()
    {
        QFETCH(QByteArray, text);
        QFETCH(QList<QByteArray>, lines);
        QFETCH(QByteArray, blanked);
        QFETCH(QByteArray, replaced);

        QList<QByteArray> split;
        for (const QByteArrayView line : TextLines::Split(text))
            split.append(line.toByteArray());
        QCOMPARE(split, lines);
        QCOMPARE(TextLines::Count(text), lines.size());
        QCOMPARE(TextLines::EndsWithLineEnd(text), text.isEmpty() || text.endsWith('\r') || text.endsWith('\n'));

        QByteArray bytes = "kept\r\n" + text;
        TextLines::BlankEachBreak(bytes, 6);
        QCOMPARE(bytes, "kept\r\n" + blanked);

        QCOMPARE(TextLines::ReplaceLineEnds(QString::fromLatin1(text), u"_"), QString::fromLatin1(replaced));
    }
};

QTEST_GUILESS_MAIN(TestTextLines)
#include "tst_textlines.moc"
