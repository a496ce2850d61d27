#pragma once

#include "editor/ToolGesture.h"

#include <functional>

namespace sw {

// A press of a tool that acts on the release (add a point, flip its flags, zoom, silence,
// copy, save): the release runs the tool's command where the mouse was last seen.
class ToolClickGesture final : public ToolGesture {
public:
    using Command = std::function<void(QPoint at, Qt::MouseButton button)>;
    explicit ToolClickGesture(Command command);

    void move(QPoint) override { }
    void release(QPoint at, Qt::MouseButton button) override;
    void cancel() override { m_command = nullptr; }

private:
    Command m_command;
};

} // namespace sw
