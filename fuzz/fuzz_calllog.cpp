// Fuzz target: the call log's reader and its rename, on a log of any bytes.
//
// The first input byte chooses the rename, the rest is the log. Bits 0-5 pick the entry whose
// name column is renamed; with bit 6 the new name comes from that entry's notes line (split at
// its first comma), without it the name is renamed to itself; with bit 7 an entry is appended
// afterwards. Each run checks the reader against the pairing rule, computed here a second
// way, the renamed log byte for byte, and that an appended entry is read back as the last.
#include "calls/CallLog.h"
#include "fuzz/ScratchDir.h"
#include "store/ContactRecord.h"
#include "store/Cp1252.h"
#include "store/ProgramDir.h"

#include <cstdint>
#include <vector>

namespace {

using Fuzz::Check;

QList<QByteArray> SplitLines(QByteArrayView bytes)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n')
            continue;
        lines.append(bytes.sliced(start, i - start).toByteArray());
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < bytes.size())
        lines.append(bytes.sliced(start).toByteArray());
    return lines;
}

bool IsBlank(QByteArrayView line)
{
    for (const char c : line) {
        if (c != ' ')
            return false;
    }
    return true;
}

QByteArrayView TrimRight(QByteArrayView text)
{
    while (!text.isEmpty() && text.back() == ' ')
        text.chop(1);
    return text;
}

QByteArrayView TrimBoth(QByteArrayView text)
{
    while (!text.isEmpty() && text.front() == ' ')
        text = text.sliced(1);
    return TrimRight(text);
}

// The log as the pairing rule reads it: the header, the indexes of the call lines (each
// followed by its notes line), and the unpaired last line.
struct Pairing {
    QList<QByteArray> lines;
    std::vector<qsizetype> calls;
    QByteArray unpaired;
    bool hasUnpaired = false;
};

Pairing Pair(QByteArrayView bytes)
{
    Pairing p;
    p.lines = SplitLines(bytes);
    qsizetype next = 1;  // the line where a call line is expected
    bool skipped = false;
    while (next < p.lines.size()) {
        if (!skipped && IsBlank(p.lines[next])) {
            skipped = true;
            ++next;
            continue;
        }
        if (next + 1 >= p.lines.size())
            break;
        p.calls.push_back(next);
        next += 2;
        skipped = false;
    }
    if (next < p.lines.size() && !IsBlank(p.lines.back())) {
        p.unpaired = p.lines.back();
        p.hasUnpaired = true;
    }
    return p;
}

void CheckRead(const LogContents& read, const Pairing& p)
{
    Check(read.exists && read.readError.isEmpty(), "the log is read");
    Check(read.header == (p.lines.isEmpty() ? QString() : Cp1252::Decode(p.lines[0])), "the header is the first line");
    Check(read.entries.size() == qsizetype(p.calls.size()), "the entries are the pairs of lines");
    for (qsizetype k = 0; k < read.entries.size(); ++k) {
        const qsizetype call = p.calls[size_t(k)];
        Check(read.entries[k].callLine == Cp1252::Decode(p.lines[call]), "an entry's call line");
        Check(read.entries[k].notesLine == Cp1252::Decode(p.lines[call + 1]), "an entry's notes line");
    }
    Check(p.hasUnpaired ? read.unpairedLine == Cp1252::Decode(p.unpaired) : read.unpairedLine.isNull(),
          "the unpaired last line");
}

// The name column of a call line: what follows the last two blanks, trailing blanks aside.
QByteArray NameColumn(QByteArrayView line)
{
    line = TrimRight(line);
    const qsizetype at = line.lastIndexOf(QByteArrayView("  "));
    return at < 0 ? QByteArray() : line.sliced(at + 2).toByteArray();
}

