/*
 * Checks SegmentReader sample by sample against sources held in memory. A test sets a source and
 * the settings, then drain calls prepare and pulls blocks until nothing remains; peak offsets are
 * read after that. With smoothing on, the reader plays forward to the loudest sample of a tail
 * zone, then turns round and plays the source backwards under a linear fade. Several tests place
 * spikes by hand to fix the turning point; the last one compares random settings with
 * referenceOutput, which applies the same rule one sample at a time. Lengths and offsets are in
 * bytes, array indices in samples.
 */
#include "document/SegmentReader.h"
#include "util/ByteOrder.h"
#include "util/Rounding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace sw {

namespace {
    using Samples = std::vector<std::int16_t>;

    // Distinct, non-zero values well below full scale, so that a spike is the peak.
    Samples ramp(std::size_t count, int seed = 0)
    {
        Samples s(count);
        // 37 and 2000 share no factor, so the values run through -999 to 1000 and repeat after
        // 2000 samples: a read that is off by one sample or one frame gives a wrong value. Spikes
        // of 20000 and more stand clear of them.
        for (std::size_t i = 0; i < count; ++i)
            s[i] = static_cast<std::int16_t>(static_cast<int>((i * 37 + seed) % 2000) - 1000 + 1);
        return s;
    }

    std::vector<std::uint8_t> bytesOf(const Samples& s, bool bigEndian = false)
    {
        std::vector<std::uint8_t> b(s.size() * 2);
        for (std::size_t i = 0; i < s.size(); ++i) {
            const auto v = static_cast<std::uint16_t>(s[i]);
            bigEndian ? writeBE16(&b[2 * i], v) : writeLE16(&b[2 * i], v);
        }
        return b;
    }

    Samples samplesOf(const std::vector<std::uint8_t>& b)
    {
        Samples s(b.size() / 2);
        // Reads little-endian whatever the settings were, so swapped output has to go through
        // swapWords first.
        for (std::size_t i = 0; i < s.size(); ++i)
            s[i] = static_cast<std::int16_t>(readLE16(&b[2 * i]));
        return s;
    }

    // Prepares the reader and pulls every block, checking the block sizes on the way.
    std::vector<std::uint8_t> drain(SegmentReader& r, std::uint32_t expectedBlock = 0)
    {
        r.prepare();
        std::vector<std::uint8_t> out;
        const std::uint32_t total = r.outputLength();
        while (r.remaining() > 0) {
            // Taken before the pull because nextBlock lowers it. It bounds the last block: 13000
            // bytes in blocks of 2048 give six full ones and a last one of 712.
            const std::uint32_t before = r.remaining();
            const auto block = r.nextBlock();
            if (expectedBlock != 0) {
                EXPECT_EQ(block.size(), std::min(expectedBlock, before));
            }
            EXPECT_FALSE(block.empty());
            out.insert(out.end(), block.begin(), block.end());
        }
        EXPECT_TRUE(r.nextBlock().empty());
        EXPECT_EQ(out.size(), total);
        return out;
    }

    std::int16_t faded(std::int16_t v, double half, double k)
    {
        // The gain falls in a straight line from 1 at k = 0 to 0 at k = half. nearbyint rounds
        // ties to even in the default rounding mode: -999 at half gain is -499.5 and becomes -500.
        return static_cast<std::int16_t>(std::nearbyint(v * ((half - k) / half)));
    }

