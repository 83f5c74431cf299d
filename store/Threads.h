// Work in threads of their own, and done without them where the system gives no more threads.
#pragma once

#include <functional>
#include <thread>
#include <vector>

/// Starts work in a thread of its own. Where the system gives no more threads (a user at the
/// limit of processes), the work is done here at once, or, given later, put there for the caller
/// to do once it can wait for the work (work that waits for the caller meanwhile); the thread
/// returned is then not joinable.
std::thread StartThread(const std::function<void()>& work, std::vector<std::function<void()>>* later = nullptr);

/// Runs task(0) .. task(count - 1), each once, in this thread and threads of their own, each
/// thread taking the next task not yet taken; returns when all are done.
void RunTasks(size_t count, const std::function<void(size_t)>& task);
