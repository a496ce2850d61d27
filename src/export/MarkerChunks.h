#pragma once

#include <cstdint>
#include <vector>

namespace sw {

struct SampleDocument;

// The slices of one written file as samplers read them from the file itself.
struct SliceMarkers {
    std::vector<std::uint32_t> starts; // frames from the file's first frame, one per slice
    std::uint32_t frames = 0; // the file's sample frames
    std::uint32_t sampleRate = 44100;
    int rootNote = 60;
    double tempo = 0; // beats per minute; 0 when no tempo is known
};

// Whole chunks, headers and pad bytes included, to follow a file's sample data.
namespace MarkerChunks {
    // WAV: 'cue ' with one point per slice, their "Slice n" labels in LIST/adtl, 'smpl' with the
    // root key and one forward loop over the whole file, and 'acid' when a tempo is known.
    std::vector<std::uint8_t> wavSlices(const SliceMarkers& slices);
    // AIFF: MARK with the two markers of the loop and one per slice, INST with the root key and
    // the sustain loop over the whole file. AIFF has no widely read place for a
    // tempo, so none is written.
    std::vector<std::uint8_t> aiffSlices(const SliceMarkers& slices);

    // The root key alone: 'smpl' without loops, or INST without loops.
    std::vector<std::uint8_t> wavRootKey(int rootNote, std::uint32_t sampleRate);
    std::vector<std::uint8_t> aiffRootKey(int rootNote);

    // What Save of the whole sample puts after the data to keep the opened file's metadata:
    // its chunks as they were while the sample keeps its length and the points are not ones
    // taken from the markers and changed since; the markers rewritten from the active points
    // when they are. Only into a file of the opened file's kind.
    std::vector<std::uint8_t> keptMetadata(const SampleDocument& doc, bool aiff);
} // namespace MarkerChunks

} // namespace sw