    // The reader's output computed one sample at a time, straight from the rule: the
    // reference for the reader, which works in blocks.
    std::vector<std::uint8_t> referenceOutput(
        const std::vector<std::uint8_t>& source, SegmentReader::Settings set)
    {
        const int channels = set.outputChannels == 2 ? 2 : 1;
        const int sourceStep = set.sourceStep == 2 ? 2 : 1;
        const int level = std::clamp(set.smoothingLevel, 0, SegmentReader::kMaxSmoothingLevel);
        const auto sample = [&](std::int64_t index) -> std::int16_t {
            // index counts samples of the picked stream from start; a source step of 2 skips the
            // other channel, so start 802 with index 1 reads byte 806. It is signed because the
            // mirrored tail can run back past start, where there may still be data; outside the
            // source the result is silence.
            const std::int64_t byte = set.start + 2 * std::int64_t(sourceStep) * index;
            if (byte < 0 || byte + 2 > std::int64_t(source.size()))
                return 0;
            std::uint16_t v = readLE16(source.data() + byte);
            return static_cast<std::int16_t>(set.invertSwap ? swap16(v) : v);
        };
        const std::uint32_t n = set.length;
        const bool smoothed = set.smoothingOn && level != 0;
        const std::uint32_t total = SegmentReader::outputLengthFor(n, set.smoothingOn, level);
        std::int64_t forwardFrames = 0;
        std::int64_t tailStartFrame = 0;
        int earlyChannel = -1;
        double half = 0.0;
        if (smoothed) {
            const std::uint32_t tail = SegmentReader::tailZoneLength(n);
            const std::uint32_t fade = SegmentReader::fadeLength(n, level);
            const std::uint64_t zoneStart = (n - tail) / 2;
            std::array<int, 2> loudest { -1, -1 };
            std::array<std::uint32_t, 2> peak {};
            for (std::uint32_t j = 0; j < tail / 2; ++j) {
                const std::uint64_t index = zoneStart + j;
                const int c = static_cast<int>(index % channels);
                const int magnitude = std::abs(int(sample(std::int64_t(index))));
                // The strict comparison keeps the first of equally loud samples, and starting from
                // -1 lets a silent zone choose its first sample.
                if (magnitude > loudest[c]) {
                    loudest[c] = magnitude;
                    // Rounding down to 4 bytes puts the peak on a whole stereo frame: j = 101 is
                    // byte 202 and becomes 200. Mono is rounded the same way.
                    peak[c] = (2 * j) & ~3u;
                }
            }
            std::uint32_t early = peak[0];
            std::uint32_t late = peak[0];
            if (channels == 2) {
                early = std::min(peak[0], peak[1]);
                late = std::max(peak[0], peak[1]);
                // earlyChannel stays -1 in mono and for equal peaks. No channel matches it below
                // then, and the phase between the peaks has no frames.
                if (peak[0] != peak[1])
                    earlyChannel = peak[0] < peak[1] ? 0 : 1;
            }
            // For n = 10000 at level 30 with stereo peaks at 40 and 240: forward up to frame (7700
            // + 40) / 4 = 1935, common fade from (7700 + 240) / 4 = 1985, half = (5300 - 240) / 2
            // = 2530.
            forwardFrames = (n - tail + early) / (2 * channels);
            tailStartFrame = (n - tail + late) / (2 * channels);
            half = (fade - late) / 2.0;
        }
        // An odd total is rounded up so that the last sample can be written whole, and the resize
        // at the end cuts the spare byte off again: 7 bytes become 8, then 7.
        std::vector<std::uint8_t> out((total + 1) / 2 * 2);
        for (std::uint64_t index = 0; index < out.size() / 2; ++index) {
            const auto frame = static_cast<std::int64_t>(index / channels);
            const int c = static_cast<int>(index % channels);
            std::int16_t v = 0;
            // The early channel turns round at forwardFrames and keeps this one backward line
            // through both later phases: frame 1935 reads 1934, frame 1985 reads 1884. Turning it
            // again at the common fade would make it jump.
            const std::int64_t earlyFrame = forwardFrames - 1 - (frame - forwardFrames);
            if (!smoothed || frame < forwardFrames) {
                v = sample(frame * channels + c);
            } else if (frame < tailStartFrame) {
                v = sample((c == earlyChannel ? earlyFrame : frame) * channels + c);
            } else {
                const std::int64_t step = frame - tailStartFrame;
                const std::int64_t from
                    = c == earlyChannel ? earlyFrame : tailStartFrame - 1 - step;
                // A stereo frame lowers the gain by two steps, since half counts the samples of
                // both channels. The clamp keeps a step beyond half from giving a negative gain,
                // which would turn the waveform over.
                const double gain
                    = std::max(0.0, (half - static_cast<double>(step * channels)) / half);
                v = static_cast<std::int16_t>(roundHalfEven(sample(from * channels + c) * gain));
            }
            const auto u = static_cast<std::uint16_t>(v);
            writeLE16(out.data() + 2 * index, set.swapBytes ? swap16(u) : u);
        }
        out.resize(total);
        return out;
    }
} // namespace

