#pragma once

#include <algorithm>
#include <cstdint>

namespace sw {

// Reduces samples held in 16.16 fixed point (one 16-bit step = 65536) to 16 bits with
// triangular dither of plus or minus one step: the error no longer follows the signal, and
// its mean is zero. The noise comes from a fixed seed, so the same file always converts to
// the same samples. Values beyond the 16-bit range saturate.
class TpdfQuantiser {
public:
    static constexpr std::int64_t kOne = 65536;

    std::int16_t operator()(std::int64_t fixed)
    {
        // A 64-bit linear congruential step; its upper half is of good quality.
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        const auto r = static_cast<std::uint32_t>(m_state >> 32);
        const std::int64_t dither = std::int64_t(r & 0xFFFF) - std::int64_t(r >> 16);
        const std::int64_t v = (fixed + dither + kOne / 2) >> 16;
        return static_cast<std::int16_t>(std::clamp<std::int64_t>(v, -32768, 32767));
    }

private:
    std::uint64_t m_state = 0x5EED5A3B1E5ull;
};

} // namespace sw
