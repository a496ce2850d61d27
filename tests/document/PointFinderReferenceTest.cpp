// The finder shares its work over threads and vector lanes; these tests hold it to a plain
// one-thread pass written straight from the steps of the search, on made-up and real
// signals, for pools of several sizes.
#include "document/BlockRanges.h"
#include "document/DemoLoop.h"
#include "document/PointFinder.h"
#include "support/FinderFixtures.h"
#include "support/WaveBuilder.h"
#include "util/Rounding.h"
#include "util/ThreadPool.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>

namespace sw {

namespace {
    using test::Signal;

    // The range of every block of one channel (0 = left or mono), as the steps are written.
    std::vector<double> referenceRanges(const SampleDocument& doc, int channel, std::size_t blocks)
    {
        const int channels = doc.stereo() ? 2 : 1;
        const std::int16_t* s = doc.buffer.samples() + channel;
        std::vector<double> ranges;
        // The previous raw sample runs on across block borders, while hi and lo start again at 0
        // in each block. A version that measures blocks separately must therefore fetch the last
        // sample of the block before.
        double p = 0.0;
        for (std::size_t k = 0; k < blocks; ++k) {
            double hi = 0.0;
            double lo = 0.0;
            for (int i = 0; i < 205; ++i, s += channels) {
                const double v = *s;
                // The cast to 16 bits wraps and must not saturate: 32767 after -32768 gives
                // 53410.84, rounded to 53411, which becomes -12125.
                const auto x = static_cast<double>(static_cast<std::int16_t>(
                    static_cast<std::int32_t>(std::nearbyint(v - 0.63 * p))));
                p = v;
                // A new peak is blended with the old one, not taken over. Two filtered values of
                // 1000 in a row give 495, then 742.5, so the order of the samples matters and a
                // plain maximum would differ.
                if (x > hi)
                    hi = 0.495 * x + 0.5 * hi;
                if (x < lo)
                    lo = 0.495 * x + 0.5 * lo;
            }
            ranges.push_back(hi - lo);
        }
        return ranges;
    }

    // Phase 1 of one channel, block after block, as the steps are written.
    void referencePass(const SampleDocument& doc, int pass, PointTable& table)
    {
        const std::int64_t length = doc.dataLength();
        const int channels = doc.stereo() ? 2 : 1;
        // The length is in bytes, so u counts half blocks per channel. Taking one off leaves at
        // least 205 bytes per channel after the last block used, so a point placed 10 bytes past
        // that block still lies inside the data.
        std::int64_t u = length / channels / 205;
        if (length / 205 >= 1)
            u -= 1;
        const std::int64_t blocks = u / 2;
        // In stereo, pass 1 reads the right channel and pass 2 the left; mono has just pass 1,
        // from the first sample.
        const std::int16_t* s = doc.buffer.samples() + (channels == 2 && pass == 1 ? 1 : 0);
        double p = 0.0;
        // Both averages start high, so the first block needs a range above about 52444 to count as
        // an onset: 0.4 x 32768 + 0.3 x 49152 = 27852.8 has to be outweighed.
        double combined = 32768.0;
        double smoothed = 49152.0;
        for (std::int64_t k = 1; k <= blocks; ++k) {
            double hi = 0.0;
            double lo = 0.0;
            for (int i = 0; i < 205; ++i, s += channels) {
                const double v = *s;
                const auto x = static_cast<double>(static_cast<std::int16_t>(
                    static_cast<std::int32_t>(std::nearbyint(v - 0.63 * p))));
                p = v;
                if (x > hi)
                    hi = 0.495 * x + 0.5 * hi;
                if (x < lo)
                    lo = 0.495 * x + 0.5 * lo;
            }
            const double r = hi - lo;
            // The smoothed value must come first, as the combined one is built from it. The
            // combined value exceeds it when the range is more than 1.01 times the smoothed value,
            // which means a block well louder than the recent ones.
            double nextSmoothed = 0.459 * r + 0.4 * combined + 0.3 * smoothed;
            double nextCombined = 0.5 * r + 0.495 * nextSmoothed;
            // Once the table is full, later onsets are neither stored nor allowed to reset the
            // averages.
            if (nextCombined > nextSmoothed && table.count() < PointTable::kMaxPoints) {
                std::uint32_t position
                    = static_cast<std::uint32_t>((205 * k * 2 + 10) * channels + 2 * (pass - 1));
                // Block 10 in stereo gives 8220 in pass 1 and 8222 in pass 2. Rounding down to the
                // 4-byte frame and adding the channel offset turns these into 8222 for the right
                // sample and 8220 for the left, both in frame 2055.
                if (channels == 2)
                    position = (position & ~3u) + (pass == 1 ? 2u : 0u);
                table.append(SlicePoint { position, 0, 1, 0, static_cast<std::uint8_t>(pass), 0 });
                // These high values hold off the next block: it would need a range above about
                // 86000, while the blended peaks keep a range below 65000. One hit thus cannot
                // give points in two adjacent blocks of a channel.
                nextCombined = nextSmoothed = 65536.0;
            }
            combined = nextCombined;
            smoothed = nextSmoothed;
        }
    }

