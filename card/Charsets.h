// Text in the charsets phones and mail programs write, decoded through ICU's converters.
#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace Charsets {

/// The bytes decoded from the charset a file names ("windows-1250", "ISO-8859-2", "KOI8-R",
/// "Shift_JIS", "GB2312", "GBK", "Big5", "EUC-KR", "UTF-8", aliases as ICU knows them).
/// Nothing when ICU knows no such charset; bytes the charset cannot have decode as U+FFFD.
std::optional<QString> Decode(QByteArrayView bytes, QByteArrayView charset);

/// Whether ICU knows the charset.
bool Known(QByteArrayView charset);

}  // namespace Charsets