TEST(SegmentReader, LengthsFollowTheTailAndFadeRule)
{
    // The tail is 0.23 n and the fade (0.23 + level / 100) n, here 0.53 n. The fade takes the
    // tail's place: 10000 - 2300 + 5300 = 13000.
    EXPECT_EQ(SegmentReader::tailZoneLength(10000), 2300u);
    EXPECT_EQ(SegmentReader::fadeLength(10000, 30), 5300u);
    EXPECT_EQ(SegmentReader::outputLengthFor(10000, true, 30), 13000u);
    EXPECT_EQ(SegmentReader::outputLengthFor(10000, true, 0), 10000u);
    EXPECT_EQ(SegmentReader::outputLengthFor(10000, false, 30), 10000u);
    // 0.23 * 1010 = 232.3 -> 232; 0.53 * 1010 = 535.3 -> 535 -> 532.
    EXPECT_EQ(SegmentReader::outputLengthFor(1010, true, 30), 1010u - 232u + 532u);
    // 0.83 * 50 = 41.5 rounds to the even 42, then whole 4-byte units: 40.
    EXPECT_EQ(SegmentReader::fadeLength(50, 60), 40u);
    EXPECT_EQ(SegmentReader::outputLengthFor(0, true, 60), 0u);
}

// Without smoothing the output is the source span, with channel pick and byte order.
TEST(SegmentReader, UnsmoothedOutputIsTheSpan)
{
    const Samples stereo = ramp(2000);
    const auto source = bytesOf(stereo);
    struct Case {
        const char* name;
        std::uint32_t start, length;
        int channels, step;
        bool swap, invert, smoothingOn;
        int level;
        // first and stride count samples while start counts bytes: the right channel's start 802
        // is sample 401, then every second one.
        std::size_t first, stride; // expected: stereo[first + stride * i]
        bool swapped;
    };
    const Case cases[] = {
        { "whole stereo", 0, 4000, 2, 1, false, false, false, 30, 0, 1, false },
        { "level 0", 400, 2000, 2, 1, false, false, true, 0, 200, 1, false },
        { "mono span", 6, 1000, 1, 1, false, false, false, 0, 3, 1, false },
        { "left channel", 800, 1200, 1, 2, false, false, false, 0, 400, 2, false },
        { "right channel", 802, 1200, 1, 2, false, false, false, 0, 401, 2, false },
        { "swap", 0, 4000, 2, 1, true, false, false, 0, 0, 1, true },
        { "invert swap", 0, 4000, 2, 1, false, true, false, 0, 0, 1, true },
        { "swap and invert", 0, 4000, 2, 1, true, true, false, 0, 0, 1, false },
        { "right, swapped", 2, 800, 1, 2, true, false, false, 0, 1, 2, true },
    };
    SegmentReader r;
    r.setSourceA(source);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigning a whole Settings value puts blockSize and the source choice back to their
        // defaults, so no setting carries over between cases on the shared reader.
        r.settings() = { .start = c.start,
            .length = c.length,
            .outputChannels = c.channels,
            .sourceStep = c.step,
            .swapBytes = c.swap,
            .invertSwap = c.invert,
            .smoothingOn = c.smoothingOn,
            .smoothingLevel = c.level };
        EXPECT_EQ(r.outputLength(), c.length);
        auto out = drain(r, SegmentReader::kMaxBlockSize);
        // Undoes the swap before the comparison. With both swaps on they cancel out, so that case
        // has swapped false.
        if (c.swapped)
            swapWords(out.data(), out.size());
        const Samples got = samplesOf(out);
        ASSERT_EQ(got.size(), c.length / 2);
        for (std::size_t i = 0; i < got.size(); ++i)
            ASSERT_EQ(got[i], stereo[c.first + c.stride * i]) << "sample " << i;
    }
}

