/*
 * Finds which slice point lies under the mouse and formats the position readout. Positions are
 * byte offsets that a ViewGeometry built from the box turns into columns; a hit needs x within the
 * grab columns and y within the band for the point's channel. Both searches run from the highest
 * index down, so where icons overlap the later entry wins.
 */
#include "view/PointHits.h"

#include "document/ViewGeometry.h"
#include "util/Rounding.h"

#include <algorithm>

namespace sw {

namespace {
    std::uint32_t frameBytes(const SampleDocument& doc)
    {
        // Two bytes per channel; readout() divides by this to show frames instead of bytes.
        return doc.stereo() ? 4 : 2;
    }

    ViewGeometry geometryOf(const PointHits::Box& box)
    {
        return ViewGeometry(box.view.start, box.view.end, box.view.end, box.width, false);
    }
} // namespace

int PointHits::clampX(const Box& box, int x)
{
    // The inner max keeps the upper bound at 1 or more for boxes narrower than 2 pixels, as
    // std::clamp() requires bounds in order.
    return std::clamp(x, 1, std::max(1, box.width - 1));
}

double PointHits::positionAt(const Box& box, int x)
{
    return geometryOf(box).exactPositionAt(x);
}

int PointHits::columnOf(const Box& box, std::uint32_t position)
{
    return geometryOf(box).columnOf(position);
}

bool PointHits::inGrabColumns(const Box& box, std::uint32_t position, int x)
{
    const int column = columnOf(box, position);
    // Accepts the point's own column and the kIconSize columns to its right, but nothing to its
    // left.
    return column - 1 < x && x <= column + kIconSize;
}

bool PointHits::inIconBand(const Box& box, std::uint8_t mark, int y)
{
    // Mark 2 has its icons just above the middle of the box; other marks have theirs along the
    // bottom edge.
    if (mark == 2)
        return box.height / 2 - kIconSize < y && y < box.height / 2;
    return y > box.height - kIconSize;
}

std::optional<PointHits::Hit> PointHits::iconUnder(
    const SampleDocument& doc, const Box& box, int x, int y)
{
    const BoundaryList& list = doc.boundaries;
    const PointTable& table = doc.points;
    for (std::uint32_t i = list.count(); i >= 1; --i) {
        const std::uint32_t position = list[i].position;
        // only the points drawn have icons
        if (position <= box.view.start || position >= box.view.end
            || !inGrabColumns(box, position, x))
            continue;
        // Several points can share a position, so the band decides between them. A boundary with
        // no matching point gives no hit.
        for (std::uint32_t j = table.count(); j >= 1; --j) {
            if (table[j].position == position && inIconBand(box, table[j].channel, y))
                return Hit { j, position };
        }
    }
    return std::nullopt;
}

std::optional<PointHits::Hit> PointHits::flaggedUnder(
    const SampleDocument& doc, const Box& box, int x, int y, Flag flag, bool fromTop)
{
    const PointTable& table = doc.points;
    for (std::uint32_t j = table.count(); j >= 1; --j) {
        const SlicePoint& point = table[j];
        // Goes through the table directly, so a flagged point is found even if no boundary stands
        // at its position. A flag other than Locked selects points that are not enabled.
        const bool flagged = flag == Flag::Locked ? point.locked != 0 : point.enabled == 0;
        if (!flagged || point.position <= box.view.start || point.position >= box.view.end)
            continue;
        const bool band = fromTop ? inTopBand(y) : inIconBand(box, point.channel, y);
        if (band && inGrabColumns(box, point.position, x))
            return Hit { j, point.position };
    }
    return std::nullopt;
}

std::string PointHits::readout(
    const SampleDocument& doc, const Box& box, int x, const std::optional<Hit>& point)
{
    if (point)
        return "p: " + std::to_string(point->position / frameBytes(doc));
    const std::int64_t p = roundHalfEven64(positionAt(box, x));
    // Positions before the start of the sample show as 0. In stereo, byte position 400 reads as
    // frame 100; in mono it is 200.
    return "s: " + std::to_string(std::max<std::int64_t>(0, p) / frameBytes(doc));
}

} // namespace sw
