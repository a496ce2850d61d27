#pragma once

#include "app/WindowServices.h"

#include <QObject>

#include <cstdint>

namespace sw {

class SliceControls;

// The slice markers of an opened file (cue points, AIFF markers, an 'acid' chunk's beats):
// Edit > Use Slice Markers, and with "Use slice markers when a file has them" the same once
// the load's own search has found its points, so that after Unlock All the slider still
// brings those back.
class SliceMarkerCommands final : public QObject {
    Q_OBJECT
public:
    SliceMarkerCommands(const WindowServices& services, SliceControls& slicing);

    void onUseSliceMarkers();
    // A new sample is the document (a file opened, a sample received); its search follows.
    void sampleOpened();
    // The point search has ended (after a load, a Re-cut, a grid cut).
    void searchEnded();

private:
    // The markers as the points, with an undo step of the points they replace when asked;
    // the acid beats as bars and beats while the user has not set them. More markers than
    // the point table holds change nothing and say so.
    void useMarkers(bool recordUndo);

    WindowServices m_services;
    SliceControls& m_slicing;
    bool m_pendingAfterSearch = false;
    // The bars and beats the load set: others are the user's and the acid beats leave them.
    std::int32_t m_loadedBars = 0;
    std::int32_t m_loadedBeats = 0;
};

} // namespace sw
