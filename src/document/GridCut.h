#pragma once

#include "document/PointChangeHooks.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace sw {

struct SampleDocument;
class UserPrompt;

// The items of Process > "Cut to", by their place in the submenu.
enum class GridDivision {
    Quarters,
    Eighths,
    Sixteenths,
    ThirtySeconds,
    EighthTriplets,
    SixteenthTriplets,
    Bars,
};

// The command line's names: "4ths", "8ths", "16ths", "32nds", "8t", "16t", "bars".
std::string_view gridDivisionName(GridDivision division);
std::optional<GridDivision> gridDivisionNamed(std::string_view name);
// The names as a usage text: "4ths|8ths|...|bars".
const char* gridDivisionChoice();

struct GridCutOptions {
    bool smooth = false; // "Smooth": refine the grid points with a keep-points search
    bool addAtCurrentLength = false; // "Add At Current Length": levels just above the threshold
};

inline constexpr std::int32_t kGridLevel = 32640;

inline constexpr const char* kGridTooFineMessage
    = "The grid steps would be shorter than one frame: choose fewer bars or a coarser grid.";

// Number of grid divisions of a bar and of a beat, and every how many divisions a line is
// drawn: a cut to bars counts beats and puts a line on every fourth, from the left locator,
// and one more on the right locator after beats beyond the bars.
std::int32_t divisionsPerBar(GridDivision division);
std::int32_t divisionsPerBeat(GridDivision division);
std::int32_t divisionsPerLine(GridDivision division);

// The divisions of the grid over the loop region at the document's bars and beats.
std::int64_t gridDivisions(const SampleDocument& doc, GridDivision division);

// False when the grid would put more than one point on a frame of the loop region, which
// gives segments without a frame.
bool gridFitsRegion(const SampleDocument& doc, GridDivision division);

// The grid cut (cutToGrid): after the tempo check, replaces the PointTable by locked
// points evenly spaced over the loop region, per channel in split mode; snaps the locators
// to the grid; with Smooth starts a keep-points search. With the document's zero-crossing
// snap on, the grid points go to the crossings before them as they are placed. Returns false
// when the user cancelled the tempo check or the grid was refused (kGridTooFineMessage as an
// error box), leaving everything as it was. The modified mark stays.
bool cutToGrid(SampleDocument& doc, GridDivision division, const GridCutOptions& options,
    UserPrompt& prompt, const PointChangeHooks& hooks);

// Fills the table with the grid of g divisions of the loop region and its boundaries: lines
// at every stride-th division from the left locator, and the right locator's.
void fillGrid(SampleDocument& doc, std::int64_t divisions, std::int64_t stride = 1);

} // namespace sw
