#pragma once

#include "edit/Segment.h"

namespace sw {

struct SampleDocument;
class UndoRecord;
class EditHost;

// The fade in front of a silenced segment, in frames.
inline constexpr std::uint32_t kSilenceFadeFrames = 250;

// Silence: zeroes the segment (the click channel's samples in split mode) after fading out
// the 250 frames before it, when there are that many. Returns false for a segment that
// does not fit the data. Throws FileError, changing nothing, when the undo file fails.
bool silenceSegment(SampleDocument& doc, UndoRecord& undo, EditHost& host, const Segment& segment);

// Reverse: frames in linked stereo, samples in mono, the click channel's samples in split
// mode are put in the opposite order.
bool reverseSegment(SampleDocument& doc, UndoRecord& undo, EditHost& host, const Segment& segment);

} // namespace sw
