#pragma once

#include "editor/ToolGesture.h"

namespace sw {

// The save segment tool: the left press chooses and plays the segment as the select tool
// does; the right click saves the segment under it.
class SaveSegmentGesture final : public ToolGesture {
public:
    explicit SaveSegmentGesture(const GestureStart& start);

    GestureOutcome pressed(const ToolPointer& pointer) override;
    GestureOutcome release(const ToolPointer& pointer) override;

private:
    const SampleDocument& m_doc;
};

} // namespace sw
