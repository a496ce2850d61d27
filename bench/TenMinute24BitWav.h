/*
 * Builds a canonical 44-byte WAV header in memory, then fills the data chunk by writing one
 * pregenerated noise block over and over, so the full sample data is never held in memory.
 */
#pragma once

#include "TenMinuteStereo.h"
#include "util/SafeFileWriter.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// Writes a ten-minute 44.1 kHz stereo 24-bit PCM WAV of pseudo-random samples to path: the
// source the import and deep-output benchmarks read.
inline void writeTenMinute24BitWav(const std::string& path)
{
    const auto putLE = [](std::vector<std::uint8_t>& b, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    const std::uint32_t dataBytes = kTenMinuteFrames * 6u;
    std::vector<std::uint8_t> header;
    const auto tag = [&header](const char* t) { header.insert(header.end(), t, t + 4); };
    tag("RIFF");
    // The RIFF size leaves out its own eight bytes: 4 for WAVE, 24 for the format chunk and 8 for
    // the data chunk's header make 36.
    putLE(header, 36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    putLE(header, 16, 4);
    putLE(header, 1, 2);
    putLE(header, 2, 2);
    putLE(header, 44100, 4);
    putLE(header, 44100 * 6, 4);
    putLE(header, 6, 2);
    putLE(header, 24, 2);
    tag("data");
    putLE(header, dataBytes, 4);
    sw::SafeFileWriter out(path);
    out.write(header.data(), header.size());
    std::vector<std::uint8_t> block;
    std::uint32_t x = 1;
    // 65,536 three-byte samples make 196,608 bytes, or 32,768 whole stereo frames, so repeating
    // the block keeps the channels aligned.
    for (int i = 0; i < 65536; ++i)
        putLE(block, (x = x * 1664525u + 1013904223u) >> 8, 3);
    for (std::uint32_t written = 0; written < dataBytes;) {
        // The last write is cut to the 97,344 bytes left over.
        const auto n = std::min<std::uint32_t>(
            dataBytes - written, static_cast<std::uint32_t>(block.size()));
        out.write(block.data(), n);
        written += n;
    }
    out.commit();
}

} // namespace bench
