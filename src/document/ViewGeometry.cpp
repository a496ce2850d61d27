/*
 * Maps byte positions in the sample to columns of a box and back, and derives the views for
 * zooming and scrolling. Methods that change a view return a copy made by withRegion. centred,
 * shifted and withRegion may leave the sample's bounds, so settled has to come before region,
 * which narrows the signed positions to unsigned 32 bits.
 */
#include "document/ViewGeometry.h"

#include "util/Rounding.h"

#include <algorithm>

namespace sw {

namespace {
    constexpr double kBytesPerSample = 2.0;
} // namespace

// A width below 1 becomes 1, so the divisions by the width need no guard of their own.
ViewGeometry::ViewGeometry(
    std::int64_t start, std::int64_t end, std::uint32_t dataLength, int width, bool stereo)
    : m_start(start)
    , m_end(end)
    , m_dataLength(dataLength)
    , m_width(std::max(1, width))
    , m_stereo(stereo)
{
}

ViewGeometry ViewGeometry::of(const SampleDocument& doc, int width)
{
    return ViewGeometry(doc.view.start, doc.view.end, doc.dataLength(), width, doc.stereo());
}

double ViewGeometry::zoomFactor() const
{
    return length() > 0 ? double(m_dataLength) / double(length()) : 1.0;
}

double ViewGeometry::maxZoom() const
{
    // In a stereo box 1000 columns wide, 4,096,000 bytes give 1024, while up to 2,048,000 bytes
    // the limit stays 512.
    return std::max(kMaxZoom, double(m_dataLength) / (double(m_width) * blockAlign()));
}

int ViewGeometry::columnOf(double position) const
{
    return roundHalfEven(exactColumnOf(position));
}

double ViewGeometry::exactColumnOf(double position) const
{
    if (length() <= 0)
        return 0.0;
    return (position - double(m_start)) / double(length()) * m_width;
}

double ViewGeometry::exactPositionAt(double x) const
{
    return x / m_width * double(length()) + double(m_start);
}

std::int64_t ViewGeometry::positionAt(double x) const
{
    return roundHalfEven64(exactPositionAt(x));
}

int ViewGeometry::regionColumnOf(double position) const
{
    if (m_dataLength == 0)
        return 0;
    return roundHalfEven(position / double(m_dataLength) * m_width);
}

std::int64_t ViewGeometry::regionPositionAt(double x) const
{
    return roundHalfEven64(x / m_width * double(m_dataLength));
}

std::int64_t ViewGeometry::zoomCentre(double x) const
{
    if (m_dataLength == 0)
        return 0;
    const double d = m_dataLength;
    return roundHalfEven64(double(length()) / d * x + double(m_start) / d * m_width);
}

ViewGeometry ViewGeometry::centred(double factor, std::int64_t centre) const
{
    // Works in 16-bit samples, so both ends are even bytes. With 8000 bytes, 100 columns and a
    // view of 2000 to 4000, column 40 has zoom centre 35. Factor 4 then gives middle 1400 and half
    // 500: the view 1800 to 3800, centred on byte 2800, which column 40 showed.
    const double d = m_dataLength;
    const double middle = double(centre) / m_width * (d / kBytesPerSample);
    const double half = d / (2.0 * factor * kBytesPerSample);
    const auto b = std::int64_t(kBytesPerSample);
    return withRegion(b * roundHalfEven64(middle - half), b * roundHalfEven64(middle + half));
}

ViewGeometry ViewGeometry::whole() const
{
    return withRegion(0, m_dataLength);
}

ViewGeometry ViewGeometry::withRegion(std::int64_t start, std::int64_t end) const
{
    ViewGeometry g = *this;
    g.m_start = start;
    g.m_end = end;
    return g;
}

ViewGeometry ViewGeometry::shifted(std::int64_t bytes) const
{
    return withRegion(m_start + bytes, m_end + bytes);
}

ViewGeometry ViewGeometry::settled() const
{
    const std::int64_t d = m_dataLength;
    std::int64_t start = m_start;
    std::int64_t end = m_end;
    // Moving both ends equally keeps the length: -100 to 300 becomes 0 to 400.
    if (start < 0) {
        end -= start;
        start = 0;
    }
    if (end > d) {
        start -= end - d;
        end = d;
    }
    // a view longer than the sample shows all of it
    start = std::max<std::int64_t>(start, 0);
    // Needs the clamp above, as a negative start has a negative remainder and would move forward.
    if (m_stereo)
        start -= start % 4;
    const std::int64_t least = std::min(kMinLength, d);
    if (end - start < least) {
        // The end may stop at the sample's end, so the start is worked out again from it: in mono,
        // 999 to 1000 of 1000 bytes becomes 996 to 1000.
        end = std::min(d, start + least);
        start = std::max<std::int64_t>(0, end - least);
        if (m_stereo)
            start -= start % 4;
    }
    return withRegion(start, end);
}

std::int64_t ViewGeometry::columnIn(const ViewGeometry& other, double x) const
{
    if (other.length() <= 0)
        return 0;
    return roundHalfEven64((x / m_width * double(length()) + double(m_start - other.m_start))
        / double(other.length()) * other.m_width);
}

VisibleRegion ViewGeometry::region() const
{
    return VisibleRegion { std::uint32_t(m_start), std::uint32_t(m_end), std::uint32_t(length()) };
}

} // namespace sw
