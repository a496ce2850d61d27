#pragma once

#include "document/SampleDocument.h"
#include "editor/EditorServices.h"
#include "view/ViewZoom.h"

#include <QObject>

#include <string>

class QWheelEvent;

namespace sw {

class WaveArea;
class WindowTransport;

// Zoom In, Zoom Out, Zoom (1:1) and Zoom To Segment, the wheel's sideways scroll and
// Ctrl+wheel zoom. Every change of the visible region, theirs or the region bar's, ends in
// showView(): the cursor follows the new scale, the picture is rebuilt, the locator buttons
// are placed or hidden, the bars are redrawn and status panel 3 tells the factor.
class ZoomCommands final : public QObject {
    Q_OBJECT
public:
    ZoomCommands(const EditorServices& services, QWidget& window, WaveArea& area,
        WindowTransport& transport);

    // Around the zoom centre of the last button-down on the waveform.
    void zoomIn();
    void zoomOut();
    void zoomOneToOne();
    // The segment under the last button-down, of the channel it was in.
    void zoomToSegment();
    // The segment under column x of the waveform (the bars have its width) of a click channel.
    void zoomToSegmentAt(int x, int clickChannel);
    // The view moves by a signed wheel delta (120 a notch).
    void scroll(int delta);

    // The epilogue of every view change; an empty readout leaves status panel 3 as it is.
    void showView(const ViewGeometry& view, const std::string& readout = {});
    // A load, an edit or an undo may have replaced the view: the readout and the zoom items
    // start again from it.
    void syncWithDocument();
    // The document's view in the waveform box.
    ViewGeometry geometry() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool wheel(QObject* watched, QWheelEvent* event);
    void apply(const ViewZoom::Step& step);

    EditorServices m_services;
    QWidget& m_window;
    WaveArea& m_area;
    WindowTransport& m_transport;
    ViewZoom m_zoom;
    VisibleRegion m_shown;
    std::uint32_t m_shownLength = 0;
    int m_zoomWheel = 0; // Ctrl+wheel delta not yet spent on a zoom step
    // The byte position under the pointer when Ctrl+wheel began there, and the view it
    // left: while neither the pointer nor the view moved otherwise, the zoom keeps to it.
    struct WheelAnchor {
        int x = -1;
        double position = 0;
        std::uint32_t start = 0;
        std::uint32_t end = 0;
    };
    WheelAnchor m_wheelAnchor;
};

} // namespace sw
