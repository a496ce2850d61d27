#pragma once

#include "document/SampleDocument.h"
#include "edit/Segment.h"
#include "editor/EditorServices.h"

#include <QPoint>

namespace sw {

class WaveArea;
class WindowTransport;

// The selected segment and what is heard of it: a click selects and plays the segment, the
// keys replay it, step through the loop region and audition the segment under the mouse.
class SegmentPlayer {
public:
    SegmentPlayer(const EditorServices& services, WaveArea& area, WindowTransport& transport);

    // A click chose a segment: it becomes the selection (shown on the segment bar, saved by
    // Save Selected Segment, played by Selected) and is played.
    void selectAndPlay(const Segment& segment, bool upperHalf);
    // "Play Sample": the segment starting at or after the mouse becomes the selection,
    // without playing.
    void selectFrom(QPoint mouse);
    // Enter: Selected again, when it can play.
    void replay();
    // + and -: the next or previous segment of the loop region, played.
    void step(bool forward);
    // Space: the segment under the mouse, or from the mouse on (a point is dragged or the
    // add tool is chosen).
    void audition(QPoint mouse, bool fromMouse);

private:
    void select(const SelectedSegment& selection);

    EditorServices m_services;
    WaveArea& m_area;
    WindowTransport& m_transport;
};

} // namespace sw
