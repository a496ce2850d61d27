/*
 * Turns the boundary list into segments, by number or by mouse position, and checks whether a
 * segment can be edited. In split mode only the boundaries of the click channel count, and the
 * outer limits are shifted to that channel; otherwise channel 1 is used throughout.
 */
#include "edit/Segment.h"

#include "document/SampleDocument.h"

namespace sw {

int clickChannelFor(const SampleDocument& doc, bool upperHalf)
{
    return doc.splitMode() && upperHalf ? 2 : 1;
}

std::optional<Segment> boundarySegment(
    const SampleDocument& doc, std::uint32_t index, int clickChannel)
{
    const bool split = doc.splitMode();
    const int c = split ? clickChannel : 1;
    const std::uint32_t first = split ? static_cast<std::uint32_t>(4 - 2 * c) : 0;
    // With 400 bytes in split mode, channel 2 runs from 0 to 400 and channel 1 from 2 to 398.
    const std::uint32_t last = split ? doc.dataLength() + 2 * c - 4 : doc.dataLength();
    std::uint32_t previous = first;
    std::uint32_t previousIndex = 0;
    std::uint32_t seen = 0;
    const BoundaryList& list = doc.boundaries;
    // One step past the list, so that the end sentinel closes the last segment.
    for (std::uint32_t i = 1; i <= list.count() + 1; ++i) {
        const bool end = i == list.count() + 1;
        if (!end && list[i].channel != c)
            continue;
        const std::uint32_t position = end ? last : list[i].position;
        if (seen == index)
            return Segment { previous, position, c, previousIndex + 1 };
        ++seen;
        previous = position;
        previousIndex = i;
    }
    return std::nullopt;
}

Segment segmentAt(const SampleDocument& doc, double p, int clickChannel)
{
    const bool split = doc.splitMode();
    const int c = split ? clickChannel : 1;
    const BoundaryList& list = doc.boundaries;
    Segment s { split ? static_cast<std::uint32_t>(4 - 2 * c) : 0,
        split ? doc.dataLength() + 2 * c - 4 : doc.dataLength(), c, 1 };
    const std::uint32_t last = s.end;
    for (std::uint32_t i = 1; i <= list.count(); ++i) {
        if (list[i].channel != c)
            continue;
        // A boundary exactly at p starts the segment. Stopping at the first one beyond p relies on
        // the list being in order of position.
        if (list[i].position <= p) {
            s.start = list[i].position;
            s.index = i + 1;
        } else {
            s.end = list[i].position;
            break;
        }
    }
    if (p >= last) {
        s.start = last;
        s.index = list.count() + 2;
    }
    return s;
}

bool segmentFits(const SampleDocument& doc, const Segment& segment)
{
    // Tested first, so that the span below cannot wrap.
    if (segment.end <= segment.start || segment.end > doc.dataLength())
        return false;
    const std::uint32_t span = segment.end - segment.start;
    if (!doc.stereo())
        return segment.start % 2 == 0 && span % 2 == 0;
    const std::uint32_t lane = doc.splitMode() && segment.channel == 1 ? 2 : 0;
    return segment.start % 4 == lane && span % 4 == 0;
}

} // namespace sw
