#include "document/SampleBuffer.h"

#include <cstring>
#include <utility>

namespace sw {

void SampleBuffer::reserve(std::uint32_t length, bool preserve)
{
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
    if (length > old)
        std::memset(m_data.data() + old, 0, length - old);
    m_length = length;
    std::memset(m_data.data() + length, 0, kGuardBytes);
}

} // namespace sw
