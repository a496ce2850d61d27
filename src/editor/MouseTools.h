#pragma once

#include "editor/Artwork.h"

#include <span>

namespace sw {

// What a tool's click on the waveform does, and what its hover shows.
enum class ToolAction {
    None, // the Select tool: a left click only chooses and plays a segment
    AddPoint, // left: a point where clicked; a line shows where it would go
    FlipEnabled, // left on a point: enabled or disabled
    FlipLocked, // left on a point: locked or unlocked
    Commands, // left and right run one command each
    SaveSegment, // left: plays the segment; right: saves it
};

// One mouse tool of the waveform. The toolbar, the tool actions, the digit keys, the older
// right-button mode and the cursors all read this table; adding a tool is one row here and
// the click it stands for.
struct MouseTool {
    const char* id; // its action's object name
    const char* hint; // "Tip|Status text"
    Artwork::Icon icon; // on the toolbar and as the badge of its cursor
    int key; // the digit key that chooses it
    ToolAction action;
    // For ToolAction::Commands: the commands of the left and the right button.
    const char* leftCommand = nullptr;
    const char* rightCommand = nullptr;
    // Gone while the older right button opens the waveform's menu.
    bool needsRightButton = false;
    // A left click also chooses and plays the segment under the mouse.
    bool selectsSegment = false;
    // For the tools that flip a point's flag: over a point the cursor carries this badge.
    Artwork::Icon pointBadge = Artwork::Icon::AppIcon;
    // Shift with a click zooms in (left) or out (right) instead of using the tool.
    bool shiftZooms = true;
};

// The tools in the toolbar's order; the first is chosen at the start.
std::span<const MouseTool> mouseTools();

} // namespace sw
