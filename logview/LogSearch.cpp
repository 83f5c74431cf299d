// Case is ignored by putting both sides in capitals, character by character, so that a hit's
// position in the capitals is its position in the text.
#include "logview/LogSearch.h"

#include "store/ContactRecord.h"

QString UpperCase(QStringView text)
{
    QString upper(text.size(), Qt::Uninitialized);
    QChar* out = upper.data();
    for (QChar c : text)
        *out++ = c.toUpper();
    return upper;
}

QString SearchText(const QString& box)
{
    return UpperCase(TrimBlanks(box));
}

qsizetype FindNext(QStringView text, QStringView selection, qsizetype selectionStart, QStringView search)
{
    if (search.isEmpty())
        return -1;
    const qsizetype start = UpperCase(selection) == search ? selectionStart + 1 : 0;
    return UpperCase(text).indexOf(search, start);
}
