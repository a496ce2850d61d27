#pragma once

#include <string>

namespace sw {

// What an edit asks of the window around the document: playback, the display and the
// status bar. The application implements it; the command line and the tests use this
// do-nothing form or record the calls.
class EditHost {
public:
    virtual ~EditHost() = default;

    // The transport stops and the wave output is stopped and closed.
    virtual void stopPlayback() { }
    // The wave output is reopened with the document's playback rate and channels, the
    // channel items follow the channel count and the status bar shows the format.
    virtual void formatChanged() { }
    // A playing loop re-reads its queued buffers so that it sounds as edited.
    virtual void refreshBuffers() { }
    // The waveform is rebuilt and drawn again.
    virtual void redraw() { }
    // Status panel 1.
    virtual void showStatus(const std::string& /*text*/) { }
    // The document's busy flag changed: the window is disabled while it is set.
    virtual void busyChanged(bool /*busy*/) { }
};

} // namespace sw
