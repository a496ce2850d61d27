/*
 * Changes single entries of the point table, or the locks of all of them, and notifies the
 * document of the change. Slots count from 1. move and add insert an entry where the position
 * order wants it; the toggles write flags in place and return the undo kind for the caller to
 * record. placeFor changes nothing and only turns a fractional byte position into an aligned one.
 */
#include "edit/PointEdits.h"

#include "document/SampleDocument.h"
#include "util/Rounding.h"

#include <algorithm>
#include <unordered_set>

namespace sw::PointEdits {

std::uint32_t placeFor(const SampleDocument& doc, double p, std::uint8_t mark)
{
    // Halves round to the even sample: p = 5 gives 2.5, so sample 2 at byte 4; p = 7 gives 3.5, so
    // sample 4 at byte 8.
    const std::int64_t sample = 2 * roundHalfEven64(std::max(0.0, p) / 2.0);
    auto position = static_cast<std::uint32_t>(std::min<std::int64_t>(sample, doc.dataLength()));
    if (doc.stereo()) {
        position &= ~3u;
        // At the end of 400 bytes, 402 is cut to 398, the last sample. The inner min keeps the
        // subtraction from wrapping when there is no data.
        if (doc.splitMode() && mark == 1)
            position = std::min(position + 2, doc.dataLength() - std::min(doc.dataLength(), 2u));
    }
    return position;
}

std::uint32_t move(SampleDocument& doc, std::uint32_t slot, std::uint32_t position)
{
    PointTable& table = doc.points;
    if (slot < 1 || slot > table.count())
        return slot;
    SlicePoint point = table[slot];
    point.position = position;
    table.removeAt(slot);
    // Looked up after the removal, because the entries behind the old slot have moved down by one.
    const std::uint32_t at = table.firstAtOrAbove(position);
    table.insertAt(at, point);
    doc.notify(DocumentChange::Points);
    return at;
}

std::optional<std::uint32_t> add(SampleDocument& doc, const SlicePoint& point)
{
    const std::uint32_t at = doc.points.firstAbove(point.position);
    if (!doc.points.insertAt(at, point))
        return std::nullopt;
    doc.notify(DocumentChange::Points);
    return at;
}

UndoKind toggleEnabled(SampleDocument& doc, std::uint32_t slot)
{
    SlicePoint& point = doc.points[slot];
    UndoKind kind = UndoKind::PointEnabled;
    if (point.enabled == 0) {
        point.enabled = 1;
    } else {
        point.enabled = 0;
        point.locked = 0;
        kind = UndoKind::PointDisabled;
    }
    doc.notify(DocumentChange::Points);
    return kind;
}

UndoKind toggleLocked(SampleDocument& doc, std::uint32_t slot)
{
    SlicePoint& point = doc.points[slot];
    point.enabled = 1;
    UndoKind kind = UndoKind::PointLocked;
    if (point.locked != 0) {
        point.locked = 0;
        kind = UndoKind::PointUnlocked;
    } else {
        point.locked = 1;
    }
    doc.notify(DocumentChange::Points);
    return kind;
}

void lockAll(SampleDocument& doc)
{
    // Positions are gathered before anything is locked, so an inactive entry that shares a place
    // with an active one is locked too, whichever comes first.
    std::unordered_set<std::uint32_t> active;
    for (std::uint32_t j = 1; j <= doc.points.count(); ++j) {
        if (doc.points[j].isActive(doc.threshold))
            active.insert(doc.points[j].position);
    }
    for (std::uint32_t j = 1; j <= doc.points.count(); ++j) {
        if (active.count(doc.points[j].position))
            doc.points[j].locked = 1;
    }
    doc.notify(DocumentChange::Points);
}

void unlockAll(SampleDocument& doc)
{
    for (std::uint32_t j = 1; j <= doc.points.count(); ++j)
        doc.points[j].locked = 0;
    doc.notify(DocumentChange::Points);
}

} // namespace sw::PointEdits
