// Fuzz target: the vCard and CSV reader on any bytes, and each contact it gives written as
// vCard and read back, from its record and from the card kept behind it.
//
// What holds for any input: the reader returns (no crash, no hang), a file it refuses says
// why, every contact has a last or a first name (a row of only a first name is one), and a
// contact written as vCard 3.0 reads back as one contact with the same name fields (unless a
// name holds a NUL, which vCard text cannot carry). The card kept behind the record sees no
// field changed, stands as it was kept, and written as 4.0 reads back as one contact.
#include "exchange/CardRecord.h"
#include "exchange/Interchange.h"
#include "fuzz/ScratchDir.h"

#include <cstdint>

using Fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const ReadResult read = Interchange::ReadContacts(bytes, QStringLiteral("fuzz"));
    Check(read.ok || !read.error.isEmpty(), "a refused file says why");
    for (const ImportedContact& contact : read.contacts) {
        Check(!contact.record.Trimmed(Field::LastName).isEmpty() || !contact.record.Trimmed(Field::FirstName).isEmpty(),
              "every contact has a name");
        if (contact.record.Get(Field::LastName).contains(QChar(0)) || contact.record.Get(Field::FirstName).contains(QChar(0)))
            continue;
        const StoredCard stored = CardRecord::ToStored(contact.card, contact.record);
        Check(CardRecord::Changed(contact.record, stored.aligned).isEmpty(), "a card just aligned sees no change");
        if (const std::optional<Vcf::FullCard> kept = Vcf::Read40(QByteArray::fromStdString(stored.card)))
            Check(CardRecord::Current(contact.record, &stored) == *kept, "an unchanged record leaves its card as kept");
        const ReadResult card = Interchange::ReadContacts(Interchange::WriteVCard(QList<ExportEntry>{{contact.record, stored}}, 4),
                                                          QStringLiteral("card"));
        Check(card.ok && card.contacts.size() == 1, "a contact written from its card reads back as one");
        const ReadResult back = Interchange::ReadContacts(Interchange::WriteVCard({contact.record}, 3), QStringLiteral("back"));
        Check(back.ok && back.contacts.size() == 1, "a written contact reads back as one");
        if (back.ok && back.contacts.size() == 1) {
            Check(back.contacts[0].record.Get(Field::LastName) == contact.record.Get(Field::LastName)
                      && back.contacts[0].record.Get(Field::FirstName) == contact.record.Get(Field::FirstName),
                  "a written contact keeps its name");
        }
    }
    return 0;
}
