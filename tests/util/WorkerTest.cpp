/*
 * Runs workers against a queue that stands in for the main thread, with the test thread pumping
 * it. The worker's body synchronizes back to that queue, and its termination hook records which
 * thread it ran on. A last test covers the order of the queue itself.
 */
#include "util/Worker.h"
#include "util/QueuedMainThread.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace sw {

namespace {
    // Holds references to the test's variables, so those must outlive the worker; they stay
    // readable after a launched worker has deleted itself.
    class CountingWorker : public Worker {
    public:
        CountingWorker(MainThread& main, int& counter, bool& terminatedOnMain, bool fail = false)
            : Worker(main)
            , m_counter(counter)
            , m_terminatedOnMain(terminatedOnMain)
            , m_fail(fail)
        {
        }

    protected:
        // Adds 1 on the main thread and 100 on another, so a counter of 1 proves both a single
        // call and the right thread. The failure comes after the count.
        void execute() override
        {
            // A status text set from the worker runs on the main thread.
            synchronize([this] { m_counter += mainThread().isMainThread() ? 1 : 100; });
            if (m_fail)
                throw std::runtime_error("worker failed");
        }
        void onTerminate() override { m_terminatedOnMain = mainThread().isMainThread(); }

    private:
        int& m_counter;
        bool& m_terminatedOnMain;
        bool m_fail;
    };
} // namespace

TEST(Worker, ExecutesOffTheMainThreadAndTerminatesOnIt)
{
    QueuedMainThread main;
    int counter = 0;
    bool terminatedOnMain = false;
    CountingWorker w(main, counter, terminatedOnMain);
    w.start();
    ASSERT_TRUE(main.runUntil([&] { return w.finished(); }));
    EXPECT_EQ(counter, 1);
    EXPECT_TRUE(terminatedOnMain);
    EXPECT_FALSE(w.error());
}

TEST(Worker, KeepsTheErrorAndFreesItselfWhenLaunched)
{
    QueuedMainThread main;
    int counter = 0;
    bool terminatedOnMain = false;
    CountingWorker failing(main, counter, terminatedOnMain, true);
    failing.start();
    ASSERT_TRUE(main.runUntil([&] { return failing.finished(); }));
    EXPECT_TRUE(failing.error());

    bool launchedDone = false;
    // The launched worker is no longer the test's to query, so the wait watches the flag set by
    // onTerminate instead of finished().
    Worker::launch(std::make_unique<CountingWorker>(main, counter, launchedDone));
    ASSERT_TRUE(main.runUntil([&] { return launchedDone; }));
    main.drain(); // the deletion itself; the sanitizer build checks that nothing leaks
}

TEST(QueuedMainThread, SyncFromMainRunsAtOnceAndPostKeepsOrder)
{
    QueuedMainThread main;
    std::vector<int> order;
    main.post([&] { order.push_back(1); });
    // Runs ahead of the 1 already queued, hence 0 comes first. The join below makes sure 2 is
    // queued before the drain.
    main.sync([&] { order.push_back(0); });
    std::thread other([&] { main.post([&] { order.push_back(2); }); });
    other.join();
    main.drain();
    EXPECT_EQ(order, (std::vector<int> { 0, 1, 2 }));
}

} // namespace sw
