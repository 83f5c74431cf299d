// Telling UTF-8 from Windows-1252 by whether the bytes are valid UTF-8: Windows-1252 text
// with letters above 127 is practically never valid UTF-8 by chance.
#include "exchange/TextBytes.h"

#include "store/Cp1252.h"

#include <QStringDecoder>

namespace TextBytes {

// Decides between the two encodings by strict validation: one malformed sequence anywhere makes
// Decode read the whole input as Windows-1252. Empty input counts as valid. UTF-16 has to go
// through WithoutBom first, since its mark's 0xFF fails here.
bool IsUtf8(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        const unsigned char b = *p;
        if (b < 0x80) {
            ++p;
            continue;
        }
        int more;
        unsigned min;
        unsigned code;
        if ((b & 0xE0) == 0xC0) {
            more = 1, min = 0x80, code = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            more = 2, min = 0x800, code = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            more = 3, min = 0x10000, code = b & 0x07;
        } else {
            // A continuation byte without a lead (0x80 to 0xBF), or 0xF8 and above.
            return false;
        }
        // The distance counts the lead byte too, so this keeps p[i] below from reading past the
        // end.
        if (end - p <= more)
            return false;
        for (int i = 1; i <= more; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (p[i] & 0x3F);
        }
        // The bytes C0 AF give 0x2F, below min 0x80: overlong. F4 90 80 80 gives 0x110000, past
        // the last code point.
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        p += more + 1;
    }
    return true;
}

QByteArray WithoutBom(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return bytes.mid(3);
    const bool le = bytes.startsWith("\xFF\xFE");
    if (le || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(le ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        const QString text = decoder(QByteArrayView(bytes).sliced(2));
        return text.toUtf8();
    }
    return bytes;
}

QString Decode(QByteArrayView bytes)
{
    // "caf" followed by a lone 0xE9 fails the length check and so becomes "café" through
    // Windows-1252.
    return IsUtf8(bytes) ? QString::fromUtf8(bytes) : Cp1252::Decode(bytes);
}

}  // namespace TextBytes
