#include "document/SampleBuffer.h"

#include <cstring>

namespace sw {

void SampleBuffer::reserve(std::uint32_t length, bool preserve)
{
    if (m_data && length <= m_capacity)
        return;
    if (!preserve) {
        m_data.reset(); // never hold the old and the new storage at once
        m_capacity = 0;
    }
    // Default-initialised: a large file is read straight into untouched pages.
    std::unique_ptr<std::uint8_t[]> grown(new std::uint8_t[length + kGuardBytes]);
    if (preserve && m_data)
        std::memcpy(grown.get(), m_data.get(), m_length);
    m_data = std::move(grown);
    m_capacity = length;
}

void SampleBuffer::resize(std::uint32_t length)
{
    reserve(length, false);
    m_length = length;
    std::memset(m_data.get() + length, 0, kGuardBytes);
}

void SampleBuffer::resizePreserving(std::uint32_t length)
{
    const std::uint32_t old = m_length;
    reserve(length, true);
    if (length > old)
        std::memset(m_data.get() + old, 0, length - old);
    m_length = length;
    std::memset(m_data.get() + length, 0, kGuardBytes);
}

} // namespace sw
