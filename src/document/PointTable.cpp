#include "document/PointTable.h"

#include <utility>
#include <vector>

namespace sw {

bool PointTable::append(const SlicePoint& point)
{
    if (full())
        return false;
    m_slots[++m_count] = point;
    return true;
}

bool PointTable::insertAt(std::uint32_t at, const SlicePoint& point)
{
    if (full() || at < 1 || at > m_count + 1)
        return false;
    for (std::uint32_t j = m_count + 1; j >= at; --j)
        m_slots[j + 1] = m_slots[j];
    m_slots[at] = point;
    ++m_count;
    return true;
}

void PointTable::removeAt(std::uint32_t at)
{
    if (at < 1 || at > m_count)
        return;
    for (std::uint32_t j = at; j <= m_count; ++j)
        m_slots[j] = m_slots[j + 1];
    --m_count;
}

std::uint32_t PointTable::firstAtOrAbove(std::uint32_t position) const
{
    std::uint32_t i = 1;
    while (i <= m_count && m_slots[i].position < position)
        ++i;
    return i;
}

std::uint32_t PointTable::firstAbove(std::uint32_t position) const
{
    std::uint32_t i = 1;
    while (i <= m_count && m_slots[i].position <= position)
        ++i;
    return i;
}

void PointTable::sortPoints()
{
    // The result is that of the selection sort described in the header: for n = count
    // down to 1 the largest position of slots 1..n, the highest slot among equals, is
    // exchanged with slot n. A tournament tree finds each of those slots in log time, and
    // a table already in order (the selection sort leaves it alone) is seen in one pass.
    const std::uint32_t n = m_count;
    bool ordered = true;
    for (std::uint32_t i = 2; i <= n && ordered; ++i)
        ordered = m_slots[i - 1].position <= m_slots[i].position;
    if (ordered)
        return;

    std::size_t leaves = 1;
    while (leaves < n)
        leaves *= 2;
    // Node values are slots; 0 stands for "none" and loses to every slot.
    std::vector<std::uint32_t> tree(2 * leaves, 0);
    const auto wins = [this](std::uint32_t a, std::uint32_t b) {
        if (a == 0 || b == 0)
            return b == 0;
        return m_slots[a].position > m_slots[b].position
            || (m_slots[a].position == m_slots[b].position && a > b);
    };
    const auto update = [&](std::size_t leaf) {
        for (std::size_t node = (leaves + leaf) / 2; node >= 1; node /= 2) {
            const std::uint32_t a = tree[2 * node];
            const std::uint32_t b = tree[2 * node + 1];
            tree[node] = wins(a, b) ? a : b;
        }
    };
    for (std::uint32_t i = 1; i <= n; ++i)
        tree[leaves + i - 1] = i;
    for (std::size_t node = leaves - 1; node >= 1; --node) {
        const std::uint32_t a = tree[2 * node];
        const std::uint32_t b = tree[2 * node + 1];
        tree[node] = wins(a, b) ? a : b;
    }
    for (std::uint32_t last = n; last >= 1; --last) {
        const std::uint32_t largest = tree[1];
        std::swap(m_slots[largest], m_slots[last]);
        tree[leaves + last - 1] = 0;
        update(last - 1);
        if (largest != last)
            update(largest - 1);
    }
}

void PointTable::setBoundaries(std::uint32_t dataLength)
{
    m_slots[0] = SlicePoint { 0, 0, 0, 0, 1, 0 };
    m_slots[m_count + 1] = SlicePoint { dataLength, 0, 0, 0, 1, 0 };
}

void PointTable::fitToLength(std::uint32_t dataLength)
{
    std::uint32_t kept = 0;
    while (kept < m_count && m_slots[kept + 1].position < dataLength)
        ++kept;
    setCount(kept);
    setBoundaries(dataLength);
}

void PointTable::clearFlags()
{
    for (std::uint32_t i = 0; i <= m_count + 1; ++i) {
        m_slots[i].enabled = 0;
        m_slots[i].locked = 0;
    }
    m_count = 0;
    m_limitReached = false;
}

std::uint32_t PointTable::activeCount(std::int32_t threshold) const
{
    std::uint32_t n = 0;
    for (std::uint32_t i = 1; i <= m_count; ++i)
        n += m_slots[i].isActive(threshold) ? 1 : 0;
    return n;
}

} // namespace sw
