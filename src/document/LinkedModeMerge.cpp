#include "document/LinkedModeMerge.h"

#include "document/SampleDocument.h"

#include <algorithm>

namespace sw {

void mergeToLinkedPoints(SampleDocument& doc, int waveformWidth)
{
    PointTable& table = doc.points;
    const std::uint32_t length = doc.dataLength();
    const double gap
        = static_cast<double>(length) / std::max(waveformWidth, 1) * doc.format.channels;

    // Each slot is compared with the last slot that stayed. (Compared with the slot just
    // before it, whether that one stayed or not, any run of points closer together than the
    // gap would vanish but for its first point, and on a long sample, where the gap is wide,
    // every point.) The end boundary takes part like a point.
    std::int64_t previous = 0;
    std::uint32_t kept = 0;
    const std::uint32_t last = table.count() + 1;
    for (std::uint32_t i = 1; i <= last; ++i) {
        SlicePoint slot = table[i];
        const std::int64_t position = slot.position;
        if (static_cast<double>(position - previous) > gap) {
            slot.channel = 1;
            slot.position &= ~3u;
            table[++kept] = slot;
            previous = position;
        }
    }
    // The last slot that stays serves as the end boundary; when none stays the table is
    // empty rather than holding a point count of -1.
    table.setCount(kept == 0 ? 0 : kept - 1);
    table.sortPoints();

    doc.leftLocator &= ~3u;
    doc.rightLocator &= ~3u;
    table.setBoundaries(length);
    doc.boundaries.startSentinel() = SlicePoint { 0, 0, 0, 0, 1, 0 };
    doc.boundaries.endSentinel() = SlicePoint { length, 0, 0, 0, 1, 0 };
}

} // namespace sw
