#pragma once

#include "util/MainThread.h"

#include <atomic>
#include <exception>
#include <memory>
#include <thread>

namespace sw {

// Base of every long operation. A worker runs execute() on its own thread; when that
// returns (or throws), onTerminate() runs on the main thread, and a worker started with
// launch() is then deleted there, so it frees itself.
class Worker {
public:
    explicit Worker(MainThread& mainThread);
    virtual ~Worker();

    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // Starts the worker; the caller keeps ownership and must keep it alive until finished().
    void start();

    // Starts a worker that deletes itself on the main thread after onTerminate().
    static void launch(std::unique_ptr<Worker> worker);

    // True once onTerminate() has run.
    bool finished() const { return m_finished.load(); }

    // The exception execute() ended with, if any.
    std::exception_ptr error() const { return m_error; }

    void requestStop() { m_stopRequested.store(true); }
    bool stopRequested() const { return m_stopRequested.load(); }

protected:
    virtual void execute() = 0;

    // Completion on the main thread. The default rethrows nothing and does nothing.
    virtual void onTerminate() { }

    MainThread& mainThread() const { return m_mainThread; }

    // Runs a task on the main thread and waits for it (status texts, prompts).
    void synchronize(const MainThread::Task& task) { m_mainThread.sync(task); }

private:
    void run(bool deleteWhenDone);

    MainThread& m_mainThread;
    std::thread m_thread;
    std::exception_ptr m_error;
    std::atomic<bool> m_finished { false };
    std::atomic<bool> m_stopRequested { false };
};

} // namespace sw
