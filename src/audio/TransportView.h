#pragma once

#include <cstdint>

namespace sw {

// What the transport needs from the window: the width of the waveform box, the columns of
// the position cursor, pending events, and word when its buttons or its timer changed.
class TransportView {
public:
    // Full height, or rows 1 .. H - 2 of the waveform box.
    enum class Rows { Full, Inner };

    virtual ~TransportView() = default;

    // W, the width of the waveform in pixels.
    virtual int paintBoxWidth() const = 0;

    // Screen column x from the cursor store, and back. Columns outside the box are ignored.
    virtual void restoreCursorColumn(std::uint32_t x, Rows rows) = 0;
    virtual void saveCursorColumn(std::uint32_t x) = 0;
    // The composed image's column x copied to the screen.
    virtual void eraseCursor(std::uint32_t x, Rows rows) = 0;
    // Rows 1 .. H - 2 of screen column x inverted.
    virtual void drawCursor(std::uint32_t x) = 0;

    // Lets pending events run (returned buffers are refilled before the cursor is drawn).
    virtual void processPendingEvents() = 0;

    // The open dialog's preview has ended: true when the dialog is visible and its play
    // button showed "Stop" (it shows "Play" afterwards).
    virtual bool endPreview() = 0;

    // Button states or the timer changed.
    virtual void transportChanged() = 0;
};

} // namespace sw
