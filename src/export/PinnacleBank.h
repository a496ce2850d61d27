#pragma once

#include "document/KeyMapping.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sw {

// The Pinnacle sound-card bank: no audio, only the segment files' full paths and their keys.
// Every segment is entered twice as a sample, rooted at note 60 and at its own note.
class PinnacleBank {
public:
    // One bank file's worth of layers (2 for a linked stereo document, else 1).
    struct Pass {
        const KeyMapping& keys;
        std::uint32_t sampleRate = 44100;
        // Per layer, per segment file (from 1): its recorded data length and full path.
        std::vector<std::vector<std::uint32_t>> lengths;
        std::vector<std::vector<std::string>> paths;
    };

    static constexpr std::uint32_t kHeaderSize = 264;

    // The whole file, laid out in memory.
    static std::vector<std::uint8_t> build(const Pass& pass);
};

} // namespace sw
