#include "util/InterruptCleanup.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace sw {

// Entries live in blocks that are never freed, so a signal handler walking them never meets
// freed memory; a released entry is reused by a later add.
class InterruptCleanup::Entry {
public:
    std::atomic<bool> live { false };
    bool folder = false;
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

    constexpr int kTerminationSignals[] = { SIGTERM, SIGINT, SIGHUP };

    std::atomic<int> g_holds { 0 };
    // The signal that is ending the program, once one has arrived.
    std::atomic<int> g_terminating { 0 };

    std::atomic<int> g_creating { 0 };

    [[noreturn]] void terminate(int signal)
    {
        // A file being made now is recorded (or removed) in a moment; bounded, as a handler
        // must not wait for ever.
        const timespec pause { 0, 1000000 };
        for (int waited = 0; g_creating.load() > 0 && waited < 1000; ++waited)
            ::nanosleep(&pause, nullptr);
        InterruptCleanup::removeAll();
        std::signal(signal, SIG_DFL);
        // Inside its handler the signal is blocked: it takes effect once unblocked.
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, signal);
        std::raise(signal);
        ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
        for (;;)
            ::pause(); // another thread is delivering it
    }

    void onTermination(int signal)
    {
        g_terminating.store(signal);
        // A set being renamed into place is finished first; the hold's end ends the program.
        if (g_holds.load() > 0)
            return;
        terminate(signal);
    }

    // The layout of the records getdents64 returns.
    struct DirectoryRecord {
        std::uint64_t inode;
        std::int64_t offset;
        unsigned short length;
        unsigned char type;
        char name[1];
    };

    // Removes the files of a folder and the folder, with system calls alone, as a signal
    // handler may.
    void removeFolder(const char* path) noexcept
    {
        const int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return;
        alignas(8) char buffer[4096];
        // Removing entries while reading may skip some, and a save still running may rename
        // a finished file in, so read again until none is left and the folder is gone.
        constexpr int kAttempts = 1000;
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            bool removed = false;
            ::lseek(fd, 0, SEEK_SET);
            long n;
            while ((n = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer)) > 0) {
                for (long at = 0; at < n;) {
                    const auto* record = reinterpret_cast<const DirectoryRecord*>(buffer + at);
                    at += record->length;
                    const char* name = record->name;
                    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
                        continue;
                    if (::unlinkat(fd, name, 0) == 0)
                        removed = true;
                }
            }
            if (!removed && (::rmdir(path) == 0 || errno != ENOTEMPTY))
                break;
        }
        ::close(fd);
    }
} // namespace

InterruptCleanup::Hold::Hold()
{
    g_holds.fetch_add(1);
    // A set is not begun once the program is ending: the signal's work is done here instead.
    if (const int signal = g_terminating.load()) {
        g_holds.fetch_sub(1);
        terminate(signal);
    }
}

InterruptCleanup::Hold::~Hold()
{
    if (g_holds.fetch_sub(1) != 1)
        return;
    if (const int signal = g_terminating.load())
        terminate(signal);
}

InterruptCleanup::Creation::Creation()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : kTerminationSignals)
        sigaddset(&set, signal);
    ::pthread_sigmask(SIG_BLOCK, &set, &m_savedMask);
    g_creating.fetch_add(1);
    // The program is ending now: nothing new is made that could outlive it.
    if (g_terminating.load() && g_holds.load() == 0) {
        g_creating.fetch_sub(1);
        for (;;)
            ::pause();
    }
}

InterruptCleanup::Creation::~Creation()
{
    g_creating.fetch_sub(1);
    ::pthread_sigmask(SIG_SETMASK, &m_savedMask, nullptr);
}

InterruptCleanup::Entry* InterruptCleanup::add(const std::string& path)
{
    return record(path, false);
}

InterruptCleanup::Entry* InterruptCleanup::addFolder(const std::string& path)
{
    return record(path, true);
}

InterruptCleanup::Entry* InterruptCleanup::record(const std::string& path, bool folder)
{
    if (path.size() >= PATH_MAX)
        return nullptr;
    Entry* entry = nullptr;
    {
        std::lock_guard lock(g_mutex);
        for (Block* block = &g_first; !entry;) {
            for (Entry& e : block->entries) {
                if (e.live.load(std::memory_order_acquire))
                    continue;
                std::memcpy(e.path, path.c_str(), path.size() + 1);
                e.folder = folder;
                e.live.store(true);
                entry = &e;
                break;
            }
            Block* next = block->next.load(std::memory_order_acquire);
            if (!entry && !next) {
                next = new Block;
                block->next.store(next, std::memory_order_release);
            }
            block = next;
        }
    }
    // Made while the handler was removing the others: it may have missed this one. During
    // a hold the handler's work comes later and removes it then.
    if (g_terminating.load() && g_holds.load() == 0) {
        if (folder)
            removeFolder(entry->path);
        else
            ::unlink(entry->path);
    }
    return entry;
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
            if (!e.live.load(std::memory_order_acquire))
                continue;
            if (e.folder)
                removeFolder(e.path);
            else
                ::unlink(e.path);
        }
    }
}

void InterruptCleanup::waitForHolds() noexcept
{
    const timespec pause { 0, 1000000 };
    for (int waited = 0; g_holds.load() > 0 && waited < 5000; ++waited)
        ::nanosleep(&pause, nullptr);
}

void InterruptCleanup::installTerminationHandlers()
{
    // A thread may end the program while a handler on another one is still removing the
    // files (a save that failed because its files went): the end waits for that work.
    std::atexit([] {
        if (const int signal = g_terminating.load()) {
            waitForHolds();
            terminate(signal);
        }
    });
    for (const int signal : kTerminationSignals) {
        struct sigaction action { };
        action.sa_handler = onTermination;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
}

} // namespace sw
