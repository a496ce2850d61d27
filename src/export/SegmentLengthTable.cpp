/*
 * Stores lengths by channel row and one-based segment number, ignoring numbers outside the table.
 */
#include "export/SegmentLengthTable.h"

namespace sw {

void SegmentLengthTable::clear()
{
    m_lengths = {};
    m_counts = {};
}

void SegmentLengthTable::record(int channel, std::uint32_t segment, std::uint32_t length)
{
    if (segment == 0 || segment > kMaxSegments)
        return;
    m_lengths[channel & 1][segment - 1] = length;
    // The latest number wins: recording 5 and then 3 leaves a count of 3.
    m_counts[channel & 1] = segment;
}

std::uint32_t SegmentLengthTable::length(int channel, std::uint32_t segment) const
{
    if (segment == 0 || segment > kMaxSegments)
        return 0;
    return m_lengths[channel & 1][segment - 1];
}

} // namespace sw
