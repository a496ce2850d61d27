#include "export/TempoRender.h"

#include "document/RegionPass.h"
#include "document/SampleDocument.h"
#include "document/SegmentReader.h"
#include "document/WaveHeaders.h"
#include "export/SaveNames.h"
#include "util/ByteOrder.h"
#include "util/OutputPlan.h"
#include "util/Rounding.h"
#include "util/SafeFileWriter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

namespace sw {

namespace {

    // The block in which an AIFF's words are swapped on their way out.
    constexpr std::size_t kSwapBytes = 1 << 20;

    // The largest level the smoother takes: its tail makes a span at most this much longer
    // (in percent).
    constexpr int kMaxHoldLevel = SegmentReader::kMaxSmoothingLevel;

    struct Lane {
        SampleDocument& doc;
        int passChannel; // RegionPass channel: 0, 1 left, 2 right
        unsigned firstOutput; // output channel the lane's first channel goes to
        unsigned channels; // 1 or 2
        std::int64_t regionStart; // frames
        std::int64_t regionFrames;
        double ratio;
        std::uint32_t frames; // of the rendering
        std::uint32_t fade;
        GapFill gap;
        std::span<const float> deep; // the source's frames, for a deeper rendering
    };

    class LaneRenderer {
    public:
        LaneRenderer(const Lane& lane, TempoRendering& out)
            : m_lane(lane)
            , m_out(out)
        {
            m_reader.setSourceA({ lane.doc.buffer.data(), lane.doc.dataLength() });
            m_reader.setDeepSource(lane.deep);
        }

        void run()
        {
            const RegionPass pass(m_lane.doc, m_lane.passChannel);
            const std::vector<RegionPass::Segment> segments = pass.segments();
            const std::uint32_t frameBytes = m_lane.doc.stereo() ? 4 : 2;
            std::vector<std::int64_t> starts;
            // Byte offsets become frames from the region start: in stereo, offset 4400 with the
            // region at frame 1000 gives 100, and so does 4402.
            for (const RegionPass::Segment& s : segments)
                starts.push_back(s.offset / frameBytes - m_lane.regionStart);
            for (std::size_t k = 0; k < segments.size(); ++k) {
                const bool last = k + 1 == segments.size();
                const std::int64_t length
                    = (last ? m_lane.regionFrames : starts[k + 1]) - starts[k];
                // Both ends are scaled from the region start, not added up, so rounding does not
                // drift. At ratio 1.5, starts 101 and 203 land on 152 and 304.
                const std::int64_t at = scaled(starts[k]);
                const std::int64_t room = (last ? m_lane.frames : scaled(starts[k + 1])) - at;
                // Coinciding points give length 0, which place could not divide by; close ones may
                // round to no room.
                if (length > 0 && room > 0)
                    place(segments[k].offset, static_cast<std::uint32_t>(length),
                        static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(room));
            }
        }

    private:
        std::int64_t scaled(std::int64_t frame) const
        {
            return roundHalfEven64(static_cast<double>(frame) * m_lane.ratio);
        }

