// A character the record cannot hold would turn into "?" on saving; the boxes refuse it instead.
#include "EntryFilter.h"

#include "Cp1252.h"

QString KeepCp1252(QStringView text)
{
    QString kept;
    kept.reserve(text.size());
    for (QChar c : text) {
        if (Cp1252::CanEncode(c))
            kept.append(c);
    }
    return kept;
}

QValidator::State Cp1252Validator::validate(QString& input, int& pos) const
{
    QString kept;
    kept.reserve(input.size());
    int newPos = pos;
    for (int i = 0; i < input.size(); ++i) {
        if (Cp1252::CanEncode(input.at(i)))
            kept.append(input.at(i));
        else if (i < pos)
            --newPos;
    }
    input = kept;
    pos = newPos;
    return Acceptable;
}
