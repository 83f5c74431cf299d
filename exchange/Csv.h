// CSV files: RFC 4180 fields, the columns of common address-book exports, and our own export
// in Thunderbird's columns.
#pragma once

#include "exchange/Card.h"
#include "exchange/CsvColumns.h"
#include "exchange/Interchange.h"
#include "store/ContactRecord.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace Csv {

/// What Read found in a file.
struct Table {
    /// False when the file is not a CSV file this program can read; error then says why,
    /// or is empty when the text is not a table of columns at all.
    bool ok = false;
    QString error;
    QList<Card> cards;
    /// Lines about the file as a whole: rows of the wrong length, columns kept by their names.
    QStringList messages;
};

/// The rows of CSV text, each a list of fields. A quoted field may hold the delimiter,
/// doubled quotes and line breaks; a row ends at CR LF, LF or CR outside quotes. Lenient
/// where files from outside break the rules: a quote inside an unquoted field is kept, text
/// after a closing quote is added to the field, an unclosed quote runs to the end of the text
/// (and sets *unclosed when given).
QList<QStringList> Parse(const QString& text, QChar delimiter, bool* unclosed = nullptr);

/// The field quoted for a CSV file: in quotes, each quote doubled.
QString Quoted(const QString& field);

/// The contacts of a CSV file, UTF-8 (with or without BOM, or UTF-16 with one) or else the
/// first of Windows-1252, -1250, -1251, -1253 and -1254 under which the first line names the
/// most known columns (Windows-1252 when none names more), its fields parted by commas,
/// semicolons or tabs (whichever the first line reads best with, or a first line "sep=;").
/// Without columns, the columns are known by the names on the first line: Thunderbird's,
/// Google's (both forms), our own, and Outlook's in English, German, French, Spanish, Italian,
/// Dutch, Portuguese, Polish, Czech and Russian; with columns, the named
/// columns fill their fields and no other column is read for a field. A column read for no
/// field is kept with its name as the label of the card's extras. Outlook's values for
/// nothing ("0/0/00" for no birthday, "Unspecified") are read as empty. Not ok, with the
/// columns found in the error, when the first line names no column that holds a name, a
/// company or an e-mail address, or lacks a column named in columns; fileName names the
/// file in the error. Touches no file.
Table Read(const QByteArray& bytes, const QString& fileName, const Columns& columns = {});

/// The records in Thunderbird's columns and "Categories": UTF-8, CR LF, every field quoted.
QByteArray Write(const QList<ContactRecord>& records);

/// The entries in the same columns: an entry without a stored card as above, one with a card
/// as its card stands now (CardRecord::Current), see Interchange::WriteCsv; without the
/// header line when withHeader is false (the rows of a file written in parts).
QByteArray Write(const QList<ExportEntry>& entries, bool withHeader = true);

}  // namespace Csv
