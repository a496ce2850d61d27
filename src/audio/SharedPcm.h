#pragma once

#include <cstddef>
#include <cstdint>

namespace sw {

// A queued buffer is read by the device's audio thread while RefreshBuffers may write it
// again after an edit. Both sides go through relaxed atomic accesses of whole samples, so a
// sample is heard either as it was or as it is now, never half and half, and the data race
// is gone. Relaxed 16-bit accesses compile to plain moves.

inline std::uint16_t loadSharedWord(const std::uint8_t* p)
{
    return __atomic_load_n(reinterpret_cast<const std::uint16_t*>(p), __ATOMIC_RELAXED);
}

inline std::uint8_t loadSharedByte(const std::uint8_t* p)
{
    return __atomic_load_n(p, __ATOMIC_RELAXED);
}

// Copies into a buffer the device may be reading; dst must be 2-byte aligned.
inline void storeShared(std::uint8_t* dst, const std::uint8_t* src, std::size_t bytes)
{
    std::size_t i = 0;
    for (; i + 2 <= bytes; i += 2) {
        const std::uint16_t word = static_cast<std::uint16_t>(src[i] | (src[i + 1] << 8));
        __atomic_store_n(reinterpret_cast<std::uint16_t*>(dst + i), word, __ATOMIC_RELAXED);
    }
    if (i < bytes)
        __atomic_store_n(dst + i, src[i], __ATOMIC_RELAXED);
}

} // namespace sw
