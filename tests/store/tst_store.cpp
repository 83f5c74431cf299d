// Store start-up and status messages, file names without regard to case, a new phone book.
#include "store/FreedMemory.h"
#include "store/NewPhoneBook.h"
#include "store/ProgramDir.h"
#include "store/RecordManager.h"
#include "store/Store.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Unprivileged.h"

#include <QtTest>

#include <cstdlib>
#ifdef __GLIBC__
#include <malloc.h>
#endif

// Checks the store's start-up through the state it shares with its callers: the program directory,
// the status, the open data file and the notices it sends out. Qt Test runs initTestCase once,
// then init and cleanup around each test function and each data row. So each row starts with an
// empty temporary directory as the program directory and an empty notice list, and ends with the
// data file closed. The tests put files there, call the store, and compare its results, its
// notices and the files left on disk.
class TestStore : public QObject {
    Q_OBJECT

    QStringList m_notices;
    std::unique_ptr<QTemporaryDir> m_dir;

private Q_SLOTS:
    void initTestCase()
    {
        // The sink stays set for the whole run and appends to the member, so notices pile up
        // within a row until init clears them.
        SetNoticeSink([this](const QString& text) { m_notices.append(text); });
        QVERIFY(StartRecordManager());
    }
    void init()
    {
        m_notices.clear();
        // The assignment deletes the previous row's directory with its files; cleanup has closed
        // the data file there by then.
        m_dir = std::make_unique<QTemporaryDir>();
        SetProgramDir(m_dir->path());
    }
    void cleanup()
    {
        CloseDataFile();
        SetProgramDir({});
    }

    // Statuses 4, 7 and 9 have texts of their own. Others get the number with a blank in the place
    // of a minus sign: 12 gives two blanks before the digits, -1 only one.
    void statusText_data()
    {
        QTest::addColumn<short>("status");
        QTest::addColumn<QString>("text");
        QTest::newRow("4") << short(4) << "Not found.";
        QTest::newRow("9") << short(9) << "No more entries.";
        QTest::newRow("7") << short(7) << "Do a Find before a Prev or Next.";
        QTest::newRow("12") << short(12) << "Btrieve Error  12";
        QTest::newRow("0") << short(0) << "Btrieve Error  0";
        QTest::newRow("-1") << short(-1) << "Btrieve Error -1";
        QTest::newRow("5") << short(5) << "Btrieve Error  5";
    }
    void statusText()
    {
        QFETCH(short, status);
        QFETCH(QString, text);
        QCOMPARE(StatusText(status), text);
        // ShowStatus takes no argument: it reads the global, and must leave it as it was.
        Status = status;
        ShowStatus();
        QCOMPARE(m_notices, QStringList{text});
        QCOMPARE(Status, status);
    }

    // An empty name means that no file is written. A file of no bytes opens as a phone book, while
    // one with foreign content is refused with a single notice.
    void openDataFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("notices");
        QTest::addColumn<bool>("opened");
        const QStringList none;
        QTest::newRow("new phone book") << "Kro_Phon.dta" << QByteArray() << none << true;
        QTest::newRow("upper-case name") << "KRO_PHON.DTA" << QByteArray() << none << true;
        QTest::newRow("other case") << "kro_phon.Dta" << QByteArray() << none << true;
        QTest::newRow("missing")
            << "" << QByteArray() << QStringList{"Error trying to access KRO_PHON.DTA file.", "Btrieve Error  12"}
            << false;
        QTest::newRow("foreign file") << "Kro_Phon.dta" << QByteArray("not a phone book\r\n")
                                      << QStringList{"Btrieve Error  30"} << false;
    }
    void openDataFile()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QStringList, notices);
        QFETCH(bool, opened);
        const QString path = m_dir->filePath(name);
        if (!name.isEmpty())
            QVERIFY(Write(path, content));
        QCOMPARE(OpenDataFile(), opened);
        QCOMPARE(m_notices, notices);
        // The global name stays in upper case whatever the spelling on disk, and also after a
        // failed open.
        QCOMPARE(DataFileName, QStringLiteral("KRO_PHON.DTA"));
        QCOMPARE(KeyNumber, short(0));
        // A refused file must keep its bytes.
        if (!opened && !name.isEmpty())
            QCOMPARE(ReadAll(path), content);
    }

    // Only the program directory is searched: a data file in the current directory is not used.
    void currentDirectoryIsNotSearched()
    {
        QTemporaryDir cwd;
        QVERIFY(Write(cwd.filePath(QStringLiteral("Kro_Phon.dta")), {}));
        const QString old = QDir::currentPath();
        QDir::setCurrent(cwd.path());
        const bool opened = OpenDataFile();
        // Put back before the checks, because a failing QVERIFY returns at once and would leave
        // later tests in a deleted directory.
        QDir::setCurrent(old);
        QVERIFY(!opened);
        QCOMPARE(m_notices.size(), 2);
    }

    void fileNamesWithoutCase_data()
    {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("found");
        QTest::newRow("exact") << QStringList{"Kro_Phon.log"} << "Kro_Phon.log" << "Kro_Phon.log";
        QTest::newRow("other case") << QStringList{"Kro_Phon.Log"} << "Kro_Phon.log" << "Kro_Phon.Log";
        // Needs a file system that tells case apart, since the two names differ in nothing else.
        QTest::newRow("exact preferred") << QStringList{"KRO_PHON.LOG", "Kro_Phon.log"} << "Kro_Phon.log"
                                         << "Kro_Phon.log";
        // With no match the asked name comes back as it is, under the program directory; a name
        // one letter short is no match.
        QTest::newRow("none") << QStringList{"Kro_Phon.lo"} << "Kro_Phon.log" << "Kro_Phon.log";
    }
    void fileNamesWithoutCase()
    {
        QFETCH(QStringList, present);
        QFETCH(QString, asked);
        QFETCH(QString, found);
        for (const QString& name : present)
            QVERIFY(Write(m_dir->filePath(name), "x"));
        QCOMPARE(ProgramFile(asked), m_dir->filePath(found));
    }

    // After a big block is freed, glibc keeps blocks of its size in the heap; tuned, it still
    // maps each big block on its own, so that freeing one gives its memory back.
    void bigBlocksAreMappedAlone()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the sanitizer's allocator stands in for glibc's");
