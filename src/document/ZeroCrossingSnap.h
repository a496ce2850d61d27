#pragma once

#include <cstdint>

namespace sw {

struct SampleDocument;

// The furthest a point moves back to reach a zero crossing.
inline constexpr double kZeroSnapSeconds = 0.002;

// Where a point at `position` (bytes) goes to sit on a zero crossing: the nearest frame at or
// before it, at most 2 ms back and still after `after` (the previous point's position; -1
// when there is none), at which the signal changes sign or is zero. The signal is the
// point's own channel in split mode and the sum of both channels of a linked stereo
// document. The position keeps its channel alignment; without a crossing in reach it stays.
std::uint32_t zeroCrossingBefore(
    const SampleDocument& doc, std::uint32_t position, std::int64_t after = -1);

// Where a point of channel mark `mark` that a drag or the add tool puts at `position` is
// settled: with the document's snap switch on, the crossing before it that lies after the
// previous point of its channel; otherwise the position itself.
std::uint32_t zeroCrossingPlace(
    const SampleDocument& doc, std::uint32_t position, std::uint8_t mark);

// Moves the points of the table, in order, to the crossings before them, none onto or past
// the previous point of its channel. Locked points stay unless lockedToo is set (a grid cut,
// whose points are all new and locked).
void snapPointsToZero(SampleDocument& doc, bool lockedToo);

} // namespace sw
