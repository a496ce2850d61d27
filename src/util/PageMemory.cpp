#include "util/PageMemory.h"

#include <new>
#include <utility>

#ifdef __linux__
#include <sys/mman.h>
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
    m_data = start + head;
    m_mapped = rounded;
    // Only a hint: without transparent huge pages the block works with small pages.
    ::madvise(m_data, m_mapped, MADV_HUGEPAGE);
#endif
}

void PageMemory::release()
{
    if (m_mapped > 0) {
#ifdef __linux__
        ::munmap(m_data, m_mapped);
#endif
    } else {
        ::operator delete(m_data);
    }
    m_data = nullptr;
    m_size = m_mapped = 0;
}

PageMemory::~PageMemory()
{
    release();
}

PageMemory::PageMemory(PageMemory&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr))
    , m_size(std::exchange(other.m_size, 0))
    , m_mapped(std::exchange(other.m_mapped, 0))
{
}

PageMemory& PageMemory::operator=(PageMemory&& other) noexcept
{
    if (this != &other) {
        release();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_mapped = std::exchange(other.m_mapped, 0);
    }
    return *this;
}

} // namespace sw
