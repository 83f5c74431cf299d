// The call log file: creating, appending, reading by the pairing rule, replacing, renaming.
// The log is handled as Windows-1252 bytes; text is converted only at the edges.
#include "calls/CallLog.h"

#include "store/ContactRecord.h"
#include "store/Cp1252.h"
#include "store/ProgramDir.h"
#include "store/TextLines.h"
#include "store/WholeFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr QByteArrayView kHeader = "   DATE       TIME    MM:SS     PHONE        NAME";
constexpr char kCrLf[] = "\r\n";

bool Fail(QString* error, const QString& text)
{
    if (error != nullptr)
        *error = text;
    return false;
}

QString CannotWrite(const QString& path, const QString& reason)
{
    return QStringLiteral("Cannot write the call log %1: %2").arg(path, reason);
}

bool IsBlank(QByteArrayView line)
{
    return std::all_of(line.begin(), line.end(), [](char c) { return c == ' '; });
}

/// The indexes of the call lines; each one's notes line follows it. Line 0 is the header.
/// One blank line is skipped where a call line is expected (the viewer's write-back leaves
/// one at the end, and later calls are appended after it); a line without partner at the
/// end belongs to no entry.
std::vector<size_t> CallLines(const std::vector<QByteArrayView>& lines)
{
    std::vector<size_t> calls;
    calls.reserve(lines.size() / 2);
    size_t i = 1;
    while (i + 1 < lines.size()) {
        if (IsBlank(lines[i]))
            ++i;
        if (i + 1 >= lines.size())
            break;
        calls.push_back(i);
        i += 2;
    }
    return calls;
}

/// Where the name column of line starts when it holds exactly name, or -1. The name column
/// is the end of the line (trailing blanks aside) after the two blanks that end the phone
/// column; comparing the whole column keeps "Smith, John" and "Goldsmith, Jo" apart from
/// "Smith, Jo".
qsizetype NameColumnAt(QByteArrayView line, QByteArrayView name)
{
    while (!line.isEmpty() && line.back() == ' ')
        line.chop(1);
    if (name.isEmpty() || line.size() < name.size() + 2 || !line.endsWith(name))
        return -1;
    const qsizetype at = line.size() - name.size();
    return line.sliced(at - 2, 2) == QByteArrayView("  ") ? at : -1;
}

bool CanEncode(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return Cp1252::CanEncode(c); });
}

bool ReadWhole(const QString& path, QByteArray* bytes, QString* error)
{
    QString reason;
    if (!ReadWholeFile(path, bytes, &reason))
        return Fail(error, QStringLiteral("Cannot read the call log %1: %2").arg(path, reason));
    return true;
}

/// Replaces the file at path as a whole: the old file stays until the new one is complete
/// and on disk, so a crash or a full disk leaves the old or the new.
bool WriteWhole(const QString& path, QByteArrayView bytes, QString* error)
{
    QString reason;
    if (!ReplaceWholeFile(path, bytes, &reason))
        return Fail(error, CannotWrite(path, reason));
    return true;
}

/// text in the log's bytes, as one line: a CR or LF (a name written by another program may
/// hold one) would split the line and throw the pairing off, so each becomes a blank.
QByteArray OneLine(const QString& text)
{
    QByteArray bytes = Cp1252::Encode(text);
    TextLines::BlankEachBreak(bytes);
    return bytes;
}

/// Whether an entry appended to the log would pair with a line of its own: false when the
/// pairing leaves a line over at the end (a call line whose notes line was lost, or a second
/// blank line), which the new call line would take for its partner. A single blank line at
/// the end is fine; readers skip it before the new call line.
bool EndsInStep(const std::vector<QByteArrayView>& lines, const std::vector<size_t>& calls)
{
    size_t rest = calls.empty() ? 1 : calls.back() + 2;
    if (rest < lines.size() && IsBlank(lines[rest]))
        ++rest;
    return rest >= lines.size();
}

/// An entry as one text for comparing: its call line and notes line as bytes, joined by the
/// LF that neither can hold.
QByteArray EntryKey(QByteArrayView callLine, QByteArrayView notesLine)
{
    return callLine.toByteArray() + '\n' + notesLine.toByteArray();
}

/// One file read by the pairing rule, for the merge.
struct PairedFile {
    std::vector<QByteArrayView> lines;
    std::vector<size_t> calls;
    /// The last line when the pairing leaves it without partner and it is not blank; empty
    /// otherwise (a call line whose notes line was lost, or the start of a cut line).
    QByteArrayView unpaired;

