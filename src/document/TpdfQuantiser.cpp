/*
 * Builds a shuffled dither table once, then adds runs of it to the samples while rounding and
 * clamping them. The generator state carries on from the shuffle through every call, so cutting
 * the same input into different calls changes the dither, and one object must not be used by two
 * threads at once.
 */
#include "document/TpdfQuantiser.h"

#include <algorithm>
#include <utility>

namespace sw {

TpdfQuantiser::TpdfQuantiser()
{
    std::size_t k = 0;
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b)
            m_table[k++] = static_cast<std::int16_t>(2 * (a - b)); // in half steps of 1/512
    }
    for (std::size_t i = kTableSize - 1; i > 0; --i)
        std::swap(m_table[i], m_table[next() % (i + 1)]);
}

std::uint32_t TpdfQuantiser::next()
{
    // The state must never be zero, since these shifts would then return zero for ever.
    std::uint32_t x = m_state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return m_state = x;
}

void TpdfQuantiser::operator()(const std::int32_t* in, std::int16_t* out, std::size_t count)
{
    std::size_t i = 0;
    while (i < count) {
        const std::size_t start = next() % kTableSize;
        // A run stops at the table's end; the rest continues from a newly drawn start.
        const std::size_t n = std::min(count - i, kTableSize - start);
        const std::int16_t* dither = m_table.data() + start;
        for (std::size_t j = 0; j < n; ++j) {
            // Rounding in half steps of 1/512 keeps the whole error free of offset.
            std::int32_t v = (2 * in[i + j] + dither[j] + 255) >> 9;
            v = v < -32768 ? -32768 : v;
            v = v > 32767 ? 32767 : v;
            out[i + j] = static_cast<std::int16_t>(v);
        }
        i += n;
    }
}

} // namespace sw
