/*
 * Picks the tool's command for the released button and hands it back in the outcome without
 * running it; other buttons set no command.
 */
#include "editor/CommandGesture.h"

#include "editor/MouseTools.h"

namespace sw {

CommandGesture::CommandGesture(const GestureStart& start)
    : m_tool(start.tool)
{
}

GestureOutcome CommandGesture::release(const ToolPointer& pointer)
{
    GestureOutcome outcome;
    if (pointer.button == Qt::LeftButton)
        outcome.command = m_tool.leftCommand;
    else if (pointer.button == Qt::RightButton)
        outcome.command = m_tool.rightCommand;
    return outcome;
}

} // namespace sw
