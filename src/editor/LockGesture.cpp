#include "editor/LockGesture.h"

#include "document/SampleDocument.h"
#include "editor/EnableGesture.h"
#include "editor/SelectGesture.h"

namespace sw {

LockGesture::LockGesture(const GestureStart& start)
    : m_doc(start.doc)
    , m_undo(start.undo)
{
}

// Away from a point's icon the press chooses and plays the segment, as the select tool's.
GestureOutcome LockGesture::pressed(const ToolPointer& pointer)
{
    return pointer.overPoint ? GestureOutcome {} : SelectGesture::choose(m_doc, pointer);
}

GestureOutcome LockGesture::release(const ToolPointer& pointer)
{
    if (pointer.button != Qt::LeftButton)
        return {};
    if (pointer.overLocked)
        return EnableGesture::flip(
            m_doc, m_undo, pointer.overLocked->index, PointHits::Flag::Locked);
    if (pointer.overPoint && !m_doc.points[pointer.overPoint->index].locked)
        return EnableGesture::flip(
            m_doc, m_undo, pointer.overPoint->index, PointHits::Flag::Locked);
    return {};
}

} // namespace sw
