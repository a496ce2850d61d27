#pragma once

#include <cstdint>
#include <optional>

namespace sw {

struct SampleDocument;

// One segment for the segment commands. In split mode its samples are those of the click
// channel: start, start + 4, ... below end.
struct Segment {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    int channel = 1; // click channel: 2 = upper half (left) of a split-mode sample, else 1
    // The BoundaryList index of the element the segment starts at, plus one: the start
    // sentinel begins segment 1.
    std::uint32_t index = 1;
};

// Segment index (from 0) of the BoundaryList among the boundaries of the click channel,
// with the channel's sentinels; nullopt when there is no such segment.
std::optional<Segment> boundarySegment(
    const SampleDocument& doc, std::uint32_t index, int clickChannel);

// The segment under the byte position p (the mouse, between samples) among the boundaries
// of the click channel: from the last boundary at or before p to the next one. At or past
// the channel's end sentinel the segment is empty and starts there.
Segment segmentAt(const SampleDocument& doc, double p, int clickChannel);

// The click channel of a choice of the upper (left) or lower half of the waveform.
int clickChannelFor(const SampleDocument& doc, bool upperHalf);

// The segment lies inside the data with its start and length on the unit its edits work
// in: samples in mono, frames in linked stereo, the click channel's samples in split mode.
bool segmentFits(const SampleDocument& doc, const Segment& segment);

} // namespace sw
