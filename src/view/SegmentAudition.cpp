/*
 * Turns a mouse position into the bytes and output channel to play: the half of the box under y
 * picks the channel, the column picks the segment, and alignment to whole stereo frames comes
 * last.
 */
#include "view/SegmentAudition.h"

#include "edit/Segment.h"
#include "util/Rounding.h"

#include <algorithm>

namespace sw {

AuditionRange auditionRange(
    const SampleDocument& doc, const PointHits::Box& box, int x, int y, bool fromMouse)
{
    const bool upper = y < box.height / 2;
    const int channel = clickChannelFor(doc, upper);
    const double p = PointHits::positionAt(box, PointHits::clampX(box, x));
    const Segment segment = segmentAt(doc, p, channel);
    const std::uint32_t frame = doc.stereo() ? 4 : 2;
    AuditionRange range { segment.start, segment.end - segment.start, 3 };
    if (fromMouse) {
        const auto mouse = static_cast<std::uint32_t>(p) / frame * frame;
        std::uint32_t end = segment.end;
        // a rest this short would barely sound
        const double column = double(doc.dataLength()) / std::max(1, box.width) / frame;
        if (end - std::min(end, mouse) < std::uint32_t(std::max(0, roundHalfEven(column))))
            end = segmentAt(doc, end, channel).end;
        // A mouse beyond the end gives an empty range, not a wrapped unsigned length.
        range.start = std::min(mouse, end);
        range.length = end - range.start;
    }
    if (doc.splitMode()) {
        // Split boundaries may lie inside a frame: a start of 4002 becomes 4000.
        range.start &= ~3u;
        range.length &= ~3u;
        range.channelMode = upper ? 2 : 1;
    }
    return range;
}

} // namespace sw
