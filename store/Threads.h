// Work in threads of their own, and done without them where the system gives no more threads.
//
// Two ways of sharing work out live here, one on top of the other. RunTasks is a queue: each
// thread takes the next task not yet taken, so tasks of unequal size, put largest first, keep
// every thread busy, and a task may wait for work done elsewhere (a re-index's slices wait for
// the reading). RunInParts cuts a range into equal consecutive parts and runs them as tasks of
// that queue, each part's result in its place, for work that costs the same for each item.
#pragma once

#include <QtGlobal>

#include <algorithm>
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

/// How many threads RunTasks and RunInParts share work out to at most, the calling thread's
/// included: one for each processor the program may run on, and no more than 12.
int ThreadLimit();

/// Runs task(0) .. task(count - 1), each once, in this thread and up to ThreadLimit() - 1
/// threads of their own, each thread taking the next task not yet taken, in their order;
/// returns when all are done. Without threads to be had, this thread does them all.
void RunTasks(size_t count, const std::function<void(size_t)>& task);

/// Calls work(begin, end) for consecutive parts of [0, count) of about equal size (RunTasks),
/// at most ThreadLimit() parts and none smaller than minimumPart, and waits for them all.
/// Returns the results in the order of the parts. work must touch nothing that another part
/// touches.
template <typename Result, typename Work>
std::vector<Result> RunInParts(qsizetype count, Work work, qsizetype minimumPart = 512)
{
    const qsizetype parts = std::clamp<qsizetype>(count / std::max<qsizetype>(minimumPart, 1), 1, ThreadLimit());
    std::vector<Result> results(static_cast<size_t>(parts));
    const auto bound = [&](qsizetype part) { return count * part / parts; };
    RunTasks(size_t(parts), [&](size_t part) { results[part] = work(bound(qsizetype(part)), bound(qsizetype(part) + 1)); });
    return results;
}