    explicit PairedFile(QByteArrayView bytes) : lines(TextLines::Split(bytes)), calls(CallLines(lines))
    {
        const size_t paired = calls.empty() ? 1 : calls.back() + 2;
        if (paired < lines.size() && !IsBlank(lines.back()))
            unpaired = lines.back();
    }
    QByteArrayView Header() const { return lines.empty() ? QByteArrayView() : lines.front(); }
    QByteArray Key(size_t call) const { return EntryKey(lines[call], lines[call + 1]); }
    bool HasCallLine(QByteArrayView line) const
    {
        return std::any_of(calls.begin(), calls.end(), [&](size_t call) { return lines[call] == line; });
    }
};

struct MergedLog {
    QByteArray bytes;
    /// How many entries of the scratch file the log did not hold (an unpaired last line counts as one).
    int restored = 0;
};

/// The log that holds every call of the scratch file and of the log beside it. An entry is
/// its call line and notes line; two entries are the same when both lines are the same
/// bytes, and each entry of one file stands for one equal entry of the other, so that a
/// call logged twice stays twice. A file that the other begins with byte for byte holds
/// nothing the other lacks: the longer one is the result as it is (the log being the
/// scratch file with later calls appended, or the scratch file with the log an interrupted
/// copy of it, cut anywhere). Otherwise the result is the header line once (the scratch
/// file's, the complete copy of an earlier log; the log's when the scratch file has none),
/// the scratch file's entries in their order (the older calls), then the log's entries that
/// are not among them in theirs, every line ended by CR LF. A last line left without partner
/// is kept unless the other file has it as a call line: the scratch file's with an empty
/// notes line, so that the log's entries after it keep their pairing; the log's at the end,
/// alone as it was. Blank lines between entries carry nothing and are not carried over.
MergedLog MergeScratchIntoLog(QByteArrayView scratchBytes, QByteArrayView logBytes)
{
    const PairedFile scratch(scratchBytes);
    const PairedFile log(logBytes);
    MergedLog merged;
    QHash<QByteArray, int> inLog;
    for (size_t call : log.calls)
        ++inLog[log.Key(call)];
    const bool keepScratchUnpaired =
        !scratch.unpaired.isEmpty() && !log.HasCallLine(scratch.unpaired) && scratch.unpaired != log.unpaired;
    for (size_t call : scratch.calls) {
        int& count = inLog[scratch.Key(call)];
        if (count > 0)
            --count;
        else
            ++merged.restored;
    }
    if (keepScratchUnpaired)
        ++merged.restored;

    if (TextLines::EndsWithLineEnd(scratchBytes) && logBytes.startsWith(scratchBytes)) {
        merged.bytes = logBytes.toByteArray();
        return merged;
    }
    if (scratchBytes.startsWith(logBytes)) {
        merged.bytes = scratchBytes.toByteArray();
        return merged;
    }

    merged.bytes.reserve(scratchBytes.size() + logBytes.size() + 4096);
    const QByteArrayView header = scratch.Header().isEmpty() ? log.Header() : scratch.Header();
    merged.bytes.append(header).append(kCrLf);
    QHash<QByteArray, int> inScratch;
    for (size_t call : scratch.calls) {
        ++inScratch[scratch.Key(call)];
        merged.bytes.append(scratch.lines[call]).append(kCrLf).append(scratch.lines[call + 1]).append(kCrLf);
    }
    if (keepScratchUnpaired)
        merged.bytes.append(scratch.unpaired).append(kCrLf).append(kCrLf);
    for (size_t call : log.calls) {
        int& count = inScratch[log.Key(call)];
        if (count > 0)
            --count;
        else
            merged.bytes.append(log.lines[call]).append(kCrLf).append(log.lines[call + 1]).append(kCrLf);
    }
    if (!log.unpaired.isEmpty() && !scratch.HasCallLine(log.unpaired))
        merged.bytes.append(log.unpaired).append(kCrLf);
    return merged;
}

QString RecoveryNote(const QString& log, const QString& scratch, int restored)
{
    const QString found = QStringLiteral("The call log %1 had a copy of an earlier log beside it, %2, left by an "
                                         "interrupted rename. ")
                              .arg(log, scratch);
    if (restored == 0)
        return found + QStringLiteral("Every call in the copy was in the log already; the copy was removed.");
    return found + (restored == 1 ? QStringLiteral("1 call found only in the copy was")
                                  : QStringLiteral("%1 calls found only in the copy were").arg(restored))
         + QStringLiteral(" put back into the log, and the copy was removed.");
}

