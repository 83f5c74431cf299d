// The call log file: a header line, then a call line and a notes line for every logged call.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

/// The path of the log, "Kro_Phon.log" in the program directory (any spelling of the name).
QString LogPath();

/// The path of the scratch file "Kro_Phon.$$$" in the program directory. The log is never
/// written under this name; a scratch file found there is a copy of an earlier log left by
/// an interrupted rename, and RecoverLogFromScratch merges it back.
QString ScratchPath();

/// If a scratch file exists, merges it into the log and removes it. No call line of either
/// file is lost: the result is the scratch file's entries, then the log's entries that are
/// not among them (the same call line and notes line, byte for byte; an entry logged twice
/// stays twice), with the header once; when one file begins with the whole of the other
/// (the log a cut copy of the scratch file, or the scratch file with calls appended since),
/// the longer one is kept as it is. The merged log replaces the log as a whole, and the
/// scratch file is removed only after that; what was done waits for TakeLogRecoveryNote.
/// The writing routines below call this first; ReadLogEntries does not. Returns true when
/// there is nothing to recover or the recovery worked; false, with the scratch file's path
/// and the reason in *error, when a file cannot be read or written, and then both files
/// stay as they were (or, when only the removal failed, the log holds the merge and the
/// scratch file stays; merging it again changes nothing). Touches the scratch file and the log.
bool RecoverLogFromScratch(QString* error);

/// The note of the last recovery, for the window to show the user once: the files it found
/// and how many calls of the scratch file it put back into the log. Returns an empty text
/// when nothing was recovered since the last call; the note is gone once taken. Touches nothing.
QString TakeLogRecoveryNote();

/// Creates a missing log holding the header line alone; an existing log is left as it is.
/// Returns false and fills *error when the recovery or the write fails. Touches the log.
bool CreateLogIfMissing(QString* error);

/// Appends one call line and one notes line to the log and syncs them to disk, creating
/// the log with its header line when it is missing (or empty), and first ending a last line
/// left without line end. When the pairing leaves a line over at the end of the log (a call
/// line whose notes line was lost, a second blank line), an empty line is written first, so
/// that the new entry pairs with its own lines: the whole log is read for that. A CR or LF in
/// either line becomes a blank. Returns false and fills *error when the recovery, the read
/// or a write fails; the log is then cut back to its old length (the message says when even
/// that failed). Touches the log.
bool AppendCallEntry(const QString& callLine, const QString& notesLine, QString* error);

/// The call line of a call, as the log's header heads its columns: the date (MM-dd-yyyy) and
/// the time (HH:mm:ss) of when, the duration as the calling window's clock shows it, the
/// phone number as dialed, and the last and first name as shown, joined by ", " and not
/// trimmed; every field followed by two blanks, none padded.
QString CallLine(const QDateTime& when, const QString& duration, const QString& phone, const QString& lastName,
                 const QString& firstName);

/// One logged call: its call line and its notes line, as read.
struct LogEntry {
    QString callLine;
    QString notesLine;
};

/// The log as its readers see it: the header line and the entries in file order.
struct LogContents {
    QString header;
    QList<LogEntry> entries;
    bool exists = false;
    /// The last line, when the pairing leaves it without partner and it is not blank (a
    /// blank one is the line a write-back leaves at the end); null otherwise.
    QString unpairedLine;
    /// Empty when the log (and a scratch file beside it) was read whole. Else why not: when
    /// the log could not be read, the rest is empty; when only the scratch file could not
    /// be, the log's own entries are there.
    QString readError;
};

/// Reads the log by the pairing rule: the first line is the header (empty for an empty
/// file); then lines pair up as call line and notes line, one blank line (empty or spaces
/// only) being skipped where a call line is expected; a last line without partner is not
/// returned but kept in unpairedLine. Lines may end with CR LF, LF or CR. exists is false,
/// and the rest empty, when there is neither a log nor a scratch file; readError says why a
/// file could not be read. A scratch file beside the log is merged with it in memory as
/// RecoverLogFromScratch would merge it, so the entries are every call either file holds;
/// the files are left as they are. Touches nothing.
LogContents ReadLogEntries();

/// Makes the log hold exactly text followed by CR LF, replacing it as a whole (the old log
/// stays until the new one is complete and on disk). Returns false and fills *error when the recovery or
/// the write fails. Touches the log.
bool ReplaceLogText(const QString& text, QString* error);

/// Carries a contact's new name into its call lines. oldName is the contact's name text as
/// stored; the new name text is lastName and firstName, each trimmed of leading and trailing
/// blanks, joined by ", ". A call line (by the pairing rule) belongs to the contact when its
/// name column is exactly oldName: with trailing blanks removed it ends with two blanks and
/// oldName. Such a line becomes everything before oldName followed by the new name text (a
/// CR or LF in it becoming a blank); all other lines are copied unchanged, and every line is
/// written with CR LF. The log is rewritten as a whole even when nothing changes, and
/// replaced only once the new one is complete and on disk. A missing log is left missing (returns true). Returns false and fills *error
/// when the recovery, the read or the write fails; the old log is then kept. Touches the log.
bool RenameInLog(const QString& oldName, const QString& lastName, const QString& firstName, QString* error);
