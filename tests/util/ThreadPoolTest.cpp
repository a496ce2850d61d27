#include "util/ThreadPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace sw {

namespace {
    // How often each item of [0, count) was handed to a part, and whether any part was
    // longer than the grain.
    struct Coverage {
        // Atomic, so that an item handed to two threads at once is counted as 2 instead of losing
        // an increment.
        std::vector<std::atomic<int>> seen;
        std::atomic<bool> oversized { false };
        explicit Coverage(std::size_t count)
            : seen(count)
        {
        }
        // The returned function keeps a pointer to this object, which must therefore outlive the
        // loop.
        ThreadPool::Range recorder(std::size_t grain)
        {
            return [this, grain](std::size_t begin, std::size_t end) {
                // An empty or reversed part sets the flag too, not just one that is too long.
                if (end - begin > grain || begin >= end)
                    oversized = true;
                for (std::size_t i = begin; i < end; ++i)
                    ++seen[i];
            };
        }
        bool everyItemOnce() const
        {
            for (const auto& s : seen) {
                if (s != 1)
                    return false;
            }
            return true;
        }
    };
} // namespace

TEST(ThreadPool, HandsOutEveryItemExactlyOnceInPartsOfTheGrain)
{
    struct Case {
        unsigned threads;
        std::size_t count;
        std::size_t grain;
    };
    // The cases include more threads than items, a grain above the count, and grain 0, which has
    // to act as 1.
    for (const Case c : { Case { 1, 1000, 7 }, Case { 2, 1, 1 }, Case { 3, 10, 100 },
             Case { 4, 1000, 1 }, Case { 8, 12345, 64 }, Case { 8, 5, 0 } }) {
        ThreadPool pool(c.threads);
        Coverage cover(c.count);
        pool.forEach(c.count, c.grain, cover.recorder(std::max<std::size_t>(1, c.grain)));
        EXPECT_TRUE(cover.everyItemOnce()) << c.threads << " threads, " << c.count << " items";
        EXPECT_FALSE(cover.oversized) << c.threads << " threads, " << c.count << " items";
    }
}

TEST(ThreadPool, SpreadsTheWorkOverItsThreads)
{
    ThreadPool pool(4);
    std::mutex lock;
    std::vector<std::thread::id> ids;
    std::atomic<int> waiting { 0 };
    // Every part waits until four have started: only four threads at once can finish it.
    pool.forEach(4, 1, [&](std::size_t, std::size_t) {
        ++waiting;
        // The count is never lowered, so once it reaches 4 the waiting parts are all released.
        while (waiting < 4)
            std::this_thread::yield();
        std::lock_guard<std::mutex> guard(lock);
        ids.push_back(std::this_thread::get_id());
    });
    // std::unique drops adjacent repeats only, so equal ids must be brought together first.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::unique(ids.begin(), ids.end()) - ids.begin(), 4);
}

TEST(ThreadPool, RethrowsTheFailureOfAPartAndStaysUsable)
{
    ThreadPool pool(4);
    EXPECT_THROW(pool.forEach(100, 1,
                     [](std::size_t begin, std::size_t) {
                         // With grain 1 there are 100 parts starting at 0 to 99, so exactly one of
                         // them throws.
                         if (begin == 37)
                             throw std::runtime_error("part failed");
                     }),
        std::runtime_error);
    Coverage cover(500);
    pool.forEach(500, 3, cover.recorder(3));
    EXPECT_TRUE(cover.everyItemOnce());
}

TEST(ThreadPool, NestedAndSimultaneousLoopsComplete)
{
    ThreadPool pool(4);
    // A loop inside a part runs on that part's thread.
    Coverage inner(64 * 16);
    pool.forEach(64, 1, [&](std::size_t begin, std::size_t) {
        // Part begin owns the 16 slots from begin * 16, so the last one fills 1008 to 1023 and no
        // two outer parts share a slot.
        pool.forEach(16, 4, [&](std::size_t b, std::size_t e) {
            for (std::size_t i = b; i < e; ++i)
                ++inner.seen[begin * 16 + i];
        });
    });
    EXPECT_TRUE(inner.everyItemOnce());

    // Loops started from two threads at once both finish, whichever gets the pool.
    Coverage a(20000);
    Coverage b(20000);
    std::thread other([&] { pool.forEach(20000, 10, a.recorder(10)); });
    pool.forEach(20000, 10, b.recorder(10));
    // Joined before the checks, since a is still being filled by the other thread until then.
    other.join();
    EXPECT_TRUE(a.everyItemOnce());
    EXPECT_TRUE(b.everyItemOnce());
}

TEST(ThreadPool, GrainGivesEveryThreadSeveralPartsOfAtLeastTheLeast)
{
    ThreadPool pool(4);
    // Four parts for each of the 4 threads: 1600 / 16 = 100. A least size of 500 overrides that,
    // and the result is at least 1 even for no items.
    EXPECT_EQ(pool.grainFor(1600, 1), 100u); // 16 parts
    EXPECT_EQ(pool.grainFor(1600, 500), 500u);
    EXPECT_EQ(pool.grainFor(0, 0), 1u);
    EXPECT_GE(ThreadPool::shared().threads(), 1u);
    // hardware_concurrency may return 0 when the number is unknown.
    EXPECT_LE(ThreadPool::shared().threads(), std::max(1u, std::thread::hardware_concurrency()));
}

namespace {
    // Leaves the process a little address space above what it uses now, so that most thread
    // stacks cannot be mapped, then runs a loop on a pool that asked for many threads.
    [[noreturn]] void loopUnderAddressSpaceLimit()
    {
        alarm(20); // a hang ends the child with a signal, not the exit code the test wants
        long pages = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld", &pages) != 1)
                pages = 0;
            std::fclose(statm);
        }
        const rlim_t room = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (24u << 20);
        const rlimit limit { room, room };
        setrlimit(RLIMIT_AS, &limit);
        ThreadPool pool(64);
        Coverage cover(5000);
        pool.forEach(5000, 3, cover.recorder(3));
        const bool fewer = pool.threads() >= 1 && pool.threads() < 64;
        std::_Exit(fewer && cover.everyItemOnce() ? 0 : 3);
    }
} // namespace

TEST(ThreadPoolDeathTest, WorksWithTheThreadsItCouldMakeUnderAnAddressSpaceLimit)
{
    EXPECT_EXIT(loopUnderAddressSpaceLimit(), ::testing::ExitedWithCode(0), "");
}

} // namespace sw
