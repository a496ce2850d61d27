#pragma once

#include <QPoint>
#include <Qt>

namespace sw {

// What a button press on the waveform started: it follows the mouse while the button is
// held and ends with the release, or is cancelled (Esc, focus lost, the document changed).
// A gesture changes the document and asks for a redraw; it never paints.
class ToolGesture {
public:
    virtual ~ToolGesture() = default;

    virtual void move(QPoint at) = 0;
    virtual void release(QPoint at, Qt::MouseButton button) = 0;
    virtual void cancel() = 0;
    // A point follows the mouse: Space plays from the mouse then.
    virtual bool dragsPoint() const { return false; }
};

} // namespace sw
