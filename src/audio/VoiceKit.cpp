/*
 * Cuts the segments of the loop region into 16-bit slices and records which MIDI key plays which
 * slice. Each channel pass over the document sends its segments through one SegmentReader, and the
 * samples are interleaved into slice k, so that two passes over separate channels meet in the same
 * stereo slices. The key table is filled last, once the number of slices is known, and the two key
 * lookups scan it.
 */
#include "audio/VoiceKit.h"

#include "document/KeyMapping.h"
#include "document/RegionPass.h"
#include "document/SampleDocument.h"
#include "document/SegmentReader.h"
#include "util/ByteOrder.h"

#include <algorithm>

namespace sw {

std::unique_ptr<VoiceKit> VoiceKit::fromRegion(SampleDocument& doc, const KeyMapping& keys)
{
    auto kit = std::make_unique<VoiceKit>();
    kit->sampleRate = doc.format.sampleRate;
    kit->sliceOfKey.fill(-1);
    const std::vector<int> passes = RegionPass::channels(doc);
    const unsigned passChannels = doc.stereo() && !doc.splitMode() ? 2 : 1;
    // Two passes of one channel give 2, and so does one pass of two.
    kit->channels = static_cast<std::uint16_t>(passes.size() * passChannels);

    SegmentReader reader;
    reader.setSourceA({ doc.buffer.data(), doc.dataLength() });
    for (std::size_t p = 0; p < passes.size(); ++p) {
        const RegionPass pass(doc, passes[p]);
        const std::vector<RegionPass::Segment> segments = pass.segments();
        // Passes may find different numbers of segments; the longer list decides.
        if (kit->slices.size() < segments.size())
            kit->slices.resize(segments.size());
        for (std::size_t k = 0; k < segments.size(); ++k) {
            SegmentReader::Settings& s = reader.settings();
            s = SegmentReader::Settings {};
            s.start = segments[k].offset;
            s.length = segments[k].byteLength;
            s.outputChannels = static_cast<int>(passChannels);
            s.sourceStep = doc.stereo() && passChannels == 1 ? 2 : 1;
            s.smoothingOn = keys.smoothEndPoints();
            s.smoothingLevel = keys.effectiveSmoothingLevel();
            reader.prepare();
            const std::size_t frames = reader.outputLength() / (2 * passChannels);
            std::vector<std::int16_t>& slice = kit->slices[k];
            // Only grown: a second pass must keep what the first wrote, and the shorter channel
            // ends in zeros.
            if (slice.size() < frames * kit->channels)
                slice.resize(frames * kit->channels, 0);
            std::size_t sample = 0; // of this pass
            while (reader.remaining() > 0) {
                const std::span<const std::uint8_t> block = reader.nextBlock();
                for (std::size_t b = 0; b + 1 < block.size(); b += 2, ++sample) {
                    // With two mono passes, sample 5 of pass 1 goes to frame 5, index 11; in a
                    // single stereo pass it is frame 2, index 5.
                    const std::size_t frame = sample / passChannels;
                    const std::size_t channel = p * passChannels + sample % passChannels;
                    slice[frame * kit->channels + channel]
                        = static_cast<std::int16_t>(readLE16(block.data() + b));
                }
            }
        }
    }
    for (std::size_t k = 0; k < kit->slices.size(); ++k) {
        const KeyMapping::KeyRange range = keys.keyRange(static_cast<std::uint32_t>(k));
        // Clipped to the keys 0 to 127; where ranges overlap, the later slice takes the key.
        for (int key = std::max(range.low, 0); key <= std::min(range.high, kKeys - 1); ++key)
            kit->sliceOfKey[static_cast<std::size_t>(key)] = static_cast<std::int32_t>(k);
    }
    return kit;
}

int VoiceKit::lowestKey() const
{
    for (int key = 0; key < kKeys; ++key) {
        if (sliceOfKey[static_cast<std::size_t>(key)] >= 0)
            return key;
    }
    return -1;
}

int VoiceKit::highestKey() const
{
    for (int key = kKeys - 1; key >= 0; --key) {
        if (sliceOfKey[static_cast<std::size_t>(key)] >= 0)
            return key;
    }
    return -1;
}

} // namespace sw
