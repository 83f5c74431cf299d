// Reading a file whole and replacing it whole: the two ways the program's text files (side
// files, call log) are read and rewritten, with every step's result checked.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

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

/// Removes the temporary files an interrupted replace may have left in dir: regular files
/// named one of names (without regard to case), ".", and six letters or digits. Returns the
/// paths removed.
QStringList RemoveLeftoverTemporaries(const QString& dir, const QStringList& names);