// n = 10000, level 30: T = 2300, F = 5300; the tail zone starts at sample 3850.
TEST(SegmentReader, MonoTailMirrorsAndFadesFromThePeak)
{
    Samples src = ramp(6000);
    // -30000 beats 29999 because magnitudes are compared. The cut falls at sample 3950, one before
    // the spike at 3951, so the spike itself is not in the output: forward stops short of it and
    // the mirror runs away from it.
    src[3850 + 101] = -30000; // zone offset 202 bytes: P = 200
    src[3850 + 300] = 29999;
    const auto source = bytesOf(src);
    SegmentReader r;
    r.setSourceA(source);
    r.settings() = { .length = 10000, .smoothingOn = true, .smoothingLevel = 30 };
    const Samples out = samplesOf(drain(r));
    ASSERT_EQ(out.size(), 6500u);
    EXPECT_EQ(r.peakOffset(0), 200u);

    // Forward part: n - R = 7900 bytes = 3950 samples, cut just before the peak.
    for (std::size_t i = 0; i < 3950; ++i)
        ASSERT_EQ(out[i], src[i]) << i;
    // Tail: M = 5100 bytes, backwards from the last forward sample, gain (2550 - k) / 2550.
    EXPECT_EQ(out[3950], src[3949]);
    for (const int k : { 1, 2, 1275, 2000, 2549 })
        EXPECT_EQ(out[3950 + k], faded(src[3949 - k], 2550, k)) << k;
    EXPECT_EQ(out[3950 + 1275], static_cast<std::int16_t>(std::nearbyint(src[3949 - 1275] * 0.5)));
    EXPECT_LE(std::abs(out.back()), 1);
}

TEST(SegmentReader, PeakAtTheZoneStartMirrorsTheWholeZone)
{
    Samples src = ramp(6000);
    src[3850] = 32000;
    src[3850 + 500] = -32000; // as loud: the first one counts
    const auto source = bytesOf(src);
    SegmentReader r;
    r.setSourceA(source);
    r.settings() = { .length = 10000, .smoothingOn = true, .smoothingLevel = 30 };
    const Samples out = samplesOf(drain(r));
    EXPECT_EQ(r.peakOffset(0), 0u);
    ASSERT_EQ(out.size(), 6500u);
    for (std::size_t i = 0; i < 3850; ++i)
        ASSERT_EQ(out[i], src[i]);
    // 5300 / 2 = 2650 mirrored samples, ending at source sample 3849 - 2649 = 1200. Neither spike
    // may appear, as both lie at or behind the cut.
    for (int k = 0; k < 2650; ++k)
        ASSERT_EQ(out[3850 + k], faded(src[3849 - k], 2650, k)) << k;
}

// The right channel of a stereo source alone: the peak is searched in that channel only.
TEST(SegmentReader, OneChannelOfStereoIsSmoothedOnItsOwn)
{
    Samples src = ramp(2 * 6000);
    src[2 * (3850 + 40)] = 32000; // left: must not count
    src[2 * (3850 + 10) + 1] = -31000; // right: P = 20
    const auto source = bytesOf(src);
    SegmentReader r;
    r.setSourceA(source);
    // start 2 with a step of 2 walks the right channel. length counts output bytes, so these 5000
    // samples span about 20000 source bytes, and the peak offset counts the picked channel's own
    // samples: 10 of them make P = 20.
    r.settings() = {
        .start = 2, .length = 10000, .sourceStep = 2, .smoothingOn = true, .smoothingLevel = 30
    };
    const Samples out = samplesOf(drain(r));
    EXPECT_EQ(r.peakOffset(0), 20u);
    ASSERT_EQ(out.size(), 6500u);
    const auto right = [&](int i) { return src[2 * i + 1]; };
    for (int i = 0; i < 3860; ++i)
        ASSERT_EQ(out[i], right(i));
    const double half = (5300 - 20) / 2.0;
    for (int k = 0; k < 2640; ++k)
        ASSERT_EQ(out[3860 + k], faded(right(3859 - k), half, k)) << k;
}

