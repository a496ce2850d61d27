#pragma once

#include "document/LinkedModeMerge.h"

namespace sw {

struct SampleDocument;
class EditHost;

// "L / R": a linked stereo document gets points per channel. Every point becomes a left
// point (mark 2) and a right one two bytes on (mark 1); the table holds at most 8192, so
// the right copies stop there.
void toSplitMode(SampleDocument& doc, EditHost& host);

// "L + R": the points of both channels are merged into one frame-aligned set. Run by the
// channel-mode button both channels become selected; run as part of another command the
// selection stays.
void toLinkedMode(SampleDocument& doc, EditHost& host, bool partOfAnotherCommand = false,
    int waveformWidth = kDefaultWaveformWidth);

} // namespace sw
