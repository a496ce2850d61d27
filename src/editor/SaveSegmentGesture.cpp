/*
 * Passes the press to SelectGesture::choose, which answers the left button alone, and sets
 * saveColumn on a right release, so the two buttons do not overlap.
 */
#include "editor/SaveSegmentGesture.h"

#include "editor/SelectGesture.h"

namespace sw {

SaveSegmentGesture::SaveSegmentGesture(const GestureStart& start)
    : m_doc(start.doc)
{
}

GestureOutcome SaveSegmentGesture::pressed(const ToolPointer& pointer)
{
    return SelectGesture::choose(m_doc, pointer);
}

GestureOutcome SaveSegmentGesture::release(const ToolPointer& pointer)
{
    GestureOutcome outcome;
    if (pointer.button == Qt::RightButton)
        outcome.saveColumn = pointer.at.x();
    return outcome;
}

} // namespace sw
