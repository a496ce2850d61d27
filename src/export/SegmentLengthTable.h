#pragma once

#include "document/PointTable.h"

#include <array>
#include <cstdint>

namespace sw {

// The data length (after smoothing) of every segment file Save Segments In Loop wrote, per
// channel: the left or only channel, and the right channel in split mode. The Pinnacle
// bank reads it to describe the files it refers to.
class SegmentLengthTable {
public:
    // A full PointTable inside the region gives one segment more than it has points.
    static constexpr std::uint32_t kMaxSegments = PointTable::kMaxPoints + 1;

    void clear();

    // Segments are numbered from 1; channel 0 is left or mono, 1 is right. The count of the
    // channel becomes the segment's number.
    void record(int channel, std::uint32_t segment, std::uint32_t length);

    std::uint32_t length(int channel, std::uint32_t segment) const;
    std::uint32_t count(int channel) const { return m_counts[channel & 1]; }

private:
    std::array<std::array<std::uint32_t, kMaxSegments>, 2> m_lengths {};
    std::array<std::uint32_t, 2> m_counts {};
};

} // namespace sw
