/*
 * Copies the active points of a table into a list framed by two sentinels, and counts those
 * strictly inside a region.
 */
#include "document/BoundaryList.h"

namespace sw {

void BoundaryList::build(const PointTable& table, std::int32_t threshold, std::uint32_t dataLength)
{
    m_count = 0;
    for (std::uint32_t i = 1; i <= table.count(); ++i) {
        if (table[i].isActive(threshold))
            m_slots[++m_count] = table[i];
    }
    m_slots[0] = SlicePoint { 0, 0, 0, 0, 1, 0 };
    m_slots[m_count + 1] = SlicePoint { dataLength, 0, 0, 0, 1, 0 };
}

std::uint32_t BoundaryList::countRegionPoints(std::uint32_t left, std::uint32_t right) const
{
    const std::uint32_t end = m_count + 1;
    std::uint32_t i = 1;
    while (i < end && m_slots[i].position <= left)
        ++i;
    // Relies on ascending positions: for points 10, 20, 30 and region 10 to 30, i stops at 2 and j
    // at 3, giving 1.
    std::uint32_t j = i;
    while (j < end && m_slots[j].position < right)
        ++j;
    return j - i;
}

} // namespace sw
