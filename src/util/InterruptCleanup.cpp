#include "util/InterruptCleanup.h"

#include <atomic>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/syscall.h>
#include <unistd.h>

namespace sw {

// Entries live in blocks that are never freed, so a signal handler walking them never meets
// freed memory; a released entry is reused by a later add.
class InterruptCleanup::Entry {
public:
    std::atomic<bool> live { false };
    bool folder = false;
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

    std::atomic<int> g_holds { 0 };
    std::atomic<int> g_pendingSignal { 0 };

    void onTermination(int signal)
    {
        if (g_holds.load() > 0) {
            g_pendingSignal.store(signal);
            // The hold may have ended while the signal was being noted.
            if (g_holds.load() > 0)
                return;
        }
        InterruptCleanup::removeAll();
        std::signal(signal, SIG_DFL);
        std::raise(signal);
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
        alignas(8) static char buffer[8192];
        // Removing entries while reading may skip some, so read again until none is left.
        for (bool removed = true; removed;) {
            removed = false;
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
        }
        ::close(fd);
        ::rmdir(path);
    }
} // namespace

InterruptCleanup::Hold::Hold()
{
    g_holds.fetch_add(1);
}

InterruptCleanup::Hold::~Hold()
{
    if (g_holds.fetch_sub(1) != 1)
        return;
    if (const int signal = g_pendingSignal.exchange(0))
        onTermination(signal);
}

InterruptCleanup::Entry* InterruptCleanup::addFolder(const std::string& path)
{
    Entry* entry = add(path);
    if (entry)
        entry->folder = true;
    return entry;
}

InterruptCleanup::Entry* InterruptCleanup::add(const std::string& path)
{
    if (path.size() >= PATH_MAX)
        return nullptr;
    std::lock_guard lock(g_mutex);
    Block* block = &g_first;
    for (;;) {
        for (Entry& e : block->entries) {
            if (e.live.load(std::memory_order_acquire))
                continue;
            std::memcpy(e.path, path.c_str(), path.size() + 1);
            e.folder = false;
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
            if (!e.live.load(std::memory_order_acquire))
                continue;
            if (e.folder)
                removeFolder(e.path);
            else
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
