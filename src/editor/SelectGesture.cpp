/*
 * Chooses the segment under a left press and turns a drag out of the waveform box into a drag of
 * that segment. choose() is static, so tools such as enable and lock give the same answer for
 * their presses. move() reports the drag once per gesture, as m_draggedOut blocks a second report.
 */
#include "editor/SelectGesture.h"

#include "document/SampleDocument.h"

#include <QApplication>

namespace sw {

SelectGesture::SelectGesture(const GestureStart& start)
    : m_doc(start.doc)
    , m_pressedAt(start.press.at)
    , m_leftButton(start.press.button == Qt::LeftButton)
    , m_ctrlPressed(start.press.modifiers & Qt::ControlModifier)
{
}

GestureOutcome SelectGesture::choose(const SampleDocument& doc, const ToolPointer& pointer)
{
    GestureOutcome outcome;
    if (pointer.button != Qt::LeftButton || doc.fileName.empty())
        return outcome;
    // In a box 200 high, rows 0 to 99 count as the upper half.
    const bool upper = pointer.at.y() < pointer.box.height / 2;
    outcome.chosenSegment = segmentAt(
        doc, PointHits::positionAt(pointer.box, pointer.at.x()), clickChannelFor(doc, upper));
    outcome.chosenInUpperHalf = upper;
    return outcome;
}

GestureOutcome SelectGesture::pressed(const ToolPointer& pointer)
{
    return choose(m_doc, pointer);
}

GestureOutcome SelectGesture::move(const ToolPointer& pointer)
{
    GestureOutcome outcome;
    const QRect inside(0, 0, pointer.box.width, pointer.box.height);
    if (!m_leftButton || m_draggedOut || m_doc.fileName.empty() || inside.contains(pointer.raw)
        || (pointer.raw - m_pressedAt).manhattanLength() < QApplication::startDragDistance())
        return outcome;
    m_draggedOut = true;
    // The segment is looked up where the press was, as the mouse is outside the box by now.
    const bool upper = m_pressedAt.y() < pointer.box.height / 2;
    outcome.dragOut = segmentAt(
        m_doc, PointHits::positionAt(pointer.box, m_pressedAt.x()), clickChannelFor(m_doc, upper));
    // Ctrl held at the press or at the move that leaves the box
    outcome.dragOutRegion = m_ctrlPressed || (pointer.modifiers & Qt::ControlModifier);
    return outcome;
}

} // namespace sw
