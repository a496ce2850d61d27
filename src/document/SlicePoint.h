#pragma once

#include <bit>
#include <cstdint>

namespace sw {

static_assert(std::endian::native == std::endian::little,
    "point tables are stored as they lie in memory, which must be little-endian");

// One slice point. This 12-byte layout is what point files and the undo copy store.
struct SlicePoint {
    std::uint32_t position = 0; // byte offset into the sample data
    std::int32_t level = 0; // onset strength, compared with the sensitivity threshold
    std::uint8_t enabled = 0; // 1 = enabled
    std::uint8_t locked = 0; // non-zero = locked: active at every sensitivity
    std::uint8_t channel = 1; // 1, or in split mode 2 = left channel, 1 = right channel
    std::uint8_t spare = 0;

    // Locked points are always active; enabled ones when their level beats the threshold.
    bool isActive(std::int32_t threshold) const
    {
        return locked != 0 || (enabled == 1 && level > threshold);
    }
};

static_assert(sizeof(SlicePoint) == 12);

} // namespace sw
