/*
 * Places, moves, adds and flags points in a table that must stay in order of position. Moves and
 * additions look up their slot by position, so a slot number held from before such an edit may
 * name another point afterwards. The toggles return the undo kind that matches the change they
 * made.
 */
#include "edit/PointEdits.h"

#include "document/SampleDocument.h"
#include "util/Rounding.h"

#include <algorithm>
#include <unordered_set>

namespace sw::PointEdits {

std::uint32_t placeFor(const SampleDocument& doc, double p, std::uint8_t mark)
{
    // Halving, rounding and doubling gives an even byte offset, with ties going to the even
    // sample: 5 becomes 4 and 7 becomes 8.
    const std::int64_t sample = 2 * roundHalfEven64(std::max(0.0, p) / 2.0);
    auto position = static_cast<std::uint32_t>(std::min<std::int64_t>(sample, doc.dataLength()));
    if (doc.stereo()) {
        position &= ~3u;
        // The right sample lies 2 bytes into its frame. With 400 bytes, a position of 400 is held
        // at 398; the inner min keeps the subtraction from wrapping on empty data.
        if (doc.splitMode() && mark == 1)
            position = std::min(position + 2, doc.dataLength() - std::min(doc.dataLength(), 2u));
    }
    return position;
}

std::uint32_t move(PointTable& table, std::uint32_t slot, std::uint32_t position)
{
    if (slot < 1 || slot > table.count())
        return slot;
    SlicePoint point = table[slot];
    point.position = position;
    table.removeAt(slot);
    // Looked up after the removal, so that the slot does not count the point itself.
    const std::uint32_t at = table.firstAtOrAbove(position);
    table.insertAt(at, point);
    return at;
}

std::optional<std::uint32_t> add(PointTable& table, const SlicePoint& point)
{
    const std::uint32_t at = table.firstAbove(point.position);
    if (!table.insertAt(at, point))
        return std::nullopt;
    return at;
}

UndoKind toggleEnabled(PointTable& table, std::uint32_t slot)
{
    SlicePoint& point = table[slot];
    if (point.enabled == 0) {
        point.enabled = 1;
        return UndoKind::PointEnabled;
    }
    point.enabled = 0;
    point.locked = 0;
    return UndoKind::PointDisabled;
}

UndoKind toggleLocked(PointTable& table, std::uint32_t slot)
{
    SlicePoint& point = table[slot];
    point.enabled = 1;
    if (point.locked != 0) {
        point.locked = 0;
        return UndoKind::PointUnlocked;
    }
    point.locked = 1;
    return UndoKind::PointLocked;
}

void lockAll(SampleDocument& doc)
{
    std::unordered_set<std::uint32_t> active;
    for (std::uint32_t j = 1; j <= doc.points.count(); ++j) {
        if (doc.points[j].isActive(doc.threshold))
            active.insert(doc.points[j].position);
    }
    // Needs its own pass, since an active entry may come after an inactive one at the same
    // position.
    for (std::uint32_t j = 1; j <= doc.points.count(); ++j) {
        if (active.count(doc.points[j].position))
            doc.points[j].locked = 1;
    }
}

void unlockAll(PointTable& table)
{
    for (std::uint32_t j = 1; j <= table.count(); ++j)
        table[j].locked = 0;
}

} // namespace sw::PointEdits
