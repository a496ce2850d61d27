/*
 * Checks WaveSummary against brute force: a summary is built from interleaved 16-bit samples, and
 * its per-channel minimum and maximum for many frame spans must equal those found by scanning the
 * samples directly. A second test checks that a summary matches only the buffer and layout it was
 * built from, until cleared.
 */
#include "view/widgets/WaveSummary.h"
#include "support/WaveBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace sw {

TEST(WaveSummary, EverySpanGivesTheExactExtremesOfItsFrames)
{
    for (const int channels : { 1, 2 }) {
        const std::uint32_t frames = 5 * WaveSummary::kCoarseFrames + 77;
        const std::vector<std::int16_t> samples = test::testSignal(frames, channels, 7);
        WaveSummary summary;
        summary.build(samples.data(), frames, channels);
        const std::uint32_t b = WaveSummary::kCoarseFrames;
        // Spans are half-open and straddle block edges; one is empty, and one ends 900 frames past
        // the data, which must be clamped.
        const std::pair<std::uint32_t, std::uint32_t> spans[]
            = { { 0, 1 }, { 3, 9 }, { 0, b }, { b, 2 * b }, { b - 1, b + 1 }, { 10, 4 * b + 3 },
                  { 0, frames }, { frames - 5, frames + 900 }, { 2 * b + 5, 2 * b + 5 }, { 16, 48 },
                  { 15, 17 }, { 17, 300 }, { 250, 530 }, { b + 16, 3 * b - 16 } };
        for (const auto& [first, last] : spans) {
            for (int c = 0; c < channels; ++c) {
                const WaveSummary::Extremes e = summary.range(first, last, c);
                const std::uint32_t end = std::min(last, frames);
                if (first >= end) {
                    EXPECT_TRUE(e.empty());
                    continue;
                }
                // Inverted start values let the first sample replace both.
                std::int16_t lo = 32767, hi = -32768;
                for (std::uint32_t f = first; f < end; ++f) {
                    // Interleaved index: in stereo, frame 3 of channel 1 is sample 7.
                    lo = std::min(lo, samples[f * channels + c]);
                    hi = std::max(hi, samples[f * channels + c]);
                }
                EXPECT_EQ(e.min, lo) << channels << " ch, span " << first << ".." << last;
                EXPECT_EQ(e.max, hi) << channels << " ch, span " << first << ".." << last;
            }
        }
    }
}

TEST(WaveSummary, KnowsWhichDataItDescribes)
{
    std::vector<std::int16_t> samples(1000, 5);
    WaveSummary summary;
    summary.build(samples.data(), 500, 2);
    EXPECT_TRUE(summary.covers(samples.data(), 500, 2));
    // Same pointer and same 1000 samples, but a different frame and channel split must not match.
    EXPECT_FALSE(summary.covers(samples.data(), 1000, 1));
    summary.clear();
    EXPECT_FALSE(summary.covers(samples.data(), 500, 2));
}

} // namespace sw
