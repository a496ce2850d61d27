#pragma once

namespace sw {

// Heights of the strip under the waveform for the two View switches.
struct BarLayout {
    int segmentBarHeight; // 1 when the selection bar is off, so the region bar starts at 0
    int stripHeight; // height of the strip holding both bars

    static constexpr BarLayout forSwitches(bool selectionBar, bool regionBar)
    {
        return BarLayout { selectionBar ? 9 : 1,
            (selectionBar ? 9 : 0) + (regionBar ? (selectionBar ? 8 : 9) : 0) };
    }
};

} // namespace sw
