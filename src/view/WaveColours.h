#pragma once

#include <cstdint>

namespace sw {

// The display colours as 0x00BBGGRR values, with their defaults.
struct WaveColours {
    std::uint32_t background = 0x00804000; // "BGColour"
    std::uint32_t line = 0x00000000; // "LineColour": zero lines, frame, stereo divider
    std::uint32_t wave = 0x000080FF; // "WaveColour": trace of an active channel
    std::uint32_t divider = 0x000000FF; // "DivColour": slice point lines
    std::uint32_t disabled = 0x00808080; // "DisabledColour": trace of an unselected channel
    std::uint32_t bar = 0x00804000; // "BarColour": segment bar
    std::uint32_t segment = 0x00C08000; // "SegColour": selected segment on the bar
    std::uint32_t regionBar = 0x00A04000; // "RegBarColour"
    std::uint32_t regionSegment = 0x000080FF; // "RegSegColour": visible region on the region bar
    // "LoopShadeColour": mixed half and half over the waveform outside the loop region
    std::uint32_t loopShade = 0x00000000;

    bool operator==(const WaveColours&) const = default;
};

} // namespace sw
