// The text encodings of files from outside: byte order marks, UTF-8 or Windows-1252.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace TextBytes {

/// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool IsUtf8(QByteArrayView bytes);

/// The bytes without a UTF-8 byte order mark; text with a UTF-16 byte order mark (as some
/// Windows programs export) as UTF-8.
QByteArray WithoutBom(const QByteArray& bytes);

/// UTF-8 when the bytes are valid UTF-8, else Windows-1252.
QString Decode(QByteArrayView bytes);

}  // namespace TextBytes
