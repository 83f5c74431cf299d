// Fuzz target: the vCard and CSV reader on any bytes, and each contact it gives written as
// vCard and read back.
//
// What holds for any input: the reader returns (no crash, no hang), a file it refuses says
// why, every contact has a last or a first name (a row of only a first name is one), and a
// contact written as vCard 3.0 reads back as one contact with the same name fields (unless a
// name holds a NUL, which vCard text cannot carry).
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
