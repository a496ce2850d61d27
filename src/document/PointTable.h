#pragma once

#include "document/SlicePoint.h"

#include <array>
#include <cstdint>

namespace sw {

// The warning once the table is full.
inline constexpr const char* kPointLimitMessage
    = "Found points may exceed 8192;\r\nTry cutting the file into smaller pieces!";

// Slot 0 is the start boundary, slots 1..count the points, slot count+1 the end boundary.
// Slot 8193 exists only so that the end boundary of a full table has room.
class PointTable {
public:
    static constexpr std::uint32_t kMaxPoints = 8192;
    static constexpr std::size_t kSlots = kMaxPoints + 2;
    static constexpr std::size_t kPersistedSlots = kMaxPoints + 1; // slots 0..8192
    static constexpr std::size_t kPersistedBytes = kPersistedSlots * sizeof(SlicePoint); // 98316

    SlicePoint& operator[](std::size_t slot) { return m_slots[slot]; }
    const SlicePoint& operator[](std::size_t slot) const { return m_slots[slot]; }

    std::uint32_t count() const { return m_count; }
    void setCount(std::uint32_t count) { m_count = count < kMaxPoints ? count : kMaxPoints; }
    bool full() const { return m_count >= kMaxPoints; }
    // True when the table is full or a search filled it before a later step thinned it (the
    // linked merge): either way points past the limit were never found and the user is told.
    bool limitReached() const { return m_limitReached || full(); }
    void setLimitReached(bool reached) { m_limitReached = reached; }

    SlicePoint* data() { return m_slots.data(); }
    const SlicePoint* data() const { return m_slots.data(); }

    // Appends a point after slot count; returns false when the table is full.
    bool append(const SlicePoint& point);
    // Puts a point into slot at (1..count+1), moving the later slots and the end boundary up;
    // returns false when the table is full.
    bool insertAt(std::uint32_t at, const SlicePoint& point);
    // Takes the point of slot at (1..count) out, moving the later slots down.
    void removeAt(std::uint32_t at);
    // The first of slots 1..count whose position is at least (or, strictly, above) the given
    // one; count+1 when there is none.
    std::uint32_t firstAtOrAbove(std::uint32_t position) const;
    std::uint32_t firstAbove(std::uint32_t position) const;

    // Orders slots 1..count by ascending position with the program's selection sort: the
    // largest position is searched from slot n down and replaced only by a strictly larger
    // one, so of equal positions the highest slot moves last. Slots 0 and count+1 stay.
    void sortPoints();

    // Rewrites slot 0 and slot count+1 as fresh boundaries (level 0, unlocked, mark 1).
    void setBoundaries(std::uint32_t dataLength);

    // The sample became dataLength bytes long: the points at or beyond its end go (they would
    // make segments that run past the data), the boundaries move to it.
    void fitToLength(std::uint32_t dataLength);

    // Clears the enabled and locked flags of slots 0..count+1 and empties the table.
    void clearFlags();

    // Number of active points among slots 1..count.
    std::uint32_t activeCount(std::int32_t threshold) const;

private:
    std::array<SlicePoint, kSlots> m_slots {};
    std::uint32_t m_count = 0;
    bool m_limitReached = false;
};

} // namespace sw
