// Contacts into and out of the open data file: an import of read files as one transaction,
// filed in the lists as a Save files an entry, and the entries for an export.
#pragma once

#include "card/VCardData.h"
#include "exchange/Interchange.h"
#include "store/ContactRecord.h"
#include "store/NameLists.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace PhoneBookTransfer {

/// One file as the import takes it: its name (for messages) and what reading it gave.
struct ReadFile {
    QString fileName;
    ReadResult read;
};

/// What a contact of the import does to the entry of its person that has its key already
/// (stored, or taken earlier in the same import).
enum class Duplicates {
    /// The two are merged (CardMerge): the entry's empty fields filled, what its card lacks
    /// added; the entry's own values stay.
    Merge,
    /// A contact replaces the stored entry, record and card; a second one in the import is skipped.
    Replace,
    /// The contact is skipped.
    Skip,
};

struct ImportOptions {
    Duplicates duplicates = Duplicates::Merge;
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
    /// Per contact merged into an entry, what it added: "Smith, Anna: + Mobile +1 905 555 1234,
    /// + E-mail anna@example.org"; "Smith, Anna (again in the import): ..." for a second card
    /// of a new entry.
    QStringList merged;
    /// The name texts of the stored entries replaced.
    QStringList replaced;
    /// "Smith, Anna: already in the phone book", "...: twice in the import; the first one
    /// counts", "...: already there" (merged, and nothing was new).
    QStringList skipped;
    /// Per contact taken under a first name told apart from another person's of the same key:
    /// "Petrov, Petr (2): so named, since Petrov, Petr is another person".
    QStringList namedApart;
    /// Per taken or replaced contact, and per merged one whose notes went into the entry's empty
    /// notes: "Smith, Anna: Mobile: +1 905 555 1234".
    QStringList movedToNotes;
    QStringList notTaken;
    QStringList unrepresentable;
    /// Per taken or replaced contact, its ImportedContact's lines of the same name: "Ivanov,
    /// Ivan: Last name: Иванов as Ivanov", "Zed: Named after its e-mail address".
    QStringList respelled;
    QStringList named;
    /// "file.vcf: ..." for what a file said as a whole.
    QStringList fileMessages;
    /// The classes that got a new heading in the Class list (in the class box's text), in the
    /// order they were added; a window adds them to its class box.
    QStringList newClasses;

    /// The lines above the lists: why nothing was imported, or the counts
    /// ("3 taken, 1 merged, 0 replaced, 2 skipped.") and the new classes; each line ends in "\n".
    QString Summary() const;
    /// The lists below the summary: one short line per item under the title of its list, each
    /// list showing at most listAtMost lines and the count of the rest (a negative value: all).
    QString Lists(qsizetype listAtMost = -1) const;
    /// The report for the user: Summary, then Lists(listAtMost); Text(-1) is the whole report.
    QString Text(qsizetype listAtMost = 50) const;
};

/// Imports the contacts of files into the open data file (PosBlock) as one transaction, each
/// new, merged or replaced entry's whole card (PutCard, aligned with its record by
/// CardRecord::ToStored) with it, and files each new or changed entry in lists once the file
/// has taken them all: a class the Class list has no heading for gets one first
/// (AddClassHeading), then the entry is filed as a Save files it (a changed entry's old lines
/// removed first). A contact with the key of an entry, stored or taken before it in the
/// import, is of the same person or not (CardMerge::SamePerson): the same person's is merged,
/// replaces or is skipped as options.duplicates says (a second one in the import is skipped
/// but for a merge); another person's is taken under a first name told apart ("Petr (2)",
/// the next free one that is not the same person's again). A file that could not be read
/// (read.ok false) refuses the whole import before anything is touched. Any failed
/// record-manager call gives the transaction up: the data file (cards included) and lists stay
/// as they were, and the report's error names the contact and the status text. The side
/// files and the call log are never written here (the caller saves the lists). Leaves
/// RecordBuffer blank, KeyBuffer blank and no record current, whatever happened.
ImportReport Import(const QList<ReadFile>& files, NameLists& lists, const ImportOptions& options = {});

/// The entries of the open data file in key order, or with className not blank only those
/// of that class (InClass). Returns Success, or the
/// status that ended the walk early (a damaged file; *records then holds those read).
/// Leaves RecordBuffer blank and no record current.
short ExportRecords(QList<ContactRecord>* records, const QString& className = {});

/// ExportRecords, each entry with the card the data file keeps behind it (none for an entry
/// without one), as the writers take them (Interchange::WriteVCard, WriteCsv), appended to
/// *entries. Returns Success, or the status that ended the walk early (a damaged file;
/// *entries then holds those read, each with its card). Leaves RecordBuffer blank and no
/// record current.
short ExportEntries(QList<ExportEntry>* entries, const QString& className = {});

/// The entries ExportEntries gives, handed to take in key order in batches of at most
/// batchSize (none empty), each batch read in one walk of the records with their cards
/// (ReadAllEntries), so that a book of any size is read in the memory of one batch. take may
/// move the batch away; it returns false to end the walk. Returns Success (also when take
/// ended it), or the status that ended the walk early (what was handed stands). Leaves
/// RecordBuffer blank and no record current.
short ExportEntriesInBatches(const QString& className, qsizetype batchSize,
                             const std::function<bool(QList<ExportEntry>& batch)>& take);

/// What an export is written as.
enum class ExportFormat { VCard3, VCard4, Csv };

/// What WriteExport wrote.
struct ExportTally {
    /// The entries written.
    qsizetype entries = 0;
    /// For a vCard file, the records of those that hold a NUL, which the file cannot hold
    /// (Interchange::LeftOutOfVCard tells of them); a CSV file holds one.
    QList<ContactRecord> withNul;
};

/// Writes the entries ExportEntries gives as a file of format, handing its bytes to put in
/// order, part by part as they are made: put together, byte for byte what
/// Interchange::WriteVCard or WriteCsv writes of them. Entries are read in batches of
/// batchSize; each batch is made in threads of its own (RunInParts) while the next is read
/// and the one before is put, so the memory taken is that of a few batches, whatever the size
/// of the book. The default batch keeps the threads busy (RunInParts' parts of 512) and the
/// memory small: 100,000 cards with photos (328 MB of vCard 4.0) export in under 90 MB. put returns false
/// to stop (then nothing more is read or put). Returns Success (also when put stopped), or the
/// status that ended the reading early (the parts put before stand). *tally tells what was
/// written. Leaves RecordBuffer blank and no record current; touches no file itself.
short WriteExport(ExportFormat format, const QString& className, const std::function<bool(QByteArrayView bytes)>& put,
                  ExportTally* tally, qsizetype batchSize = 2048);

}  // namespace PhoneBookTransfer
