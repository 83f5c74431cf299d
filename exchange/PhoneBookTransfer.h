// Contacts into and out of the open data file: an import of read files as one transaction,
// filed in the lists as a Save files an entry, and the entries for an export.
#pragma once

#include "exchange/Interchange.h"
#include "store/ContactRecord.h"
#include "store/NameLists.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace PhoneBookTransfer {

/// One file as the import takes it: its name (for messages) and what reading it gave.
struct ReadFile {
    QString fileName;
    ReadResult read;
};

struct ImportOptions {
    /// A contact whose name (last and first, the key) a stored entry has replaces that entry;
    /// without it the contact is skipped.
    bool replace = false;
    /// Reports what an import would do and writes nothing: data file and lists stay untouched.
    bool dryRun = false;
};

/// What an import did, or with dryRun would do. Each list holds lines for the user.
struct ImportReport {
    bool dryRun = false;
    /// False when the import was refused or given up; nothing of it was kept, error says why.
    bool ok = true;
    QString error;
    /// The name texts of the new entries, in the order of the files.
    QStringList taken;
    /// The name texts of the stored entries replaced.
    QStringList replaced;
    /// "Smith, Anna: already in the phone book", "...: twice in the import".
    QStringList skipped;
    /// Per taken or replaced contact, "Smith, Anna: Mobile: +1 905 555 1234".
    QStringList movedToNotes;
    QStringList notTaken;
    QStringList unrepresentable;
    /// "file.vcf: ..." for what a file said as a whole.
    QStringList fileMessages;
    /// The classes that got a new heading in the Class list (in the class box's text), in the
    /// order they were added; a window adds them to its class box.
    QStringList newClasses;

    /// The report for the user: the counts first, then one short line per item, each part
    /// listing at most listAtMost lines and the count of the rest (a negative value: all).
    QString Text(qsizetype listAtMost = 50) const;
};

/// Imports the contacts of files into the open data file (PosBlock) as one transaction, and
/// files each new or replaced entry in lists once the file has taken them all: a class the
/// Class list has no heading for gets one first (AddClassHeading), then the entry is filed as
/// a Save files it (a replaced entry's old lines removed first). A contact with the key of a
/// stored entry is skipped, or with options.replace updates it; a second contact of the same
/// key in the import is always skipped. A file that could not be read (read.ok false) refuses
/// the whole import before anything is touched. Any failed record-manager call gives the
/// transaction up: the data file and lists stay as they were, and the report's error names
/// the contact and the status text. The side files and the call log are never written here
/// (the caller saves the lists). Leaves RecordBuffer blank, KeyBuffer blank and no record
/// current, whatever happened.
ImportReport Import(const QList<ReadFile>& files, NameLists& lists, const ImportOptions& options = {});

/// The entries of the open data file in key order, or with className not blank only those
/// of that class (InClass). Returns Success, or the
/// status that ended the walk early (a damaged file; *records then holds those read).
/// Leaves RecordBuffer blank and no record current.
short ExportRecords(QList<ContactRecord>* records, const QString& className = {});

}  // namespace PhoneBookTransfer
