#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace sw {

class KeyMapping;
struct SampleDocument;

// The slices a MIDI keyboard plays, copied out of the document so that the audio thread
// never reads the document while the window edits it. Slice k is segment k of the loop
// region as a bank would hold it (with the Keymap settings' end smoothing), and the keys
// that play it are the ones the bank and the timing template give it.
struct VoiceKit {
    static constexpr int kKeys = 128;

    std::uint16_t channels = 1; // of every slice: 1 or 2
    std::uint32_t sampleRate = 0;
    // Interleaved frames.
    std::vector<std::vector<std::int16_t>> slices;
    // The slice each key plays; -1 for none.
    std::array<std::int32_t, kKeys> sliceOfKey {};

    // The loop region's slices. A stereo document in split mode makes stereo slices from each
    // channel's own segments; with one channel selected the slices are mono. The document is
    // left as it was.
    static std::unique_ptr<VoiceKit> fromRegion(SampleDocument& doc, const KeyMapping& keys);

    // Lowest and highest key that plays anything; -1 for both when none does.
    int lowestKey() const;
    int highestKey() const;
};

} // namespace sw
