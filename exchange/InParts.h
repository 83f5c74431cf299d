// Work on many contacts cut into parts that run side by side, for the readers and writers of
// large files: each part's result stands in the order of the parts, so the whole comes out
// the same as one pass would give it.
#pragma once

#include "store/Threads.h"

#include <QByteArray>
#include <QThread>

#include <algorithm>
#include <future>
#include <vector>

namespace InParts {

/// Calls work(begin, end) for consecutive parts of [0, count) in threads of their own (one
/// part on the calling thread), at most one part per processor and none smaller than
/// minimumPart, and waits for them all. Returns the results in the order of the parts. work
/// must touch nothing that another part touches.
template <typename Result, typename Work>
std::vector<Result> Run(qsizetype count, Work work, qsizetype minimumPart = 512)
{
    const qsizetype parts =
        std::clamp<qsizetype>(count / std::max<qsizetype>(minimumPart, 1), 1, std::max(QThread::idealThreadCount(), 1));
    std::vector<Result> results(static_cast<size_t>(parts));
    std::vector<std::future<void>> threads;
    threads.reserve(static_cast<size_t>(parts - 1));
    const auto bound = [&](qsizetype part) { return count * part / parts; };
    for (qsizetype part = 1; part < parts; ++part) {
        const auto run = [&, part] { results[size_t(part)] = work(bound(part), bound(part + 1)); };
        // Without a thread of its own (the system has none to give), a part runs here.
        threads.push_back(StartThread(run));
    }
    results[0] = work(0, bound(1));
    for (std::future<void>& thread : threads)
        thread.get();
    return results;
}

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
