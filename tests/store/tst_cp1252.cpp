// Windows-1252 conversion: the table above Latin-1, round trips, characters it cannot hold.
#include "store/Cp1252.h"

#include <QtTest>

// Runs Cp1252::Encode, Decode and CanEncode on fixed strings and on the whole byte range. Each
// _data slot fills a table, and the slot of the same name runs once per row, so a new case needs
// only a new row.
class TestCp1252 : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void encodeDecode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << QStringLiteral("Smith, John") << QByteArray("Smith, John");
        QTest::newRow("latin-1") << QStringLiteral(u"Müller Ñ é ÿ") << QByteArray("M\xFCller \xD1 \xE9 \xFF");
        QTest::newRow("euro and quotes") << QStringLiteral(u"€ „x“ – ™ Ÿ")
                                         << QByteArray("\x80 \x84x\x93 \x96 \x99 \x9F");
        QTest::newRow("line break") << QStringLiteral("a\r\nb") << QByteArray("a\r\nb");
    }
    void encodeDecode()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(Cp1252::Encode(text), bytes);
        QCOMPARE(Cp1252::Decode(bytes), text);
    }

    void everyByteSurvivesARoundTrip()
    {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        // Includes bytes to which Windows-1252 assigns no character, such as 0x81. Each byte must
        // decode to a character of its own, or Encode could not give the same byte back.
        QCOMPARE(Cp1252::Encode(Cp1252::Decode(all)), all);
    }

    void unrepresentableCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("cyrillic") << QStringLiteral(u"Ж");
        QTest::newRow("cjk") << QStringLiteral(u"漢");
        QTest::newRow("emoji") << QStringLiteral(u"\U0001F600");
    }
    void unrepresentableCharacters()
    {
        QFETCH(QString, text);
        for (QChar c : text)
            QVERIFY(!Cp1252::CanEncode(c));
        // QString::size() counts UTF-16 units, so the emoji, a surrogate pair, must come out as
        // two question marks.
        QCOMPARE(Cp1252::Encode(text), QByteArray(text.size(), '?'));
        QVERIFY(Cp1252::CanEncode(QChar(0x20AC)));
        QVERIFY(Cp1252::CanEncode(QChar(u'é')));
    }
};

QTEST_GUILESS_MAIN(TestCp1252)
#include "tst_cp1252.moc"
