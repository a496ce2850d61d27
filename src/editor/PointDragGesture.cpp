/*
 * Moves one point with the mouse and records the whole drag as one step. move() and cancel() both
 * go through moveTo(), which edits the document at once; release() makes a last move() and then
 * writes the undo entry. m_slot follows the point through the table, while m_from keeps its first
 * position.
 */
#include "editor/PointDragGesture.h"

#include "document/UndoRecord.h"
#include "edit/PointEdits.h"

#include <QApplication>

#include <algorithm>

namespace sw {

namespace {
    constexpr int kIconSpan = PointHits::kIconSize + 2;
} // namespace

PointDragGesture::PointDragGesture(
    SampleDocument& doc, UndoRecord& undo, PointHits::Hit point, QPoint pressedAt)
    : m_doc(doc)
    , m_undo(undo)
    , m_slot(point.index)
    , m_from(point.position)
    , m_mark(doc.points[point.index].channel)
    , m_pressedAt(pressedAt)
{
}

GestureOutcome PointDragGesture::moveTo(const PointHits::Box& box, std::uint32_t position)
{
    GestureOutcome outcome;
    SampleDocument& doc = m_doc;
    if (doc.points[m_slot].position == position)
        return outcome;
    const int from = PointHits::columnOf(box, doc.points[m_slot].position);
    const int to = PointHits::columnOf(box, position);
    // The move may give the point another index in the table, so the old one must not be used
    // after this.
    m_slot = PointEdits::move(doc, m_slot, position);
    // the line and the icon of the point, where it was and where it is
    outcome.firstColumn = std::min(from, to) - 1;
    outcome.lastColumn = std::max(from, to) + kIconSpan;
    return outcome;
}

GestureOutcome PointDragGesture::move(const ToolPointer& pointer)
{
    // Both axes add up: with a drag distance of 10, 6 across and 4 down start the drag. Once
    // started, the distance no longer matters, so the point can return to its start.
    if (!m_started
        && (pointer.at - m_pressedAt).manhattanLength() < QApplication::startDragDistance())
        return {};
    m_started = true;
    const SampleDocument& doc = m_doc;
    const double p = PointHits::positionAt(pointer.box, pointer.at.x());
    return moveTo(pointer.box, PointEdits::placeFor(doc, p, m_mark));
}

GestureOutcome PointDragGesture::release(const ToolPointer& pointer)
{
    GestureOutcome outcome = move(pointer);
    if (!m_started)
        return outcome;
    outcome.refresh = DocumentChange::Points;
    if (m_doc.points[m_slot].position == m_from)
        return outcome; // back where it was: nothing to undo
    m_doc.beginEdit();
    m_undo.recordPointMoved(m_slot, m_from);
    return outcome;
}

GestureOutcome PointDragGesture::cancel(const PointHits::Box& box)
{
    GestureOutcome outcome;
    // Before the drag has started the point has not moved, so there is nothing to put back.
    if (m_started)
        outcome = moveTo(box, m_from);
    outcome.refresh = DocumentChange::Points;
    m_started = false;
    return outcome;
}

} // namespace sw
