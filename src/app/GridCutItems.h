#pragma once

#include "document/GridCut.h"

namespace sw {

// The items of Process > "Cut to" in their menu order: the actions, their handlers and the
// submenu are all made from this one list.
struct GridCutItem {
    const char* id;
    const char* caption;
    GridDivision division;
};

inline constexpr GridCutItem kGridCutItems[] = {
    { "process-cut-4ths", "Quarters", GridDivision::Quarters },
    { "process-cut-8ths", "8ths", GridDivision::Eighths },
    { "process-cut-16ths", "16ths", GridDivision::Sixteenths },
    { "process-cut-32nds", "32nds", GridDivision::ThirtySeconds },
    { "process-cut-8t", "8th Triplets", GridDivision::EighthTriplets },
    { "process-cut-16t", "16th Triplets", GridDivision::SixteenthTriplets },
    { "process-cut-bars", "Bars", GridDivision::Bars },
};

} // namespace sw
