// The lines of the three name lists and the rules that file an entry among them.
//
// Lines are kept as the Windows-1252 bytes of the side files and the record; they are
// turned into text only to be shown.
#pragma once

#include "store/ContactRecord.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <functional>
#include <vector>

using Lines = QList<QByteArray>;

enum ListIndex { kNamesList = 0, kClassList = 1, kCompanyList = 2 };

namespace ListRules {

/// The four blanks an entry line begins with, written as "-" in a side file.
constexpr QByteArrayView kIndent = "    ";
/// The heading an entry goes under when the list lacks the heading of its letter.
constexpr QByteArrayView kCatchAll = "?";

/// a..z as A..Z, every other byte as it is: the upper case the lists compare in.
inline unsigned char UpperByte(unsigned char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c;
}

/// Compares as the lists compare: by byte value; a text that begins a longer one is less.
int Compare(QByteArrayView a, QByteArrayView b);
/// Compare after turning a..z into A..Z on both sides.
int CompareUpper(QByteArrayView a, QByteArrayView b);

/// An entry line begins with two blanks; every other line is a heading line.
bool IsEntryLine(QByteArrayView line);

/// Removes trailing blanks (code 32).
QByteArrayView TrimTrailing(QByteArrayView text);

/// The name text of a record (NameTextBytes): last name and first name without trailing
/// blanks, joined by ", ", trailing blanks of the whole removed.
QByteArray NameText(const ContactRecord& record);

/// The lines an entry gets in the three lists, and the headings they are filed under.
struct EntryLines {
    QByteArray names;          // four blanks and the name text
    QByteArray namesHeading;   // the upper-cased first character of the name text
    QByteArray classLine;      // empty when the entry has no class
    QByteArray classHeading;   // the class without trailing blanks
    QByteArray companyLine;    // empty when the company has fewer than two characters
    QByteArray companyHeading; // the upper-cased first character of the company
};
EntryLines LinesOf(const ContactRecord& record);
/// The bytes of a record that its lines are made of: the names, the business field, the class.
constexpr int kListedBytes = 315;
/// LinesOf for the first kListedBytes bytes of a record.
EntryLines LinesOf(const char* recordStart);

/// Where an entry line goes in a list. When the list holds neither the entry's letter
/// heading nor a "?" line, a "?" heading is added at its end first (appendHeading), and the
/// entry goes under it; without that the search for a heading would never end.
struct Placement {
    int position = -1;  // -1: the entry is not filed in this list
    bool appendHeading = false;
};
/// These place one entry in a list as it stands, for a Save; ListBuilder (store/ListBuilder.h)
/// files many at once by the same rule, for a re-index and an import. Neither serves the other:
/// on bench_lists's book of 100,000 contacts, one entry filed through a ListBuilder
/// (AddAllToLists of one) took 39 ms instead of 0.06 ms (target 2 ms), since the builder first
/// takes in the whole list, and the whole book filed one entry at a time by these took 6.4 s
/// instead of RebuildLists's 0.13 s, since each scans its heading's entries and moves every line
/// after it. tst_listrules holds both to one plain filing (PlainAdd).
///
/// headingRows: the positions of the heading lines of lines, ascending; the headings are
/// searched there instead of through every line.
Placement PlaceInNames(const Lines& lines, const std::vector<int>& headingRows, QByteArrayView line,
                       QByteArrayView heading);
Placement PlaceInClass(const Lines& lines, const std::vector<int>& headingRows, QByteArrayView line,
                       QByteArrayView heading);
Placement PlaceInCompany(const Lines& lines, const std::vector<int>& headingRows, QByteArrayView line,
                         QByteArrayView heading);

/// The positions of the heading lines, ascending.
std::vector<int> HeadingRows(const Lines& lines);

/// The row at which a new category's heading (its Windows-1252 bytes) goes in the Class list's
/// lines: before the first heading that is not less in plain character-code order, after the
/// entry lines of the one before it.
int NewClassHeadingRow(const Lines& lines, QByteArrayView heading);

/// The keys an entry line may stand for, the likeliest first: the line's name text (after the
/// company and ": " in the Company list) split into last and first name at a ", ", each padded
/// to 30 bytes. A last name that holds ", " itself ("Smith, Jr.") and a company that holds
/// ": " give the other splits, tried after the first one; and since side files keep no
/// leading blanks, the last name with 1, 2, ... leading blanks follows, up to its 30 bytes.
/// A line without comma gives the text as last name alone. With atMost not negative, only
/// the first atMost keys.
std::vector<QByteArray> KeysOfLine(QByteArrayView line, int list, qsizetype atMost = -1);
/// The key of the entry a line of list k stands for: the first of KeysOfLine's keys for which
/// found holds (the data file, or the entries read from it, has the key), tried in their order;
/// an empty key when found holds for none. A pick and a print find a line's entry alike.
QByteArray FirstKeyOfLine(QByteArrayView line, int list, const std::function<bool(const QByteArray& key)>& found);

/// The heading lines list k cannot do without, in their order, as a new phone book's side file
/// holds them: "A" to "Z" and "?" in the NAMES and Company lists, then "Reindex" (the only
/// way to a re-index) in the NAMES list; none in the Class list.
Lines RequiredLines(int list);

/// lines with the required lines of list k that it lacks appended in their order, for a list
/// whose side file could be read only in part.
Lines WithRequiredLines(Lines lines, int list);

}  // namespace ListRules
