// Conversion between Qt strings and the Windows-1252 bytes of every file the program keeps.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringView>

namespace Cp1252 {

/// Decodes Windows-1252 bytes. The five byte values that Windows-1252 leaves unassigned
/// (0x81, 0x8D, 0x8F, 0x90, 0x9D) decode to the control characters of the same code, so
/// that any byte string survives a round trip unchanged.
QString Decode(QByteArrayView bytes);

/// Encodes text as Windows-1252. A character that Windows-1252 cannot hold becomes "?".
QByteArray Encode(QStringView text);

/// True when Encode keeps the character as it is.
bool CanEncode(QChar c);

}  // namespace Cp1252