        // One slice of `length` frames read at `offset`, given `room` frames at `at`.
        void place(std::uint32_t offset, std::uint32_t length, std::uint32_t at, std::uint32_t room)
        {
            const std::uint32_t laneFrameBytes = m_lane.channels * 2;
            SegmentReader::Settings& s = m_reader.settings();
            s = SegmentReader::Settings {};
            s.start = offset;
            s.outputChannels = static_cast<int>(m_lane.channels);
            s.sourceStep = m_lane.doc.stereo() && m_lane.channels == 1 ? 2 : 1;
            s.length = std::min(length, room) * laneFrameBytes;
            if (room > length && m_lane.gap == GapFill::HeldDecay) {
                const auto level = static_cast<int>(
                    std::min<std::uint64_t>(kMaxHoldLevel, (room - length) * 100ull / length));
                s.smoothingOn = level > 0;
                s.smoothingLevel = level;
            }
            const std::uint32_t produced = m_reader.outputLength() / laneFrameBytes;
            const bool smoothed = s.smoothingOn;
            std::uint32_t take = std::min(produced, room);
            // A cut, a slice that stops before the gap, or a held end that overran its room
            // fade out; a slice that fills its room exactly runs into the next one as it did
            // in the loop, and a held end that fits already decays to nothing.
            const bool cut = room < length || produced > room || (room > length && !smoothed);
            const std::uint32_t fade = cut ? std::min(m_lane.fade, take) : 0;
            m_reader.prepare();

            const unsigned stride = m_out.channels;
            const auto gainAt = [&](std::uint32_t frame) {
                const std::uint32_t fromEnd = take - frame; // 1 for the last frame
                return fromEnd <= fade ? static_cast<double>(fromEnd - 1) / fade : 1.0;
            };
            const auto indexOf = [&](std::uint32_t frame, unsigned c) {
                return (std::size_t(at) + frame) * stride + m_lane.firstOutput + c;
            };
            std::uint32_t frame = 0;
            if (m_out.depth != SampleDepth::Pcm16) {
                const bool isFloat = m_out.depth == SampleDepth::Float32;
                while (frame < take && m_reader.remaining() > 0) {
                    const std::span<const double> block = m_reader.nextDeepBlock();
                    for (std::size_t b = 0; b + m_lane.channels <= block.size() && frame < take;
                         b += m_lane.channels, ++frame) {
                        const double gain = gainAt(frame);
                        for (unsigned c = 0; c < m_lane.channels; ++c) {
                            const double v = block[b + c] * gain;
                            m_out.deep[indexOf(frame, c)] = isFloat
                                ? static_cast<float>(v)
                                : static_cast<float>(
                                    std::clamp(std::nearbyint(v), -8388608.0, 8388607.0));
                        }
                    }
                }
                return;
            }
            std::int16_t* samples = m_out.pcm.samples();
            while (frame < take && m_reader.remaining() > 0) {
                const std::span<const std::uint8_t> block = m_reader.nextBlock();
                for (std::size_t b = 0; b + laneFrameBytes <= block.size() && frame < take;
                     b += laneFrameBytes, ++frame) {
                    const double gain = gainAt(frame);
                    for (unsigned c = 0; c < m_lane.channels; ++c) {
                        const auto value
                            = static_cast<std::int16_t>(readLE16(block.data() + b + 2 * c));
                        samples[indexOf(frame, c)] = gain == 1.0
                            ? value
                            : static_cast<std::int16_t>(roundHalfEven(value * gain));
                    }
                }
            }
        }

        const Lane& m_lane;
        TempoRendering& m_out;
        SegmentReader m_reader;
    };

