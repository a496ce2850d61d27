#pragma once

#include "document/ViewGeometry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sw {

// The marks of the time ruler above the waveform for the visible region: seconds, or bars
// and beats counted from the left locator once a tempo is known. Labelled marks stand far
// enough apart for their text; unlabelled ones divide the space between them.
struct RulerTick {
    int column = 0;
    bool major = false;
    std::string label; // on major marks only
    bool operator==(const RulerTick&) const = default;
};

class RulerTicks {
public:
    struct Timing {
        std::uint32_t sampleRate = 44100;
        double tempo = 0; // beats per minute; 0: no tempo, the ruler counts seconds
        std::uint32_t origin = 0; // byte position of bar 1, beat 1
    };

    // Labelled marks stand at least this many columns apart.
    static constexpr int kLabelSpacing = 70;

    static std::vector<RulerTick> compute(const ViewGeometry& view, const Timing& timing);

    // "0.250", "12.5", "1:05.25": as many decimals as the step between marks needs.
    static std::string secondsText(double seconds, int decimals);
    // "3" at a bar, "3.2" at its second beat, "3.2.3" at its third sixteenth.
    static std::string beatText(std::int64_t sixteenth);
};

} // namespace sw
