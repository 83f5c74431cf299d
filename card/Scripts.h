// Names in any script made readable in the letters of the record (Windows-1252), through ICU's
// transliteration.
#pragma once

#include <QString>

namespace Scripts {

/// The text with each character Windows-1252 cannot hold replaced by its Latin form: Cyrillic,
/// Greek, Chinese, Japanese, Korean, Arabic, Hebrew... transliterated ("Иванов" → "Ivanov",
/// "李娜" → "Li Na"), Latin letters outside Windows-1252 by their base letter ("Łukasz" →
/// "Lukasz", "Dvořák" → "Dvorák": "á" is held, so it stays). Characters Windows-1252 holds are
/// kept as they are; what has no Latin form becomes "?". Thread-safe.
///
/// A run of characters the record cannot hold comes out in plain ASCII letters, the way a
/// name is read aloud: "Пётр" is "Petr", not "Pëtr", though Windows-1252 holds "ë". Russian
/// follows BGN/PCGN ("Жуков" "Zhukov", "Щукин" "Shchukin"), the soft and hard signs unsaid
/// ("Игорь" "Igor"); other scripts ICU's Any-Latin. Chinese comes as ICU's Hanyu Pinyin
/// syllables, each a word, its tone marks off and its first letter capitalised, as for
/// every script without letter case ("李娜" "Li Na", "王小明" "Wang Xiao Ming"); Japanese kanji
/// are read as Chinese, for ICU knows no Japanese readings ("山田" "Shan Tian", kana "Yamada").
/// Invisible format characters (zero-width spaces, direction marks) are dropped; combining
/// accents are composed first ("e" and U+0301 is "é"). Without ICU's data the runs become "?".
QString ToRecordLetters(const QString& text);

/// Whether ToRecordLetters would change the text: whether it holds a character Windows-1252
/// cannot.
bool NeedsTransliteration(const QString& text);

}  // namespace Scripts
