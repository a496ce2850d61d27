#pragma once

#include "editor/EditorServices.h"
#include "editor/ToolCursors.h"
#include "view/RegionBarDrag.h"

#include <QObject>

class QMouseEvent;

namespace sw {

class WaveArea;
class ZoomCommands;

// The mouse on the bars under the waveform and on the selected-segment strip above it: a
// click on the segment bar or the strip zooms to the segment under it (left button) or out
// to 1:1 (right button); the region bar pages, drags and stretches the visible region.
class RegionBarControl final : public QObject {
    Q_OBJECT
public:
    RegionBarControl(const EditorServices& services, WaveArea& area, ZoomCommands& zoom);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void press(QMouseEvent* event);
    void move(QMouseEvent* event);
    void release(QMouseEvent* event, bool onStrip);
    bool onSegmentBar(int y) const;
    bool ready() const;

    EditorServices m_services;
    WaveArea& m_area;
    ZoomCommands& m_zoom;
    RegionBarDrag m_drag;
    ToolCursors m_cursors;
};

} // namespace sw