    // The passes append one after the other and share the table's limit, so in stereo the right
    // channel's points come first and the table is not yet sorted by position.
    PointTable referenceOnsets(const SampleDocument& doc)
    {
        PointTable table;
        for (int pass = 1; pass <= (doc.stereo() ? 2 : 1); ++pass)
            referencePass(doc, pass, table);
        return table;
    }

    // Phases 5 and 6, point after point, with silence outside the data.
    void referenceLevels(const SampleDocument& doc, PointTable& t)
    {
        const std::int64_t frame = doc.stereo() ? 4 : 2;
        const auto sample = [&](std::int64_t byte) -> std::int32_t {
            return byte < 0 || byte + 2 > std::int64_t(doc.dataLength())
                ? 0
                : doc.buffer.samples()[byte / 2];
        };
        const auto swing = [&](std::int64_t byte, std::int64_t frames) {
            std::int32_t hi = INT_MIN;
            std::int32_t lo = INT_MAX;
            for (std::int64_t f = 0; f < frames; ++f) {
                hi = std::max(hi, sample(byte + f * frame));
                lo = std::min(lo, sample(byte + f * frame));
            }
            return hi - lo;
        };
        // The search for the next point on the same channel may stop at slot count + 1, so the end
        // boundary must be set and the table sorted before this runs.
        for (std::uint32_t j = 1; j <= t.count(); ++j) {
            std::uint32_t l = j + 1;
            while (l <= t.count() && t[l].channel != t[j].channel)
                ++l;
            // Two points of a channel on the same position would leave no frames; at least one is
            // read so that swing never subtracts its INT_MIN and INT_MAX starting values.
            const std::int64_t n
                = std::max<std::int64_t>(1, (std::int64_t(t[l].position) - t[j].position) / frame);
            // The windows adjoin: 500 frames that end 200 frames before the point, then the
            // segment's length from there on.
            std::int32_t level = swing(t[j].position - 200 * frame, n);
            const std::int32_t before = swing(t[j].position - 700 * frame, 500);
            // Silence on both sides gives 1 / 2 x 65535 = 32767.5, a tie, so the rounding rule
            // shows in the result. With a level of 9000 after 1000 the result is 8000 / 9001 x
            // 65535, or 58247.
            if (level == 0)
                level = 1;
            t[j].level = roundHalfEven(double(level - before) / double(level + 1) * 65535.0);
        }
    }

    // The whole search on one thread: reference detection, then the per-point refinements
    // one point after another, then reference levels.
    PointTable referenceSearch(const SampleDocument& doc, const PointTable* kept)
    {
        // The three position steps are the finder's own methods, called here one point at a time;
        // detection and levels are the parts written out separately above.
        ThreadPool one(1);
        const PointFinder finder(doc, one);
        PointTable t = kept ? *kept : referenceOnsets(doc);
        for (std::uint32_t j = 1; j <= t.count(); ++j)
            t[j].position = finder.quietSpot(t[j].position);
        finder.refineAndWalk(t);
        for (std::uint32_t j = 1; j <= t.count(); ++j)
            t[j].position = finder.snapToLowSample(t[j].position);
        t.sortPoints();
        t.setBoundaries(doc.dataLength());
        referenceLevels(doc, t);
        return t;
    }

