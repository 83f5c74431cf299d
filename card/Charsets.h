// Text in the charsets phones and mail programs write, decoded through ICU's converters.
#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace Charsets {

/// The bytes decoded from the charset a file names ("windows-1250", "ISO-8859-2", "KOI8-R",
/// "Shift_JIS", "GB2312", "GBK", "Big5", "EUC-KR", "UTF-8", aliases as ICU knows them).
/// Nothing when ICU knows no such charset (or the name is empty); bytes the charset cannot
/// have decode as U+FFFD, one for each sequence, a sequence cut off at the end included. A
/// byte order mark is kept, but for UTF-16 and UTF-32, which read it for the byte order.
std::optional<QString> Decode(QByteArrayView bytes, QByteArrayView charset);

/// Whether ICU knows the charset, under any of its names (case and "-" "_" do not matter).
bool Known(QByteArrayView charset);

}  // namespace Charsets
