#pragma once

#include "export/HydrogenKit.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sw {

// A Hydrogen song that plays the loop with the kit of its segments: at the loop's tempo,
// one pattern per bar of 4/4 (and a shorter one for the beats left over), each segment's
// instrument at the time where the segment starts in the loop.
struct HydrogenSong {
    // Hydrogen's resolution: 48 ticks per quarter note.
    static constexpr int kTicksPerBeat = 48;
    static constexpr int kTicksPerBar = 4 * kTicksPerBeat;
    // A note's lead or lag moves it by up to 5 ticks.
    static constexpr double kLeadLagTicks = 5.0;
    static constexpr double kLowestTempo = 10.0;
    static constexpr double kHighestTempo = 400.0;

    struct Hit {
        std::size_t instrument;
        double fraction; // of the loop, 0 at its start
    };

    std::string name;
    double tempo = 120.0; // quarter notes per minute
    int bars = 1;
    int beats = 0;
    std::vector<Hit> hits;

    int loopTicks() const { return bars * kTicksPerBar + beats * kTicksPerBeat; }

    // Where Hydrogen plays a hit: a whole tick and a lead (0 to -0.2, in units of 5 ticks)
    // that takes it back to the exact time. Hydrogen's renderer honours leads but not lags,
    // so the tick is rounded up.
    struct Placement {
        int tick; // from the loop start
        double leadLag;
    };
    Placement placement(double fraction) const;

    // Throws std::invalid_argument for a loop without length or a tempo Hydrogen refuses.
    std::string songXml(const HydrogenKit& kit) const;
};

} // namespace sw
