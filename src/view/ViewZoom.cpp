#include "view/ViewZoom.h"

#include "util/Rounding.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace sw {

ViewZoom::Step ViewZoom::zoomIn(const ViewGeometry& view, std::int64_t centre)
{
    double factor = view.zoomFactor() * 2.0;
    // Views hold whole samples, so a factor doubled from one is seldom exactly a power of
    // two: reaching the limit to the nearest whole factor leaves nothing to zoom in to.
    const double limit = view.maxZoom();
    if (roundHalfEven(factor) >= limit) {
        m_zoomIn = false;
        factor = limit;
    }
    m_zoomOut = true;
    ViewGeometry next = view.centred(factor, centre).settled();
    // Rounded to whole samples the view may come out a little shorter than the limit allows.
    const std::int64_t least
        = 2 * std::int64_t(std::ceil(double(view.dataLength()) / (2.0 * limit)));
    if (next.length() < least)
        next = next.withRegion(next.start(), next.start() + least).settled();
    // The readout tells the factor asked for: whole samples make the real one differ a little.
    return { next, wholeFactorText(factor) };
}

ViewZoom::Step ViewZoom::zoomOut(const ViewGeometry& view, std::int64_t centre)
{
    m_zoomIn = true;
    const double factor = roundHalfEven(view.zoomFactor() / 2.0);
    if (factor < 2.0)
        return { view.whole().settled(), factorText(1.0) };
    return { view.centred(factor, centre).settled(), factorText(factor) };
}

ViewZoom::Step ViewZoom::oneToOne(const ViewGeometry& view)
{
    m_zoomIn = true;
    return { view.whole().settled(), factorText(1.0) };
}

ViewZoom::Step ViewZoom::toSegment(const ViewGeometry& view, std::uint32_t start, std::uint32_t end)
{
    m_zoomOut = true;
    if (view.zoomFactor() >= ViewGeometry::kSegmentZoomLimit)
        m_zoomIn = false;
    const ViewGeometry next = view.withRegion(start & ~3u, end & ~3u).settled();
    return { next, factorText(next.zoomFactor()) };
}

ViewGeometry ViewZoom::anchored(const ViewGeometry& zoomed, double position, double x)
{
    const std::int64_t frame = zoomed.blockAlign();
    const std::int64_t length = zoomed.length();
    // The frame start of the position, and the first frame start from which column x of a
    // view of this length falls inside that frame.
    const auto target = std::int64_t(std::floor(position / double(frame))) * frame;
    const double offset = x / zoomed.width() * double(length);
    const auto start = std::int64_t(std::ceil((double(target) - offset) / double(frame))) * frame;
    return zoomed.withRegion(start, start + length).settled();
}

ViewGeometry ViewZoom::scrolled(const ViewGeometry& view, int delta)
{
    const std::int64_t length = view.length();
    std::int64_t shift = length >= view.width()
        ? length / view.width() * delta
        // Zoomed in beyond a byte a column the unit would be 0 and the wheel would stop.
        : roundHalfEven64(double(length) * delta / view.width());
    const std::int64_t frame = view.blockAlign();
    // Whole frames keep the length of a stereo view as it is.
    shift -= shift % frame;
    if (shift == 0 && delta != 0)
        shift = delta > 0 ? frame : -frame;
    return view.shifted(shift).settled();
}

void ViewZoom::reset()
{
    m_zoomIn = true;
    m_zoomOut = true;
}

std::string ViewZoom::factorText(double factor)
{
    char text[64];
    std::snprintf(text, sizeof text, "x%.1f", factor);
    return text;
}

std::string ViewZoom::wholeFactorText(double factor)
{
    char text[64];
    std::snprintf(text, sizeof text, "x%2.0f.0", factor);
    return text;
}

} // namespace sw
