// Reading a file whole and replacing it whole: the two ways the program's text files (side
// files, call log) are read and rewritten, with every step's result checked.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QtGlobal>

/// Reads the whole file at path into *bytes. Returns false, with the reason in *error, when
/// the file cannot be opened or a read fails, and also when fewer bytes arrive than the file
/// holds (a read error that ends the reading early must not pass for a short file); *bytes
/// then holds what was read. Touches nothing.
bool ReadWholeFile(const QString& path, QByteArray* bytes, QString* error);

/// Makes the file at path hold exactly bytes. The bytes go to a new temporary file beside it
/// (its name followed by "." and six random letters and digits), which is written, synced and
/// closed, given the old file's permissions, renamed over the file, and the directory synced
/// (a failure of that last sync still leaves one whole file, the old or the new, and is not
/// counted); a file that exists but may not be written is refused. Each other step is
/// checked: on failure the temporary file is removed, the old file is left as it was, and
/// false is returned with the reason in *error (the path is not part of it). A crash leaves
/// the old file or the new one, and perhaps a temporary file. Touches path and its temporary
/// file.
bool ReplaceWholeFile(const QString& path, QByteArrayView bytes, QString* error);

/// ReplaceWholeFile with the bytes given in pieces as they are made, for a file too large to
/// be held whole (an export). Begin creates the temporary file, each Write appends to it,
/// Finish does the rest of the replace; every step is checked as there, each failure returns
/// false with the reason in *error (the path is not part of it), and after a failure, or
/// without a Finish, the temporary file is removed and the old file is left as it was.
/// Touches path and its temporary file.
class WholeFileWriter {
public:
    WholeFileWriter() = default;
    /// Removes the temporary file of a replace not finished.
    ~WholeFileWriter();
    WholeFileWriter(const WholeFileWriter&) = delete;
    WholeFileWriter& operator=(const WholeFileWriter&) = delete;

    /// Starts the replace of the file at path: false when it exists and may not be written, or
    /// the temporary file cannot be created.
    bool Begin(const QString& path, QString* error);
    /// Appends bytes to the temporary file: false when the write fails (or Begin did not
    /// succeed); the replace is then given up.
    bool Write(QByteArrayView bytes, QString* error);
    /// Gives the temporary file the old file's permissions, syncs, closes and renames it over
    /// the file, and syncs the directory (whose failure is not counted). False when a step
    /// fails or the replace was given up; the old file is then as it was.
    bool Finish(QString* error);

private:
    void GiveUp();

    QByteArray m_target;
    QByteArray m_temporary;
    int m_fd = -1;
    bool m_exists = false;
    unsigned m_mode = 0;
    qint64 m_written = 0;  // bytes written so far
    qint64 m_started = 0;  // of which the disk was told to start on
};

/// Removes the temporary files an interrupted replace may have left in dir: regular files
/// named one of names (without regard to case), ".", and six letters or digits. Returns the
/// paths removed.
QStringList RemoveLeftoverTemporaries(const QString& dir, const QStringList& names);
