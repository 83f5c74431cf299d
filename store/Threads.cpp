// Work in threads of their own, and done without them where the system gives no more threads.
#include "store/Threads.h"

#include <algorithm>
#include <atomic>
#include <system_error>

std::thread StartThread(const std::function<void()>& work, std::vector<std::function<void()>>* later)
{
    try {
        return std::thread(work);
    } catch (const std::system_error&) {
        if (later != nullptr)
            later->push_back(work);
        else
            work();
        return {};
    }
}

void RunTasks(size_t count, const std::function<void(size_t)>& task)
{
    std::atomic<size_t> next = 0;
    const std::function<void()> work = [&] {
        for (size_t i; (i = next.fetch_add(1)) < count;)
            task(i);
    };
    std::vector<std::thread> threads;
    const size_t n = std::min<size_t>(count, std::clamp(std::thread::hardware_concurrency(), 1u, 12u));
    for (size_t t = 1; t < n; ++t)
        threads.push_back(StartThread(work));
    work();
    for (std::thread& t : threads) {
        if (t.joinable())
            t.join();
    }
}
