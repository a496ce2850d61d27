#include "editor/MouseTools.h"

namespace sw {

namespace {
    using I = Artwork::Icon;
    using A = ToolAction;

    // Key 6 is Zoom (1:1), not a tool.
    const MouseTool kTools[] = {
        { "tool-select", "Select|Select tool", I::SelectTool, 1, A::None, nullptr, nullptr, false,
            true },
        { "tool-add", "Add|Add slice point tool", I::AddTool, 2, A::AddPoint },
        { "tool-enable", "Enable/disable|Enable/disable slice point tool", I::EnableTool, 3,
            A::FlipEnabled, nullptr, nullptr, false, true, I::DisabledIcons },
        { "tool-lock", "Lock/unlock|Lock/unlock slice point tool", I::LockTool, 4, A::FlipLocked,
            nullptr, nullptr, false, true, I::UnlockAll },
        { "tool-zoom", "Zoom|Zoom tool (LMB zoom in, RMB zoom out)", I::ZoomTool, 5, A::Commands,
            "view-zoom-in", "view-zoom-out", true, false, I::AppIcon, false },
        { "tool-silence-reverse",
            "Silence/reverse|Silence/reverse segment tool (LMB silence segment, RMB reverse "
            "segment, Space auditions)",
            I::SilenceTool, 7, A::Commands, "segment-silence", "segment-reverse", true },
        { "tool-copy-paste",
            "Copy/paste|Copy/paste segment tool (LMB copy segment, RMB paste segment; spc "
            "auditions)",
            I::CopyTool, 8, A::Commands, "segment-copy", "segment-paste", true },
        { "tool-save-segment", "Save segment|Save segment tool (LMB audition, RMB save)",
            I::SaveSegmentTool, 9, A::SaveSegment, nullptr, nullptr, true, true },
    };
} // namespace

std::span<const MouseTool> mouseTools()
{
    return kTools;
}

} // namespace sw
