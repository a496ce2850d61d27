/*
 * Turns clicks on points into flag changes. A press on an icon gives an empty outcome and the left
 * release does the flip; a press elsewhere goes to SelectGesture::choose. flip() is static and
 * works on what it is passed, so the lock tool shares it.
 */
#include "editor/EnableGesture.h"

#include "document/UndoRecord.h"
#include "edit/PointEdits.h"
#include "editor/SelectGesture.h"

namespace sw {

EnableGesture::EnableGesture(const GestureStart& start)
    : m_doc(start.doc)
    , m_undo(start.undo)
{
}

GestureOutcome EnableGesture::flip(
    SampleDocument& doc, UndoRecord& undo, std::uint32_t slot, PointHits::Flag flag)
{
    // The toggle changes the point first and returns the kind of change, which the undo entry
    // needs.
    const UndoKind kind = flag == PointHits::Flag::Locked ? PointEdits::toggleLocked(doc, slot)
                                                          : PointEdits::toggleEnabled(doc, slot);
    doc.beginEdit();
    undo.recordPointFlag(kind, slot);
    GestureOutcome outcome;
    outcome.refresh = DocumentChange::Points;
    return outcome;
}

// Away from a point or a disabled point's icon the press chooses and plays the segment, as the
// select tool's.
GestureOutcome EnableGesture::pressed(const ToolPointer& pointer)
{
    return pointer.overPoint || pointer.overDisabled ? GestureOutcome {}
                                                     : SelectGesture::choose(m_doc, pointer);
}

GestureOutcome EnableGesture::release(const ToolPointer& pointer)
{
    // A disabled point's icon wins when both are under the mouse.
    const auto& hit = pointer.overDisabled ? pointer.overDisabled : pointer.overPoint;
    if (pointer.button != Qt::LeftButton || !hit)
        return {};
    return flip(m_doc, m_undo, hit->index, PointHits::Flag::Disabled);
}

} // namespace sw
