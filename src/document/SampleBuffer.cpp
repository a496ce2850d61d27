/*
 * Keeps the sample bytes and their zeroed guard tail in one block, which is either allocated
 * memory or a private file mapping. Each way of setting the length writes the guard anew at the
 * new end, since the storage is reused and may hold older bytes there.
 */
#include "document/SampleBuffer.h"

#include <cstring>
#include <unistd.h>
#include <utility>

namespace sw {

void SampleBuffer::reserve(std::uint32_t length, bool preserve)
{
    // An empty buffer has capacity 0, so length 0 needs the null test to get room for its guard
    // bytes.
    if (m_data.data() && length <= m_capacity)
        return;
    if (!preserve) {
        m_data = PageMemory(); // never hold the old and the new storage at once
        m_capacity = 0;
    }
    // Left as it comes: a large file is read straight into untouched pages.
    PageMemory grown(std::size_t(length) + kGuardBytes);
    if (preserve && m_data.data())
        std::memcpy(grown.data(), m_data.data(), m_length);
    m_data = std::move(grown);
    m_capacity = length;
}

void SampleBuffer::resize(std::uint32_t length)
{
    reserve(length, false);
    m_length = length;
    std::memset(m_data.data() + length, 0, kGuardBytes);
}

void SampleBuffer::resizePreserving(std::uint32_t length)
{
    const std::uint32_t old = m_length;
    reserve(length, true);
    // Reused storage may still hold bytes of an earlier, longer sample beyond the old length.
    if (length > old)
        std::memset(m_data.data() + old, 0, length - old);
    m_length = length;
    std::memset(m_data.data() + length, 0, kGuardBytes);
}

bool SampleBuffer::mapFile(
    int fd, std::uint64_t offset, std::uint32_t length, std::uint64_t fileSize)
{
    const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    const std::uint64_t end = offset + length + kGuardBytes;
    // Memory past the file's last page cannot be touched, so the guard must end within it: with
    // 4096-byte pages a 5000-byte file allows an end up to 8192.
    if (length == 0 || offset % 2 != 0 || page == 0 || end > (fileSize + page - 1) / page * page)
        return false;
    PageMemory mapped = PageMemory::mapFile(fd, offset, std::size_t(length) + kGuardBytes);
    if (!mapped.data())
        return false;
    m_data = std::move(mapped);
    m_capacity = length;
    m_length = length;
    std::memset(m_data.data() + length, 0, kGuardBytes);
    return true;
}

} // namespace sw