// Stereo, n = 10000 (2500 frames): the zone starts at frame 1925.
TEST(SegmentReader, StereoTailsRunBetweenThePeaksThenFadeTogether)
{
    Samples src = ramp(2 * 6000);
    src[2 * (1925 + 10)] = 30000; // left peak: P_L = 40
    src[2 * (1925 + 60) + 1] = -30000; // right peak: P_R = 240
    const auto source = bytesOf(src);
    SegmentReader r;
    r.setSourceA(source);
    r.settings()
        = { .length = 10000, .outputChannels = 2, .smoothingOn = true, .smoothingLevel = 30 };
    const Samples out = samplesOf(drain(r));
    EXPECT_EQ(r.peakOffset(0), 40u);
    EXPECT_EQ(r.peakOffset(1), 240u);
    ASSERT_EQ(out.size(), 2u * 3250u);
    const auto L = [&](std::size_t f) { return out[2 * f]; };
    const auto R = [&](std::size_t f) { return out[2 * f + 1]; };
    const auto srcL = [&](int f) { return src[2 * f]; };
    const auto srcR = [&](int f) { return src[2 * f + 1]; };

    for (int f = 0; f < 1935; ++f) {
        ASSERT_EQ(L(f), srcL(f));
        ASSERT_EQ(R(f), srcR(f));
    }
    // Between the peaks (50 frames): left backwards at full gain, right still forward.
    for (int j = 0; j < 50; ++j) {
        // The left channel has passed its peak and already runs backwards, yet stays at full gain:
        // the fade waits for the later peak so that both channels get softer together. The phases
        // add up to 1935 + 50 + 1265 = 3250 frames.
        ASSERT_EQ(L(1935 + j), srcL(1934 - j)) << j;
        ASSERT_EQ(R(1935 + j), srcR(1935 + j)) << j;
    }
    // Common tail (M_late = 5060 bytes, 1265 frames): both backwards, one gain, k = 2 a frame.
    const double half = 5060 / 2.0;
    for (int j = 0; j < 1265; ++j) {
        // Left goes on from 1934 - 50 = 1884, where the phase before stopped; right turns round
        // here, at 1984.
        ASSERT_EQ(L(1985 + j), faded(srcL(1934 - 50 - j), half, 2.0 * j)) << j;
        ASSERT_EQ(R(1985 + j), faded(srcR(1984 - j), half, 2.0 * j)) << j;
    }
}

TEST(SegmentReader, StereoPeaksAtOneOffsetHaveNoBetweenPhase)
{
    Samples src = ramp(2 * 6000);
    src[2 * (1925 + 30)] = 30000;
    src[2 * (1925 + 30) + 1] = 30000;
    const auto source = bytesOf(src);
    SegmentReader r;
    r.setSourceA(source);
    r.settings()
        = { .length = 10000, .outputChannels = 2, .smoothingOn = true, .smoothingLevel = 30 };
    const Samples out = samplesOf(drain(r));
    ASSERT_EQ(out.size(), 2u * 3250u);
    // Both peaks lie at 30 x 4 = 120, so both channels turn at frame 1955 and fade over (5300 -
    // 120) / 4 = 1295 frames.
    const double half = (5300 - 120) / 2.0;
    for (int j = 0; j < 1295; ++j) {
        ASSERT_EQ(out[2 * (1955 + j)], faded(src[2 * (1954 - j)], half, 2.0 * j));
        ASSERT_EQ(out[2 * (1955 + j) + 1], faded(src[2 * (1954 - j) + 1], half, 2.0 * j));
    }
}

// Block size changes how the output is cut, never what it is; a reused reader starts over.
TEST(SegmentReader, BlockSizesAndReuseGiveTheSameStream)
{
    Samples src = ramp(2 * 3000);
    src[2 * 2100 + 1] = 25000;
    const auto source = bytesOf(src);
    SegmentReader r;
    r.setSourceA(source);
    r.settings() = {
        .start = 400, .length = 8000, .outputChannels = 2, .smoothingOn = true, .smoothingLevel = 45
    };
    const auto reference = drain(r, 2048);
    for (const std::uint32_t block : { 4u, 6u, 2u, 100u, 4000u }) {
        SCOPED_TRACE(block);
        r.settings().blockSize = block;
        // Blocks hold whole stereo frames, from 4 up to 2048 bytes: 6 and 2 become 4, 4000 becomes
        // 2048.
        const std::uint32_t expected = block < 4 ? 4 : block > 2048 ? 2048 : block / 4 * 4;
        EXPECT_EQ(drain(r, expected), reference);
    }
    // A half-read span followed by a new prepare delivers the whole output again.
    r.settings().blockSize = 2048;
    r.prepare();
    r.nextBlock();
    EXPECT_EQ(drain(r), reference);
}

