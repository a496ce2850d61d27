/*
 * Runs tasks on the thread that constructed this object, through a plain QObject that lives there,
 * so it must be created on the main thread.
 */
#include "app/QtMainThread.h"

#include <QMetaObject>
#include <QThread>

#include <exception>

namespace sw {

QtMainThread::QtMainThread()
    : m_receiver(new QObject)
{
}

QtMainThread::~QtMainThread()
{
    delete m_receiver;
}

void QtMainThread::post(Task task)
{
    QMetaObject::invokeMethod(m_receiver, std::move(task), Qt::QueuedConnection);
}

void QtMainThread::sync(const Task& task)
{
    // A blocking queued call to the own thread would deadlock, so the task runs directly.
    if (isMainThread()) {
        task();
        return;
    }
    std::exception_ptr error;
    QMetaObject::invokeMethod(
        m_receiver,
        [&] {
            // An exception must not pass through Qt's event loop; it is carried back and rethrown
            // in the waiting caller.
            try {
                task();
            } catch (...) {
                error = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (error)
        std::rethrow_exception(error);
}

bool QtMainThread::isMainThread() const
{
    return QThread::currentThread() == m_receiver->thread();
}

} // namespace sw
