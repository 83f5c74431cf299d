// Work in threads of their own, and done without them where the system gives no more threads.
#include "store/Threads.h"

#include <QThread>

#include <atomic>

int ThreadLimit()
{
    // The processors the program may run on, as the system's affinity gives them. The re-index
    // files at most 24 parts, fed by the one thread that reads the data file: a dozen threads
    // was its limit from the start, and the writers' parts share it.
    return std::clamp(QThread::idealThreadCount(), 1, 12);
}

void RunTasks(size_t count, const std::function<void(size_t)>& task)
{
    std::atomic<size_t> next = 0;
    const auto work = [&] {
        for (size_t i; (i = next.fetch_add(1)) < count;)
            task(i);
    };
    std::vector<std::future<void>> threads;
    const size_t n = std::min(count, size_t(ThreadLimit()));
    for (size_t t = 1; t < n; ++t)
        threads.push_back(StartThread(work));
    work();
    for (std::future<void>& thread : threads)
        thread.get();
}