// The byte swap comes after the fade; with invert swap the source is read as big-endian.
TEST(SegmentReader, ByteOrderAppliesToTheSmoothedSamples)
{
    Samples src = ramp(3000);
    src[2200] = -20000;
    const auto little = bytesOf(src);
    const auto big = bytesOf(src, true);
    SegmentReader r;
    r.setSourceA(little);
    r.setSourceB(big);
    r.settings() = { .length = 5000, .smoothingOn = true, .smoothingLevel = 60 };
    const auto plain = drain(r);

    r.settings().swapBytes = true;
    // A swap before the fade would scale byte-reversed numbers, and swapping back would not give
    // the plain output.
    auto swapped = drain(r);
    swapWords(swapped.data(), swapped.size());
    EXPECT_EQ(swapped, plain);

    r.settings().swapBytes = false;
    // Source B holds the same samples big-endian. They have to be turned round before the peak
    // search as well, or another sample could count as the loudest and move the cut.
    r.settings().invertSwap = true;
    r.settings().useSourceB = true;
    EXPECT_EQ(drain(r), plain);
}

// A long fade from a span at the start of the data reads before the data: silence there,
// and nothing is read outside the source at either end.
TEST(SegmentReader, ReadsOutsideTheSourceAreSilent)
{
    Samples src = ramp(1000);
    src[770] = 32767; // the first sample of the zone: P = 0, M = F = 1660
    const auto source = bytesOf(src);
    SegmentReader r;
    r.setSourceA(source);
    r.settings() = { .length = 2000, .smoothingOn = true, .smoothingLevel = 60 };
    const Samples out = samplesOf(drain(r));
    // 1600 samples: 770 forward, 770 mirrored and 60 of silence. The fade still runs over 830
    // samples, so running out of source does not shorten it.
    ASSERT_EQ(out.size(), (2000u - 460u + 1660u) / 2u);
    // Backwards from sample 769: samples 769..0, then silence for the rest of the 830.
    for (int k = 0; k < 770; ++k)
        ASSERT_EQ(out[770 + k], faded(src[769 - k], 830, k));
    for (std::size_t i = 770 + 770; i < out.size(); ++i)
        ASSERT_EQ(out[i], 0);

    // The span starts at sample 950: 50 of its 200 samples are left in the source, the other 150
    // lie past the end.
    r.settings() = { .start = 1900, .length = 400, .outputChannels = 2 };
    const Samples tail = samplesOf(drain(r));
    for (std::size_t i = 0; i < tail.size(); ++i)
        ASSERT_EQ(tail[i], i < 50 ? src[950 + i] : 0);
}

// Random sources and settings, every block size: the output is the reference's, byte for byte.
TEST(SegmentReader, RandomSpansMatchThePerSampleReference)
{
    // The fixed seed repeats the same rounds with one standard library; the distribution's results
    // may differ between libraries.
    std::mt19937 random(20261230);
    const auto pick
        = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (int round = 0; round < 400; ++round) {
        std::vector<std::uint8_t> source(2 * pick(1, 6000));
        // Full-scale noise, quiet stretches and loud spikes, so that peaks fall anywhere.
        for (std::size_t i = 0; i < source.size(); i += 2) {
            const int v = pick(0, 9) == 0 ? pick(-32768, 32767) : pick(-300, 300);
            writeLE16(source.data() + i, static_cast<std::uint16_t>(v));
        }
        SegmentReader::Settings set;
        set.outputChannels = pick(1, 2);
        set.sourceStep = set.outputChannels == 1 ? pick(1, 2) : 1;
        // start is even and may equal the source's size, where nothing is left to read; length may
        // be 0, odd, or run past the end.
        set.start = static_cast<std::uint32_t>(2 * pick(0, int(source.size()) / 2));
        set.length = static_cast<std::uint32_t>(pick(0, int(source.size()) + 400));
        set.swapBytes = pick(0, 1) == 1;
        set.invertSwap = pick(0, 1) == 1;
        set.smoothingOn = pick(0, 5) != 0;
        // Negative levels clamp to 0 and so mean no smoothing. The block sizes below also go under
        // 4 and over 2048, which the reader has to adjust.
        set.smoothingLevel = pick(-5, 70);
        set.blockSize = static_cast<std::uint32_t>(pick(1, 2500));
        const auto want = referenceOutput(source, set);
        SegmentReader r;
        r.setSourceA(source);
        r.settings() = set;
        ASSERT_EQ(drain(r), want) << "round " << round << ", start " << set.start << ", length "
                                  << set.length << ", level " << set.smoothingLevel << ", channels "
                                  << set.outputChannels;
    }
}

} // namespace sw
