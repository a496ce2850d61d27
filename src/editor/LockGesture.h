#pragma once

#include "editor/ToolGesture.h"

namespace sw {

// The lock/unlock tool: the left click on a lock icon unlocks its point, on the icon of an
// unlocked point locks it; each is recorded for Undo.
class LockGesture final : public ToolGesture {
public:
    explicit LockGesture(const GestureStart& start);

    GestureOutcome pressed(const ToolPointer& pointer) override;
    GestureOutcome release(const ToolPointer& pointer) override;

private:
    SampleDocument& m_doc;
    UndoRecord& m_undo;
};

} // namespace sw
