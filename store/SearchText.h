// What the full-text index holds of an entry, and the index query a typed search becomes:
// both sides folded alike, so that case and accents never decide a match.
#pragma once

#include <QString>
#include <QStringView>

#include <string>
#include <string_view>
#include <vector>

namespace SearchText {

/// The text as the index compares it: lower case, accents and other marks dropped (NFKD),
/// the letters that have no decomposition written out ("ß" as "ss", "æ" as "ae", "ø" as "o"),
/// every run of white space or control characters one blank.
QString Fold(QStringView text);

/// The words the index keeps of a 2000-byte record, as UTF-8: last name, first name, company
/// and business address, home address, class, e-mail and notes, folded and parted at blanks,
/// then the digits alone of each phone and fax number; each word once, in the order it first
/// comes, with two blanks before it, so that a word's beginning can be searched for.
/// cardWords (UTF-8, words parted by blanks: the words an entry's card adds, Cards.h) come
/// after the record's, folded alike; a word made of digits and the signs phone numbers are
/// written with is kept as its digits alone, as the record's numbers are. Without them the
/// words are the record's alone.
std::string IndexWords(const char* record, std::string_view cardWords = {});

/// The index query of a typed search. Every typed word must occur in the entry's words: a word
/// of three characters and more anywhere, a shorter one at the beginning of a word. A word
/// made of digits and the signs phone numbers are written with ("(555)", "123-4", "+49") may
/// also occur as its digits alone, the way the phone numbers are kept.
struct Query {
    /// An FTS5 expression over the trigram index: a quoted string for each word (quotes in
    /// it doubled), ANDed, never holding syntax of the user's. Empty when nothing was typed
    /// but blanks: no entry is a result then.
    std::string match;

    bool Empty() const { return match.empty(); }
};
Query BuildQuery(QStringView typed);

}  // namespace SearchText
