// Fuzz target: the side-file reader on any bytes, and the writer's file read back.
//
// The writer trims the blanks of every line, so a side file does not come back byte for byte:
// "  Smith, Anna  " is read as an entry line as it stands and comes back as "    Smith, Anna".
// What holds is checked instead: the same number of lines, entries stay entries and headings
// stay headings with the same text, blanks trimmed, and from the second writing on a file
// writes back unchanged. The one heading that changes kind: one whose trimmed text begins with
// "-" (" -Work") is written as "-Work", which reads back as the entry "    Work"; when blanks
// follow the "-" (" - Work"), the second writing trims them ("-Work").
#include "fuzz/ScratchDir.h"
#include "store/ListRules.h"
#include "store/SideFile.h"

#include <cstdint>

namespace {

using Fuzz::Check;

QByteArrayView TrimBoth(QByteArrayView text)
{
    while (!text.isEmpty() && text.front() == ' ')
        text = text.sliced(1);
    while (!text.isEmpty() && text.back() == ' ')
        text.chop(1);
    return text;
}

// Lines end with CR LF, LF or CR; a last line without line end counts too.
qsizetype LineCount(QByteArrayView bytes)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n' || bytes[i] == '\r') {
            ++count;
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        }
    }
    if (!bytes.isEmpty() && bytes.back() != '\n' && bytes.back() != '\r')
        ++count;
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    Lines unmarked;
    const Lines lines = ListRules::ParseSideFile(bytes, &unmarked);
    Check(lines.size() == LineCount(bytes), "one list line for every line of the file");
    qsizetype headings = 0;
    for (const QByteArray& line : lines) {
        Check(!line.contains('\r') && !line.contains('\n'), "no list line holds a line end");
        // An unmarked line is taken as it stands; it may still look like an entry ("  x").
        if (!line.startsWith("    "))
            ++headings;
    }
    Check(unmarked.size() <= lines.size() && unmarked.size() >= headings, "unmarked lines are the lines without -");

    const QByteArray file = ListRules::FormatSideFile(lines);
    Check(file.isEmpty() || file.endsWith("\r\n"), "every written line ends with CR LF");
    const Lines again = ListRules::ParseSideFile(file);
    Check(again.size() == lines.size(), "the written file has as many lines");
    bool dashHeading = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArrayView text = TrimBoth(lines[i]);
        const bool entry = ListRules::IsEntryLine(lines[i]);
        if (!entry && text.startsWith('-')) {
            dashHeading = true;
            Check(ListRules::IsEntryLine(again[i]) && TrimBoth(again[i]) == TrimBoth(text.sliced(1)),
                  "a heading beginning with - reads back as an entry");
            continue;
        }
        Check(TrimBoth(again[i]) == text, "a line keeps its text, blanks trimmed");
        Check(ListRules::IsEntryLine(again[i]) == entry, "entries stay entries, headings stay headings");
    }
    const QByteArray second = ListRules::FormatSideFile(again);
    Check(dashHeading || second == file, "without a heading beginning with -, a written file writes back unchanged");
    Check(ListRules::FormatSideFile(ListRules::ParseSideFile(second)) == second, "a file written twice writes back unchanged");

    // Lines from elsewhere (a name typed or imported) may hold a CR or LF: each is still
    // written as one line. The same bytes, cut at NUL bytes, make such lines.
    Lines raw;
    for (const QByteArrayView piece : QByteArray::fromRawData(bytes.data(), bytes.size()).split('\0'))
        raw.append(piece.toByteArray());
    const Lines read = ListRules::ParseSideFile(ListRules::FormatSideFile(raw));
    Check(read.size() == raw.size(), "a line with a line end in it is written as one line");
    const QByteArray twice = ListRules::FormatSideFile(ListRules::ParseSideFile(ListRules::FormatSideFile(read)));
    Check(ListRules::FormatSideFile(ListRules::ParseSideFile(twice)) == twice, "and reads back as one");
    return 0;
}
