#pragma once

#include "document/PointChangeHooks.h"

#include <cstdint>

namespace sw {

struct SampleDocument;
class UserPrompt;

// The items of Process > "Cut to", by their place in the submenu.
enum class GridDivision { Eighths = 0, Sixteenths = 1, ThirtySeconds = 2 };

struct GridCutOptions {
    bool smooth = false; // "Smooth": refine the grid points with a keep-points search
    bool addAtCurrentLength = false; // "Add At Current Length": levels just above the threshold
};

inline constexpr std::int32_t kGridLevel = 32640;

inline constexpr const char* kGridTooFineMessage
    = "The grid steps would be shorter than one frame: choose fewer bars or a coarser grid.";

// Number of grid divisions of a bar and of a beat.
std::int32_t divisionsPerBar(GridDivision division);
std::int32_t divisionsPerBeat(GridDivision division);

// The divisions of the grid over the loop region at the document's bars and beats.
std::int64_t gridDivisions(const SampleDocument& doc, GridDivision division);

// False when the grid would put more than one point on a frame of the loop region, which
// gives segments without a frame.
bool gridFitsRegion(const SampleDocument& doc, GridDivision division);

// The grid cut (cutToGrid): after the tempo check, replaces the PointTable by locked
// points evenly spaced over the loop region, per channel in split mode; snaps the locators
// to the grid; with Smooth starts a keep-points search. Returns false when the user
// cancelled the tempo check or the grid was refused (kGridTooFineMessage as an error box),
// leaving everything as it was. The modified mark stays.
bool cutToGrid(SampleDocument& doc, GridDivision division, const GridCutOptions& options,
    UserPrompt& prompt, const PointChangeHooks& hooks);

// Steps 4 to 6 alone: fills the table with the grid of g divisions and its boundaries.
void fillGrid(SampleDocument& doc, std::int64_t divisions);

} // namespace sw
