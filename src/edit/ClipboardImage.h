#pragma once

#include "document/WaveFormat.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace sw {

// The clipboard's wave data: a complete RIFF WAVE image with an 18-byte 'fmt ' chunk.
inline constexpr std::size_t kClipboardHeaderBytes = 46;

std::vector<std::uint8_t> encodeClipboardImage(std::uint16_t channels, std::uint32_t rate,
    std::uint32_t avgBytesPerSec, const std::uint8_t* pcm, std::uint32_t length);

// A clipboard block as Paste All reads it. The block comes from another program: every
// length is bounded by the block's real size.
struct PastedWave {
    enum Status { Ok, NotWave, Not16Bit };
    Status status = NotWave;
    WaveFormat format; // channels and rate as pasted, PCM 16-bit
    std::size_t dataOffset = 0;
    std::uint32_t dataLength = 0; // whole frames that lie inside the block
};

// Needs "RIFF" at the start, then finds "fmt " and after it "data" byte by byte. A declared
// data length beyond the block is cut to what is there. Channel counts other than 1 and 2
// and empty data give NotWave.
PastedWave parseClipboardImage(const std::uint8_t* block, std::size_t size);

// The data as Paste Into Segment reads it, without looking at the format: after "RIFF" the
// first "da", two bytes skipped, the length; the length is cut to the block.
struct PastedBytes {
    std::size_t offset = 0;
    std::uint32_t length = 0;
};
std::optional<PastedBytes> findClipboardData(const std::uint8_t* block, std::size_t size);

} // namespace sw
