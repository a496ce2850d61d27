#include "util/Worker.h"

namespace sw {

Worker::Worker(MainThread& mainThread)
    : m_mainThread(mainThread)
{
}

Worker::~Worker()
{
    if (m_thread.joinable()) {
        // A thread cannot join itself, so destruction on the worker's own thread detaches.
        if (m_thread.get_id() == std::this_thread::get_id())
            m_thread.detach();
        else
            m_thread.join();
    }
}

void Worker::start()
{
    m_thread = std::thread([this] { run(false); });
}

void Worker::launch(std::unique_ptr<Worker> worker)
{
    Worker* w = worker.get();
    w->m_thread = std::thread([w] { w->run(true); });
    // From here on it deletes itself on the main thread; a thread that could not be started
    // leaves it to the caller's unwinding.
    worker.release();
}

void Worker::run(bool deleteWhenDone)
{
    try {
        Execute();
    } catch (...) {
        m_error = std::current_exception();
    }
    m_mainThread.post([this, deleteWhenDone] {
        OnTerminate();
        m_finished.store(true);
        if (deleteWhenDone)
            delete this;
    });
}

} // namespace sw
