// Whole-file reads and atomic replaces under the faults of real disks: a full file system, a
// file-size limit, a failing sync, a read that fails part-way; and the leftovers of a crash.
#include "store/WholeFile.h"
#include "tests/support/FullDisk.h"
#include "tests/support/SyscallFaults.h"
#include "tests/support/TestFiles.h"

#include <QtTest>

#include <csignal>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>

namespace {

QStringList Entries(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

/// Runs body in a child whose files may not grow past limit bytes; its exit code.
int WithFileSizeLimit(rlim_t limit, const std::function<int()>& body)
{
    const pid_t pid = fork();
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG instead
        const rlimit rl{limit, limit};
        _exit(setrlimit(RLIMIT_FSIZE, &rl) == 0 ? body() & 0xFF : 255);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

class TestWholeFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { SyscallFaults::Reset(); }

    // The old file stays byte for byte and the failure is reported, whether the disk fills
    // up at the first byte or part-way, for small files (written by one final flush in a
    // buffered writer) and large ones alike.
    void failedWriteKeepsTheOldFile_data()
    {
        QTest::addColumn<bool>("fullDisk");
        QTest::addColumn<int>("newSize");
        QTest::newRow("full file system, 100 bytes") << true << 100;
        QTest::newRow("full file system, 3.5 KiB") << true << 3521;
        QTest::newRow("full file system, 40 KiB") << true << 40000;
        QTest::newRow("file-size limit, 100 bytes") << false << 100;
        QTest::newRow("file-size limit, 40 KiB") << false << 40000;
    }
    void failedWriteKeepsTheOldFile()
    {
        QFETCH(bool, fullDisk);
        QFETCH(int, newSize);
        FullDisk disk;
        QTemporaryDir plain;
        if (fullDisk && !disk.Mount())
            QSKIP("mounting a file system of its own needs root");
        const QString dir = fullDisk ? disk.Path() : plain.path();
        const QString path = dir + QStringLiteral("/Kro_Phon.0");
        const QByteArray old = "A\r\n-Adams, Al\r\nB\r\n?\r\nReindex\r\n";
        QVERIFY(Write(path, old));
        const QByteArray bytes(newSize, 'x');
        int result = 0;
        if (fullDisk) {
            QVERIFY(disk.Fill());
            QString error;
            result = ReplaceWholeFile(path, bytes, &error) ? 1 : error.isEmpty() ? 2 : 0;
        } else {
            result = WithFileSizeLimit(rlim_t(newSize / 2), [&] {
                QString error;
                return ReplaceWholeFile(path, bytes, &error) ? 1 : error.isEmpty() ? 2 : 0;
            });
        }
        QCOMPARE(result, 0);
        QCOMPARE(ReadAll(path), old);
        QStringList expected = {QStringLiteral("Kro_Phon.0")};
        if (fullDisk)
            expected.append(QStringLiteral("filler"));
        QCOMPARE(Entries(dir), expected);
    }

    // A file written in pieces (an export) on a disk that fills part-way, or that is full
    // from the start, or given up before it is finished: the old file stays byte for byte and
    // no temporary file is left; finished, it holds every piece.
    void piecesReplaceWholeOrNothing_data()
    {
        QTest::addColumn<bool>("mount");
        QTest::addColumn<bool>("fill");
        QTest::addColumn<bool>("finish");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("disk fills part-way") << true << false << true << false;
        QTest::newRow("disk full at the first piece") << true << true << true << false;
        QTest::newRow("given up before the end") << false << false << false << false;
        QTest::newRow("finished") << false << false << true << true;
    }
    void piecesReplaceWholeOrNothing()
    {
        QFETCH(bool, mount);
        QFETCH(bool, fill);
        QFETCH(bool, finish);
        QFETCH(bool, replaced);
        FullDisk disk;
        QTemporaryDir plain;
        if (mount && !disk.Mount())
            QSKIP("mounting a file system of its own needs root");
        const QString dir = mount ? disk.Path() : plain.path();
        const QString path = dir + QStringLiteral("/out.vcf");
        const QByteArray old = "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Al Adams\r\nEND:VCARD\r\n";
        QVERIFY(Write(path, old));
        if (fill)
            QVERIFY(disk.Fill());
        // 64 pieces of 16 KiB: four times what the small file system holds.
        QByteArray whole;
        bool written = true;
        QString error;
        {
            WholeFileWriter writer;
            QVERIFY(writer.Begin(path, &error));
            for (int i = 0; i < 64 && written; ++i) {
                const QByteArray piece(16 * 1024, char('a' + i % 26));
                written = writer.Write(piece, &error);
                whole += piece;
            }
            if (finish)
                written = written && writer.Finish(&error);
        }
        QCOMPARE(written, !mount);
        if (mount)
            QCOMPARE(error, QString::fromLocal8Bit(strerror(ENOSPC)));
        QCOMPARE(ReadAll(path), replaced ? whole : old);
        QStringList expected = {QStringLiteral("out.vcf")};
        if (fill)
            expected.prepend(QStringLiteral("filler"));
        QCOMPARE(Entries(dir), expected);
    }

    // The file's sync failing (EIO from the disk) is a failed write: reported, and the old file kept.
    void failedSyncKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Kro_Phon.log"));
        QVERIFY(Write(path, "old"));
        SyscallFaults::fsyncPassesBeforeFailing = 0;
        QString error;
        QVERIFY(!ReplaceWholeFile(path, "new", &error));
        SyscallFaults::Reset();
        QCOMPARE(error, QString::fromLocal8Bit(strerror(EIO)));
        QCOMPARE(ReadAll(path), QByteArray("old"));
        QCOMPARE(Entries(dir.path()), QStringList{QStringLiteral("Kro_Phon.log")});
    }

    // A replace keeps the file's permissions and follows a symbolic link.
    void replaceKeepsWhatTheFileIs()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Kro_Phon.1"));
        QVERIFY(Write(path, "old"));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        const QFile::Permissions permissions = QFile::permissions(path);
        QVERIFY(ReplaceWholeFile(path, "new", nullptr));
        QCOMPARE(ReadAll(path), QByteArray("new"));
        QCOMPARE(QFile::permissions(path), permissions);

        const QString link = dir.filePath(QStringLiteral("Kro_Phon.2"));
        QVERIFY(QFile::link(path, link));
        QVERIFY(ReplaceWholeFile(link, "through the link", nullptr));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(ReadAll(path), QByteArray("through the link"));
    }

