#include "edit/SegmentEdits.h"

#include "document/EditHost.h"
#include "document/SampleDocument.h"
#include "document/UndoRecord.h"
#include "util/Rounding.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace sw {

namespace {
    // Runs an in-place edit between the steps every segment edit shares.
    template <typename Edit>
    bool segmentEdit(SampleDocument& doc, EditHost& host, const Segment& segment, Edit edit)
    {
        if (!segmentFits(doc, segment))
            return false;
        doc.busy = true;
        doc.beginEdit();
        try {
            edit();
        } catch (...) {
            doc.busy = false;
            throw;
        }
        doc.busy = false;
        doc.markModified();
        doc.notify(DocumentChange::Sample | DocumentChange::Modified);
        host.redraw();
        host.refreshBuffers();
        return true;
    }

    // Samples of the edited lane: every sample in mono, both samples of each frame in linked
    // stereo (as one frame unit), one channel's samples in split mode.
    struct Lane {
        std::uint32_t unitBytes; // bytes moved as one unit
        std::uint32_t stride; // bytes from one unit to the next
    };

    Lane laneOf(const SampleDocument& doc)
    {
        if (!doc.stereo())
            return { 2, 2 };
        return doc.splitMode() ? Lane { 2, 4 } : Lane { 4, 4 };
    }
} // namespace

bool silenceSegment(SampleDocument& doc, UndoRecord& undo, EditHost& host, const Segment& segment)
{
    return segmentEdit(doc, host, segment, [&] {
        const std::uint32_t channels = doc.stereo() ? 2 : 1;
        const std::uint32_t fadeBytes = kSilenceFadeFrames * 2 * channels;
        const bool fade = segment.start >= fadeBytes;
        const std::uint32_t from = fade ? segment.start - fadeBytes : segment.start;
        undo.recordRange(doc, UndoKind::SegmentSilenced, from, segment.end - from);

        std::int16_t* s = doc.buffer.samples();
        const bool split = doc.splitMode();
        const std::uint32_t step = split ? 2 : 1; // in samples
        if (fade) {
            // Frame k of the fade keeps (249 - k) / 249 of its level.
            const std::uint32_t first = from / 2;
            for (std::uint32_t k = 0; k < kSilenceFadeFrames; ++k) {
                const double gain = (249.0 - k) / 249.0;
                const std::uint32_t frame = first + k * channels;
                for (std::uint32_t c = 0; c < channels; c += step) {
                    std::int16_t& v = s[frame + c];
                    v = static_cast<std::int16_t>(roundHalfEven(v * gain));
                }
            }
        }
        for (std::uint32_t i = segment.start / 2; i < segment.end / 2; i += step)
            s[i] = 0;
    });
}

bool reverseSegment(SampleDocument& doc, UndoRecord& undo, EditHost& host, const Segment& segment)
{
    const bool done = segmentEdit(doc, host, segment, [&] {
        undo.recordRange(
            doc, UndoKind::SegmentReversed, segment.start, segment.end - segment.start);
        const Lane lane = laneOf(doc);
        std::uint8_t* base = doc.buffer.data() + segment.start;
        const std::uint32_t n = (segment.end - segment.start) / lane.stride;
        std::uint8_t t[4];
        for (std::uint32_t k = 0; k < n / 2; ++k) {
            std::uint8_t* a = base + k * lane.stride;
            std::uint8_t* b = base + (n - 1 - k) * lane.stride;
            std::memcpy(t, a, lane.unitBytes);
            std::memcpy(a, b, lane.unitBytes);
            std::memcpy(b, t, lane.unitBytes);
        }
    });
    if (done)
        doc.boundaries.endSentinel().position = doc.dataLength();
    return done;
}

} // namespace sw
