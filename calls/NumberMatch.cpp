// Matching phone numbers by their digits.
#include "calls/NumberMatch.h"

#include "store/RecordManager.h"
#include "store/Store.h"

namespace {

constexpr qsizetype kLeastOfAPart = 7;

// The digits of a phone text up to its first comma, its leading zeros left out.
QByteArray SignificantDigits(const QString& text)
{
    QByteArray digits;
    for (const QChar c : text) {
        if (c == u',')
            break;
        if (c >= u'0' && c <= u'9' && !(digits.isEmpty() && c == u'0'))
            digits += char(c.unicode());
    }
    return digits;
}

bool SameDigits(QByteArrayView x, QByteArrayView y)
{
    if (x.isEmpty() || y.isEmpty())
        return false;
    if (x == y)
        return true;
    const QByteArrayView shorter = x.size() < y.size() ? x : y;
    const QByteArrayView longer = x.size() < y.size() ? y : x;
    return shorter.size() >= kLeastOfAPart && longer.endsWith(shorter);
}

// Whether a field of the record buffer holds the number whose digits are wanted, as
// SignificantDigits reads them. The walk reads every entry: the field's bytes are read in
// place, with no text made of them (digits are the same bytes in Windows-1252 as in ASCII).
bool FieldHolds(Field field, QByteArrayView wanted)
{
    const FieldLayout layout = LayoutOf(field);
    const QByteArrayView bytes(RecordBuffer.Data() + layout.offset, layout.length);
    char digits[64];
    qsizetype n = 0;
    for (const char c : bytes) {
        if (c == ',')
            break;
        if (c >= '0' && c <= '9' && !(n == 0 && c == '0') && n < qsizetype(sizeof digits))
            digits[n++] = c;
    }
    return SameDigits(QByteArrayView(digits, n), wanted);
}

}  // namespace

bool SameNumber(const QString& a, const QString& b)
{
    return SameDigits(SignificantDigits(a), SignificantDigits(b));
}

short EntriesWithNumber(const QString& number, QList<NumberOwner>* owners)
{
    const QByteArray wanted = SignificantDigits(number);
    KeyBuffer = QByteArray(ContactRecord::kKeySize, ' ');
    short status = CallDataFile(Btr::GetFirst);
    while (status == Btr::Success) {
        const bool first = FieldHolds(Field::Phone1, wanted);
        const bool second = FieldHolds(Field::Phone2, wanted);
        if (first || second || FieldHolds(Field::Fax, wanted))
            owners->append({RecordBuffer, first ? 0 : second ? 1 : -1});
        status = CallDataFile(Btr::GetNext);
    }
    RecordBuffer = ContactRecord();
    KeyBuffer = QByteArray(ContactRecord::kKeySize, ' ');
    return status == Btr::EndOfFile ? Btr::Success : status;
}
