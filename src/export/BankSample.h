#pragma once

#include "document/KeyMapping.h"
#include "document/RegionPass.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sw {

// One sample of a sound bank: a segment of the loop region (or one channel of it) with its
// name and keys. The SoundFont, DLS and GigaSampler writers all take their samples from
// bankSamples().
struct BankSample {
    enum class Side { Mono, Left, Right, Stereo };
    // How a segment of a linked stereo document becomes samples: a left and a right mono
    // sample (SoundFont), or one wave holding both channels interleaved (GigaSampler).
    enum class StereoLayout { ChannelPairs, Interleaved };

    std::uint32_t segment = 0; // 0 = the first segment of the region
    Side side = Side::Mono;
    std::string name; // "QZ" and the sample number with leading zeros
    std::uint32_t sourceOffset = 0; // first byte in the interleaved document data
    std::uint32_t byteLength = 0; // output bytes before smoothing
    int outputChannels = 1;
    std::uint8_t keyLow = 0;
    std::uint8_t keyHigh = 0;
    std::uint8_t rootKey = 0;
};

// A key as a bank stores it: key ranges of a wide interval reach past the keyboard at its
// ends.
std::uint8_t keyByte(int key);

// The samples of one channel pass over the loop region, in segment order (left before
// right). Sample numbers have as many digits as the pass's point count + 1.
std::vector<BankSample> bankSamples(
    const RegionPass& pass, const KeyMapping& keys, BankSample::StereoLayout layout);

} // namespace sw
