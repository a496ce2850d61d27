/*
 * Shuffles the segments between the locators and checks that the result is a true permutation:
 * segments stay whole, each is used once and samples outside the region don't move. Segments are
 * filled with constant values, so their order can be read back from the samples as letters. Seeds
 * are passed in explicitly, and loops over many of them show that different orders come out. Other
 * tests cover undo together with the points, split mode, a full boundary list and a copy file that
 * can't be made.
 */
#include "process/ProcessCommands.h"
#include "process/ProcessMessages.h"

#include "process/ProcessFixture.h"
#include "support/WaveBuilder.h"

#include <set>

namespace sw {

using test::ProcessFixture;
using test::samplesOf;
using test::setUpDocument;

namespace {
    // Mono segments of constant values: segment k holds (k + 1) × 100, `frames` long.
    std::vector<std::int16_t> blocks(int count, int frames)
    {
        std::vector<std::int16_t> out;
        for (int k = 0; k < count; ++k)
            out.insert(out.end(), frames, static_cast<std::int16_t>((k + 1) * 100));
        return out;
    }

    // Turns the first sample of each segment into a letter: 100 is A, 200 is B, so 300 gives 'A' +
    // 3 - 1 = C. Here from and frames count samples, not bytes, and the rest of each segment isn't
    // looked at.
    std::string orderOf(const std::vector<std::int16_t>& s, int frames, int from, int count)
    {
        std::string order;
        for (int k = 0; k < count; ++k)
            order += static_cast<char>('A' + s[from + k * frames] / 100 - 1);
        return order;
    }
} // namespace

TEST(Randomise, EveryOrderOfThreeSegmentsComesOutAndEachIsUsedOnce)
{
    std::set<std::string> orders;
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        ProcessFixture f;
        const auto before = blocks(5, 10); // segments A..E; the region holds B, C, D
        setUpDocument(f.doc, before, 1);
        // Positions in bytes: a segment of 10 mono samples takes 20.
        test::addPoints(f.doc, { 20, 40, 60, 80 });
        f.doc.leftLocator = 20;
        f.doc.rightLocator = 80;
        ASSERT_TRUE(f.run([&](ProcessContext& ctx) {
            return startRandomise(ctx, { true, seed });
        }));
        const auto after = samplesOf(f.doc);
        ASSERT_EQ(after.size(), before.size());
        EXPECT_EQ(after.front(), 100) << "outside the region";
        EXPECT_EQ(after.back(), 500);
        // Sample 10 is byte 20, the left locator, so the three letters are those of the region.
        const std::string order = orderOf(after, 10, 10, 3);
        EXPECT_EQ(std::multiset<char>(order.begin(), order.end()),
            (std::multiset<char> { 'B', 'C', 'D' }));
        orders.insert(order);
        EXPECT_EQ(test::pointPositions(f.doc), (std::vector<std::uint32_t> { 20, 40, 60, 80 }));
        EXPECT_FALSE(f.doc.findPending) << "keep points";
        EXPECT_EQ(f.undo.kind(), UndoKind::Randomised);
        // The round trip through undo and redo doesn't depend on the order drawn, so one seed is
        // enough.
        if (seed == 1) {
            f.undo.undo(f.doc, f.host);
            EXPECT_EQ(samplesOf(f.doc), before);
            f.undo.undo(f.doc, f.host);
            EXPECT_EQ(samplesOf(f.doc), after);
        }
    }
    // Three segments have 3! = 6 orders; across the 60 seeds each must turn up at least once.
    EXPECT_EQ(orders.size(), 6u);
}

TEST(Randomise, PlainRandomiseFindsNewPointsAndUndoRestoresBoth)
{
    ProcessFixture f;
    // 64 samples taken as stereo are 32 frames or 128 bytes, so the points at 32, 64 and 96 cut
    // four segments of 8 frames.
    const auto before = blocks(4, 16);
    setUpDocument(f.doc, before, 2);
    test::addPoints(f.doc, { 32, 64, 96 });
    f.doc.rightLocator = 126; // rounded down to its frame
    ASSERT_TRUE(f.run([](ProcessContext& ctx) { return startRandomise(ctx, { false, 7 }); }));
    EXPECT_TRUE(f.doc.findPending);
    EXPECT_FALSE(f.doc.keepPoints);
    EXPECT_EQ(f.undo.kind(), UndoKind::RandomisedWithPoints);
    EXPECT_EQ(f.undo.savedOffset(), 0u);
    // 126 isn't a multiple of the 4-byte frame, so the region ends at 124. The last frame stays in
    // place, which is why the final sample is still 400 whatever the order.
    EXPECT_EQ(f.undo.savedLength(), 124u);
    const auto after = samplesOf(f.doc);
    EXPECT_EQ(after.back(), 400);
    f.doc.points.setCount(0); // as a new search would change them
    f.doc.points.setBoundaries(f.doc.dataLength());
    f.undo.undo(f.doc, f.host);
    EXPECT_EQ(samplesOf(f.doc), before);
    EXPECT_EQ(test::pointPositions(f.doc), (std::vector<std::uint32_t> { 32, 64, 96 }));
    // The second undo swaps again: the shuffled samples return together with the emptied point
    // table that was current before the first undo.
    f.undo.undo(f.doc, f.host);
    EXPECT_EQ(samplesOf(f.doc), after);
    EXPECT_EQ(f.doc.points.count(), 0u);
}

