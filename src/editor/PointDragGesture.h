#pragma once

#include "editor/ToolGesture.h"
#include "view/PointHitTest.h"

#include <cstdint>

namespace sw {

class UndoRecord;
class WaveArea;
struct SampleDocument;

// A point's icon dragged along the waveform. The press stays a click (nothing changes)
// until the mouse has moved the platform's drag distance; from then on the point follows
// the mouse in the table, in order among the others and on its channel's samples, and the
// picture follows it. The release records the move for Undo once; a cancel puts the point
// back. The tools redraw and update the commands after the release.
class PointDragGesture final : public ToolGesture {
public:
    PointDragGesture(SampleDocument& doc, UndoRecord& undo, WaveArea& area, PointHitTest::Hit point,
        QPoint pressedAt);

    void move(QPoint at) override;
    void release(QPoint at, Qt::MouseButton button) override;
    void cancel() override;
    bool dragsPoint() const override { return m_started; }

    std::uint32_t slot() const { return m_slot; }
    bool started() const { return m_started; }

private:
    void moveTo(std::uint32_t position);

    SampleDocument& m_doc;
    UndoRecord& m_undo;
    WaveArea& m_area;
    std::uint32_t m_slot;
    std::uint32_t m_from;
    std::uint8_t m_mark;
    QPoint m_pressedAt;
    bool m_started = false;
};

} // namespace sw
