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
QString ToRecordLetters(const QString& text);

/// Whether ToRecordLetters would change the text.
bool NeedsTransliteration(const QString& text);

}  // namespace Scripts
