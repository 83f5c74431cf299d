// Matching phone numbers by their digits.
#include "NumberMatch.h"

#include "RecordManager.h"
#include "Store.h"

namespace {

constexpr qsizetype kLeastOfAPart = 7;

QString SignificantDigits(const QString& text)
{
    QString digits;
    for (const QChar c : text) {
        if (c == u',')
            break;
        if (c >= u'0' && c <= u'9' && !(digits.isEmpty() && c == u'0'))
            digits += c;
    }
    return digits;
}

}  // namespace

bool SameNumber(const QString& a, const QString& b)
{
    const QString x = SignificantDigits(a);
    const QString y = SignificantDigits(b);
    if (x.isEmpty() || y.isEmpty())
        return false;
    if (x == y)
        return true;
    const QString& shorter = x.size() < y.size() ? x : y;
    const QString& longer = x.size() < y.size() ? y : x;
    return shorter.size() >= kLeastOfAPart && longer.endsWith(shorter);
}

short EntriesWithNumber(const QString& number, QList<NumberOwner>* owners)
{
    KeyBuffer = QByteArray(ContactRecord::kKeySize, ' ');
    short status = CallDataFile(Btr::GetFirst);
    while (status == Btr::Success) {
        const bool first = SameNumber(RecordBuffer.Trimmed(Field::Phone1), number);
        const bool second = SameNumber(RecordBuffer.Trimmed(Field::Phone2), number);
        if (first || second || SameNumber(RecordBuffer.Trimmed(Field::Fax), number))
            owners->append({RecordBuffer, first ? 0 : second ? 1 : -1});
        status = CallDataFile(Btr::GetNext);
    }
    RecordBuffer = ContactRecord();
    KeyBuffer = QByteArray(ContactRecord::kKeySize, ' ');
    return status == Btr::EndOfFile ? Btr::Success : status;
}
