#pragma once

#include "document/LinkedModeMerge.h"
#include "edit/Segment.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sw {

struct SampleDocument;
class UndoRecord;
class EditHost;
class UserPrompt;

inline constexpr const char* kPastedNot16BitMessage = "Pasted sample must be 16 bit!";

enum class PasteMode { KeepPoints, FindNewPoints };

// Copy All: the whole sample as a clipboard image.
std::vector<std::uint8_t> copyAll(const SampleDocument& doc);

// Copy Segment: the segment's bytes; in split mode a mono clip of the click channel.
std::vector<std::uint8_t> copySegment(const SampleDocument& doc, const Segment& segment);

// Paste All And Keep / Paste All And Find New with a clipboard block. Without a document
// one is set up from the clip (no undo record then). Kept points of a mono sample replaced
// by a stereo clip are merged as for linked mode, with the waveform box's width. Returns false when
// the block holds no usable wave data; the document is then unchanged (a clip of another sample
// width is reported). Throws FileError, before anything changes, when the undo file fails.
bool pasteAll(SampleDocument& doc, UndoRecord& undo, EditHost& host, UserPrompt& prompt,
    const std::uint8_t* block, std::size_t size, PasteMode mode, bool setOneBar = true,
    int waveformWidth = kDefaultWaveformWidth);

// Paste Into Segment: the clip's bytes, used as 16-bit samples whatever their format, fill
// the segment (the click channel's samples in split mode); a short clip leaves the rest of
// the segment silent. Returns false, changing nothing, for a block without wave data.
bool pasteIntoSegment(SampleDocument& doc, UndoRecord& undo, EditHost& host, const Segment& segment,
    const std::uint8_t* block, std::size_t size);

} // namespace sw