/// What the last recovery did, until a window takes it.
QString g_recoveryNote;

}  // namespace

QString LogPath()
{
    return ProgramFile(QStringLiteral("Kro_Phon.log"));
}

QString ScratchPath()
{
    return ProgramFile(QStringLiteral("Kro_Phon.$$$"));
}

// An earlier version renamed the log to the scratch file and then wrote the new log beside
// it; interrupted, it left the previous log in the scratch file. Taking the scratch file as
// it is would lose every call logged since, and a log beside it may be newer than the scratch
// file, or a cut copy of it: the two are merged, and nothing of either is lost.
bool RecoverLogFromScratch(QString* error)
{
    const QString scratch = ScratchPath();
    const QFileInfo info(scratch);
    if (!info.exists())
        return true;
    const QString log = LogPath();
    const auto cannot = [&](const QString& reason) {
        return Fail(error, QStringLiteral("Cannot restore the call log %1 from %2: %3").arg(log, scratch, reason));
    };
    if (!info.isFile())
        return cannot(QStringLiteral("it is not a file"));
    QByteArray scratchBytes;
    QString reason;
    if (!ReadWholeFile(scratch, &scratchBytes, &reason))
        return cannot(reason);
    const QFileInfo logInfo(log);
    QByteArray logBytes;
    if (logInfo.exists() && !logInfo.isFile())
        return cannot(QStringLiteral("%1 is not a file").arg(log));
    if (logInfo.exists() && !ReadWholeFile(log, &logBytes, &reason))
        return cannot(reason);

    const MergedLog merged = MergeScratchIntoLog(scratchBytes, logBytes);
    // The log already holding the merge needs no write.
    if (!(logInfo.exists() && merged.bytes == logBytes) && !ReplaceWholeFile(log, merged.bytes, &reason))
        return cannot(reason);
    // Only once the log holds every call of both files may the scratch file go.
    if (::unlink(QFile::encodeName(scratch).constData()) != 0)
        return Fail(error, QStringLiteral("The call log %1 now holds the calls of %2, but %2 could not be removed: %3")
                               .arg(log, scratch, QString::fromLocal8Bit(std::strerror(errno))));
    g_recoveryNote = RecoveryNote(log, scratch, merged.restored);
    return true;
}

QString TakeLogRecoveryNote()
{
    return std::exchange(g_recoveryNote, QString());
}

bool CreateLogIfMissing(QString* error)
{
    if (!RecoverLogFromScratch(error))
        return false;
    const QString path = LogPath();
    if (QFileInfo(path).isFile())
        return true;
    return WriteWhole(path, kHeader.toByteArray() + kCrLf, error);
}

bool AppendCallEntry(const QString& callLine, const QString& notesLine, QString* error)
{
    if (!RecoverLogFromScratch(error))
        return false;
    const QString path = LogPath();
    const bool existed = QFileInfo::exists(path);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return Fail(error, CannotWrite(path, QString::fromLocal8Bit(std::strerror(errno))));
    const auto failed = [&](int err, const QString& more = {}) {
        ::close(fd);
        return Fail(error, CannotWrite(path, QString::fromLocal8Bit(std::strerror(err)) + more));
    };
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return failed(errno);
    const off_t oldSize = st.st_size;

    // The whole log is looked at to see where the pairing stands at its end.
    QByteArray old;
    QString reason;
    if (oldSize > 0 && !ReadWholeFile(path, &old, &reason)) {
        ::close(fd);
        return Fail(error, QStringLiteral("Cannot read the call log %1: %2").arg(path, reason));
    }
    QByteArray bytes;
    // An empty file has no header line either, and its first line would be taken for one.
    if (old.isEmpty()) {
        bytes.append(kHeader).append(kCrLf);
    } else {
        // A last line without line end (a log edited by another tool) would be glued to the
        // new call line.
        if (!TextLines::EndsWithLineEnd(old))
            bytes += kCrLf;
        const std::vector<QByteArrayView> lines = TextLines::Split(old);
        // A line left over takes an empty notes line, so that the new entry pairs with its own.
        if (!EndsInStep(lines, CallLines(lines)))
            bytes += kCrLf;
    }
    bytes += OneLine(callLine) + kCrLf + OneLine(notesLine) + kCrLf;

    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    int err = 0;
    while (left > 0 && err == 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n > 0) {
            p += n;
            left -= n;
        } else if (n == 0 || errno != EINTR) {
            err = n == 0 ? EIO : errno;
        }
    }
    if (err == 0 && ::fsync(fd) != 0)
        err = errno;
    if (err != 0) {
        // The entry is not in the log, as the message says: what part of it was written goes,
        // and so does a log made for it.
        if (!existed && ::unlink(QFile::encodeName(path).constData()) == 0)
            return failed(err);
        if (::ftruncate(fd, oldSize) != 0 || ::fsync(fd) != 0)
            return failed(err, QStringLiteral("; the log may now end with a part of this entry"));
        return failed(err);
    }
    if (::close(fd) != 0)
        return Fail(error, CannotWrite(path, QString::fromLocal8Bit(std::strerror(errno))
                                                 + QStringLiteral("; the log may now end with a part of this entry")));
    return true;
}

