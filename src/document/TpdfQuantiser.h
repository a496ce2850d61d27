#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace sw {

// Reduces 24-bit samples (16.8 fixed point: one 16-bit step is 256) to 16 bits with
// triangular dither of plus or minus one step: the error no longer follows the signal, and
// its mean is zero. Values beyond the 16-bit range saturate.
//
// The dither comes from a table that holds every difference of two 8-bit uniform values
// exactly once (so it is exactly triangular and exactly free of offset), shuffled; each call
// starts at a fresh random place in it. A table keeps the loop a plain stream that runs in
// vector registers. The seeds are fixed, so the same file always converts to the same samples.
class TpdfQuantiser {
public:
    static constexpr std::size_t kTableSize = 65536;

    TpdfQuantiser();

    void operator()(const std::int32_t* in, std::int16_t* out, std::size_t count);

private:
    std::uint32_t next();

    std::array<std::int16_t, kTableSize> m_table {};
    std::uint32_t m_state = 0x9E3779B9u;
};

} // namespace sw