#elif defined(__GLIBC__)
        // Sizes no free piece of the heap holds, so that the heap cannot serve them itself.
        // The blocks are kept where the compiler must store them, so that it keeps each malloc.
        static void* volatile block = nullptr;
        MapBigBlocksAlone();
        // Freeing a mapped block of 24 MiB would normally raise glibc's mapping threshold to that
        // size, and the 12 MiB block below would then come from the heap.
        block = std::malloc(24 << 20);
        std::free(block);
        const size_t before = mallinfo2().hblkhd;
        block = std::malloc(12 << 20);
        const size_t during = mallinfo2().hblkhd;
        std::free(block);
        // At least 12582912 bytes more must be mapped; the mapping also holds a header and is
        // rounded up to whole pages.
        QVERIFY2(during >= before + (12 << 20), qPrintable(QString::number(during - before)));
        QCOMPARE(mallinfo2().hblkhd, before);
#else
        QSKIP("tuned for glibc only");
#endif
    }

    void newPhoneBook()
    {
        QString error;
        QVERIFY2(MakeNewPhoneBook(m_dir->path(), &error), qPrintable(error));
        QByteArray letters;
        for (char c = 'A'; c <= 'Z'; ++c)
            letters += QByteArray(1, c) + "\r\n";
        letters += "?\r\n";
        QCOMPARE(ReadAll(m_dir->filePath(QStringLiteral("Kro_Phon.0"))), letters + "Reindex\r\n");
        QCOMPARE(ReadAll(m_dir->filePath(QStringLiteral("Kro_Phon.2"))), letters);
        const QByteArray classes = ReadAll(m_dir->filePath(QStringLiteral("Kro_Phon.1")));
        QVERIFY(classes.startsWith("Business\r\n"));
        QVERIFY(classes.endsWith("\r\n"));
        // A hyphen at the start of a line marks an indented entry in the side files, so a new
        // class list holds headings only.
        QVERIFY(!classes.contains('-'));
        // The data file opens as an empty phone book.
        QVERIFY(OpenDataFile());
        unsigned short length = 2000;
        // End of file on the very first read shows that there are no records.
        QCOMPARE(btrcall(Btr::GetFirst, PosBlock, RecordBuffer.Data(), &length, KeyBuffer.data(),
                         short(KeyBuffer.size()), 0),
                 Btr::EndOfFile);
        QVERIFY(m_notices.isEmpty());
    }

    void newPhoneBookRefusals()
    {
        QString error;
        QVERIFY(!MakeNewPhoneBook(m_dir->filePath(QStringLiteral("nowhere")), &error));
        QVERIFY(error.contains(QStringLiteral("No such directory")));

        // Any one of the four files, in any case, keeps all four from being written.
        QVERIFY(Write(m_dir->filePath(QStringLiteral("KRO_PHON.1")), "Mine\r\n"));
        QVERIFY(!MakeNewPhoneBook(m_dir->path(), &error));
        // The message gives the name as spelled on disk.
        QVERIFY(error.contains(QStringLiteral("KRO_PHON.1")));
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"KRO_PHON.1"});
        QCOMPARE(ReadAll(m_dir->filePath(QStringLiteral("KRO_PHON.1"))), QByteArray("Mine\r\n"));

        QTemporaryDir readOnly;
        QFile::setPermissions(readOnly.path(), QFile::Permissions(0x5555));
        // Run without privileges because root may write despite the directory's mode; 0 means
        // refused with the expected message.
        const int refused = RunUnprivileged([&] {
            QString e;
            return !MakeNewPhoneBook(readOnly.path(), &e) && e.contains(QStringLiteral("Cannot write")) ? 0 : 1;
        });
        // Write permission returns before the checks, so that the temporary directory can be
        // cleared even if one fails.
        QFile::setPermissions(readOnly.path(), QFile::Permissions(0x7700));
        QCOMPARE(refused, 0);
        QVERIFY(QDir(readOnly.path()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestStore)
#include "tst_store.moc"