    // Slots 0 and count + 1 are compared too, so the boundaries count as part of the result. A
    // failed ASSERT leaves only this helper, and the caller goes on to its next case.
    void expectSameTable(const PointTable& got, const PointTable& want, const std::string& what)
    {
        ASSERT_EQ(got.count(), want.count()) << what;
        for (std::uint32_t j = 0; j <= want.count() + 1; ++j) {
            ASSERT_EQ(got[j].position, want[j].position) << what << ", slot " << j;
            ASSERT_EQ(got[j].level, want[j].level) << what << ", slot " << j;
            ASSERT_EQ(got[j].channel, want[j].channel) << what << ", slot " << j;
            ASSERT_EQ(got[j].enabled, want[j].enabled) << what << ", slot " << j;
        }
    }

    Signal fromSamples(std::uint16_t channels, std::vector<std::int16_t> samples)
    {
        Signal s(channels, 0);
        s.samples = std::move(samples);
        return s;
    }

    // The demo loop repeated, each round at its own level, as a long take of it sounds.
    Signal demoTake(std::uint16_t channels, int rounds)
    {
        const DemoLoop demo = makeDemoLoop(channels);
        Signal s(channels, 0);
        for (int r = 0; r < rounds; ++r) {
            // Multiplying by 5 modulo 7 visits all seven levels before one repeats: the gains
            // begin 0.3, 0.883, 0.65. None exceeds 1, so the cast back to 16 bits cannot overflow.
            const double gain = 0.3 + 0.7 * ((r * 5) % 7) / 6.0;
            for (const std::int16_t v : demo.samples)
                s.samples.push_back(static_cast<std::int16_t>(gain * v));
        }
        return s;
    }

    struct SignalCase {
        const char* name;
        Signal signal;
        std::uint32_t rate;
    };

    std::vector<SignalCase> signals()
    {
        // Lengths leave a few blocks over after the last whole group of side-by-side blocks.
        return {
            // Full-scale noise: the filtered values wrap around the 16-bit range.
            { "noiseStereo", fromSamples(2, test::testSignal(205 * 3000 + 77, 2, 5)), 44100 },
            { "noiseMono", fromSamples(1, test::testSignal(205 * 2001 + 9, 1, 6)), 44100 },
            { "drumsStereo", test::drumLoop(2, 44100 * 7 + 311, 2900, 3), 44100 },
            { "drumsMono", test::drumLoop(1, 44100 * 5 + 17, 1800, 4), 44100 },
            { "drumsHalfRate", test::drumLoop(2, 22050 * 6, 1500, 7), 22050 },
            { "drums48k", test::drumLoop(1, 48000 * 4 + 3, 2500, 8), 48000 },
            { "demoStereo", demoTake(2, 3), 44100 },
            { "demoMono", demoTake(1, 2), 44100 },
            // Shorter than one group of blocks side by side, and just three blocks.
            { "fewBlocks", test::drumLoop(2, 205 * 20, 700, 9), 44100 },
            { "threeBlocks", fromSamples(1, test::testSignal(205 * 8, 1, 10)), 44100 },
        };
    }

