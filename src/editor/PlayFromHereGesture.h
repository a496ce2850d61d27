#pragma once

#include "editor/ToolGesture.h"

namespace sw {

// Alt and a left press with any tool: playing goes on from the sample under the mouse.
class PlayFromHereGesture final : public ToolGesture {
public:
    GestureOutcome pressed(const ToolPointer& pointer) override;
    GestureOutcome release(const ToolPointer&) override { return {}; }
};

} // namespace sw
