#pragma once

#include "util/PageMemory.h"

#include <cstddef>
#include <cstdint>

namespace sw {

// The PCM data of the document (interleaved signed 16-bit little-endian) followed by 64
// zero guard bytes, so that readers running a little past the end see silence. The storage
// is reused from document to document and only grows; a large one lies in huge pages.
class SampleBuffer {
public:
    static constexpr std::size_t kGuardBytes = 64;

    std::uint8_t* data() { return m_data.data(); }
    const std::uint8_t* data() const { return m_data.data(); }
    std::int16_t* samples() { return reinterpret_cast<std::int16_t*>(m_data.data()); }
    const std::int16_t* samples() const
    {
        return reinterpret_cast<const std::int16_t*>(m_data.data());
    }

    // Length of the sample data without the guard bytes.
    std::uint32_t length() const { return m_length; }

    // Sets the data length; the content of the data is left undefined (the caller fills
    // it), the guard bytes after it are zeroed.
    void resize(std::uint32_t length);

    // Sets the data length and keeps the first min(old, new) bytes; new bytes are zero.
    void resizePreserving(std::uint32_t length);

    void clear() { resize(0); }

    // Takes `length` bytes of the open file from `offset` as the data, mapped copy-on-write
    // (see PageMemory::mapFile), the guard bytes zeroed in the copy. False, and nothing
    // changed, when the bytes cannot be mapped so: an odd offset, guard bytes past the end
    // of the file's last page, or a system that refuses.
    bool mapFile(int fd, std::uint64_t offset, std::uint32_t length, std::uint64_t fileSize);

private:
    void reserve(std::uint32_t length, bool preserve);

    PageMemory m_data;
    std::size_t m_capacity = 0; // bytes of data, guard excluded
    std::uint32_t m_length = 0;
};

} // namespace sw
