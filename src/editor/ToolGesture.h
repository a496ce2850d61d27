#pragma once

#include "document/DocumentChange.h"
#include "edit/Segment.h"
#include "view/PointHits.h"

#include <QPoint>
#include <Qt>

#include <cstdint>
#include <memory>
#include <optional>

namespace sw {

class UndoRecord;
struct MouseTool;
struct SampleDocument;

// The mouse over the waveform as a gesture sees it: where (x kept inside the box), which
// button and keys, the box, and what lies under the mouse.
struct ToolPointer {
    QPoint at;
    QPoint raw; // where the mouse is, in or out of the box
    Qt::MouseButton button = Qt::NoButton;
    Qt::KeyboardModifiers modifiers;
    PointHits::Box box;
    std::optional<PointHits::Hit> overPoint; // a point's icon
    std::optional<PointHits::Hit> overLocked; // a lock icon (the lock tool)
    std::optional<PointHits::Hit> overDisabled; // a disabled point's icon (the enable tool)
};

// What the window does after a step of a gesture; the gesture itself only changes the
// document and never reaches the window.
struct GestureOutcome {
    // The changes the window announces once the step is done.
    DocumentChange refresh = DocumentChange::None;
    // The waveform's columns to redraw at once (a point following the mouse); none when
    // first > last.
    int firstColumn = 0;
    int lastColumn = -1;
    // A command of the action table to run.
    const char* command = nullptr;
    // The segment under this column is saved.
    std::optional<int> saveColumn;
    // The segment becomes the selection and is played.
    std::optional<Segment> chosenSegment;
    bool chosenInUpperHalf = false;
    // Play from this byte position.
    std::optional<std::uint32_t> playFrom;
    // Dragged out of the window: the segment under the press, or with Ctrl every segment
    // of the loop region, offered to other programs.
    std::optional<Segment> dragOut;
    bool dragOutRegion = false;
    // A message for the user.
    const char* warning = nullptr;
};

// What a button press on the waveform started: it follows the mouse while the button is
// held and ends with the release, or is cancelled (Esc, focus lost, the document changed).
// A gesture changes the document and says what to refresh; it never paints.
class ToolGesture {
public:
    virtual ~ToolGesture() = default;

    // Right after the press.
    virtual GestureOutcome pressed(const ToolPointer&) { return {}; }
    virtual GestureOutcome move(const ToolPointer&) { return {}; }
    virtual GestureOutcome release(const ToolPointer& pointer) = 0;
    // Puts back what the gesture changed so far.
    virtual GestureOutcome cancel(const PointHits::Box&) { return {}; }
    // A point follows the mouse: Space plays from the mouse then.
    virtual bool dragsPoint() const { return false; }
};

// What a tool's gesture is made from.
struct GestureStart {
    SampleDocument& doc;
    UndoRecord& undo;
    const MouseTool& tool;
    const ToolPointer& press;
    // Edit > Add at current length: an added point keeps its place at the current threshold.
    bool addAtCurrentLength = false;
};

using MakeGesture = std::unique_ptr<ToolGesture> (*)(const GestureStart& start);

// The tool table's factory of a gesture made from its start.
template <typename Gesture> std::unique_ptr<ToolGesture> makeGesture(const GestureStart& start)
{
    return std::make_unique<Gesture>(start);
}

} // namespace sw
