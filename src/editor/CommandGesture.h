#pragma once

#include "editor/ToolGesture.h"

namespace sw {

// A tool that runs one command per button (zoom, silence/reverse, copy/paste): the release
// runs the row's command of the button.
class CommandGesture final : public ToolGesture {
public:
    explicit CommandGesture(const GestureStart& start);

    GestureOutcome release(const ToolPointer& pointer) override;

private:
    const MouseTool& m_tool;
};

} // namespace sw
