#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "document/SampleDepth.h"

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

// The header of dataBytes bytes of 24-bit or float samples: WAVE_FORMAT_EXTENSIBLE (with the
// fact chunk a float file needs), a 24-bit AIFF, or a float AIFF-C. A data chunk of odd size
// is followed by one pad byte, which the sizes here count and the writer adds; the form's size
// also counts trailingBytes of whole chunks after that.
std::vector<std::uint8_t> deepWaveHeader(bool aiff, std::uint16_t channels, std::uint32_t rate,
    SampleDepth depth, std::uint32_t dataBytes, std::uint32_t trailingBytes = 0);

// Bytes per sample at a depth: 2, 3 or 4.
unsigned sampleBytes(SampleDepth depth);

} // namespace sw
