// The call log file: a header line, then a call line and a notes line for every logged call.
#pragma once

#include <QList>
#include <QString>

/// The path of the log, "Kro_Phon.log" in the program directory (any spelling of the name).
QString LogPath();

/// The path of the scratch file "Kro_Phon.$$$" in the program directory. The log is never
/// written under this name; a scratch file found there is a complete log left behind by an
/// interrupted rename, and RecoverLogFromScratch puts it back.
QString ScratchPath();

/// If a scratch file exists, makes it the log again, replacing a log beside it (that log is
/// the unfinished copy of the same rename). Every routine below calls this first. Returns
/// true when there is nothing to recover or the recovery worked; false, with the scratch
/// file's path and the reason in *error, when the scratch file cannot be moved back.
/// Touches the scratch file and the log.
bool RecoverLogFromScratch(QString* error);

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
    /// Empty when the log was read whole; else why it could not be, and the rest is empty.
    QString readError;
};

/// Reads the log by the pairing rule: the first line is the header (empty for an empty
/// file); then lines pair up as call line and notes line, one blank line (empty or spaces
/// only) being skipped where a call line is expected; a last line without partner is not
/// returned but kept in unpairedLine. Lines may end with CR LF, LF or CR. exists is false,
/// and the rest empty, when there is no log; readError says why a log could not be read.
/// Never fails otherwise: when a scratch file cannot be moved back, the entries are
/// read from it, since it holds the complete log. Touches nothing when there is nothing
/// to recover.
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
