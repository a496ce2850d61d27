#pragma once

#include "editor/ToolGesture.h"

namespace sw {

// The select tool: the left press chooses the segment under the mouse and plays it; dragged
// past the start-drag distance out of the box, the segment (with Ctrl every segment of the
// loop region) is offered to other programs.
class SelectGesture final : public ToolGesture {
public:
    explicit SelectGesture(const GestureStart& start);

    GestureOutcome pressed(const ToolPointer& pointer) override;
    GestureOutcome move(const ToolPointer& pointer) override;
    GestureOutcome release(const ToolPointer&) override { return {}; }

    // The segment a left press chooses, as the select and save tools share it; nothing
    // without a file.
    static GestureOutcome choose(const SampleDocument& doc, const ToolPointer& pointer);

private:
    const SampleDocument& m_doc;
    QPoint m_pressedAt;
    bool m_leftButton;
    bool m_ctrlPressed;
    bool m_draggedOut = false;
};

} // namespace sw
