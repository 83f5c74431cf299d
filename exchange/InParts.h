// The results of work on many contacts cut into parts (RunInParts), put together: each part's
// result stands in the order of the parts, so the whole comes out the same as one pass would
// give it.
#pragma once

#include <QByteArray>

#include <vector>

namespace InParts {

/// The parts' bytes one after the other.
inline QByteArray Joined(const std::vector<QByteArray>& parts)
{
    qsizetype size = 0;
    for (const QByteArray& part : parts)
        size += part.size();
    QByteArray whole;
    whole.reserve(size);
    for (const QByteArray& part : parts)
        whole.append(part);
    return whole;
}

}  // namespace InParts