    std::vector<unsigned> poolSizes()
    {
        return { 1, 2, 3, 8, ThreadPool::processors() };
    }
} // namespace

TEST(PointFinderReference, BlockRangesAreThoseOfThePlainPassBitForBit)
{
    // Every vector build the processor runs, on every pool.
    const std::vector<int> widths = blockRangeWidths();
    // With no widths the loops below would compare nothing and still pass.
    ASSERT_FALSE(widths.empty());
    for (const SignalCase& c : signals()) {
        SampleDocument doc;
        test::loadSignal(doc, c.signal, c.rate);
        const int channels = doc.stereo() ? 2 : 1;
        const std::size_t blocks = c.signal.frames() / 205;
        std::vector<std::vector<double>> want;
        for (int ch = 0; ch < channels; ++ch)
            want.push_back(referenceRanges(doc, ch, blocks));
        for (const int width : widths) {
            for (const unsigned threads : poolSizes()) {
                ThreadPool pool(threads);
                // A range is never negative, since hi stays at or above 0 and lo at or below it. A
                // slot left unwritten therefore keeps -1 and fails the comparison.
                std::vector<double> got(blocks * channels, -1.0);
                BlockPeaks peaks;
                measureBlockRanges(
                    doc.buffer.samples(), channels, blocks, got.data(), pool, width, &peaks);
                ASSERT_EQ(peaks.high.size(), blocks * channels);
                ASSERT_EQ(peaks.low.size(), blocks * channels);
                for (int ch = 0; ch < channels; ++ch) {
                    for (std::size_t k = 0; k < blocks; ++k) {
                        const std::string where = std::string(c.name) + ", width "
                            + std::to_string(width) + " on " + std::to_string(threads)
                            + ", channel " + std::to_string(ch) + ", block " + std::to_string(k);
                        // Results lie channel after channel, although the samples are interleaved.
                        // The doubles must be equal with no tolerance, so a vector build may not
                        // reorder or fuse the arithmetic in a way that changes the rounding.
                        ASSERT_EQ(got[ch * blocks + k], want[ch][k]) << where;
                        // The peaks are the extremes of the raw samples, without the filter or the
                        // blending used for the ranges.
                        const std::int16_t* s = doc.buffer.samples() + k * 205 * channels + ch;
                        std::int16_t hi = INT16_MIN;
                        std::int16_t lo = INT16_MAX;
                        for (int i = 0; i < 205; ++i) {
                            hi = std::max(hi, s[i * channels]);
                            lo = std::min(lo, s[i * channels]);
                        }
                        ASSERT_EQ(peaks.high[ch * blocks + k], hi) << where;
                        ASSERT_EQ(peaks.low[ch * blocks + k], lo) << where;
                    }
                }
            }
        }
    }
}

// Tests detection alone, before any point moves, so a mismatch here lies in the ranges or the
// onset rule and not in the later refinements.
TEST(PointFinderReference, OnsetDetectionMatchesThePlainPassOnEveryPool)
{
    for (const SignalCase& c : signals()) {
        SampleDocument doc;
        test::loadSignal(doc, c.signal, c.rate);
        const PointTable want = referenceOnsets(doc);
        for (const unsigned threads : poolSizes()) {
            ThreadPool pool(threads);
            PointTable got;
            PointFinder(doc, pool).detectOnsets(got);
            expectSameTable(got, want, std::string(c.name) + " on " + std::to_string(threads));
        }
    }
}

TEST(PointFinderReference, WholeSearchMatchesThePlainSearchOnEveryPool)
{
    for (const SignalCase& c : signals()) {
        SampleDocument doc;
        test::loadSignal(doc, c.signal, c.rate);
        const PointTable want = referenceSearch(doc, nullptr);
        // The name prefix picks out the drum signals, which must yield more than 20 points;
        // otherwise two nearly empty tables could agree and prove little.
        if (std::string(c.name).rfind("drums", 0) == 0) {
            ASSERT_GT(want.count(), 20u) << c.name << ": the signal should find points";
        }
        for (const unsigned threads : poolSizes()) {
            ThreadPool pool(threads);
            PointTable got;
            PointFinder(doc, pool).search(got, false);
            expectSameTable(got, want, std::string(c.name) + " on " + std::to_string(threads));
        }
    }
}

TEST(PointFinderReference, KeptPointsAreRefinedAsThePlainSearchDoes)
{
    // A grid of points every 1000 frames, as a grid cut with smoothing leaves them.
    SampleDocument doc;
    test::loadSignal(doc, test::drumLoop(2, 44100 * 4, 2300, 11));
    PointTable grid;
    for (std::uint32_t frame = 1000; frame < 44100 * 4; frame += 1000)
        grid.append(SlicePoint { frame * 4, 0, 1, 1, 1, 0 });
    const PointTable want = referenceSearch(doc, &grid);
    for (const unsigned threads : poolSizes()) {
        ThreadPool pool(threads);
        // The search changes the table in place, so each pool starts from a fresh copy of the
        // unrefined grid. The true flag keeps these points, matching the reference, which skips
        // detection when given a table.
        PointTable got = grid;
        PointFinder(doc, pool).search(got, true);
        expectSameTable(got, want, "grid on " + std::to_string(threads));
    }
}

} // namespace sw
