#pragma once

#include "editor/ToolGesture.h"

namespace sw {

// The enable/disable tool: the left click on a point's icon, or on a disabled point's own
// icon, enables or disables that point and records it for Undo.
class EnableGesture final : public ToolGesture {
public:
    explicit EnableGesture(const GestureStart& start);

    GestureOutcome pressed(const ToolPointer& pointer) override;
    GestureOutcome release(const ToolPointer& pointer) override;

    // A point's flag flipped and recorded, as the enable and lock tools do it.
    static GestureOutcome flip(
        SampleDocument& doc, UndoRecord& undo, std::uint32_t slot, PointHits::Flag flag);

private:
    SampleDocument& m_doc;
    UndoRecord& m_undo;
};

} // namespace sw