TEST(Randomise, ASingleSegmentIsWrittenBackUnchanged)
{
    ProcessFixture f(false);
    const auto before = test::testSignal(3000, 2);
    setUpDocument(f.doc, before, 2);
    // Without points the whole sample is one segment, so there is only one order. The command
    // still runs to its end and marks the document as modified.
    ASSERT_TRUE(f.run([](ProcessContext& ctx) { return startRandomise(ctx, { true, 3 }); }));
    EXPECT_EQ(samplesOf(f.doc), before);
    EXPECT_TRUE(f.doc.modified);
}

TEST(Randomise, SplitModeWithTheLeftChannelLeavesTheRightAlone)
{
    ProcessFixture f;
    std::vector<std::int16_t> before;
    for (int k = 0; k < 4; ++k) {
        for (int i = 0; i < 10; ++i) {
            before.push_back(static_cast<std::int16_t>((k + 1) * 100)); // left
            // The right channel counts down from 0 to -39 with no value repeated, so any movement
            // there would show.
            before.push_back(static_cast<std::int16_t>(-(i + 10 * k))); // right
        }
    }
    setUpDocument(f.doc, before, 2);
    f.doc.channelMode = ChannelMode::Split;
    // Ten stereo frames are 40 bytes. The points carry channel 2, which in split mode makes them
    // cut the left channel.
    test::addPoints(f.doc, { 40, 80, 120 }, 2);
    f.doc.firstChannel = f.doc.lastChannel = 1;
    std::set<std::string> orders;
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        // Every seed starts again from the unshuffled samples; otherwise each run would permute
        // the result of the one before.
        setUpDocument(f.doc, before, 2);
        f.doc.channelMode = ChannelMode::Split;
        test::addPoints(f.doc, { 40, 80, 120 }, 2);
        f.doc.firstChannel = f.doc.lastChannel = 1;
        ASSERT_TRUE(f.run([&](ProcessContext& ctx) {
            return startRandomise(ctx, { true, seed });
        }));
        const auto after = samplesOf(f.doc);
        std::string order;
        for (int k = 0; k < 4; ++k) {
            for (int i = 0; i < 10; ++i) {
                // Frame 10 * k + i has its left sample at twice that index and its right sample
                // one further. 20 * k is the first left sample of slot k, which the rest of the
                // slot must equal.
                EXPECT_EQ(after[2 * (10 * k + i) + 1], before[2 * (10 * k + i) + 1]);
                EXPECT_EQ(after[2 * (10 * k + i)], after[20 * k]) << "segments stay whole";
            }
            order += static_cast<char>('A' + after[20 * k] / 100 - 1);
        }
        EXPECT_EQ(std::multiset<char>(order.begin(), order.end()),
            (std::multiset<char> { 'A', 'B', 'C', 'D' }));
        orders.insert(order);
    }
    // Four segments have 24 orders. Different seeds may draw the same one, so the limit is kept
    // loose.
    EXPECT_GT(orders.size(), 5u);
}

TEST(Randomise, MoreBoundariesThanTheListHoldsStillUseEverySampleOnce)
{
    ProcessFixture f;
    std::vector<std::int16_t> before(9000);
    // The values 0 to 8999 are all different and ascending, so sorting the result gives back the
    // input only if no sample was lost or used twice.
    for (std::size_t i = 0; i < before.size(); ++i)
        before[i] = static_cast<std::int16_t>(i);
    setUpDocument(f.doc, before, 1);
    std::vector<std::uint32_t> every;
    // That makes 8499 positions, one between each pair of neighbouring samples up to byte 16998.
    // The list stops at 8192, so the samples beyond its last entry have to be carried along as
    // well.
    for (std::uint32_t p = 2; p < 2 * 8500; p += 2)
        every.push_back(p);
    test::addPoints(f.doc, every);
    ASSERT_EQ(f.doc.boundaries.count(), 8192u);
    ASSERT_TRUE(f.run([](ProcessContext& ctx) { return startRandomise(ctx, { true, 11 }); }));
    auto after = samplesOf(f.doc);
    EXPECT_NE(after, before);
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
}

TEST(Randomise, WithoutACopyFileItSaysSo)
{
    ProcessFixture f(false);
    setUpDocument(f.doc, blocks(3, 10), 1);
    // With recording off the command needs a temporary copy file, and this folder can't hold one.
    // It must report that and return false before touching the samples.
    test::ScopedTempFolder temp("/nonexistent-folder-for-randomise");
    EXPECT_FALSE(startRandomise(f.context, {}));
    ASSERT_EQ(f.prompt.entries().size(), 1u);
    EXPECT_EQ(f.prompt.last().text, kRandomiseErrorMessage);
    EXPECT_EQ(samplesOf(f.doc), blocks(3, 10));
}

} // namespace sw
