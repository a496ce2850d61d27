#pragma once

#include "editor/ToolGesture.h"

namespace sw {

// The add tool: the left click puts a point where it was released, on the channel of the
// half it is in, and records it for Undo.
class AddPointGesture final : public ToolGesture {
public:
    explicit AddPointGesture(const GestureStart& start);

    GestureOutcome release(const ToolPointer& pointer) override;

private:
    SampleDocument& m_doc;
    UndoRecord& m_undo;
    bool m_atCurrentLength;
};

} // namespace sw