    // The passes of a deeper rendering, packed at its resolution in the file's byte order.
    void writeDeep(SafeFileWriter& out, bool aiff, const TempoRendering& rendering, int repeat,
        std::uint32_t dataBytes)
    {
        const auto header = deepWaveHeader(
            aiff, rendering.channels, rendering.sampleRate, rendering.depth, dataBytes);
        out.write(header.data(), header.size());
        const unsigned width = sampleBytes(rendering.depth);
        const bool isFloat = rendering.depth == SampleDepth::Float32;
        std::vector<std::uint8_t> block;
        block.reserve(kSwapBytes + 4);
        for (int r = 0; r < std::max(repeat, 1); ++r) {
            for (const float v : rendering.deep) {
                const std::uint32_t bits = isFloat
                    ? std::bit_cast<std::uint32_t>(v)
                    : static_cast<std::uint32_t>(static_cast<std::int32_t>(v));
                for (unsigned i = 0; i < width; ++i)
                    block.push_back(
                        static_cast<std::uint8_t>(bits >> (8 * (aiff ? width - 1 - i : i))));
                if (block.size() >= kSwapBytes) {
                    out.write(block.data(), block.size());
                    block.clear();
                }
            }
        }
        if (dataBytes & 1)
            block.push_back(0);
        out.write(block.data(), block.size());
    }

} // namespace

std::uint32_t TempoRender::fadeFrames(std::uint32_t sampleRate)
{
    // At 44100 Hz this is 132 frames; the floor of 1 covers very low rates.
    return static_cast<std::uint32_t>(std::max(1, roundHalfEven(sampleRate * kFadeSeconds)));
}

TempoRendering TempoRender::render(SampleDocument& doc, double newTempo, GapFill gap)
{
    return render(doc, newTempo, gap, SampleDepth::Pcm16, {});
}

TempoRendering TempoRender::render(SampleDocument& doc, double newTempo, GapFill gap,
    SampleDepth depth, std::span<const float> sourceFrames)
{
    if (!std::isfinite(doc.tempo) || doc.tempo <= 0.0)
        throw TempoRenderError("The loop has no tempo: set its bars and beats first.");
    if (!(newTempo >= kMinTempo && newTempo <= kMaxTempo))
        throw TempoRenderError("The tempo must be from 1 to 10000 BPM.");
    const std::uint32_t frameBytes = doc.stereo() ? 4 : 2;
    // The locators as the segment exports take them.
    const std::uint32_t left = doc.leftLocator & ~3u;
    const std::uint32_t right = doc.rightLocator & ~3u;
    if (right <= left)
        throw TempoRenderError("The loop region is empty.");

    TempoRendering out;
    out.sampleRate = doc.format.sampleRate;
    out.ratio = doc.tempo / newTempo;
    const std::vector<int> passes = RegionPass::channels(doc);
    const unsigned laneChannels = doc.stereo() && !doc.splitMode() ? 2 : 1;
    out.channels = static_cast<std::uint16_t>(passes.size() * laneChannels);
    const std::int64_t regionStart = left / frameBytes;
    const std::int64_t regionFrames = right / frameBytes - regionStart;
    const double frames = static_cast<double>(regionFrames) * out.ratio;
    // One pass must stay within the data limit of every file this program writes.
    if (frames * out.channels * 2.0 > static_cast<double>(kMaxWaveDataLength))
        throw TempoRenderError("The loop would be too long at that tempo.");
    out.frames = static_cast<std::uint32_t>(roundHalfEven64(frames));
    if (out.frames == 0)
        throw TempoRenderError("The loop would be shorter than one frame at that tempo.");
    out.depth = depth;
    if (depth == SampleDepth::Pcm16) {
        const std::uint32_t bytes = out.frames * out.channels * 2u;
        out.pcm.resize(bytes);
        std::memset(out.pcm.data(), 0, bytes);
    } else {
        out.deep.assign(std::size_t(out.frames) * out.channels, 0.0f);
    }

    for (std::size_t i = 0; i < passes.size(); ++i) {
        const Lane lane { doc, passes[i], static_cast<unsigned>(i * laneChannels), laneChannels,
            regionStart, regionFrames, out.ratio, out.frames, fadeFrames(out.sampleRate), gap,
            sourceFrames };
        LaneRenderer(lane, out).run();
    }
    return out;
}

std::uint32_t TempoRender::dataBytes(const TempoRendering& rendering, int repeat)
{
    const std::uint64_t pass = rendering.depth == SampleDepth::Pcm16
        ? rendering.pcm.length()
        : rendering.deep.size() * std::uint64_t(sampleBytes(rendering.depth));
    const std::uint64_t total = pass * static_cast<std::uint64_t>(std::max(repeat, 1));
    // The reader takes no more, so a longer file would be one this program refuses.
    if (total > kMaxWaveDataLength)
        throw TempoRenderError("The rendering is too long for one file.");
    return static_cast<std::uint32_t>(total);
}

void TempoRender::plan(
    OutputPlan& plan, const std::string& path, const TempoRendering& rendering, int repeat)
{
    const std::uint32_t bytes = dataBytes(rendering, repeat);
    const bool aiff = isAiffName(path);
    const std::size_t header = rendering.depth != SampleDepth::Pcm16
        ? deepWaveHeader(aiff, rendering.channels, rendering.sampleRate, rendering.depth, bytes)
              .size()
        : aiff ? kAiffHeaderBytes
               : kWavHeaderBytes;
    plan.addFile(path, header + std::uint64_t(bytes) + (bytes & 1));
}

void TempoRender::write(const std::string& path, const TempoRendering& rendering, int repeat)
{
    const std::uint64_t passBytes = rendering.pcm.length();
    const bool aiff = isAiffName(path);
    const std::uint32_t dataBytes = TempoRender::dataBytes(rendering, repeat);
    SafeFileWriter out(path);
    if (rendering.depth != SampleDepth::Pcm16) {
        writeDeep(out, aiff, rendering, repeat, dataBytes);
        out.commit();
        return;
    }
    if (aiff) {
        const auto header = aiffHeader(rendering.channels, rendering.sampleRate, 16, dataBytes);
        out.write(header.data(), header.size());
    } else {
        const auto header = wavHeader(rendering.channels, rendering.sampleRate, 16, dataBytes);
        out.write(header.data(), header.size());
    }
    // Straight from the rendering, so that no second copy of it is ever held; AIFF's
    // big-endian words go through one small buffer.
    const std::uint8_t* pcm = rendering.pcm.data();
    std::vector<std::uint8_t> swapped(aiff ? std::min<std::uint64_t>(passBytes, kSwapBytes) : 0);
    for (int r = 0; r < std::max(repeat, 1); ++r) {
        if (!aiff) {
            out.write(pcm, passBytes);
            continue;
        }
        for (std::uint64_t done = 0; done < passBytes; done += swapped.size()) {
            const std::size_t n = std::min<std::uint64_t>(swapped.size(), passBytes - done);
            std::memcpy(swapped.data(), pcm + done, n);
            swapWords(swapped.data(), n);
            out.write(swapped.data(), n);
        }
    }
    out.commit();
}

} // namespace sw
