#include "util/PageMemory.h"

#include <cstring>
#include <mutex>
#include <new>
#include <utility>

#ifdef __linux__
#include <csignal>
#include <sys/mman.h>
#include <unistd.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define SW_HEAP_ONLY 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SW_HEAP_ONLY 1
#endif
#endif

namespace sw {

namespace {
    // Blocks below a huge page come from the heap: a huge page would only be zeroed in vain.
    // So does every block under the address sanitizer, which watches heap blocks only.
    bool fromKernel(std::size_t bytes)
    {
#if defined(__linux__) && !defined(SW_HEAP_ONLY)
        return bytes >= PageMemory::kHugePage;
#else
        (void)bytes;
        return false;
#endif
    }
} // namespace

PageMemory::PageMemory(std::size_t bytes)
    : m_size(bytes)
{
    if (bytes == 0)
        return;
    if (!fromKernel(bytes)) {
        m_data = static_cast<std::uint8_t*>(::operator new(bytes));
        return;
    }
#ifdef __linux__
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    // One huge page more than needed, so that an aligned run of the rounded size lies inside;
    // the ends around it go straight back.
    const std::size_t mapped = rounded + kHugePage;
    void* raw = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    auto* start = static_cast<std::uint8_t*>(raw);
    const std::size_t misalign = reinterpret_cast<std::uintptr_t>(start) % kHugePage;
    const std::size_t head = misalign == 0 ? 0 : kHugePage - misalign;
    if (head > 0)
        ::munmap(start, head);
    const std::size_t tail = mapped - head - rounded;
    if (tail > 0)
        ::munmap(start + head + rounded, tail);
    m_data = m_base = start + head;
    m_mapped = rounded;
    // Only a hint: without transparent huge pages the block works with small pages.
    ::madvise(m_data, m_mapped, MADV_HUGEPAGE);
#endif
}

#if defined(__linux__) && !defined(SW_HEAP_ONLY)
namespace {

    // A mapped file that shrinks raises SIGBUS on the first read of a page it no longer has; the
    // only safe answer from a signal handler is to say so and end.
    void onBusError(int)
    {
        const char* text = PageMemory::kShortenedFileMessage;
        [[maybe_unused]] const auto written = ::write(STDERR_FILENO, text, std::strlen(text));
        [[maybe_unused]] const auto newline = ::write(STDERR_FILENO, "\n", 1);
        ::_exit(1);
    }

    void endCleanlyOnShortenedFiles()
    {
        static std::once_flag installed;
        std::call_once(installed, [] {
            struct sigaction action { };
            action.sa_handler = onBusError;
            sigemptyset(&action.sa_mask);
            ::sigaction(SIGBUS, &action, nullptr);
        });
    }

} // namespace
#endif

PageMemory PageMemory::mapFile(int fd, std::uint64_t offset, std::size_t bytes)
{
    PageMemory block;
#if defined(__linux__) && !defined(SW_HEAP_ONLY)
    const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    const std::uint64_t start = offset / page * page;
    const std::size_t span = static_cast<std::size_t>(offset - start) + bytes;
    if (bytes == 0 || page == 0)
        return block;
    void* raw
        = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, static_cast<off_t>(start));
    if (raw == MAP_FAILED)
        return block;
    endCleanlyOnShortenedFiles();
    block.m_base = static_cast<std::uint8_t*>(raw);
    block.m_data = block.m_base + (offset - start);
    block.m_size = bytes;
    block.m_mapped = span;
#else
    (void)fd;
    (void)offset;
    (void)bytes;
#endif
    return block;
}

void PageMemory::release()
{
    if (m_mapped > 0) {
#ifdef __linux__
        ::munmap(m_base, m_mapped);
#endif
    } else {
        ::operator delete(m_data);
    }
    m_data = m_base = nullptr;
    m_size = m_mapped = 0;
}

PageMemory::~PageMemory()
{
    release();
}

PageMemory::PageMemory(PageMemory&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr))
    , m_size(std::exchange(other.m_size, 0))
    , m_base(std::exchange(other.m_base, nullptr))
    , m_mapped(std::exchange(other.m_mapped, 0))
{
}

PageMemory& PageMemory::operator=(PageMemory&& other) noexcept
{
    if (this != &other) {
        release();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_base = std::exchange(other.m_base, nullptr);
        m_mapped = std::exchange(other.m_mapped, 0);
    }
    return *this;
}

} // namespace sw
