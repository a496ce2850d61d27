#include "document/PointTable.h"

#include <utility>

namespace sw {

bool PointTable::append(const SlicePoint& point)
{
    if (full())
        return false;
    m_slots[++m_count] = point;
    return true;
}

void PointTable::sortPoints()
{
    for (std::uint32_t n = m_count; n >= 1; --n) {
        std::uint32_t largest = n;
        for (std::uint32_t i = n; i >= 1; --i) {
            if (m_slots[i].position > m_slots[largest].position)
                largest = i;
        }
        std::swap(m_slots[largest], m_slots[n]);
    }
}

void PointTable::setBoundaries(std::uint32_t dataLength)
{
    m_slots[0] = SlicePoint { 0, 0, 0, 0, 1, 0 };
    m_slots[m_count + 1] = SlicePoint { dataLength, 0, 0, 0, 1, 0 };
}

void PointTable::clearFlags()
{
    for (std::uint32_t i = 0; i <= m_count + 1; ++i) {
        m_slots[i].enabled = 0;
        m_slots[i].locked = 0;
    }
    m_count = 0;
}

std::uint32_t PointTable::activeCount(std::int32_t threshold) const
{
    std::uint32_t n = 0;
    for (std::uint32_t i = 1; i <= m_count; ++i)
        n += m_slots[i].isActive(threshold) ? 1 : 0;
    return n;
}

} // namespace sw
