#pragma once

#include "document/PointTable.h"

#include <array>
#include <cstdint>

namespace sw {

// The active points in table order between a start and an end sentinel. Segment k runs
// from element k to element k+1, k = 0..count.
class BoundaryList {
public:
    SlicePoint& operator[](std::size_t i) { return m_slots[i]; }
    const SlicePoint& operator[](std::size_t i) const { return m_slots[i]; }

    // Number of points, sentinels excluded; the end sentinel is element count()+1.
    std::uint32_t count() const { return m_count; }
    void setCount(std::uint32_t count) { m_count = count; }
    std::uint32_t segmentCount() const { return m_count + 1; }

    SlicePoint& startSentinel() { return m_slots[0]; }
    SlicePoint& endSentinel() { return m_slots[m_count + 1]; }
    const SlicePoint& endSentinel() const { return m_slots[m_count + 1]; }

    // Rebuilds the list from the table: every active entry of slots 1..count in order, the
    // start sentinel at 0 and the end sentinel at the data length (both with mark 1).
    void build(const PointTable& table, std::int32_t threshold, std::uint32_t dataLength);

    // Number of points p with left < p < right (the region holds this many plus one segments).
    std::uint32_t countRegionPoints(std::uint32_t left, std::uint32_t right) const;

private:
    std::array<SlicePoint, PointTable::kSlots> m_slots {};
    std::uint32_t m_count = 0;
};

} // namespace sw
