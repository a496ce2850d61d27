/*
 * Keeps a list of paths that a termination signal must unlink. Normal threads claim entries under
 * a mutex, while the signal handler walks the same blocks without locking, because the thread it
 * interrupted might hold that mutex. The atomic live flag and next pointer are what make this
 * possible: data is completed first and published afterwards.
 */
#include "util/InterruptCleanup.h"

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace sw {

// Entries live in blocks that are never freed, so a signal handler walking them never meets
// freed memory; a released entry is reused by a later add.
class InterruptCleanup::Entry {
public:
    std::atomic<bool> live { false };
    // A fixed array, so the handler reads the path without touching the heap.
    char path[PATH_MAX] {};
};

namespace {
    struct Block {
        static constexpr int kEntries = 64;
        InterruptCleanup::Entry entries[kEntries];
        std::atomic<Block*> next { nullptr };
    };

    Block g_first;
    std::mutex g_mutex;

    void onTermination(int signal)
    {
        InterruptCleanup::removeAll();
        // The signal is blocked while its handler runs, so the raised one stays pending until
        // return and then meets the default action, which ends the process.
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
} // namespace

InterruptCleanup::Entry* InterruptCleanup::add(const std::string& path)
{
    // A path that would not fit with its terminating zero is not recorded; the caller gets null,
    // which release accepts.
    if (path.size() >= PATH_MAX)
        return nullptr;
    std::lock_guard lock(g_mutex);
    Block* block = &g_first;
    for (;;) {
        for (Entry& e : block->entries) {
            if (e.live.load(std::memory_order_acquire))
                continue;
            std::memcpy(e.path, path.c_str(), path.size() + 1);
            // Stored last with release order, so whoever sees the entry live also sees the
            // complete path.
            e.live.store(true, std::memory_order_release);
            return &e;
        }
        Block* next = block->next.load(std::memory_order_acquire);
        if (!next) {
            next = new Block;
            block->next.store(next, std::memory_order_release);
        }
        block = next;
    }
}

void InterruptCleanup::release(Entry* entry)
{
    if (entry)
        entry->live.store(false, std::memory_order_release);
}

void InterruptCleanup::removeAll() noexcept
{
    for (Block* b = &g_first; b; b = b->next.load(std::memory_order_acquire)) {
        for (Entry& e : b->entries) {
            if (e.live.load(std::memory_order_acquire))
                ::unlink(e.path);
        }
    }
}

void InterruptCleanup::installTerminationHandlers()
{
    for (const int signal : { SIGTERM, SIGINT, SIGHUP }) {
        struct sigaction action { };
        action.sa_handler = onTermination;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
}

} // namespace sw
