#pragma once

#include "view/PointHits.h"

#include <cstdint>

namespace sw {

// What Space plays: the segment under the mouse, or, while a point is dragged or the add
// tool is down, from the mouse to the end of that segment (to the next boundary when the
// rest is shorter than a column). The channel follows the half of a split-stereo display.
struct AuditionRange {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    int channelMode = 3; // of the output: 3 both, 2 left, 1 right
};

AuditionRange auditionRange(
    const SampleDocument& doc, const PointHits::Box& box, int x, int y, bool fromMouse);

} // namespace sw
