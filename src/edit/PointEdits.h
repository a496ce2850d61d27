#pragma once

#include "document/SlicePoint.h"
#include "document/UndoRecord.h"

#include <cstdint>
#include <optional>

namespace sw {

struct SampleDocument;

// The point edits of the mouse tools and Lock All / Unlock All. The table stays in order of
// position and each edit tells the document (its active points follow at once); the caller
// records the undo step.
namespace PointEdits {
    // The level of an added point that stays active at any usual sensitivity.
    inline constexpr std::int32_t kAddedLevel = 32640;

    // Where a point put at byte position p lands: on a whole sample; in linked stereo on a
    // frame; in split stereo on its channel's sample of a frame (mark 2 left, mark 1 right).
    std::uint32_t placeFor(const SampleDocument& doc, double p, std::uint8_t mark);

    // Moves the point of a slot to a position, before the first point at or above it;
    // returns its new slot.
    std::uint32_t move(SampleDocument& doc, std::uint32_t slot, std::uint32_t position);

    // A new locked point before the first point above its position; its slot, or nothing
    // when the table is full.
    std::optional<std::uint32_t> add(SampleDocument& doc, const SlicePoint& point);

    // The enable/disable tool on a point: a disabled one is enabled, an active one is
    // disabled and unlocked. Returns the undo kind of the change.
    UndoKind toggleEnabled(SampleDocument& doc, std::uint32_t slot);
    // The lock/unlock tool: a locked point is unlocked, an unlocked one locked; both are
    // enabled.
    UndoKind toggleLocked(SampleDocument& doc, std::uint32_t slot);

    // Lock All locks every entry at the place of an active point; Unlock All unlocks every
    // entry.
    void lockAll(SampleDocument& doc);
    void unlockAll(SampleDocument& doc);
} // namespace PointEdits

} // namespace sw
