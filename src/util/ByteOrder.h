/*
 * Converts between byte orders in two ways: the swap functions reverse values or buffers already
 * in memory, while the read and write functions assemble integers from single bytes by shifting.
 * The second kind gives the same result on any host and needs no alignment of the pointer. Callers
 * must supply enough bytes, since no length is checked.
 */
#pragma once

#include <cstdint>
#include <cstring>

namespace sw {

inline std::uint16_t swap16(std::uint16_t v)
{
    // The operands are promoted to int, so the cast drops the bits shifted above 16: 0x1234 gives
    // 0x341200 | 0x12, cut to 0x3412.
    return static_cast<std::uint16_t>((v >> 8) | (v << 8));
}

inline std::uint32_t swap32(std::uint32_t v)
{
    return (v >> 24) | ((v >> 8) & 0x0000FF00u) | ((v << 8) & 0x00FF0000u) | (v << 24);
}

// Reverses the ten bytes of an 80-bit extended number in place.
inline void swap80(std::uint8_t* bytes)
{
    for (int i = 0; i < 5; ++i) {
        const std::uint8_t t = bytes[i];
        bytes[i] = bytes[9 - i];
        bytes[9 - i] = t;
    }
}

// Exchanges the two bytes of every 16-bit word in [data, data + bytes); an odd last byte stays.
inline void swapWords(std::uint8_t* data, std::size_t bytes)
{
    // Testing i + 1 < bytes rather than i < bytes - 1 keeps an empty buffer from wrapping the
    // unsigned size.
    for (std::size_t i = 0; i + 1 < bytes; i += 2) {
        const std::uint8_t t = data[i];
        data[i] = data[i + 1];
        data[i + 1] = t;
    }
}

inline std::uint16_t readLE16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t readLE32(const std::uint8_t* p)
{
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16)
        | (std::uint32_t(p[3]) << 24);
}
inline std::uint16_t readBE16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}
inline std::uint32_t readBE32(const std::uint8_t* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8)
        | std::uint32_t(p[3]);
}

inline void writeLE16(std::uint8_t* p, std::uint16_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void writeLE32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void writeBE16(std::uint8_t* p, std::uint16_t v)
{
    p[0] = static_cast<std::uint8_t>(v >> 8);
    p[1] = static_cast<std::uint8_t>(v);
}
inline void writeBE32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * (3 - i)));
}

} // namespace sw
