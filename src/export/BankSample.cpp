/*
 * Cuts the segments of one channel pass into the samples a bank stores, each with a running name,
 * keys and a byte range in the document data. Keys follow the segment, names follow the sample, so
 * both halves of a stereo pair share keys but not a number.
 */
#include "export/BankSample.h"

#include "export/SaveNames.h"

#include <algorithm>

namespace sw {

std::uint8_t keyByte(int key)
{
    return static_cast<std::uint8_t>(std::clamp(key, 0, 127));
}

std::vector<BankSample> bankSamples(
    const RegionPass& pass, const KeyMapping& keys, BankSample::StereoLayout layout)
{
    const bool pairs
        = pass.outputChannels() == 2 && layout == BankSample::StereoLayout::ChannelPairs;
    const int digits = digitCount(pass.pointCount() + 1);
    std::vector<BankSample> out;
    // Takes its sample by value, so the caller can change the side and offset and add it again.
    auto add = [&](BankSample sample) {
        sample.name
            = segmentFileName("QZ", static_cast<std::uint32_t>(out.size() + 1), digits, 0, "");
        out.push_back(std::move(sample));
    };
    std::uint32_t k = 0;
    for (const RegionPass::Segment& s : pass.segments()) {
        const KeyMapping::KeyRange range = keys.keyRange(k);
        BankSample sample;
        sample.segment = k++;
        sample.keyLow = keyByte(range.low);
        sample.keyHigh = keyByte(range.high);
        sample.rootKey = keyByte(range.root);
        if (pairs) {
            // A stereo frame is 4 bytes, 2 per side: 1003 bytes hold 250 whole frames, so each
            // side gets 500 bytes.
            sample.byteLength = s.byteLength / 4 * 2;
            sample.side = BankSample::Side::Left;
            sample.sourceOffset = s.offset;
            add(sample);
            sample.side = BankSample::Side::Right;
            sample.sourceOffset = s.offset + 2;
            add(sample);
        } else {
            const int channels = pass.outputChannels();
            sample.side = channels == 2 ? BankSample::Side::Stereo : BankSample::Side::Mono;
            sample.sourceOffset = s.offset;
            // Whole sample points (or frames), also for points off the sample grid.
            sample.byteLength = s.byteLength / (2 * channels) * (2 * channels);
            sample.outputChannels = channels;
            add(sample);
        }
    }
    return out;
}

} // namespace sw
