// Reading and writing contacts as vCard and CSV: the calls the import and export use.
#pragma once

#include "card/VCardData.h"
#include "exchange/CsvColumns.h"
#include "store/Cards.h"
#include "store/ContactRecord.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

/// One contact read from a file, with what the reading did to it. Each list holds lines for
/// the user, e.g. "Mobile: +1 905 555 1234".
struct ImportedContact {
    ContactRecord record;
    /// The whole contact as the book keeps it behind the record (CardRecord): every property
    /// of the source, the names in their own script.
    Vcf::FullCard card;
    /// The name text the report shows it by ("Smith, Anna").
    QString name;
    /// What had no field of its own or was longer than its field, and so went into the notes.
    QStringList movedToNotes;
    /// What did not fit into the notes either; it is not in the record.
    QStringList notTaken;
    /// Characters Windows-1252 cannot hold and that have no Latin form, by field ("Notes: ✓");
    /// each became "?".
    QStringList unrepresentable;
    /// Names and the company that the record holds in other letters than the card, which keeps
    /// them as written: "Last name: Иванов as Ivanov". (A company's "//" written "/ /" is told
    /// among the file's messages.)
    QStringList respelled;
    /// For a card with no name and no company: what its name was made of, "Named after its
    /// e-mail address" (or its nickname, or its number).
    QStringList named;
};

/// One entry as the writers give it out: its record and the card the data file keeps behind
/// it (GetCard), none for an entry without one.
struct ExportEntry {
    ContactRecord record;
    std::optional<StoredCard> stored;
};

/// What one file gave.
struct ReadResult {
    QList<ImportedContact> contacts;
    /// Lines about the file as a whole and about cards read as far as they go: a card without
    /// its END, a further ORG or an AGENT kept in the card, a charset no converter knows, a
    /// picture larger than a card keeps, columns kept under their names, rows of the wrong length.
    QStringList fileMessages;
    /// False when the file could not be read at all; error says why.
    bool ok = false;
    QString error;
};

/// How ReadContacts reads a file.
struct ReadOptions {
    /// The column of a CSV file for each field named (kro_phon_import --columns); empty: the
    /// columns are known by their names. A vCard file is read the same either way.
    Csv::Columns csvColumns;
};

namespace Interchange {

/// Reads every contact of a vCard file (2.1, 3.0 or 4.0, one or many cards) or a CSV file
/// (the columns of Thunderbird, Google, Outlook and our own export, or those options name;
/// see Csv::Read), told apart by their content; fileName only names the file in messages.
/// Each contact is mapped to the record as described in CardMapping.h. Returns ok false with
/// the error for an empty file, a file that is neither, a CSV file whose columns are not
/// known (the error lists them) or lack one options name, or one that holds no contact;
/// never throws.
ReadResult ReadContacts(const QByteArray& bytes, const QString& fileName, const ReadOptions& options = {});

/// Frees the contacts of result (records, cards and their messages), on several threads: a
/// large file's 100,000 cards take a third of a second to free in one. result->contacts is
/// empty afterwards. Touches no file.
void FreeContacts(ReadResult* result);

/// The records as one vCard file of version 3 or 4 (any other number is taken as 3): UTF-8,
/// CR LF line ends, folded at 75 octets. Reading it back gives the same records byte for
/// byte, as long as the Business field holds the company and the address joined by "//", as
/// the program stores it, and no field holds a NUL (it is left out, see LeftOutOfVCard) or a
/// CR or LF outside a CR LF pair.
QByteArray WriteVCard(const QList<ContactRecord>& records, int version);

/// The entries as one vCard file of version 3 or 4, as above: an entry without a card from
/// its record alone, byte for byte as the call above writes it; an entry with one as its card
/// stands now (CardRecord::Current: the stored card with the fields changed since laid over
/// it), through Vcf::Write40 or Vcf::Write30; a stored card that cannot be read gives the
/// record's own card.
QByteArray WriteVCard(const QList<ExportEntry>& entries, int version);

/// Lines for the user about what WriteVCard leaves out of the records: a vCard value cannot
/// hold a NUL character, so each is left out of its field (the rest of the field is written).
/// One line per entry and field, "Smith, Anna: the NUL character in the first name is left
/// out (a vCard file cannot hold one)". Empty when no field holds one.
QStringList LeftOutOfVCard(const QList<ContactRecord>& records);

/// The records as a CSV file in Thunderbird's columns, with a "Categories" column for the
/// class: UTF-8 without BOM, CR LF line ends, every field quoted. Reads back byte for byte
/// under the same conditions as WriteVCard (a NUL is kept).
QByteArray WriteCsv(const QList<ContactRecord>& records);

/// The entries as a CSV file in the columns above. An entry without a card gives the row the
/// call above writes; one with a card the row of its card as it stands now: the names as
/// written, the mobile and pager numbers, the second e-mail, the addresses in their parts,
/// job title, department, nickname, web pages, birthday, each in its column, and whatever
/// has no column of its own as a labelled line after the card's note, as an import lays
/// it into the notes. Each box's value stands in the column that a reading puts back into
/// the same box, so the file reads back into the same fields; the notes then hold the same
/// lines, though not always in the same order. With withHeader false, the rows alone: a file
/// written in parts is the header's part and then each part's rows.
QByteArray WriteCsv(const QList<ExportEntry>& entries, bool withHeader = true);

}  // namespace Interchange
