// CSV files: RFC 4180 fields, the columns of common address-book exports, and our own export
// in Thunderbird's columns.
#pragma once

#include "exchange/Card.h"
#include "exchange/Interchange.h"
#include "store/ContactRecord.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace Csv {

/// The rows of CSV text, each a list of fields. A quoted field may hold the delimiter,
/// doubled quotes and line breaks; a row ends at CR LF, LF or CR outside quotes. Lenient
/// where files from outside break the rules: a quote inside an unquoted field is kept, text
/// after a closing quote is added to the field, an unclosed quote runs to the end of the text
/// (and sets *unclosed when given).
QList<QStringList> Parse(const QString& text, QChar delimiter, bool* unclosed = nullptr);

/// The field quoted for a CSV file: in quotes, each quote doubled.
QString Quoted(const QString& field);

/// The contacts of a CSV file, UTF-8 (with or without BOM) or Windows-1252, its columns
/// known by the names on its first line: Thunderbird's, Google's (both forms), Outlook's and
/// our own. Returns false, without cards, when the first line names no column that holds a
/// name, a company or an e-mail address. Columns not read and rows of the wrong length are
/// told in *messages.
bool Read(const QByteArray& bytes, QList<Card>* cards, QStringList* messages);

/// The records in Thunderbird's columns and "Categories": UTF-8, CR LF, every field quoted.
QByteArray Write(const QList<ContactRecord>& records);

/// The entries in the same columns: an entry without a stored card as above, one with a card
/// as its card stands now (CardRecord::Current), see Interchange::WriteCsv.
QByteArray Write(const QList<ExportEntry>& entries);

}  // namespace Csv
