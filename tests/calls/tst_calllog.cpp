// The call log file: the pairing rule, appending, replacing, renaming a contact's calls, the
// recovery of a log left in the scratch file, and failed writes; files compared byte for byte.
#include "calls/CallLog.h"
#include "store/Cp1252.h"
#include "store/ProgramDir.h"
#include "tests/support/FullDisk.h"
#include "tests/support/SyscallFaults.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Unprivileged.h"

#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>

namespace {

// The literal is written out here so that a change to the header the code writes makes the byte
// comparisons fail.
const QByteArray kHeader = "   DATE       TIME    MM:SS     PHONE        NAME";

/// A call line as the calling window writes it, for the given name column.
QByteArray Call(const QByteArray& name)
{
    // Two blanks separate the columns. The rename rows rely on the two before the name to tell
    // "Smith, Jo" from the end of "Jones-Smith, Jo".
    return "12-20-2026  10:15:00  03:12  (555) 123-4567  " + name;
}

/// The lines, each ended by CR LF.
QByteArray Crlf(const QList<QByteArray>& lines)
{
    // The last line gets its line end as well; tests that need a log without one put the bytes
    // together by hand.
    QByteArray out;
    for (const QByteArray& line : lines)
        out += line + "\r\n";
    return out;
}

// Expected entries are written as bytes of the file and decoded here, since the log's functions
// hand out QString.
QStringList Strings(const QList<QByteArray>& lines)
{
    QStringList out;
    for (const QByteArray& line : lines)
        out.append(Cp1252::Decode(line));
    return out;
}

/// The entries as call line, notes line, call line, ...
QStringList Flat(const LogContents& contents)
{
    QStringList out;
    for (const LogEntry& entry : contents.entries)
        out << entry.callLine << entry.notesLine;
    return out;
}

/// The log as ReadLogEntries reads it when it holds bytes (and no scratch file is beside it).
LogContents ReadAsLog(const QByteArray& bytes)
{
    // The program directory is a global setting, so it is put back before returning and the
    // caller's test goes on in its own directory. Should the write fail, the result is an empty
    // LogContents.
    const QString programDir = ProgramDir();
    QTemporaryDir dir;
    SetProgramDir(dir.path());
    LogContents contents;
    if (Write(LogPath(), bytes))
        contents = ReadLogEntries();
    SetProgramDir(programDir);
    return contents;
}

/// Every entry of a directory with its content ("<dir>" for a directory).
QMap<QString, QByteArray> Snapshot(const QString& dir)
{
    // Hidden files are listed too, so a temporary file left behind shows up as an extra entry when
    // two snapshots or a snapshot and a literal map are compared.
    QMap<QString, QByteArray> out;
    for (const QFileInfo& info : QDir(dir).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        out.insert(info.fileName(), info.isDir() ? QByteArray("<dir>") : ReadAll(info.filePath()));
    return out;
}

// "Smith, John" begins with "Smith, Jo", so a rename that compared only the start of the name
// column would change the wrong contact.
const QByteArray kJo = Call("Smith, Jo");
const QByteArray kJoe = Call("Smyth, Joe");
const QByteArray kJohn = Call("Smith, John");

// A complete log, and what an interrupted rename of it may have left beside the scratch file.
const QByteArray kLog = Crlf({kHeader, kJo, "Called back", kJohn, "Smith, Jo's brother"});
// kLog after Smith, Jo became Smyth, Joe: one call line differs. The notes that mention Smith, Jo
// stay as they are.
const QByteArray kRenamed = Crlf({kHeader, kJoe, "Called back", kJohn, "Smith, Jo's brother"});
// Cut off in its third line, without a line end. By the pairing rule this still reads as one
// entry, with "12-20-20" as the notes line of kJoe.
const QByteArray kPartial = Crlf({kHeader, kJoe}) + "12-20-20";
// The two merged: the scratch file's calls, then the partial log's, which is a call line too.
const QByteArray kMerged = kLog + Crlf({kJoe, "12-20-20"});

// The values serve as indexes into the tables in Name() and recovery_data(), so their order must
// match. They travel through the data columns as int.
enum class Op { Recover, Read, Create, Append, Replace, Rename };

// Runs an operation with fixed arguments. The expected contents in recovery_data() are built from
// the same ones: kJohn with "No answer", "New text", and Smith, Jo to Smyth, Joe.
bool Run(Op op, QString* error)
{
    switch (op) {
    case Op::Recover:
        return RecoverLogFromScratch(error);
    case Op::Read:
        return ReadLogEntries().exists;
    case Op::Create:
        return CreateLogIfMissing(error);
    case Op::Append:
        return AppendCallEntry(QString::fromLatin1(kJohn), QStringLiteral("No answer"), error);
    case Op::Replace:
        return ReplaceLogText(QStringLiteral("New text"), error);
    case Op::Rename:
        return RenameInLog(QStringLiteral("Smith, Jo"), QStringLiteral("Smyth"), QStringLiteral("Joe"), error);
    }
    return false;
}

// The text used in row names; the table follows the order of Op.
const char* Name(Op op)
{
    static const char* const names[] = {"recover", "read", "create", "append", "replace", "rename"};
    return names[int(op)];
}

// The faults of a disk that fills up or fails.
enum class Fault { FullDisk, FileSizeLimit, SyncFails };

// How a directory is set up so that writes fail.
enum class Layout {
    // The layouts made with access rights work only against a process that is not root, while
    // those with a directory in a file's place fail for anybody. failedWrite() runs the two kinds
    // differently.
    ReadOnlyDir,
    ReadOnlyDirNoLog,
    ReadOnlyLog,
    ReadOnlyDirWithScratch,
    DirAtScratch,
    DirAtScratchNoLog,
    DirAtLog,
    UnreadableScratch
};

}  // namespace

class TestCallLog : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    QString File(const QString& name) const { return m_dir->filePath(name); }
    QString Log() const { return File(QStringLiteral("Kro_Phon.log")); }
    QString Scratch() const { return File(QStringLiteral("Kro_Phon.$$$")); }

private Q_SLOTS:
    // Every test and data row starts with an empty program directory. Unlike the directory, a
    // recovery note lives on in the process until it is taken, so one left by an earlier test is
    // thrown away here.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        SetProgramDir(m_dir->path());
        TakeLogRecoveryNote();
    }
    void cleanup()
    {
        // Some tests take the write right from the directory, and a test that fails on the way
        // does not give it back. Without it QTemporaryDir could not delete the files inside.
        // 0x7700 is read, write and execute for the owner and the current user.
        QFile::setPermissions(m_dir->path(), QFile::Permissions(0x7700));
        m_dir.reset();
        SetProgramDir({});
    }

    // After the header, lines are taken in pairs of call line and notes line. A single blank line
    // is passed over where a call line is due; everywhere else a blank line counts.
    void pairing_data()
    {
        QTest::addColumn<QByteArray>("log");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QStringList>("entries");
        const QString h = QString::fromLatin1(kHeader);

        QTest::newRow("empty file") << QByteArray() << QString() << QStringList();
        QTest::newRow("header only") << Crlf({kHeader}) << h << QStringList();
        QTest::newRow("two entries") << Crlf({kHeader, "C1", "N1", "C2", "N2"}) << h
                                     << QStringList{"C1", "N1", "C2", "N2"};
        // The empty line stands where a notes line is due, so it is taken as the notes and C2
        // starts the next pair.
        QTest::newRow("empty notes line") << Crlf({kHeader, "C1", "", "C2", "N2"}) << h
                                          << QStringList{"C1", "", "C2", "N2"};
        QTest::newRow("blank line before a call line") << Crlf({kHeader, "C1", "N1", "   ", "C2", "N2"}) << h
                                                       << QStringList{"C1", "N1", "C2", "N2"};
        // With the blank line passed over nothing is left, so no third entry arises.
        QTest::newRow("viewer's blank line at the end") << Crlf({kHeader, "C1", "N1", ""}) << h
                                                        << QStringList{"C1", "N1"};
        // The first blank line is skipped and the second is taken for a call line, with C1 as its
        // notes. N1 is then without a partner and does not appear.
        QTest::newRow("only one blank line skipped") << Crlf({kHeader, "", "", "C1", "N1"}) << h
                                                     << QStringList{"", "C1"};
        QTest::newRow("unpaired last line") << Crlf({kHeader, "C1", "N1", "C2"}) << h << QStringList{"C1", "N1"};
        // The blank line is skipped first, and C2 remains alone, just as without it.
        QTest::newRow("blank line, then an unpaired one") << Crlf({kHeader, "C1", "N1", "", "C2"}) << h
                                                          << QStringList{"C1", "N1"};
        // LF, CR and CR LF each end a line, but LF CR is two line ends. The lines are C1, N1, an
        // empty one that is skipped, C2, an empty one that becomes C2's notes, and N2, which has
        // no partner.
        QTest::newRow("LF, CR and no final line end") << QByteArray(kHeader + "\nC1\rN1\r\n\nC2\n\rN2") << h
                                                      << QStringList{"C1", "N1", "C2", ""};
        // The literal is split before the "e" because a hexadecimal escape would otherwise take it
        // in as a further digit.
        QTest::newRow("Windows-1252") << Crlf({kHeader, Call("M\xfcller, J\xfcrgen"), "Gr\xfc\xdf" "e"}) << h
                                      << Strings({Call("M\xfcller, J\xfcrgen"), "Gr\xfc\xdf" "e"});
    }
    void pairing()
    {
        QFETCH(QByteArray, log);
        QFETCH(QString, header);
        QFETCH(QStringList, entries);
        QVERIFY(Write(Log(), log));
        const LogContents contents = ReadLogEntries();
        QVERIFY(contents.exists);
        QCOMPARE(contents.header, header);
        QCOMPARE(Flat(contents), entries);
        // Reading must leave the file as it is, mixed line ends and a missing last one included.
        QCOMPARE(ReadAll(Log()), log);
    }

    // No log is an ordinary state: reading reports that there is none, and a rename succeeds
    // without creating a file. Only CreateLogIfMissing() brings one into being here, holding just
    // the header.
    void missingLog()
    {
        const LogContents contents = ReadLogEntries();
        QVERIFY(!contents.exists);
        QVERIFY(contents.header.isEmpty() && contents.entries.isEmpty());
        QString error;
        QVERIFY(RenameInLog(QStringLiteral("Smith, Jo"), QStringLiteral("Smyth"), QStringLiteral("Joe"), &error));
        QVERIFY(Snapshot(m_dir->path()).isEmpty());

        QVERIFY(CreateLogIfMissing(&error));
        QCOMPARE(Snapshot(m_dir->path()), (QMap<QString, QByteArray>{{"Kro_Phon.log", Crlf({kHeader})}}));
        // Put in place to show that creating is harmless when a log exists: its content must not
        // be reset to the header.
        QVERIFY(Write(Log(), kLog));
        QVERIFY(CreateLogIfMissing(&error));
        QCOMPARE(ReadAll(Log()), kLog);
    }

    void append_data()
    {
        // Tells a missing log from one that exists and is empty, which an empty `before` alone
        // could not.
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("callLine");
        QTest::addColumn<QByteArray>("notesLine");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QStringList>("entries");

        QTest::newRow("first call ever creates the log") << false << QByteArray() << kJo << QByteArray("Hello")
                                                         << Crlf({kHeader, kJo, "Hello"}) << Strings({kJo, "Hello"});
        QTest::newRow("after the last entry") << true << Crlf({kHeader, kJohn, "N1"}) << kJo << QByteArray("N2")
                                              << Crlf({kHeader, kJohn, "N1", kJo, "N2"})
                                              << Strings({kJohn, "N1", kJo, "N2"});
        QTest::newRow("empty notes line written") << false << QByteArray() << kJo << QByteArray()
                                                  << Crlf({kHeader, kJo, ""}) << Strings({kJo, ""});
        QTest::newRow("empty notes line kept") << true << Crlf({kHeader, kJohn, ""}) << kJo << QByteArray("N2")
                                               << Crlf({kHeader, kJohn, "", kJo, "N2"})
                                               << Strings({kJohn, "", kJo, "N2"});
        // The viewer's blank line stays and no second one is added: the pairing passes over it, so
        // the new call line still lands in the right place.
        QTest::newRow("after the viewer's blank line") << true << Crlf({kHeader, kJohn, "N1", ""}) << kJo
                                                       << QByteArray("N2") << Crlf({kHeader, kJohn, "N1", "", kJo, "N2"})
                                                       << Strings({kJohn, "N1", kJo, "N2"});
        // Glued to a last line without line end, the call line would shift every later pair.
        QTest::newRow("log without final line end") << true << QByteArray(kHeader + "\r\n" + kJohn + "\r\nN1") << kJo
                                                    << QByteArray("N2") << Crlf({kHeader, kJohn, "N1", kJo, "N2"})
                                                    << Strings({kJohn, "N1", kJo, "N2"});
        // A file of no bytes is treated like a missing one, so the header comes first. Without it
        // the call line would be read as the header.
        QTest::newRow("empty file gets the header") << true << QByteArray() << kJo << QByteArray("N")
                                                    << Crlf({kHeader, kJo, "N"}) << Strings({kJo, "N"});
        // The euro sign is the single byte 0x80 in this encoding.
        QTest::newRow("Windows-1252") << false << QByteArray() << Call("M\xfcller, J\xfcrgen") << QByteArray("\x80 5")
                                      << Crlf({kHeader, Call("M\xfcller, J\xfcrgen"), "\x80 5"})
                                      << Strings({Call("M\xfcller, J\xfcrgen"), "\x80 5"});
        // A line the pairing leaves over at the end would take the new call line for its
        // notes line; it gets an empty one, and the new entry keeps its own.
        QTest::newRow("after a call line whose notes line was lost")
            << true << Crlf({kHeader, kJohn, "N1", kJohn}) << kJo << QByteArray("N2")
            << Crlf({kHeader, kJohn, "N1", kJohn, "", kJo, "N2"}) << Strings({kJohn, "N1", kJohn, "", kJo, "N2"});
        // The blank line is skipped by the pairing, so kJohn after it is the one without a
        // partner. It gets the empty notes line, not the blank line before it.
        QTest::newRow("after a blank line and a lost notes line")
            << true << Crlf({kHeader, kJohn, "N1", "", kJohn}) << kJo << QByteArray("N2")
            << Crlf({kHeader, kJohn, "N1", "", kJohn, "", kJo, "N2"}) << Strings({kJohn, "N1", kJohn, "", kJo, "N2"});
        // One blank line is skipped and the two spaces are taken for a call line without notes. An
        // empty line is therefore added before kJo, and the spaces come back as an entry of their
        // own.
        QTest::newRow("after two blank lines") << true << Crlf({kHeader, kJohn, "N1", "", "  "}) << kJo
                                               << QByteArray("N2") << Crlf({kHeader, kJohn, "N1", "", "  ", "", kJo, "N2"})
                                               << Strings({kJohn, "N1", "  ", "", kJo, "N2"});
        // Two repairs in one: the last line first gets its CR LF and then an empty notes line.
        QTest::newRow("after a lost notes line without line end")
            << true << QByteArray(kHeader + "\r\n" + kJohn) << kJo << QByteArray("N2")
            << Crlf({kHeader, kJohn, "", kJo, "N2"}) << Strings({kJohn, "", kJo, "N2"});
        // The header is no call line, so it gets no empty notes line after it.
        QTest::newRow("header alone") << true << Crlf({kHeader}) << kJo << QByteArray("N2")
                                      << Crlf({kHeader, kJo, "N2"}) << Strings({kJo, "N2"});
        // A name from another program's data file may hold a line end; it must not split the entry.
        QTest::newRow("CR and LF become blanks") << false << QByteArray() << Call("Smith,\r\nJo") << QByteArray("a\nb\rc")
                                                 << Crlf({kHeader, Call("Smith,  Jo"), "a b c"})
                                                 << Strings({Call("Smith,  Jo"), "a b c"});
    }
    void append()
    {
        QFETCH(bool, exists);
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, callLine);
        QFETCH(QByteArray, notesLine);
        QFETCH(QByteArray, after);
        QFETCH(QStringList, entries);
        // A row with no log before the call writes none, so that the append has to create it.
        if (exists)
            QVERIFY(Write(Log(), before));
        QString error;
        QVERIFY2(AppendCallEntry(Cp1252::Decode(callLine), Cp1252::Decode(notesLine), &error), qPrintable(error));
        // The whole directory is compared, so the append may leave neither a scratch file nor a
        // temporary one.
        QCOMPARE(Snapshot(m_dir->path()), (QMap<QString, QByteArray>{{"Kro_Phon.log", after}}));
        // Reading back shows what the byte comparison cannot: that the new call line is paired
        // with its own notes.
        QCOMPARE(Flat(ReadLogEntries()), entries);
    }

    // The call line's columns, as the header heads them; the names as shown, not trimmed.
    void callLine_data()
    {
        QTest::addColumn<QString>("duration");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("columns") << "03:12" << "(555) 123-4567" << "Smith" << "Jo" << Call("Smith, Jo");
        // " Smith " and an empty first name are joined by ", " as they stand, which leaves a blank
        // before the comma and one at the end.
        QTest::newRow("names as shown") << "03:12" << "(555) 123-4567" << " Smith " << "" << Call(" Smith , ");
        // The columns are separated by two blanks but not padded to a width, so a duration of six
        // characters moves the phone number and the name one place to the right.
        QTest::newRow("a long call shifts the rest") << "123:05" << "1" << "A" << "B"
                                                     << QByteArray("12-20-2026  10:15:00  123:05  1  A, B");
    }
    void callLine()
    {
        QFETCH(QString, duration);
        QFETCH(QString, phone);
        QFETCH(QString, last);
        QFETCH(QString, first);
        QFETCH(QByteArray, line);
        // A fixed moment, the one in Call(), so that the whole line can be compared.
        const QDateTime when(QDate(2026, 12, 20), QTime(10, 15, 0));
        QCOMPARE(CallLine(when, duration, phone, last, first), QString::fromLatin1(line));
        // The header's captions stand over their columns.
        QCOMPARE(kHeader.indexOf("DATE"), 3);
        // The date takes 10 characters, the gap 2 and the hour 2, so the first colon stands at
        // index 14.
        QCOMPARE(CallLine(when, duration, phone, last, first).indexOf(u':'), 14);
    }

    // The text is written as given, with one CR LF added at the end whatever it ends in.
    void replace_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("after");
        // Nothing but the added line end remains; no header is put back.
        QTest::newRow("empty text") << QString() << QByteArray("\r\n");
        QTest::newRow("trailing blanks and line ends kept")
            << QStringLiteral("H\r\nC\r\nN  \r\n\r\n") << QByteArray("H\r\nC\r\nN  \r\n\r\n\r\n");
        // Line ends inside the text are not converted, unlike those that a rename writes.
        QTest::newRow("bare line feed as given") << QStringLiteral("a\nb") << QByteArray("a\nb\r\n");
        QTest::newRow("Windows-1252") << QStringLiteral("Gr\u00fc\u00dfe \u20ac") << QByteArray("Gr\xfc\xdf" "e \x80\r\n");
    }
    // The log starts out with two calls in it, none of which may be left over after the new text.
    void replace()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, after);
        QVERIFY(Write(Log(), kLog));
        QString error;
        QVERIFY2(ReplaceLogText(text, &error), qPrintable(error));
        QCOMPARE(Snapshot(m_dir->path()), (QMap<QString, QByteArray>{{"Kro_Phon.log", after}}));
    }

    void rename_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("oldName");
        QTest::addColumn<QString>("lastName");
        QTest::addColumn<QString>("firstName");
        QTest::addColumn<QByteArray>("after");
        // The old name is given trimmed, the new ones with blanks around them. The expected call
        // lines hold "Smyth, Joe", so the new names are trimmed before they are written.
        const QString jo = QStringLiteral("Smith, Jo");
        const QString smyth = QStringLiteral(" Smyth ");
        const QString joe = QStringLiteral("  Joe ");

        // Notes are kept even where they end exactly as a call line would or consist of the name
        // alone. What counts is a line's place in the pairing, not its look.
        QTest::newRow("call lines renamed, notes kept")
            << Crlf({kHeader, kJo, "Ask about it  Smith, Jo", kJo, "Smith, Jo"}) << jo << smyth << joe
            << Crlf({kHeader, kJoe, "Ask about it  Smith, Jo", kJoe, "Smith, Jo"});
        // The name must reach to the end of the line: "Smith, John" goes on after "Smith, Jo" and
        // is left alone.
        QTest::newRow("other contact sharing the start") << Crlf({kHeader, kJohn, "N1", kJo, "N2"}) << jo << smyth << joe
                                                         << Crlf({kHeader, kJohn, "N1", kJoe, "N2"});
        // This line does end in "Smith, Jo", but a hyphen stands before it instead of the column's
        // two blanks.
        QTest::newRow("other contact sharing the end") << Crlf({kHeader, Call("Jones-Smith, Jo"), "N1", kJo, "N2"}) << jo
                                                       << smyth << joe
                                                       << Crlf({kHeader, Call("Jones-Smith, Jo"), "N1", kJoe, "N2"});
        QTest::newRow("letter case significant") << Crlf({kHeader, Call("smith, jo"), "N1"}) << jo << smyth << joe
                                                 << Crlf({kHeader, Call("smith, jo"), "N1"});
        // Blanks after the old name are ignored in the comparison and are gone after the rename.
        QTest::newRow("trailing blanks after the name") << Crlf({kHeader, Call("Smith, Jo   "), "N1"}) << jo << smyth
                                                        << joe << Crlf({kHeader, kJoe, "N1"});
        // The skipped blank line must be written back, and it must not shift the pairs: otherwise
        // the second call line would pass for a notes line and keep its old name.
        QTest::newRow("viewer's blank line, then an appended entry")
            << Crlf({kHeader, kJo, "N1", "", kJo, "N2"}) << jo << smyth << joe
            << Crlf({kHeader, kJoe, "N1", "", kJoe, "N2"});
        QTest::newRow("blank line of spaces") << Crlf({kHeader, "   ", kJo, "N1"}) << jo << smyth << joe
                                              << Crlf({kHeader, "   ", kJoe, "N1"});
        // A last line without partner is no entry and is copied unchanged, even though it holds
        // the name.
        QTest::newRow("unpaired last line") << Crlf({kHeader, kJo, "N1", kJo}) << jo << smyth << joe
                                            << Crlf({kHeader, kJoe, "N1", kJo});
        QTest::newRow("blank line, then an unpaired one") << Crlf({kHeader, kJo, "N1", "", kJo}) << jo << smyth << joe
                                                          << Crlf({kHeader, kJoe, "N1", "", kJo});
        QTest::newRow("empty notes line") << Crlf({kHeader, kJo, "", kJo, "N2"}) << jo << smyth << joe
                                          << Crlf({kHeader, kJoe, "", kJoe, "N2"});
        // The first line is the header whatever it contains, so a log that starts with a call line
        // keeps it.
        QTest::newRow("header line kept") << Crlf({Call("Smith, Jo")}) << jo << smyth << joe << Crlf({Call("Smith, Jo")});
        QTest::newRow("name unchanged: same bytes") << kLog << jo << QStringLiteral("Smith") << QStringLiteral("Jo")
                                                    << kLog;
        // With an empty first name the call line ends in ", " while the old name comes as "Cher,".
        // They still match because blanks at the end do not count.
        QTest::newRow("empty first name") << Crlf({kHeader, Call("Cher, "), "N1"}) << QStringLiteral("Cher,")
                                          << QStringLiteral("Cher") << QStringLiteral("Bono")
                                          << Crlf({kHeader, Call("Cher, Bono"), "N1"});
        // Each name is trimmed before it is joined with ", "; the joined text is not trimmed
        // again.
        QTest::newRow("renamed to an empty first name: the blank of \", \" stays")
            << Crlf({kHeader, kJo, "N1"}) << jo << QStringLiteral(" Cher ") << QStringLiteral("  ")
            << Crlf({kHeader, Call("Cher, "), "N1"});
        // Three kinds of line end and a last line with none all come out as CR LF. The last kJo is
        // unpaired, so it gets a line end but not the new name.
        QTest::newRow("line ends written as CR LF") << QByteArray(kHeader + "\n" + kJo + "\rN1\r\n" + kJo) << jo << smyth
                                                    << joe << Crlf({kHeader, kJoe, "N1", kJo});
        // An empty log stays empty. A rename does not add the header as an append would.
        QTest::newRow("empty file") << QByteArray() << jo << smyth << joe << QByteArray();
        // A line end inside a name would split the call line and shift the pairs behind it.
        QTest::newRow("CR and LF in the new name become blanks")
            << Crlf({kHeader, kJo, "N1"}) << jo << QStringLiteral("Smy\rth") << QStringLiteral("Jo\ne")
            << Crlf({kHeader, Call("Smy th, Jo e"), "N1"});
        // The expected literal is split after \xfc because the "d" and "e" that follow are
        // hexadecimal digits and would join the escape.
        QTest::newRow("Windows-1252") << Crlf({kHeader, Call("M\xfcller, J\xfcrgen"), "N1"})
                                      << QStringLiteral("M\u00fcller, J\u00fcrgen") << QStringLiteral("M\u00fcller-L\u00fcdenscheidt")
                                      << QStringLiteral("J\u00fcrgen")
                                      << Crlf({kHeader, Call("M\xfcller-L\xfc" "denscheidt, J\xfcrgen"), "N1"});
    }
    void rename()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, oldName);
        QFETCH(QString, lastName);
        QFETCH(QString, firstName);
        QFETCH(QByteArray, after);
        // The log is written by the test itself, so `before` may hold line ends that the program
        // would not write.
        QVERIFY(Write(Log(), before));
        QString error;
        QVERIFY2(RenameInLog(oldName, lastName, firstName, &error), qPrintable(error));
        QCOMPARE(Snapshot(m_dir->path()), (QMap<QString, QByteArray>{{"Kro_Phon.log", after}}));
    }

    // Lines from another tool: LF and CR alone, every byte value but the line ends, a line of
    // 1 MB, and a last line without line end. None is lost, and the long one is renamed too.
    void renameKeepsEveryLine()
    {
        QByteArray binary;
        // 254 of the 256 byte values, the zero byte among them, so a reader that treats the line
        // as a C string would cut it short.
        for (int b = 0; b < 256; ++b) {
            if (b != '\r' && b != '\n')
                binary += char(b);
        }
        const QByteArray huge(1 << 20, 'x');
        // Eight lines: the header, three pairs and a kJo without partner. The second pair has a
        // call line a little over 1 MB long that ends in the name, and a notes line of 1 MB.
        const QByteArray before = kHeader + "\n" + kJo + "\n" + binary + "\r" + huge + "  Smith, Jo\r\n" + huge + "\n" + kJohn
                                + "\n" + "N3\n" + kJo;
        QVERIFY(Write(Log(), before));

        const LogContents contents = ReadLogEntries();
        QCOMPARE(contents.entries.size(), 3);
        // Some byte values have no character in Windows-1252. Encoding again must give back the
        // same bytes, so decoding may not drop or merge them.
        QCOMPARE(Cp1252::Encode(contents.entries[0].notesLine), binary);
        QCOMPARE(contents.entries[1].notesLine.size(), huge.size());

        QString error;
        QVERIFY2(RenameInLog(QStringLiteral("Smith, Jo"), QStringLiteral("Smyth"), QStringLiteral("Joe"), &error),
                 qPrintable(error));
        // The two call lines with the name are changed and the unpaired one at the end is not. All
        // eight lines now end in CR LF.
        QCOMPARE(ReadAll(Log()), Crlf({kHeader, kJoe, binary, huge + "  Smyth, Joe", huge, kJohn, "N3", kJo}));
    }

    // The log may be spelled otherwise on disk; it is the same file for every operation.
    void otherSpellingIsTheSameFile()
    {
        // Differs from the name in Log() by one letter's case. On a file system that tells case
        // apart, a plain open would create a second file beside it.
        const QString log = File(QStringLiteral("Kro_Phon.Log"));
        QVERIFY(Write(log, kLog));
        QString error;
        QVERIFY(CreateLogIfMissing(&error));
        QVERIFY(AppendCallEntry(QString::fromLatin1(kJo), QStringLiteral("N3"), &error));
        // Two entries of kLog and the appended one, as two lines each.
        QCOMPARE(Flat(ReadLogEntries()).size(), 6);
        QVERIFY(RenameInLog(QStringLiteral("Smith, Jo"), QStringLiteral("Smyth"), QStringLiteral("Joe"), &error));
        // A single file under the spelling found on disk: the rename replaced it there instead of
        // writing one with the usual name.
        QCOMPARE(Snapshot(m_dir->path()), (QMap<QString, QByteArray>{{"Kro_Phon.Log", kRenamed + Crlf({kJoe, "N3"})}}));
        QVERIFY(ReplaceLogText(QStringLiteral("x"), &error));
        QCOMPARE(Snapshot(m_dir->path()), (QMap<QString, QByteArray>{{"Kro_Phon.Log", "x\r\n"}}));
    }

    // A scratch file left by an interrupted rename is merged into the log first by every
    // writing operation, and is gone after; the user is told once.
    void recovery_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<QString>("scratchName");
        QTest::addColumn<QString>("logName");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QString>("afterName");
        // The log after each operation when just the scratch file, holding kLog, was there. The
        // slots follow the order of Op, and the empty one is that of Read, which the loop below
        // leaves out.
        const QByteArray alone[] = {kLog, {}, kLog, kLog + Crlf({kJohn, "No answer"}), "New text\r\n", kRenamed};
        // The same with kPartial as the log. A rename also reaches the calls taken over from the
        // scratch file; the entry from the partial log already had the new name. Replacing
        // discards the merged calls with the rest.
        const QByteArray merged[] = {kMerged, {}, kMerged, kMerged + Crlf({kJohn, "No answer"}), "New text\r\n",
                                     kRenamed + Crlf({kJoe, "12-20-20"})};
        for (Op op : {Op::Recover, Op::Create, Op::Append, Op::Replace, Op::Rename}) {
            QTest::addRow("%s, no log beside", Name(op)) << int(op) << QStringLiteral("Kro_Phon.$$$") << QString()
                                                         << alone[int(op)] << QStringLiteral("Kro_Phon.log");
            QTest::addRow("%s, partial log beside", Name(op)) << int(op) << QStringLiteral("Kro_Phon.$$$")
                                                              << QStringLiteral("Kro_Phon.log") << merged[int(op)]
                                                              << QStringLiteral("Kro_Phon.log");
        }
        // Both files have a spelling of their own: the scratch file is found all the same, and the
        // log keeps its name.
        QTest::newRow("other spellings") << int(Op::Rename) << QStringLiteral("KRO_PHON.$$$")
                                         << QStringLiteral("Kro_Phon.Log") << kRenamed + Crlf({kJoe, "12-20-20"})
                                         << QStringLiteral("Kro_Phon.Log");
    }
    void recovery()
    {
        QFETCH(int, op);
        QFETCH(QString, scratchName);
        QFETCH(QString, logName);
        QFETCH(QByteArray, after);
        QFETCH(QString, afterName);
        QVERIFY(Write(File(scratchName), kLog));
        // An empty name in the row stands for no log.
        if (!logName.isEmpty())
            QVERIFY(Write(File(logName), kPartial));
        QString error;
        QVERIFY2(Run(Op(op), &error), qPrintable(error));
        // One file remains, so the scratch file is gone once its calls are in the log.
        QCOMPARE(Snapshot(m_dir->path()), (QMap<QString, QByteArray>{{afterName, after}}));
        const QString note = TakeLogRecoveryNote();
        // The note has to name both files with their paths, in the spelling found on disk.
        QVERIFY2(note.contains(File(scratchName)) && note.contains(File(afterName)), qPrintable(note));
        QCOMPARE(TakeLogRecoveryNote(), QString());
        // The second run finds no scratch file, must still succeed, and has nothing to tell. Its
        // effect on the log is not compared.
        QVERIFY(Run(Op(op), &error));
        QCOMPARE(TakeLogRecoveryNote(), QString());
    }

    // The scratch file and the log in the states they may meet in: reading shows every call
    // of both and changes no file; the recovery writes that merge as the log, removes the
    // scratch file, and says how many calls it put back. A null log is a missing one.
    void merge_data()
    {
        QTest::addColumn<QByteArray>("scratch");
        QTest::addColumn<QByteArray>("log");
        QTest::addColumn<QByteArray>("merged");
        QTest::addColumn<int>("restored");
        // Complete entries of two lines each, so that logs can be put together by adding them up.
        const QByteArray e1 = Call("One, Older") + "\r\nN1\r\n";
        const QByteArray e2 = Call("Two, Later") + "\r\nN2\r\n";
        const QByteArray e3 = Call("Three, Latest") + "\r\nN3\r\n";
        const QByteArray e0 = Call("Zero, Lost") + "\r\nN0\r\n";
        const QByteArray h = kHeader + "\r\n";
        // In the middle of "Smith, Jo's brother", and in the middle of the second call line.
        const QByteArray cutInNotes = kLog.left(kLog.size() - 8);
        // 20 bytes into the call line is just after the date, two blanks and the time. The line
        // has no name, no notes line and no line end.
        const QByteArray cutInCall = kLog.left(kLog.indexOf(kJohn) + 20);

        QTest::newRow("scratch only") << kLog << QByteArray() << kLog << 2;
        // QByteArray("") is empty but not null, so the test writes a log of no bytes here, while
        // the row above has no log at all.
        QTest::newRow("empty log") << kLog << QByteArray("") << kLog << 2;
        // What the log has already is not added again, and its later calls stay.
        QTest::newRow("scratch older than log") << h + e1 << h + e1 + e2 + e3 << h + e1 + e2 + e3 << 0;
        // The missing call comes before the ones both files share, as in the scratch file, instead
        // of at the end.
        QTest::newRow("scratch older, with a call the log lacks") << h + e0 + e1 << h + e1 + e2 + e3
                                                                  << h + e0 + e1 + e2 + e3 << 1;
        QTest::newRow("scratch equal to log") << kLog << kLog << kLog << 0;
        // The cut notes line is the beginning of the scratch file's. The full entry takes its
        // place, counts as put back, and the cut one does not remain beside it.
        QTest::newRow("log a cut copy, cut in a notes line") << kLog << cutInNotes << kLog << 1;
        // The rest of a call line has no partner and is the beginning of a call line in the
        // scratch file, so the full entry replaces it.
        QTest::newRow("log a cut copy, cut in a call line") << kLog << cutInCall << kLog << 1;
        // kJo and kJoe differ in the name, so they count as two calls. Both scratch entries are
        // put back before the one the partial log holds.
        QTest::newRow("partial renamed log") << kLog << kPartial << kMerged << 2;
        QTest::newRow("empty scratch file") << QByteArray("") << kLog << kLog << 0;
        // Equal entries are matched one for one: the log's single e1 accounts for one of the
        // scratch file's two, and the other is put back.
        QTest::newRow("a call logged twice stays twice") << h + e1 + e1 << h + e1 + e2 << h + e1 + e1 + e2 << 1;
        // A last line without partner is a call line whose notes were lost: it stays, the
        // scratch file's with an empty notes line so that the log's entries keep theirs.
        QTest::newRow("unpaired last lines, LF and blank lines")
            << QByteArray(kHeader + "\nC1\nN1\n\nC9\n") << Crlf({kHeader, "C2", "N2", "", "C8"})
            << Crlf({kHeader, "C1", "N1", "C9", "", "C2", "N2", "C8"}) << 2;
    }
    void merge()
    {
        QFETCH(QByteArray, scratch);
        QFETCH(QByteArray, log);
        QFETCH(QByteArray, merged);
        QFETCH(int, restored);
        QVERIFY(Write(Scratch(), scratch));
        // A null log means that no file is written; an empty one is.
        if (!log.isNull())
            QVERIFY(Write(Log(), log));
        const QMap<QString, QByteArray> before = Snapshot(m_dir->path());

        const LogContents shown = ReadLogEntries();
        // Showing the merged calls is separate from merging the files: reading may neither write
        // the log nor remove the scratch file, and it leaves no recovery note.
        QCOMPARE(Snapshot(m_dir->path()), before);
        QVERIFY(shown.exists && shown.readError.isEmpty());
        QCOMPARE(TakeLogRecoveryNote(), QString());
        // What is shown must equal a plain reading of the merged log. The expectation is read from
        // a directory without a scratch file, so no merge takes part in it.
        const LogContents wanted = ReadAsLog(merged);
        QCOMPARE(shown.header, wanted.header);
        QCOMPARE(Flat(shown), Flat(wanted));
        // A last line without partner is reported apart from the entries, so Flat() does not cover
        // it.
        QCOMPARE(shown.unpairedLine, wanted.unpairedLine);

        QString error;
        QVERIFY2(RecoverLogFromScratch(&error), qPrintable(error));
        // The recovered file has to hold the same merge that reading showed before, and nothing
        // else may lie beside it.
        QCOMPARE(Snapshot(m_dir->path()), (QMap<QString, QByteArray>{{"Kro_Phon.log", merged}}));
        const QString note = TakeLogRecoveryNote();
        // The wording differs for none, one and several, so each of the three forms is checked by
        // some row.
        const QString count = restored == 0   ? QStringLiteral("Every call in the copy was in the log already")
                              : restored == 1 ? QStringLiteral("1 call found only in the copy was put back")
                                              : QStringLiteral("%1 calls found only in the copy were put back")
                                                                    .arg(restored);
        QVERIFY2(note.contains(count), qPrintable(note));
    }

    // A write that fails is reported with the file's path, and leaves every file as it was.
    void failedWrite_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("op");
        QTest::addColumn<QString>("inError");
        const QString log = QStringLiteral("Kro_Phon.log");
        const QString scratch = QStringLiteral("Kro_Phon.$$$");
        // Which operations a layout stops. An append adds to the log itself, whereas replacing and
        // renaming write a new file, so a read-only directory with a log in it is tried with the
        // latter two alone. Where a scratch file is in the way each writing operation fails, since
        // the recovery comes first.
        const struct {
            Layout layout;
            const char* name;
            QList<Op> ops;
            QString inError;
        } cases[] = {
            {Layout::ReadOnlyDir, "read-only directory", {Op::Replace, Op::Rename}, log},
            {Layout::ReadOnlyDirNoLog, "read-only directory, no log", {Op::Create, Op::Append, Op::Replace}, log},
            {Layout::ReadOnlyLog, "read-only log", {Op::Append, Op::Replace, Op::Rename}, log},
            {Layout::ReadOnlyDirWithScratch,
             "read-only directory with a scratch file",
             {Op::Recover, Op::Create, Op::Append, Op::Replace, Op::Rename},
             scratch},
            {Layout::DirAtScratch,
             "directory at the scratch name",
             {Op::Recover, Op::Create, Op::Append, Op::Replace, Op::Rename},
             scratch},
            {Layout::DirAtScratchNoLog, "directory at the scratch name, no log", {Op::Recover, Op::Append}, scratch},
            {Layout::DirAtLog, "directory at the log name", {Op::Create, Op::Append, Op::Replace, Op::Rename}, log},
            {Layout::UnreadableScratch,
             "unreadable scratch file",
             {Op::Recover, Op::Create, Op::Append, Op::Replace, Op::Rename},
             scratch},
        };
        // One row for every operation of every layout, with the file name its error has to
        // contain.
        for (const auto& c : cases) {
            for (Op op : c.ops)
                QTest::addRow("%s, %s", c.name, Name(op)) << int(c.layout) << int(op) << c.inError;
        }
    }
    void failedWrite()
    {
        QFETCH(int, layout);
        QFETCH(int, op);
        QFETCH(QString, inError);
        // Root passes over access rights, so layouts made with them are tried by a process without
        // privileges. The cases with a directory in a file's place need none of this and clear the
        // flag.
        bool unprivileged = true;
        switch (Layout(layout)) {
        case Layout::ReadOnlyDir:
            QVERIFY(Write(Log(), kLog));
            break;
        case Layout::ReadOnlyDirNoLog:
            break;
        case Layout::ReadOnlyLog:
            QVERIFY(Write(Log(), kLog));
            // Read-only for everyone. The directory stays writable, so a new file could take the
            // log's place; replacing and renaming must refuse all the same.
            QVERIFY(QFile::setPermissions(Log(), QFile::Permissions(0x4444)));
            break;
        case Layout::ReadOnlyDirWithScratch:
            QVERIFY(Write(Scratch(), kLog));
            QVERIFY(Write(Log(), kPartial));
            break;
        case Layout::DirAtScratch:
            QVERIFY(Write(Log(), kLog));
            QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Kro_Phon.$$$")));
            unprivileged = false;
            break;
        case Layout::DirAtScratchNoLog:
            QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Kro_Phon.$$$")));
            unprivileged = false;
            break;
        case Layout::DirAtLog:
            QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Kro_Phon.log")));
            unprivileged = false;
            break;
        case Layout::UnreadableScratch:
            QVERIFY(Write(Scratch(), kLog));
            // No rights at all: the scratch file can be seen but not read. An operation that went
            // on without it would lose its calls.
            QVERIFY(QFile::setPermissions(Scratch(), QFile::Permissions()));
            QVERIFY(Write(Log(), kPartial));
            break;
        }
        // Taken before the directory's rights are changed, so that the test can still read what it
        // compares with.
        const QMap<QString, QByteArray> before = Snapshot(m_dir->path());
        const QString wanted = File(inError);
        // The outcome as a number, which RunUnprivileged() can hand back: 0 for a failure that
        // names the file, 1 for an operation that went through, 2 for an error without the path.
        auto attempt = [&] {
            QString error;
            return Run(Op(op), &error) ? 1 : error.contains(wanted) ? 0 : 2;
        };
        int result = 0;
        if (unprivileged) {
            // In these two layouts the file's own rights must be what stops the operation, so the
            // directory is opened to everyone with 0x7777. In the others 0x5555 takes away the
            // right to create or replace files in it.
            const bool writableDir =
                Layout(layout) == Layout::ReadOnlyLog || Layout(layout) == Layout::UnreadableScratch;
            QVERIFY(QFile::setPermissions(m_dir->path(), QFile::Permissions(writableDir ? 0x7777 : 0x5555)));
            result = RunUnprivileged(attempt);
            // Given back before the comparison, and before cleanup() has to delete the files.
            QVERIFY(QFile::setPermissions(m_dir->path(), QFile::Permissions(0x7700)));
        } else {
            result = attempt();
        }
        QCOMPARE(result, 0);
        // No scratch file, temporary file or half-done merge may be left, and the log's bytes are
        // unchanged.
        QCOMPARE(Snapshot(m_dir->path()), before);
    }

    // A write the disk does not take leaves the log byte for byte as it was, and says so: a
    // full disk (the log just filling its last block, so the next byte needs a new one), a
    // file-size limit reached part-way through the entry, a sync that fails.
    void faultsLeaveTheLogAsItWas_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<int>("fault");
        // Three writing operations, each with three faults.
        const std::pair<Op, Fault> rows[] = {
            {Op::Append, Fault::FullDisk},  {Op::Append, Fault::FileSizeLimit},  {Op::Append, Fault::SyncFails},
            {Op::Replace, Fault::FullDisk}, {Op::Replace, Fault::FileSizeLimit}, {Op::Replace, Fault::SyncFails},
            {Op::Rename, Fault::FullDisk},  {Op::Rename, Fault::FileSizeLimit},  {Op::Rename, Fault::SyncFails},
        };
        // In the order of Fault, whose value is the index.
        static const char* const faults[] = {"full disk", "file-size limit", "failing sync"};
        for (const auto& [op, fault] : rows)
            QTest::addRow("%s, %s", Name(op), faults[int(fault)]) << int(op) << int(fault);
    }
    void faultsLeaveTheLogAsItWas()
    {
        QFETCH(int, op);
        QFETCH(int, fault);
        FullDisk disk;
        if (Fault(fault) == Fault::FullDisk) {
            // Filling a disk is done on a small file system mounted for the test. Where that is
            // not allowed the row is skipped, not failed.
            if (!disk.Mount())
                QSKIP("mounting a file system of its own needs root");
            SetProgramDir(disk.Path());
        }
        // The log fills exactly one block of the file system.
        QByteArray log = kLog + kJohn + "\r\n";
        // The added kJohn gets a notes line of n's that takes up the rest of the 4096 bytes, less
        // 2 for its CR LF. The log thus ends in a complete entry, and an append starts directly
        // with the new call line.
        log += QByteArray(4096 - log.size() - 2, 'n') + "\r\n";
        QCOMPARE(log.size(), 4096);
        QVERIFY(Write(LogPath(), log));
        // The same codes as in failedWrite(): 0 is a failure that names the log, 1 a success, 2 an
        // error without the path. They also fit into a child's exit status.
        auto attempt = [op] {
            QString error;
            return Run(Op(op), &error) ? 1 : error.contains(LogPath()) ? 0 : 2;
        };
        int result = 0;
        switch (Fault(fault)) {
        case Fault::FullDisk:
            // Filled after the log is written, so that the log itself fits and only the operation
            // meets a full disk.
            QVERIFY(disk.Fill());
            result = attempt();
            // The filler is taken away so that the snapshot below shows the log alone.
            QVERIFY(QFile::remove(disk.Path() + QStringLiteral("/filler")));
            break;
        case Fault::FileSizeLimit: {
            // Part-way through the entry appended, or through the new file written.
            const rlim_t bytes = Op(op) == Op::Append ? rlim_t(log.size() + 10) : 5;
            // The limit is set in a child process, because a lowered hard limit cannot in general
            // be raised again and would hold for the tests that follow.
            const pid_t pid = fork();
            if (pid == 0) {
                // By default this signal ends the process. Ignored, it lets the write return an
                // error, which is the case to be tested.
                std::signal(SIGXFSZ, SIG_IGN);
                const rlimit limit{bytes, bytes};
                // _exit() leaves without running exit handlers or the destructors of static
                // objects, so the child does not end the parent's test run a second time. 255
                // tells that the limit could not be set.
                _exit(setrlimit(RLIMIT_FSIZE, &limit) == 0 ? attempt() : 255);
            }
            int status = 0;
            QCOMPARE(waitpid(pid, &status, 0), pid);
            // A child ended by a signal gives -1, which no outcome of attempt() can be mistaken
            // for.
            result = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            break;
        }
        case Fault::SyncFails:
            // With 0 passes allowed, the first fsync fails: the data was written but not
            // confirmed, and the operation must undo it.
            SyscallFaults::fsyncPassesBeforeFailing = 0;
            result = attempt();
            // The counter is global and would make later writes fail too.
            SyscallFaults::Reset();
            break;
        }
        QCOMPARE(result, 0);
        // Read from ProgramDir() instead of m_dir because the full-disk rows work in the mounted
        // file system.
        QCOMPARE(Snapshot(ProgramDir()), (QMap<QString, QByteArray>{{"Kro_Phon.log", log}}));
    }

    // The first call, not taken by a full disk, leaves no log behind.
    void firstAppendOnAFullDisk()
    {
        FullDisk disk;
        if (!disk.Mount())
            QSKIP("mounting a file system of its own needs root");
        SetProgramDir(disk.Path());
        // Filled while there is no log, so the header of the new file already finds no room.
        QVERIFY(disk.Fill());
        QString error;
        QVERIFY(!AppendCallEntry(QString::fromLatin1(kJo), QStringLiteral("N"), &error));
        QVERIFY2(error.startsWith(QStringLiteral("Cannot write the call log ")), qPrintable(error));
        // Creating a file can succeed on a full disk even though its content does not fit. An
        // empty log left by that would show up here.
        QCOMPARE(QDir(disk.Path()).entryList(QDir::Files), QStringList{QStringLiteral("filler")});
    }

    // A reader never needs to write: in a read-only directory it still shows the calls of
    // both files; a scratch file it may not read leaves it the log's own calls, and says so.
    void readWithoutRecovering_data()
    {
        QTest::addColumn<bool>("scratchReadable");
        QTest::addColumn<QStringList>("entries");
        // The two calls of the scratch file come first, then the one of the partial log, in the
        // order the recovery would write them.
        QTest::newRow("read-only directory")
            << true << Strings({kJo, "Called back", kJohn, "Smith, Jo's brother", kJoe, "12-20-20"});
        // Only the partial log can be read; its cut line is shown as the notes of kJoe.
        QTest::newRow("unreadable scratch file") << false << Strings({kJoe, "12-20-20"});
    }
    void readWithoutRecovering()
    {
        QFETCH(bool, scratchReadable);
        QFETCH(QStringList, entries);
        QVERIFY(Write(Scratch(), kLog));
        QVERIFY(Write(Log(), kPartial));
        if (!scratchReadable)
            QVERIFY(QFile::setPermissions(Scratch(), QFile::Permissions()));
        // The files are read for the comparison before the directory's rights are reduced.
        const QMap<QString, QByteArray> before = Snapshot(m_dir->path());
        QVERIFY(QFile::setPermissions(m_dir->path(), QFile::Permissions(0x5555)));
        const QString scratch = Scratch();
        // Run without privileges, since root could read the scratch file and write to the
        // directory regardless. 1 stands for wrong entries and 2 for a wrong message.
        const int result = RunUnprivileged([&] {
            const LogContents contents = ReadLogEntries();
            if (!contents.exists || Flat(contents) != entries)
                return 1;
            // An unreadable scratch file does not make the reading fail: the log's calls are
            // returned together with an error that names the file. When both files can be read the
            // error has to be empty.
            const bool told = scratchReadable ? contents.readError.isEmpty() : contents.readError.contains(scratch);
            return told ? 0 : 2;
        });
        QVERIFY(QFile::setPermissions(m_dir->path(), QFile::Permissions(0x7700)));
        QCOMPARE(result, 0);
        QCOMPARE(Snapshot(m_dir->path()), before);
    }
};

// Nothing here needs a window, so the tests run on a QCoreApplication and without a display.
QTEST_GUILESS_MAIN(TestCallLog)
#include "tst_calllog.moc"
