#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sw {

// The program's own demo: two bars of kick, snare and hi-hats at 120 BPM, synthesized,
// 16-bit at 44100 Hz. Interleaved little-endian samples; stereo has the hats panned apart.
struct DemoLoop {
    static constexpr std::uint32_t kRate = 44100;
    static constexpr double kTempo = 120.0;
    static constexpr int kBars = 2;

    std::uint16_t channels = 2;
    std::vector<std::int16_t> samples;

    // Frame at which each hit of the pattern starts, in order.
    std::vector<std::uint32_t> hitFrames;
};

DemoLoop makeDemoLoop(std::uint16_t channels = 2);

// Writes the demo as a WAV file (or AIFF for a name ending in ".aif").
void writeDemoLoop(const std::string& path, std::uint16_t channels = 2);

} // namespace sw
