#pragma once

#include "document/SampleDocument.h"

#include <cstdint>

namespace sw {

// The visible region of the sample in a box W columns wide, with the arithmetic every part of
// the wave area shares: the column of a byte position and back, the same for the region bar
// (which always stands for the whole sample), the zoom centre, the centred view of a zoom
// factor and the clamping that keeps a view inside the sample. A plain value: changing it
// changes nothing until the owner stores the settled result in the document.
//
// Start and end are signed while a view is being worked out, so that a view pushed past the
// start of the sample can be clamped back.
class ViewGeometry {
public:
    // The deepest zoom of a sample that 512 brings to about one frame a column; longer
    // samples go on to one frame a column (maxZoom).
    static constexpr double kMaxZoom = 512.0;
    // Zoom To Segment disables Zoom In from this factor on.
    static constexpr double kSegmentZoomLimit = 128.0;
    // A view never shrinks below one stereo frame.
    static constexpr std::int64_t kMinLength = 4;

    ViewGeometry() = default;
    ViewGeometry(
        std::int64_t start, std::int64_t end, std::uint32_t dataLength, int width, bool stereo);
    // The document's visible region in a box of the given width.
    static ViewGeometry of(const SampleDocument& doc, int width);

    std::int64_t start() const { return m_start; }
    std::int64_t end() const { return m_end; }
    std::int64_t length() const { return m_end - m_start; }
    std::uint32_t dataLength() const { return m_dataLength; }
    int width() const { return m_width; }
    bool stereo() const { return m_stereo; }
    // Bytes of one frame: 2 in mono, 4 in stereo.
    std::uint32_t blockAlign() const { return m_stereo ? 4 : 2; }
    // Data length / view length: 1.0 for the whole sample.
    double zoomFactor() const;
    // The deepest zoom factor: kMaxZoom, or one frame a column where that is deeper.
    double maxZoom() const;

    // Column of a byte position: round((p - start) / length * W); exactColumnOf leaves it
    // unrounded (0 for an empty view).
    int columnOf(double position) const;
    double exactColumnOf(double position) const;
    // Byte position of a column, unrounded: x / W * length + start.
    double exactPositionAt(double x) const;
    // The same, rounded to the nearest byte.
    std::int64_t positionAt(double x) const;
    // Region bar: the column of a byte position of the whole sample, round(p / D * W), and
    // the byte a column stands for, round(X / W * D).
    int regionColumnOf(double position) const;
    std::int64_t regionPositionAt(double x) const;
    // The column x of the waveform as a column of a box showing the whole sample at the same
    // width: round(length / D * x + start / D * W). Zooms centre on it.
    std::int64_t zoomCentre(double x) const;

    // The view of the given factor centred on a zoom centre (not yet clamped).
    ViewGeometry centred(double factor, std::int64_t centre) const;
    // The whole sample.
    ViewGeometry whole() const;
    ViewGeometry withRegion(std::int64_t start, std::int64_t end) const;
    ViewGeometry shifted(std::int64_t bytes) const;
    // Kept inside the sample at its length (shifted back from either end), with a stereo
    // view starting on a frame, and at least kMinLength bytes long when the sample has them.
    ViewGeometry settled() const;

    // Where the column x of this view lies in another view (the position cursor after a
    // zoom): round((x / W * length + (start - other start)) / other length * W).
    std::int64_t columnIn(const ViewGeometry& other, double x) const;

    VisibleRegion region() const;
    bool operator==(const ViewGeometry&) const = default;

private:
    std::int64_t m_start = 0;
    std::int64_t m_end = 0;
    std::uint32_t m_dataLength = 0;
    int m_width = 1;
    bool m_stereo = false;
};

} // namespace sw
