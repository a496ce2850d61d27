#pragma once

#include "editor/Artwork.h"
#include "editor/ToolGesture.h"

#include <span>

namespace sw {

// What a tool's hover over the waveform shows.
enum class ToolHover {
    Plain, // the tool's cursor; over a point's icon the cursor that drags it
    AddLine, // a line shows where a point would go
    FlipEnabled, // over a point the cursor carries the tool's badge
    FlipLocked, // the same, over a point that is not locked or over a lock icon
};

// One mouse tool of the waveform. The toolbar, the tool actions, the digit keys, the older
// right-button mode, the cursors and the gestures all read this table; adding a tool is one
// row here and, unless it runs one command per button, the gesture class of its click.
struct MouseTool {
    const char* id; // its action's object name
    const char* hint; // "Tip|Status text"
    Artwork::Icon icon; // on the toolbar and as the badge of its cursor
    int key; // the digit key that chooses it
    ToolHover hover;
    // What a press with the tool starts.
    MakeGesture gesture;
    // For CommandGesture: the commands of the left and the right button.
    const char* leftCommand = nullptr;
    const char* rightCommand = nullptr;
    // Gone while the older right button opens the waveform's menu.
    bool needsRightButton = false;
    // For the tools that flip a point's flag: over a point the cursor carries this badge.
    Artwork::Icon pointBadge = Artwork::Icon::AppIcon;
    // Shift with a click zooms in (left) or out (right) instead of using the tool.
    bool shiftZooms = true;
};

// The tools in the toolbar's order; the first is chosen at the start.
std::span<const MouseTool> mouseTools();

} // namespace sw
