#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace sw {

// The two headers the program writes in front of PCM data, and nothing else: a 44-byte
// RIFF WAVE header and a 54-byte AIFF header, for dataBytes bytes of 16-bit samples. The
// form's size also counts trailingBytes of whole chunks that follow the sample data.
inline constexpr std::size_t kWavHeaderBytes = 44;
inline constexpr std::size_t kAiffHeaderBytes = 54;
std::array<std::uint8_t, kWavHeaderBytes> wavHeader(std::uint16_t channels, std::uint32_t rate,
    std::uint16_t bits, std::uint32_t dataBytes, std::uint32_t trailingBytes = 0);
std::array<std::uint8_t, kAiffHeaderBytes> aiffHeader(std::uint16_t channels, std::uint32_t rate,
    std::uint16_t bits, std::uint32_t dataBytes, std::uint32_t trailingBytes = 0);

} // namespace sw
