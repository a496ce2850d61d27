/*
 * Drags one point of the waveform straight in the document, so that the view follows the mouse,
 * and leaves a single undo record for the whole drag. move() waits until the mouse has passed the
 * drag distance, then hands each step to moveTo(); release() records the undo and cancel() moves
 * the point back.
 */
#include "app/PointDragGesture.h"

#include "app/EditCommands.h"
#include "app/MainWindow.h"
#include "app/WaveArea.h"
#include "edit/PointEdits.h"

#include <QApplication>

#include <algorithm>

namespace sw {

namespace {
    constexpr int kIconSpan = PointHitTest::kIconSize + 2;
} // namespace

PointDragGesture::PointDragGesture(MainWindow& window, PointHitTest::Hit point, QPoint pressedAt)
    : m_window(window)
    , m_slot(point.index)
    , m_from(point.position)
    , m_mark(window.document().points[point.index].channel)
    , m_pressedAt(pressedAt)
{
}

void PointDragGesture::moveTo(std::uint32_t position)
{
    SampleDocument& doc = m_window.document();
    if (doc.points[m_slot].position == position)
        return;
    const PointHitTest::Box box = m_window.waveArea().hitBox();
    const int from = PointHitTest::columnOf(box, doc.points[m_slot].position);
    const int to = PointHitTest::columnOf(box, position);
    // The edit returns the slot the point has now; later steps index the points with it, so it
    // must be kept.
    m_slot = PointEdits::move(doc, m_slot, position);
    // the line and the icon of the point, where it was and where it is
    m_window.waveArea().redrawColumns(std::min(from, to) - 1, std::max(from, to) + kIconSpan);
}

void PointDragGesture::move(QPoint at)
{
    if (!m_started && (at - m_pressedAt).manhattanLength() < QApplication::startDragDistance())
        return;
    m_started = true;
    const SampleDocument& doc = m_window.document();
    const PointHitTest::Box box = m_window.waveArea().hitBox();
    const double p = PointHitTest::positionAt(box, PointHitTest::clampX(box, at.x()));
    moveTo(PointEdits::placeFor(doc, p, m_mark));
}

void PointDragGesture::release(QPoint at, Qt::MouseButton)
{
    // The release position counts as a last step, so the point ends where the button went up.
    move(at);
    if (!m_started)
        return;
    SampleDocument& doc = m_window.document();
    if (doc.points[m_slot].position == m_from)
        return; // back where it was: nothing to undo
    doc.beginEdit();
    m_window.undoRecord().recordPointMoved(m_slot, m_from);
    m_window.editCommands().updateActions();
}

void PointDragGesture::cancel()
{
    // Nothing has been recorded for undo yet, so moving the point back is enough.
    if (m_started)
        moveTo(m_from);
    m_started = false;
}

} // namespace sw