QString CallLine(const QDateTime& when, const QString& duration, const QString& phone, const QString& lastName,
                 const QString& firstName)
{
    const QString sep = QStringLiteral("  ");
    return when.toString(QStringLiteral("MM-dd-yyyy")) + sep + when.toString(QStringLiteral("HH:mm:ss")) + sep + duration
         + sep + phone + sep + NameText(lastName, firstName, NameTrim::None);
}

LogContents ReadLogEntries()
{
    LogContents contents;
    const QString path = LogPath();
    const QString scratch = ScratchPath();
    const bool hasLog = QFileInfo(path).isFile();
    const bool hasScratch = QFileInfo(scratch).isFile();
    if (!hasLog && !hasScratch)
        return contents;
    contents.exists = true;
    QByteArray bytes;
    if (hasLog && !ReadWhole(path, &bytes, &contents.readError))
        return contents;
    // A scratch file beside the log is merged in memory, as the next writing operation will
    // merge it on disk: showing the log changes no file.
    if (hasScratch) {
        QByteArray scratchBytes;
        QString reason;
        if (ReadWholeFile(scratch, &scratchBytes, &reason))
            bytes = MergeScratchIntoLog(scratchBytes, bytes).bytes;
        else
            contents.readError = QStringLiteral("Cannot read %1, a copy of the call log left by an interrupted "
                                                "rename; the calls it holds are not shown: %2")
                                     .arg(scratch, reason);
    }

    const std::vector<QByteArrayView> lines = TextLines::Split(bytes);
    if (lines.empty())
        return contents;
    contents.header = Cp1252::Decode(lines[0]);
    const std::vector<size_t> calls = CallLines(lines);
    contents.entries.reserve(qsizetype(calls.size()));
    for (size_t call : calls)
        contents.entries.append({Cp1252::Decode(lines[call]), Cp1252::Decode(lines[call + 1])});
    // Lines after the last pair: none, the last line alone, or a blank line and the last one.
    const size_t paired = calls.empty() ? 1 : calls.back() + 2;
    if (paired < lines.size() && !IsBlank(lines.back()))
        contents.unpairedLine = Cp1252::Decode(lines.back());
    return contents;
}

bool ReplaceLogText(const QString& text, QString* error)
{
    if (!RecoverLogFromScratch(error))
        return false;
    return WriteWhole(LogPath(), Cp1252::Encode(text) + kCrLf, error);
}

bool RenameInLog(const QString& oldName, const QString& lastName, const QString& firstName, QString* error)
{
    if (!RecoverLogFromScratch(error))
        return false;
    const QString path = LogPath();
    if (!QFileInfo::exists(path))
        return true;
    QByteArray bytes;
    if (!ReadWhole(path, &bytes, error))
        return false;

    // A name that Windows-1252 cannot hold is in no line of the log.
    const QString old = TrimRight(oldName);
    const QByteArray from = CanEncode(old) ? Cp1252::Encode(old) : QByteArray();
    const QByteArray to = OneLine(NameText(lastName, firstName, NameTrim::EachName));

    const std::vector<QByteArrayView> lines = TextLines::Split(bytes);
    const std::vector<size_t> calls = CallLines(lines);
    QByteArray out;
    out.reserve(bytes.size() + qsizetype(lines.size()) * 2 + 4096);
    auto call = calls.begin();
    for (size_t i = 0; i < lines.size(); ++i) {
        const QByteArrayView line = lines[i];
        qsizetype at = -1;
        if (call != calls.end() && *call == i) {
            ++call;
            at = NameColumnAt(line, from);
        }
        if (at >= 0) {
            out += line.first(at);
            out += to;
        } else {
            out += line;
        }
        out += kCrLf;
    }
    return WriteWhole(path, out, error);
}
