// Text in the charsets old phones and Outlook write, decoded from real bytes.
#include "card/Charsets.h"

#include <QtTest>

// Runs byte strings through Charsets::Decode and compares the resulting text, then checks that
// unknown charset names are turned down. QtTest calls a slot's _data twin first to fill the table,
// then runs the slot once for each row. Known and Decode are asked about the same name in each
// row, so the two have to agree: a known name decodes, an unknown one gives an empty optional.
// Bytes that are wrong for their charset are no failure; they come back as U+FFFD inside a
// successful result.
class TestCharsets : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void decode_data()
    {
        // Column names and types must match the QFETCH lines in decode(). The expected texts are
        // plain literals, which QtTest turns into QString from UTF-8, so this source has to stay
        // UTF-8.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("charset");
        QTest::addColumn<QString>("text");

        QTest::newRow("windows-1250") << QByteArray("Dvo\xF8\xE1k") << QByteArray("windows-1250") << "Dvořák";
        QTest::newRow("ISO-8859-2") << QByteArray("\xA3ukasiewicz") << QByteArray("ISO-8859-2") << "Łukasiewicz";
        QTest::newRow("windows-1251") << QByteArray("\xC8\xE2\xE0\xED\xEE\xE2") << QByteArray("windows-1251") << "Иванов";
        QTest::newRow("cp1251") << QByteArray("\xC8\xE2\xE0\xED\xEE\xE2") << QByteArray("cp1251") << "Иванов";
        QTest::newRow("KOI8-R") << QByteArray("\xF0\xC5\xD4\xD2\xCF\xD7") << QByteArray("KOI8-R") << "Петров";
        QTest::newRow("Shift_JIS") << QByteArray("\x8E\x52\x93\x63") << QByteArray("Shift_JIS") << "山田";
        QTest::newRow("SJIS") << QByteArray("\x8E\x52\x93\x63") << QByteArray("SJIS") << "山田";
        QTest::newRow("GB2312") << QByteArray("\xC0\xEE\xC4\xC8") << QByteArray("GB2312") << "李娜";
        QTest::newRow("GBK") << QByteArray("\xC0\xEE\xC4\xC8") << QByteArray("GBK") << "李娜";
        QTest::newRow("Big5") << QByteArray("\xB3\xAF") << QByteArray("Big5") << "陳";
        QTest::newRow("EUC-KR") << QByteArray("\xB1\xE8") << QByteArray("EUC-KR") << "김";
        QTest::newRow("names in any case") << QByteArray("\xB1\xE8") << QByteArray("euc-kr") << "김";
        QTest::newRow("names without their dash") << QByteArray("\xD0\x98") << QByteArray("utf8") << "И";
        // The literal is split before "a" because a is a hex digit and would be read as part of
        // the escape \xBF.
        QTest::newRow("UTF-8 keeps a byte order mark") << QByteArray("\xEF\xBB\xBF" "a") << QByteArray("UTF-8")
                                                       << QChar(0xFEFF) + QStringLiteral("a");
        QTest::newRow("UTF-8") << QByteArray("\xD0\x98\xE6\x9D\x8E") << QByteArray("UTF-8") << "И李";
        // After the FF FE mark the units are little-endian: 18 04 is U+0418 and 4E 67 is U+674E.
        // Here the mark itself is consumed, unlike in the UTF-8 row above.
        QTest::newRow("UTF-16 with its byte order mark")
            << QByteArray("\xFF\xFE\x18\x04\x4E\x67", 6) << QByteArray("UTF-16") << "И李";
        // Both lengths are given because a constructor from a plain C string would stop at the NUL
        // and leave just "a".
        QTest::newRow("a NUL byte is a character") << QByteArray("a\0b", 3) << QByteArray("windows-1250")
                                                   << QString::fromUtf16(u"a\0b", 3);
        QTest::newRow("empty") << QByteArray() << QByteArray("KOI8-R") << "";
        QTest::newRow("an invalid sequence is U+FFFD") << QByteArray("a\xFF" "b") << QByteArray("UTF-8")
                                                       << QString::fromUtf16(u"a\uFFFDb");
        // 8E 52 is a whole character; 93 is a lead byte with nothing after it, and gives one
        // U+FFFD instead of vanishing.
        QTest::newRow("a sequence cut at the end is U+FFFD") << QByteArray("\x8E\x52\x93") << QByteArray("Shift_JIS")
                                                            << QString::fromUtf16(u"山\uFFFD");
        // ICU's own substitute here is U+001A, a control character.
        QTest::newRow("a byte the charset leaves unassigned is U+FFFD") << QByteArray("a\xA0") << QByteArray("Shift_JIS")
                                                                       << QString::fromUtf16(u"a\uFFFD");
        QTest::newRow("ISO-8859-7 unassigned") << QByteArray("a\xAE") << QByteArray("ISO-8859-7")
                                               << QString::fromUtf16(u"a\uFFFD");
    }
    void decode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, charset);
        QFETCH(QString, text);
        QVERIFY(Charsets::Known(charset));
        const std::optional<QString> decoded = Charsets::Decode(bytes, charset);
        // QVERIFY leaves the function on failure, so the optional is dereferenced only when it
        // holds a text.
        QVERIFY(decoded);
        QCOMPARE(*decoded, text);
    }

    void unknown_data()
    {
        QTest::addColumn<QByteArray>("charset");
        QTest::newRow("no such charset") << QByteArray("x-no-such-charset");
        QTest::newRow("empty (ICU would take the system's)") << QByteArray();
        // Seven bytes: "UTF-8", the NUL and "x". Read as a C string the name would be the known
        // "UTF-8", so its full length has to count.
        QTest::newRow("a name cut by a NUL") << QByteArray("UTF-8\0x", 7);
    }
    void unknown()
    {
        QFETCH(QByteArray, charset);
        QVERIFY(!Charsets::Known(charset));
        QVERIFY(!Charsets::Decode("abc", charset));
    }
};

QTEST_GUILESS_MAIN(TestCharsets)
#include "tst_charsets.moc"
