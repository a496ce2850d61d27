#include "editor/PointDragGesture.h"

#include "document/UndoRecord.h"
#include "document/ZeroCrossingSnap.h"
#include "edit/PointEdits.h"
#include "editor/WaveArea.h"

#include <QApplication>

#include <algorithm>

namespace sw {

namespace {
    constexpr int kIconSpan = PointHits::kIconSize + 2;
} // namespace

PointDragGesture::PointDragGesture(
    SampleDocument& doc, UndoRecord& undo, WaveArea& area, PointHits::Hit point, QPoint pressedAt)
    : m_doc(doc)
    , m_undo(undo)
    , m_area(area)
    , m_slot(point.index)
    , m_from(point.position)
    , m_mark(doc.points[point.index].channel)
    , m_pressedAt(pressedAt)
{
}

void PointDragGesture::moveTo(std::uint32_t position)
{
    SampleDocument& doc = m_doc;
    if (doc.points[m_slot].position == position)
        return;
    const PointHits::Box box = m_area.hitBox();
    const int from = PointHits::columnOf(box, doc.points[m_slot].position);
    const int to = PointHits::columnOf(box, position);
    m_slot = PointEdits::move(doc, m_slot, position);
    // the line and the icon of the point, where it was and where it is
    m_area.redrawColumns(std::min(from, to) - 1, std::max(from, to) + kIconSpan);
}

void PointDragGesture::move(QPoint at)
{
    if (!m_started && (at - m_pressedAt).manhattanLength() < QApplication::startDragDistance())
        return;
    m_started = true;
    const SampleDocument& doc = m_doc;
    const PointHits::Box box = m_area.hitBox();
    const double p = PointHits::positionAt(box, PointHits::clampX(box, at.x()));
    moveTo(PointEdits::placeFor(doc, p, m_mark));
}

void PointDragGesture::release(QPoint at, Qt::MouseButton)
{
    move(at);
    if (!m_started)
        return;
    moveTo(zeroCrossingPlace(m_doc, m_doc.points[m_slot].position, m_mark));
    if (m_doc.points[m_slot].position == m_from)
        return; // back where it was: nothing to undo
    m_doc.beginEdit();
    m_undo.recordPointMoved(m_slot, m_from);
}

void PointDragGesture::cancel()
{
    if (m_started)
        moveTo(m_from);
    m_started = false;
}

} // namespace sw