    // A read that fails, at once or part-way, is an error, never a shorter file.
    void failedReadIsAnError_data()
    {
        QTest::addColumn<long>("bytesBeforeFailing");
        QTest::newRow("at the first byte") << 0L;
        QTest::newRow("part-way") << 48L;
        QTest::newRow("none") << -1L;
    }
    void failedReadIsAnError()
    {
        QFETCH(long, bytesBeforeFailing);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Kro_Phon.0"));
        const QByteArray content(90, 'a');
        QVERIFY(Write(path, content));
        QByteArray bytes;
        QString error;
        SyscallFaults::readBytesBeforeFailing = bytesBeforeFailing;
        const bool read = ReadWholeFile(path, &bytes, &error);
        SyscallFaults::Reset();
        QCOMPARE(read, bytesBeforeFailing < 0);
        QCOMPARE(bytes, bytesBeforeFailing < 0 ? content : content.left(bytesBeforeFailing));
        QCOMPARE(error.isEmpty(), read);
    }

    // Killed at a random moment while it replaces a file again and again, the writer leaves
    // the old content or the new one, whole; a temporary file it may leave is removed.
    void killedWhileReplacing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Kro_Phon.log"));
        const QByteArray a(20000, 'a');
        const QByteArray b(30000, 'b');
        QVERIFY(Write(path, a));
        std::mt19937 random(std::random_device{}());
        for (int round = 0; round < 5; ++round) {
            const pid_t pid = fork();
            if (pid == 0) {
                for (int i = 0;; ++i)
                    ReplaceWholeFile(path, i % 2 == 0 ? b : a, nullptr);
            }
            QTest::qSleep(int(random() % 40));
            ::kill(pid, SIGKILL);
            int status = 0;
            QCOMPARE(waitpid(pid, &status, 0), pid);
            const QByteArray now = ReadAll(path);
            QVERIFY(now == a || now == b);
            RemoveLeftoverTemporaries(dir.path(), {QStringLiteral("Kro_Phon.log")});
            QCOMPARE(Entries(dir.path()), QStringList{QStringLiteral("Kro_Phon.log")});
        }
    }

    // A crash between the write and the rename leaves a temporary file: the next start removes
    // those of the given names, and nothing else.
    void leftoverTemporaries()
    {
        QTemporaryDir dir;
        const QStringList ours = {QStringLiteral("Kro_Phon.log.a1B2c3"), QStringLiteral("KRO_PHON.0.ZZZZZZ"),
                                  QStringLiteral("kro_phon.2.000000")};
        const QStringList others = {QStringLiteral("Kro_Phon.log"), QStringLiteral("Kro_Phon.log.backup1"),
                                    QStringLiteral("Kro_Phon.dta.abcdef"), QStringLiteral("Kro_Phon.0.ab-cde"),
                                    QStringLiteral("Notes.log.abcdef")};
        for (const QString& name : ours + others)
            QVERIFY(Write(dir.filePath(name), "x"));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Kro_Phon.1.abcdef")));
        const QStringList removed = RemoveLeftoverTemporaries(
            dir.path(), {QStringLiteral("Kro_Phon.log"), QStringLiteral("Kro_Phon.0"), QStringLiteral("Kro_Phon.1"),
                         QStringLiteral("Kro_Phon.2")});
        QCOMPARE(removed.size(), ours.size());
        QStringList left = others;
        left.append(QStringLiteral("Kro_Phon.1.abcdef"));
        left.sort();
        QStringList actual = Entries(dir.path());
        actual.sort();
        QCOMPARE(actual, left);
    }
};

QTEST_GUILESS_MAIN(TestWholeFile)
#include "tst_wholefile.moc"
