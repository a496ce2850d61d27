#pragma once

#include <functional>

namespace sw {

// The thread that owns the windows and the document. Workers and device callbacks hand
// everything that touches the document to it.
class MainThread {
public:
    using Task = std::function<void()>;

    virtual ~MainThread() = default;

    // Runs the task on the main thread later; safe to call from any thread.
    virtual void post(Task task) = 0;

    // Runs the task on the main thread and waits for it; runs it at once when called there.
    virtual void sync(const Task& task) = 0;

    virtual bool isMainThread() const = 0;
};

} // namespace sw
