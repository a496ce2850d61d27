/*
 * Turns the release of the left button into a new point: it finds the channel and the position,
 * moves the position to a zero crossing, then adds the point and records it for Undo.
 */
#include "editor/AddPointGesture.h"

#include "document/PointTable.h"
#include "document/UndoRecord.h"
#include "document/ZeroCrossingSnap.h"
#include "edit/PointEdits.h"

namespace sw {

AddPointGesture::AddPointGesture(const GestureStart& start)
    : m_doc(start.doc)
    , m_undo(start.undo)
    , m_atCurrentLength(start.addAtCurrentLength)
{
}

GestureOutcome AddPointGesture::release(const ToolPointer& pointer)
{
    GestureOutcome outcome;
    if (pointer.button != Qt::LeftButton)
        return outcome;
    SampleDocument& doc = m_doc;
    if (doc.points.full()) {
        outcome.warning = kPointLimitMessage;
        return outcome;
    }
    const PointHits::Box& box = pointer.box;
    // In split mode the upper half, its middle line included, gives mark 2: at height 200, y = 100
    // gives 2 and y = 101 gives 1.
    const std::uint8_t mark = doc.splitMode() && pointer.at.y() <= box.height / 2 ? 2 : 1;
    const std::uint32_t position = zeroCrossingPlace(
        doc, PointEdits::placeFor(doc, PointHits::positionAt(box, pointer.at.x()), mark), mark);
    const SlicePoint point { position,
        m_atCurrentLength ? doc.threshold + 10 : PointEdits::kAddedLevel, 1, 1, mark, 0 };
    const auto slot = PointEdits::add(doc, point);
    // Without a slot nothing was added, so no edit begins and nothing is recorded.
    if (!slot)
        return outcome;
    doc.beginEdit();
    m_undo.recordPointAdded(*slot, position);
    outcome.refresh = DocumentChange::Points;
    return outcome;
}

} // namespace sw
