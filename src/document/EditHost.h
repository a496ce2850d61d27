#pragma once

#include <string>

namespace sw {

// What an edit asks of the window around the document: playback, the display and the
// status bar. The application implements it; the command line and the tests use this
// do-nothing form or record the calls.
class EditHost {
public:
    virtual ~EditHost() = default;

    // The transport stops.
    virtual void stopPlayback() { }
    // The wave output is stopped and its device closed, before its format changes.
    virtual void closeOutput() { }
    // The wave output is opened with the document's playback rate and channels, the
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
