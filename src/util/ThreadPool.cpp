#include "util/ThreadPool.h"

#include <algorithm>
#include <atomic>
#include <exception>

#ifdef __linux__
#include <sched.h>
#endif

namespace sw {

namespace {
    // Set while this thread works on a part, so that a nested loop runs where it is.
    thread_local bool t_inPart = false;

    // Parts handed out per thread: enough that a slow part does not hold up the loop.
    constexpr std::size_t kPartsPerThread = 4;
} // namespace

struct ThreadPool::Loop {
    std::size_t count = 0;
    std::size_t grain = 1;
    std::size_t parts = 0;
    const Range* fn = nullptr;
    std::atomic<std::size_t> next { 0 };
    std::mutex errorLock;
    std::exception_ptr error;
};

ThreadPool::ThreadPool(unsigned threads)
    : m_threads(std::max(1u, threads))
{
    m_workers.reserve(m_threads - 1);
    for (unsigned i = 1; i < m_threads; ++i) {
        // Under a thread or address-space limit the pool works with the threads it got
        // (at the least the caller's own) rather than failing half-built.
        // A thread that cannot start throws system_error, or bad_alloc when even its state
        // finds no memory; either escaping would leave the started ones waiting for ever.
        try {
            m_workers.emplace_back([this, i] { work(i); });
        } catch (const std::exception&) {
            // The last one made goes again, so that the threads the program starts next (a
            // worker, the sound output's) find room.
            if (!m_workers.empty()) {
                {
                    std::lock_guard<std::mutex> guard(m_lock);
                    m_kept = static_cast<unsigned>(m_workers.size());
                }
                m_wake.notify_all();
                m_workers.back().join();
                m_workers.pop_back();
            }
            break;
        }
    }
    m_threads = static_cast<unsigned>(m_workers.size()) + 1;
}

ThreadPool::~ThreadPool()
{
    {
        // Set under the lock, so a worker about to sleep cannot miss it.
        std::lock_guard<std::mutex> guard(m_lock);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::thread& t : m_workers)
        t.join();
}

unsigned ThreadPool::processors()
{
    unsigned n = std::thread::hardware_concurrency();
#ifdef __linux__
    // A process limited to some processors (taskset, a container) gets no more threads.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const unsigned allowed = static_cast<unsigned>(CPU_COUNT(&set));
        // hardware_concurrency() may return 0 for unknown; the affinity count then decides alone.
        if (allowed > 0 && (n == 0 || allowed < n))
            n = allowed;
    }
#endif
    return std::max(1u, n);
}

ThreadPool& ThreadPool::shared()
{
    static ThreadPool pool(processors());
    return pool;
}

std::size_t ThreadPool::grainFor(std::size_t count, std::size_t least) const
{
    const std::size_t parts = std::size_t(m_threads) * kPartsPerThread;
    // Rounds up: 1000 items on 4 threads aim at 16 parts, giving a grain of 63.
    return std::max<std::size_t>({ 1, least, (count + parts - 1) / parts });
}

void ThreadPool::runParts(Loop& loop)
{
    const bool outer = t_inPart;
    t_inPart = true;
    for (;;) {
        // Each part number goes to exactly one thread. The counter may run past loop.parts, which
        // just ends the claiming.
        const std::size_t part = loop.next.fetch_add(1);
        if (part >= loop.parts)
            break;
        const std::size_t begin = part * loop.grain;
        try {
            (*loop.fn)(begin, std::min(loop.count, begin + loop.grain));
        } catch (...) {
            // Only the first exception is kept; parts already running elsewhere still go to their
            // end.
            std::lock_guard<std::mutex> guard(loop.errorLock);
            if (!loop.error)
                loop.error = std::current_exception();
            loop.next = loop.parts; // the loop has failed: hand out no more parts
        }
    }
    t_inPart = outer;
}

void ThreadPool::forEach(std::size_t count, std::size_t grain, const Range& fn)
{
    if (count == 0)
        return;
    grain = std::max<std::size_t>(1, grain);
    std::unique_lock<std::mutex> caller(m_callers, std::defer_lock);
    // t_inPart is tested before try_lock() because a nested call may be on the thread that already
    // owns m_callers, where trying again is undefined.
    if (count <= grain || m_workers.empty() || t_inPart || !caller.try_lock()) {
        for (std::size_t begin = 0; begin < count; begin += grain)
            fn(begin, std::min(count, begin + grain));
        return;
    }
    Loop loop;
    loop.count = count;
    loop.grain = grain;
    // 10 items with a grain of 4 make 3 parts, the last one [8, 10).
    loop.parts = (count + grain - 1) / grain;
    loop.fn = &fn;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_loop = &loop;
        ++m_generation;
    }
    m_wake.notify_all();
    runParts(loop);
    {
        std::unique_lock<std::mutex> guard(m_lock);
        m_loop = nullptr; // a worker waking late finds nothing left to join
        m_done.wait(guard, [this] { return m_busy == 0; });
    }
    if (loop.error)
        std::rethrow_exception(loop.error);
}

void ThreadPool::work(unsigned index)
{
    std::size_t seen = 0;
    std::unique_lock<std::mutex> guard(m_lock);
    for (;;) {
        m_wake.wait(guard,
            [&] { return m_stopping || index >= m_kept || (m_loop && m_generation != seen); });
        if (m_stopping || index >= m_kept)
            return;
        seen = m_generation;
        Loop* loop = m_loop;
        ++m_busy;
        guard.unlock();
        runParts(*loop);
        guard.lock();
        if (--m_busy == 0)
            m_done.notify_all();
    }
}

} // namespace sw
