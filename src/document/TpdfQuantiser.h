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
//
// The places a run of calls starts at depend only on the calls' lengths, so a long stream
// can be converted in parts side by side: skip() moves a copy to where a part begins.
class TpdfQuantiser {
public:
    static constexpr std::size_t kTableSize = 65536;

    TpdfQuantiser();

    void operator()(const std::int32_t* in, std::int16_t* out, std::size_t count);
    // The same from packed 24-bit samples, three bytes each, little- or big-endian.
    void packed(const std::uint8_t* in, bool bigEndian, std::int16_t* out, std::size_t count);
    // Moves on as a call of `count` samples does, converting nothing.
    void skip(std::size_t count);

private:
    using Table = std::array<std::int16_t, kTableSize>;
    struct Shuffled;
    static const Shuffled& shuffled();
    std::uint32_t next();
    template <typename Run> void stream(std::size_t count, Run run);

    const Table* m_table;
    std::uint32_t m_state;
};

} // namespace sw
