#pragma once

#include "util/MainThread.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace sw {

// A main thread for the command line and the tests: tasks wait in a queue until the owning
// thread drains it. The thread that constructs it is the main thread.
class QueuedMainThread final : public MainThread {
public:
    QueuedMainThread();

    void post(Task task) override;
    void sync(const Task& task) override;
    bool isMainThread() const override;

    // Runs every queued task, including tasks queued while draining; returns how many ran.
    int drain();

    // Runs tasks as they arrive until the predicate holds or the timeout passes; returns the
    // predicate's last value.
    bool runUntil(const std::function<bool()>& done,
        std::chrono::milliseconds timeout = std::chrono::milliseconds(60000));

private:
    std::thread::id m_owner;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Task> m_tasks;
};

} // namespace sw
