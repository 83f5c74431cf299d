// Work in threads of their own, and done without them where the system gives no more threads.
#pragma once

#include <functional>
#include <future>
#include <system_error>
#include <type_traits>
#include <vector>

/// What becomes of work that gets no thread of its own.
enum class WithoutThread {
    /// Done at once, in the calling thread, before StartThread returns.
    Here,
    /// Done in the thread that waits for it, when it waits: for work that waits for the caller
    /// meanwhile, which done at once would wait for ever.
    Later,
    /// Not done, and the future is not valid: for work done ahead, which its user does itself
    /// when it finds it not done.
    Never,
};

/// Starts work() in a thread of its own; the future gives its result once it is done, and
/// waiting for it joins the thread. Where the system gives no more threads (std::system_error:
/// a user at the limit of processes), the work is done as without says instead of the program
/// ending on the exception.
template <typename Work>
std::future<std::invoke_result_t<Work&>> StartThread(Work work, WithoutThread without = WithoutThread::Here)
{
    try {
        return std::async(std::launch::async, work);
    } catch (const std::system_error&) {
        if (without == WithoutThread::Never)
            return {};
        std::future<std::invoke_result_t<Work&>> deferred = std::async(std::launch::deferred, std::move(work));
        if (without == WithoutThread::Here)
            deferred.wait();
        return deferred;
    }
}

/// Runs task(0) .. task(count - 1), each once, in this thread and threads of their own, each
/// thread taking the next task not yet taken; returns when all are done. Without threads to be
/// had, this thread does them all.
void RunTasks(size_t count, const std::function<void(size_t)>& task);
