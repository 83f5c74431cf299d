// Decoding through ICU's converters, which know the charsets and their aliases by name.
#include "card/Charsets.h"

#include <QByteArray>

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/utypes.h>

#include <cstdint>
#include <memory>

namespace {

struct ConverterClose {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterClose>;

// The converter of a charset name, or null when ICU knows none. An empty name would open the
// system's default charset, and a NUL would cut the name: neither names a charset.
Converter Open(QByteArrayView charset)
{
    if (charset.isEmpty() || charset.contains('\0'))
        return nullptr;
    const QByteArray name = charset.toByteArray();
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(name.constData(), &status));
    return U_SUCCESS(status) ? std::move(converter) : nullptr;
}

// Every byte sequence the charset cannot have as U+FFFD. ICU's own substitution gives U+001A
// for some single-byte charsets, which reads as a control character, not as damage.
void ReplacementCharacter(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                          UConverterCallbackReason reason, UErrorCode* status)
{
    if (reason > UCNV_IRREGULAR)
        return;
    const UChar replacement = 0xFFFD;
    *status = U_ZERO_ERROR;
    ucnv_cbToUWriteUChars(args, &replacement, 1, 0, status);
}

}  // namespace

namespace Charsets {

std::optional<QString> Decode(QByteArrayView bytes, QByteArrayView charset)
{
    const Converter converter = Open(charset);
    // ICU counts in 32 bits; no field of a contact comes near.
    if (!converter || bytes.size() > (INT32_MAX - 1) / 2)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(converter.get(), ReplacementCharacter, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    // A byte gives at most two UTF-16 units (four bytes of UTF-8 a surrogate pair); the
    // measured length is taken should a charset give more.
    QString text(bytes.size() * 2 + 1, Qt::Uninitialized);
    for (int attempt = 0; attempt < 2; ++attempt) {
        status = U_ZERO_ERROR;
        const int32_t length = ucnv_toUChars(converter.get(), reinterpret_cast<UChar*>(text.data()),
                                             int32_t(text.size()), bytes.data(), int32_t(bytes.size()), &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            text.resize(length + 1);
            continue;
        }
        if (U_FAILURE(status))
            return std::nullopt;
        text.truncate(length);
        return text;
    }
    return std::nullopt;
}

bool Known(QByteArrayView charset)
{
    return Open(charset) != nullptr;
}

}  // namespace Charsets
