#pragma once

#include "editor/ToolGesture.h"
#include "view/PointHits.h"

#include <cstdint>

namespace sw {

class UndoRecord;
struct SampleDocument;

// A point's icon dragged along the waveform, with any tool. The press stays a click (nothing
// changes) until the mouse has moved the platform's drag distance; from then on the point
// follows the mouse in the table, in order among the others and on its channel's samples,
// and the columns it left and reached are redrawn. The release records the move for Undo
// once; a cancel puts the point back.
class PointDragGesture final : public ToolGesture {
public:
    PointDragGesture(SampleDocument& doc, UndoRecord& undo, PointHits::Hit point, QPoint pressedAt);

    GestureOutcome move(const ToolPointer& pointer) override;
    GestureOutcome release(const ToolPointer& pointer) override;
    GestureOutcome cancel(const PointHits::Box& box) override;
    bool dragsPoint() const override { return m_started; }

    std::uint32_t slot() const { return m_slot; }
    bool started() const { return m_started; }

private:
    GestureOutcome moveTo(const PointHits::Box& box, std::uint32_t position);

    SampleDocument& m_doc;
    UndoRecord& m_undo;
    std::uint32_t m_slot;
    std::uint32_t m_from;
    std::uint8_t m_mark;
    QPoint m_pressedAt;
    bool m_started = false;
};

} // namespace sw
