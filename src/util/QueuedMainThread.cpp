/*
 * Queues tasks from any thread and runs them on the thread that constructed the object, in the
 * order they were posted. Work moves only while the owner is in drain or runUntil; a sync from
 * another thread blocks until then.
 */
#include "util/QueuedMainThread.h"

#include <future>

namespace sw {

QueuedMainThread::QueuedMainThread()
    : m_owner(std::this_thread::get_id())
{
}

void QueuedMainThread::post(Task task)
{
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    m_wake.notify_all();
}

void QueuedMainThread::sync(const Task& task)
{
    if (isMainThread()) {
        task();
        return;
    }
    std::promise<void> done;
    // Capturing by reference is sound because this function does not return before the task has
    // finished.
    post([&] {
        try {
            task();
            done.set_value();
        } catch (...) {
            done.set_exception(std::current_exception());
        }
    });
    // An exception thrown by the task is rethrown here, in the calling thread.
    done.get_future().get();
}

bool QueuedMainThread::isMainThread() const
{
    return std::this_thread::get_id() == m_owner;
}

int QueuedMainThread::drain()
{
    int ran = 0;
    for (;;) {
        Task task;
        {
            // The lock covers only taking the task out, so a running task can post more without
            // deadlock.
            std::lock_guard lock(m_mutex);
            if (m_tasks.empty())
                return ran;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        task();
        ++ran;
    }
}

bool QueuedMainThread::runUntil(
    const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        drain();
        if (done())
            return true;
        std::unique_lock lock(m_mutex);
        // On timeout the predicate gets one last look, as it may have become true without a task.
        if (!m_wake.wait_until(lock, deadline, [this] { return !m_tasks.empty(); }))
            return done();
    }
}

} // namespace sw
