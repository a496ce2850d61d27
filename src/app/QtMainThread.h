#pragma once

#include "util/MainThread.h"

#include <QObject>

namespace sw {

// The application's main thread: tasks become queued invocations on a receiver that lives
// there, so workers hand their results to the event loop.
class QtMainThread final : public MainThread {
public:
    QtMainThread();
    ~QtMainThread() override;

    void post(Task task) override;
    void sync(const Task& task) override;
    bool isMainThread() const override;

private:
    QObject* m_receiver;
};

} // namespace sw
