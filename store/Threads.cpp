// Work in threads of their own, and done without them where the system gives no more threads.
#include "store/Threads.h"

#include <algorithm>
#include <atomic>
#include <thread>

void RunTasks(size_t count, const std::function<void(size_t)>& task)
{
    std::atomic<size_t> next = 0;
    const auto work = [&] {
        for (size_t i; (i = next.fetch_add(1)) < count;)
            task(i);
    };
    std::vector<std::future<void>> threads;
    const size_t n = std::min<size_t>(count, std::clamp(std::thread::hardware_concurrency(), 1u, 12u));
    for (size_t t = 1; t < n; ++t)
        threads.push_back(StartThread(work));
    work();
    for (std::future<void>& thread : threads)
        thread.get();
}
