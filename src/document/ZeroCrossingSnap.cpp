/*
 * Walks back through the samples from a point's frame until it meets a sign change, a zero value
 * or frame 0. zeroCrossingBefore does the search and only reads the document; its two callers
 * differ in how they get the lower limit. zeroCrossingPlace looks it up in the table for one
 * point, while snapPointsToZero carries it along as it moves the whole table.
 */
#include "document/ZeroCrossingSnap.h"

#include "document/SampleDocument.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace sw {

namespace {
    bool negative(std::int32_t v)
    {
        return v < 0;
    }
} // namespace

std::uint32_t zeroCrossingBefore(
    const SampleDocument& doc, std::uint32_t position, std::int64_t after)
{
    const std::int64_t channels = doc.format.channels;
    const std::int64_t frameBytes = 2 * channels;
    const std::int64_t frames = doc.dataLength() / frameBytes;
    const std::int64_t frame = position / frameBytes;
    if (frameBytes == 0 || frame >= frames)
        return position;
    const std::int64_t offset = position % frameBytes;
    const std::int16_t* s = doc.buffer.samples();
    // Split mode: the channel the point addresses; linked: both together.
    const bool bothChannels = channels == 2 && !doc.splitMode();
    const std::int64_t channel = offset / 2;
    const auto value = [&](std::int64_t f) -> std::int32_t {
        if (bothChannels)
            return s[2 * f] + s[2 * f + 1];
        return s[f * channels + channel];
    };
    // The reach counts frames, so it follows the sample rate: at 44100 Hz, 0.002 s gives 88.2,
    // rounded to 88.
    const auto reach
        = static_cast<std::int64_t>(std::lround(kZeroSnapSeconds * doc.format.sampleRate));
    for (std::int64_t f = frame; f >= 0 && frame - f <= reach; --f) {
        // A limit of -1 lets even byte 0 through, while a crossing exactly on the previous point
        // is refused.
        if (f * frameBytes + offset <= after)
            break;
        const std::int32_t v = value(f);
        // Testing f == 0 first keeps value(f - 1) from reading ahead of the buffer.
        if (f == 0 || v == 0 || negative(v) != negative(value(f - 1)))
            return static_cast<std::uint32_t>(f * frameBytes + offset);
    }
    return position;
}

std::uint32_t zeroCrossingPlace(
    const SampleDocument& doc, std::uint32_t position, std::uint8_t mark)
{
    if (!doc.snapToZero)
        return position;
    const PointTable& table = doc.points;
    std::int64_t previous = -1;
    // The decrement inside the test starts the body one slot below the first point at or above the
    // position and ends it at slot 1.
    for (std::uint32_t j = table.firstAtOrAbove(position); j-- > 1;) {
        if (table[j].channel == mark) {
            previous = table[j].position;
            break;
        }
    }
    return zeroCrossingBefore(doc, position, previous);
}

void snapPointsToZero(SampleDocument& doc, bool lockedToo)
{
    PointTable& table = doc.points;
    // The latest position per channel mark (1 and 2): a split document's two channels
    // alternate in the table.
    std::array<std::int64_t, 3> previous { -1, -1, -1 };
    for (std::uint32_t j = 1; j <= table.count(); ++j) {
        SlicePoint& p = table[j];
        const std::size_t mark = p.channel == 2 ? 2 : 1;
        if (lockedToo || p.locked == 0)
            p.position = zeroCrossingBefore(doc, p.position, previous[mark]);
        // Holds the position after any move, so the next point of the channel is limited by where
        // this one now sits.
        previous[mark] = p.position;
    }
    // In split mode a point may now lie before the other channel's point it followed.
    for (std::uint32_t j = 2; j <= table.count(); ++j) {
        if (table[j].position < table[j - 1].position) {
            table.sortPoints();
            break;
        }
    }
}

} // namespace sw
