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
        const QChar c = input.at(i);
        if (c == u'\r' && i + 1 < input.size() && input.at(i + 1) == u'\n') {
            // The CR of a CR LF goes; its LF makes the blank.
        } else if (c == u'\r' || c == u'\n') {
            kept.append(u' ');
            continue;
        } else if (Cp1252::CanEncode(c)) {
            kept.append(c);
            continue;
        }
        if (i < pos)
            --newPos;
    }
    input = kept;
    pos = newPos;
    return Acceptable;
}