// Appends an entry to the log that was read as old: it is read back as the last entry, after
// the entries there were. A line the pairing left over (an unpaired call line, a second blank
// line) first gets an empty notes line and becomes an entry of its own.
void CheckAppend(const LogContents& old, const QByteArray& lastLine, bool wasEmpty)
{
    const QString callLine = QStringLiteral("12-20-2026  10:15:00  03:12  555-0100  Fuzz, Appended");
    const QString notesLine = Cp1252::Decode(lastLine);
    QString error;
    Check(AppendCallEntry(callLine, notesLine, &error), "the append succeeds");
    const LogContents read = ReadLogEntries();
    Check(read.exists && read.readError.isEmpty(), "the log is read after the append");
    const qsizetype n = old.entries.size();
    Check(read.entries.size() == n + 1 || read.entries.size() == n + 2, "the append adds its entry");
    for (qsizetype k = 0; k < n; ++k) {
        Check(read.entries[k].callLine == old.entries[k].callLine && read.entries[k].notesLine == old.entries[k].notesLine,
              "the append keeps the entries there were");
    }
    if (read.entries.size() == n + 2) {
        const LogEntry& over = read.entries[n];
        Check(over.notesLine.isEmpty(), "a line left over gets an empty notes line");
        Check(old.unpairedLine.isNull() ? ::TrimRight(over.callLine).isEmpty() : over.callLine == old.unpairedLine,
              "the line left over is the unpaired line or a blank one");
    }
    Check(read.entries.back().callLine == callLine && read.entries.back().notesLine == notesLine,
          "the appended entry is the last");
    Check(read.unpairedLine.isNull(), "nothing is left unpaired after an append");
    Check(wasEmpty ? !read.header.isEmpty() : read.header == old.header,
          "the append keeps the header, or writes one into an empty log");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetProgramDir(QString::fromStdString(Fuzz::ScratchDir()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const unsigned choice = data[0];
    const QByteArrayView log(reinterpret_cast<const char*>(data) + 1, qsizetype(size) - 1);
    const std::string path = Fuzz::ScratchDir() + "/Kro_Phon.log";
    Fuzz::WriteFile(path, log.data(), size_t(log.size()));

    const Pairing before = Pair(log);
    const LogContents read = ReadLogEntries();
    CheckRead(read, before);

    // The old name: the name column of the chosen call line, as the program would have it.
    QByteArray oldName = "Smith, Anna";
    QByteArrayView last = "Smith";
    QByteArrayView first = "Anna";
    if (!before.calls.empty()) {
        const qsizetype call = before.calls[(choice & 0x3F) % before.calls.size()];
        oldName = NameColumn(before.lines[call]);
        QByteArrayView source = oldName;
        if (choice & 0x40)
            source = before.lines[call + 1];
        const qsizetype comma = source.indexOf(',');
        last = comma < 0 ? source : source.first(comma);
        first = comma < 0 ? QByteArrayView() : source.sliced(comma + 1);
    }
    QString error;
    Check(RenameInLog(Cp1252::Decode(oldName), Cp1252::Decode(last), Cp1252::Decode(first), &error),
          "the rename succeeds");

    // Call lines whose name column is exactly the old name get the new one; every other line
    // is copied; every line ends with CR LF.
    QByteArray to = TrimBoth(last).toByteArray() + ", " + TrimBoth(first).toByteArray();
    to.replace('\r', ' ').replace('\n', ' ');
    QByteArray expected;
    auto call = before.calls.begin();
    for (qsizetype i = 0; i < before.lines.size(); ++i) {
        QByteArrayView line = before.lines[i];
        if (call != before.calls.end() && *call == i) {
            ++call;
            const QByteArrayView trimmed = TrimRight(line);
            if (!oldName.isEmpty() && trimmed.endsWith(oldName) && trimmed.size() >= oldName.size() + 2
                && trimmed.sliced(trimmed.size() - oldName.size() - 2, 2) == QByteArrayView("  ")) {
                expected.append(trimmed.first(trimmed.size() - oldName.size())).append(to).append("\r\n");
                continue;
            }
        }
        expected.append(line).append("\r\n");
    }
    const QByteArray renamed = Fuzz::ReadFile(path);
    Check(renamed == expected, "the renamed log is the old one with the new name in the contact's call lines");

    const Pairing after = Pair(renamed);
    Check(after.calls == before.calls, "the rename keeps the pairing");
    const LogContents reread = ReadLogEntries();
    CheckRead(reread, after);
    Check(reread.header == read.header, "the rename keeps the header");
    for (qsizetype k = 0; k < read.entries.size(); ++k)
        Check(reread.entries[k].notesLine == read.entries[k].notesLine, "the rename keeps the notes lines");
    Check(reread.unpairedLine == read.unpairedLine, "the rename keeps the unpaired last line");
    // A renamed line loses the blanks after the name, whatever the new name.
    if (to == oldName) {
        for (qsizetype k = 0; k < read.entries.size(); ++k)
            Check(::TrimRight(reread.entries[k].callLine) == ::TrimRight(read.entries[k].callLine),
                  "a rename to the same name keeps the call lines, trailing blanks aside");
    }
    if (choice & 0x80)
        CheckAppend(reread, before.lines.isEmpty() ? QByteArray() : before.lines.back(), renamed.isEmpty());
    return 0;
}
