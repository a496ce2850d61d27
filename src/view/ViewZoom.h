#pragma once

#include "document/ViewGeometry.h"

#include <cstdint>
#include <string>

namespace sw {

// Zoom In, Zoom Out, Zoom (1:1), Zoom To Segment and the wheel's sideways scroll as steps
// from one view to the next, with the enabled state of the Zoom In and Zoom Out items and
// the zoom readout they leave. Every result is settled: inside the sample, frame-aligned.
class ViewZoom {
public:
    struct Step {
        ViewGeometry view;
        std::string readout; // the zoom readout's new text
    };

    Step zoomIn(const ViewGeometry& view, std::int64_t centre);
    Step zoomOut(const ViewGeometry& view, std::int64_t centre);
    Step oneToOne(const ViewGeometry& view);
    // The view of a segment [start, end) of the click channel.
    Step toSegment(const ViewGeometry& view, std::uint32_t start, std::uint32_t end);
    // The zoomed view moved, at its length, so that column x shows the frame of a byte
    // position (the one under a still pointer); inside the sample as every view.
    static ViewGeometry anchored(const ViewGeometry& zoomed, double position, double x);
    // The view moved by a signed wheel delta (120 a notch), view length / W bytes a unit.
    static ViewGeometry scrolled(const ViewGeometry& view, int delta);

    bool zoomInEnabled() const { return m_zoomIn; }
    bool zoomOutEnabled() const { return m_zoomOut; }
    // A new document: the whole sample, both items enabled.
    void reset();

    // "x2.0": the factor with one decimal.
    static std::string factorText(double factor);
    // "x 4.0", "x16.0": the factor as a whole number at least two wide, then ".0".
    static std::string wholeFactorText(double factor);

private:
    bool m_zoomIn = true;
    bool m_zoomOut = true;
};

} // namespace sw
