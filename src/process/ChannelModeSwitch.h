#pragma once

namespace sw {

struct SampleDocument;
class EditHost;

// "L / R": a linked stereo document gets points per channel. Every point becomes a left
// point (mark 2) and a right one two bytes on (mark 1); the table holds at most 8192, so
// the right copies stop there.
void toSplitMode(SampleDocument& doc, EditHost& host);

} // namespace sw
