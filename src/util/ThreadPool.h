#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace sw {

// A fixed set of threads that share out the parts of one loop at a time; the calling thread
// works on the loop too. Long passes over the sample data use it to run at the speed of the
// whole machine, whether that has 2 cores or 16.
class ThreadPool {
public:
    // The work of one call: parts [begin, end) of the loop.
    using Range = std::function<void(std::size_t begin, std::size_t end)>;

    // threads: how many threads should work on a loop, the caller included (at least 1).
    // Where the system refuses some of them, threads() says how many there are.
    explicit ThreadPool(unsigned threads);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // The pool of the process, one thread per processor this process may run on.
    static ThreadPool& shared();
    // Processors this process may run on (its affinity, at most the machine's count).
    static unsigned processors();

    unsigned threads() const { return m_threads; }

    // Runs fn over [0, count) in parts of at most `grain` items, spread over the threads,
    // and returns when every part is done. The first exception a part throws is rethrown
    // here once the others have ended. A call from inside a part, or while another thread's
    // loop runs, does its work on the calling thread alone.
    void forEach(std::size_t count, std::size_t grain, const Range& fn);

    // A grain that gives every thread a few parts of at least `least` items each, so that
    // parts of uneven cost still even out.
    std::size_t grainFor(std::size_t count, std::size_t least) const;

private:
    struct Loop;
    // Worker `index` (1 for the first) ends once index >= m_kept.
    void work(unsigned index);
    static void runParts(Loop& loop);

    unsigned m_threads;
    std::vector<std::thread> m_workers;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    Loop* m_loop = nullptr; // the loop running now, under m_lock
    std::size_t m_generation = 0;
    unsigned m_busy = 0; // workers inside the current loop
    bool m_stopping = false;
    unsigned m_kept = ~0u; // workers 1..m_kept-1 stay, under m_lock
    std::mutex m_callers; // one loop at a time
};

} // namespace sw
