/*
 * Holds the tool table and hands it out as a read-only span. Each row joins a tool's texts, icon,
 * digit key and hover to the gesture its press makes. Tools on CommandGesture also name a command
 * for each button, so zoom, silence/reverse and copy/paste need no gesture class of their own. The
 * rows are filled by position, so a row that sets a late field spells out those before it: the
 * enable tool gives nullptr, nullptr and false to reach its point badge.
 */
#include "editor/MouseTools.h"

#include "editor/AddPointGesture.h"
#include "editor/CommandGesture.h"
#include "editor/EnableGesture.h"
#include "editor/LockGesture.h"
#include "editor/SaveSegmentGesture.h"
#include "editor/SelectGesture.h"

namespace sw {

namespace {
    using I = Artwork::Icon;
    using H = ToolHover;

    // Key 6 is Zoom (1:1), not a tool.
    const MouseTool kTools[] = {
        { "tool-select", "Select|Select tool", I::SelectTool, 1, H::Plain,
            &makeGesture<SelectGesture> },
        { "tool-add", "Add|Add slice point tool", I::AddTool, 2, H::AddLine,
            &makeGesture<AddPointGesture> },
        { "tool-enable", "Enable/disable|Enable/disable slice point tool", I::EnableTool, 3,
            H::FlipEnabled, &makeGesture<EnableGesture>, nullptr, nullptr, false,
            I::DisabledIcons },
        { "tool-lock", "Lock/unlock|Lock/unlock slice point tool", I::LockTool, 4, H::FlipLocked,
            &makeGesture<LockGesture>, nullptr, nullptr, false, I::UnlockAll },
        { "tool-zoom", "Zoom|Zoom tool (LMB zoom in, RMB zoom out)", I::ZoomTool, 5, H::Plain,
            &makeGesture<CommandGesture>, "view-zoom-in", "view-zoom-out", true, I::AppIcon,
            false },
        { "tool-silence-reverse",
            "Silence/reverse|Silence/reverse segment tool (LMB silence segment, RMB reverse "
            "segment, Space auditions)",
            I::SilenceTool, 7, H::Plain, &makeGesture<CommandGesture>, "segment-silence",
            "segment-reverse", true },
        { "tool-copy-paste",
            "Copy/paste|Copy/paste segment tool (LMB copy segment, RMB paste segment; spc "
            "auditions)",
            I::CopyTool, 8, H::Plain, &makeGesture<CommandGesture>, "segment-copy", "segment-paste",
            true },
        { "tool-save-segment", "Save segment|Save segment tool (LMB audition, RMB save)",
            I::SaveSegmentTool, 9, H::Plain, &makeGesture<SaveSegmentGesture>, nullptr, nullptr,
            true },
    };
} // namespace

// The table is static, so callers may keep the span without copying the rows.
std::span<const MouseTool> mouseTools()
{
    return kTools;
}

} // namespace sw
