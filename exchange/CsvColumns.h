// The columns of a CSV file named for the record's fields (kro_phon_import --columns): kept
// apart from the reader, so that the calls that pass them on need not know cards.
#pragma once

#include <QString>

#include <map>

namespace Csv {

/// The record's fields a CSV column can be named for (kro_phon_import --columns), in the
/// record's order; Company and Business are the two parts of the Business field.
enum class RecordField { Last, First, Company, Business, Home, Class, Phone1, Phone2, Fax, Email, Notes };

/// For each field named, the column of the file that fills it, by the name the first line
/// gives it (compared without regard to case or blanks at the ends).
using Columns = std::map<RecordField, QString>;

/// The columns of text such as "last=Nachname,first=Vorname,phone1=Telefon": one column
/// for each field named, by the field's name (last, first, company, business, home, class,
/// phone1, phone2, fax, email, notes); a column name that holds a comma is written in double
/// quotes, each quote in it doubled. Returns false, with no columns, and fills *error for an
/// unknown field, a field named twice, an item without "=" or without a column name, an
/// unclosed quote, or text naming no field.
bool ParseColumns(const QString& text, Columns* columns, QString* error);

}  // namespace Csv
