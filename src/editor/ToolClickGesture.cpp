/*
 * Runs the stored command on release; cancel empties it, so a later release does nothing.
 */
#include "editor/ToolClickGesture.h"

namespace sw {

ToolClickGesture::ToolClickGesture(Command command)
    : m_command(std::move(command))
{
}

void ToolClickGesture::release(QPoint at, Qt::MouseButton button)
{
    if (m_command)
        m_command(at, button);
}

} // namespace sw
