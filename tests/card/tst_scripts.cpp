// Names in any script made readable in the record's letters, on one thread and on several.
#include "card/Scripts.h"

#include <QtTest>

#include <thread>
#include <vector>

// Converts names from several scripts with Scripts::ToRecordLetters and compares the Latin
// spelling, then repeats some conversions on eight threads at once. The same table checks
// Scripts::NeedsTransliteration, which must be true exactly when the conversion changes the text.
// The threaded test takes its expected values from calls made beforehand on one thread, so it
// finds differences between threads, while wrong spellings are the table's to find.
class TestScripts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void toRecordLetters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("letters");

        QTest::newRow("Cyrillic") << "Иванов" << "Ivanov";
        QTest::newRow("ё as plain e, each word on its own") << "Пётр Петров" << "Petr Petrov";
        QTest::newRow("Russian as passports spell it") << "Жуков, Чехов, Щукин" << "Zhukov, Chekhov, Shchukin";
        QTest::newRow("soft and hard signs unsaid") << "Игорь Подъячев" << "Igor Podyachev";
        QTest::newRow("upper case kept") << "ИВАНОВ" << "IVANOV";
        QTest::newRow("Chinese: syllables without tones, capitalised") << "李娜" << "Li Na";
        // Each Chinese character becomes a word of its own, and the blanks already around the run
        // are not doubled.
        QTest::newRow("Chinese inside Latin text") << "Anna 王小明 (Beijing)" << "Anna Wang Xiao Ming (Beijing)";
        QTest::newRow("Korean") << "김" << "Gim";
        QTest::newRow("Japanese kana") << "やまだ" << "Yamada";
        QTest::newRow("Japanese kanji, read as Chinese") << "山田" << "Shan Tian";
        QTest::newRow("Greek") << "Παπαδόπουλος" << "Papadopoulos";
        QTest::newRow("Polish ł as l") << "Łukasz" << "Lukasz";
        QTest::newRow("Czech ř as r, á kept") << "Dvořák" << "Dvorák";
        QTest::newRow("Polish ż and ł, ó kept") << "Żółta" << "Zólta";
        // Text and letters are equal here, so this row also requires NeedsTransliteration to say
        // false.
        QTest::newRow("what Windows-1252 holds stays") << "Müller-Lüdenscheidt, Œuvre € Š ž" << "Müller-Lüdenscheidt, Œuvre € Š ž";
        QTest::newRow("a combining accent composed") << QString::fromUtf16(u"Jose\u0301") << "José";
        QTest::newRow("half-width katakana") << "ﾔﾏﾀﾞ" << "Yamada";
        QTest::newRow("invisible marks of a copied name dropped") << QString::fromUtf16(u"Ann\u200Ba \u200EBerg") << "Anna Berg";
        // U+1F600 takes two UTF-16 units but gives a single question mark, so the count goes by
        // character and not by QChar.
        QTest::newRow("no Latin form: ? per character") << QString::fromUtf16(u"a\U0001F600b\u2603") << "a?b?";
        QTest::newRow("empty") << "" << "";
    }
    void toRecordLetters()
    {
        QFETCH(QString, text);
        QFETCH(QString, letters);
        QCOMPARE(Scripts::ToRecordLetters(text), letters);
        QCOMPARE(Scripts::NeedsTransliteration(text), text != letters);
    }

    // Imports read their files on several threads, each transliterating names.
    void threads()
    {
        const QStringList names{"Иванов", "李娜", "Łukasz", "Παπαδόπουλος", "김", "Dvořák"};
        QStringList expected;
        for (const QString& name : names)
            expected.append(Scripts::ToRecordLetters(name));
        // One counter for each thread, so the increments need no lock.
        std::vector<int> wrong(8, 0);
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t) {
            threads.emplace_back([&, t] {
                for (int round = 0; round < 200; ++round) {
                    // Adding t starts the threads on different names: in round 4 thread 3 takes (4
                    // + 3) % 6 = 1, the Chinese name, while thread 0 takes index 4, the Korean
                    // one.
                    const int i = (round + t) % int(names.size());
                    if (Scripts::ToRecordLetters(names[i]) != expected[i])
                        ++wrong[t];
                }
            });
        }
        // The counters may be read only after every join, and a std::thread destroyed while still
        // joinable would end the program.
        for (std::thread& thread : threads)
            thread.join();
        QCOMPARE(std::vector<int>(8, 0), wrong);
    }
};

QTEST_GUILESS_MAIN(TestScripts)
#include "tst_scripts.moc"
