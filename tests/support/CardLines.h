// Cards for tests, written as the data file keeps them: their vCard 4.0 lines.
#pragma once

#include "card/VCardData.h"

#include <QByteArray>
#include <QtGlobal>

#include <optional>

/// The card of lines (properties of vCard 4.0, each ended by CR LF, without BEGIN, VERSION and
/// END); the test ends when they do not read as a card.
inline Vcf::FullCard CardOfLines(const QByteArray& lines)
{
    const std::optional<Vcf::FullCard> card = Vcf::Read40("BEGIN:VCARD\r\nVERSION:4.0\r\n" + lines + "END:VCARD\r\n");
    if (!card)
        qFatal("not a card: %s", lines.constData());
    return *card;
}
