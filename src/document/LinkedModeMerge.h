#pragma once

#include <cstdint>

namespace sw {

struct SampleDocument;

// Width of the waveform box the merge assumes when no window is shown (the command line):
// the box of the main window at its default size.
inline constexpr int kDefaultWaveformWidth = 632;

// The point merge of a change to linked mode: a point stays when it lies more than one
// column of a waveform box showing the whole sample after the last point that stayed; those
// that stay become frame-aligned with channel mark 1, and the locators and both boundaries
// are set to match.
void mergeToLinkedPoints(SampleDocument& doc, int waveformWidth);

} // namespace sw
