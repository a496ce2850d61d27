/*
 * Checks the removal of silent stretches from 16-bit sample documents, first the search alone and
 * then the whole command. The search test calls Silence::findRegions on throwaway documents built
 * from runs of constant samples. The command tests go through startStripSilence with a
 * ProcessFixture and look at the data, points, locators and undo state it leaves. Positions are
 * byte offsets throughout, so a mono frame counts 2 and a stereo frame 4.
 */
#include "process/ProcessCommands.h"

#include "process/ProcessFixture.h"
#include "support/WaveBuilder.h"

namespace sw {

using test::ProcessFixture;
using test::samplesOf;
using test::setUpDocument;

namespace {
    // Mono material: loud runs of `value` and gaps of zeros, in the order given.
    std::vector<std::int16_t> pieces(const std::vector<std::pair<int, std::int16_t>>& runs)
    {
        std::vector<std::int16_t> out;
        for (const auto& [n, v] : runs)
            out.insert(out.end(), n, v);
        return out;
    }

    // Gives the begin and end offset of each region, the end exclusive. A fresh document per call
    // keeps the cases independent.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> regions(
        const std::vector<std::int16_t>& samples, std::uint16_t channels, int threshold,
        std::uint32_t gap)
    {
        SampleDocument doc;
        setUpDocument(doc, samples, channels);
        return Silence::findRegions(doc, threshold, gap);
    }

    using Regions = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
} // namespace

TEST(StripSilence, FindsTheGapsItShould)
{
    // The first gap needs 50 frames; later ones the gap setting.
    EXPECT_EQ(
        regions(pieces({ { 100, 0 }, { 300, 5000 } }), 1, 20, 2000), (Regions { { 0, 200 } }));
    EXPECT_EQ(regions(pieces({ { 49, 0 }, { 300, 5000 } }), 1, 20, 2000), Regions {});
    // After a region the rest of its 8192-frame block is not examined, hence the long runs.
    EXPECT_EQ(
        regions(pieces({ { 60, 0 }, { 9000, 5000 }, { 1999, 0 }, { 300, 5000 } }), 1, 20, 2000),
        (Regions { { 0, 120 } }));
    // The loud run ends at frame 9060, byte 18120, and 2000 quiet frames add 4000 bytes. That just
    // meets the setting; the 1999 above miss it by one.
    EXPECT_EQ(
        regions(pieces({ { 60, 0 }, { 9000, 5000 }, { 2000, 0 }, { 300, 5000 } }), 1, 20, 2000),
        (Regions { { 0, 120 }, { 18120, 22120 } }));
    // The same gap, but it starts at frame 360, inside the first region's block, and is passed
    // over.
    EXPECT_EQ(
        regions(pieces({ { 60, 0 }, { 300, 5000 }, { 2000, 0 }, { 300, 5000 } }), 1, 20, 2000),
        (Regions { { 0, 120 } }));
    // Threshold 1: only zeros (and -32768) are quiet.
    EXPECT_EQ(regions(pieces({ { 60, 1 }, { 300, 5000 } }), 1, 1, 10), Regions {});
    // Both kinds of quiet sample join into one region: 60 frames, 120 bytes.
    EXPECT_EQ(regions(pieces({ { 30, 0 }, { 30, -32768 }, { 300, 5000 } }), 1, 1, 10),
        (Regions { { 0, 120 } }));
    // Trailing silence shorter than the minimum goes at the end of the data.
    EXPECT_EQ(
        regions(pieces({ { 300, 5000 }, { 10, 0 } }), 1, 20, 2000), (Regions { { 600, 620 } }));
    // A stereo gap lasts the setting times two frames.
    std::vector<std::int16_t> stereo;
    for (const auto& [frames, v] : std::vector<std::pair<int, std::int16_t>> {
             { 100, 0 }, { 9000, 5000 }, { 399, 0 }, { 300, 5000 }, { 400, 0 }, { 300, 5000 } })
        stereo.insert(stereo.end(), 2 * frames, v);
    // The 399 frames miss 2 * 200 by one. The last gap starts at frame 9799, byte 39196, and its
    // 400 frames end at 40796.
    EXPECT_EQ(regions(stereo, 2, 20, 200), (Regions { { 0, 400 }, { 39196, 40796 } }));
}

TEST(StripSilence, PutsLockedPointsAtTheJunctions)
{
    ProcessFixture f;
    const auto before
        = pieces({ { 300, 5000 }, { 100, 0 }, { 9000, 6000 }, { 3000, 0 }, { 300, 7000 } });
    setUpDocument(f.doc, before, 1);
    test::addPoints(f.doc, { 100, 900 });
    ASSERT_TRUE(f.run([](ProcessContext& ctx) { return startStripSilence(ctx, { 20, 2000 }); }));
    EXPECT_EQ(samplesOf(f.doc), pieces({ { 300, 5000 }, { 9000, 6000 }, { 300, 7000 } }));
    // The junctions lie where the loud runs now meet: 300 frames give byte 600, 9300 frames byte
    // 18600. The points set before are gone.
    EXPECT_EQ(test::pointPositions(f.doc), (std::vector<std::uint32_t> { 600, 18600 }));
    for (std::uint32_t i = 1; i <= 2; ++i) {
        EXPECT_EQ(f.doc.points[i].locked, 1);
        EXPECT_EQ(f.doc.points[i].enabled, 1);
        EXPECT_EQ(f.doc.points[i].level, 32640);
    }
    // The entry after the two points in use marks the end of the data, 9600 frames * 2.
    EXPECT_EQ(f.doc.points[3].position, 19200u);
    EXPECT_EQ(f.doc.rightLocator, 19200u);
    EXPECT_EQ(f.doc.view.length, 19200u);
    EXPECT_TRUE(f.doc.modified);

    f.undo.undo(f.doc, f.host);
    EXPECT_EQ(samplesOf(f.doc), before);
    EXPECT_EQ(test::pointPositions(f.doc), (std::vector<std::uint32_t> { 100, 900 }));
    // A second undo reverses the first, so the stripped length is back.
    f.undo.undo(f.doc, f.host);
    EXPECT_EQ(f.doc.dataLength(), 19200u);
}

TEST(StripSilence, KeepOldMovesThePointsWithTheData)
{
    // With false the fixture leaves no undo step, as the last check shows.
    ProcessFixture f(false);
    setUpDocument(f.doc, pieces({ { 100, 0 }, { 9000, 5000 }, { 3000, 0 }, { 300, 7000 } }), 1);
    test::addPoints(f.doc, { 100, 400, 1000, 19000, 24400, 24600 });
    ASSERT_TRUE(f.run([](ProcessContext& ctx) {
        return startStripSilence(ctx, { 20, 2000, StripPointMode::KeepOld });
    }));
    // 100 lies in the first gap, 19000 in the second; the last two move by 200 + 6000.
    EXPECT_EQ(test::pointPositions(f.doc), (std::vector<std::uint32_t> { 200, 800, 18200, 18400 }));
    EXPECT_FALSE(f.undo.available());
}

TEST(StripSilence, RecutAsksForANewSearchAndSmallRegionsDoNothing)
{
    ProcessFixture f;
    setUpDocument(f.doc, pieces({ { 100, 0 }, { 300, 5000 } }), 1);
    ASSERT_TRUE(f.run([](ProcessContext& ctx) {
        return startStripSilence(ctx, { 20, 2000, StripPointMode::Recut });
    }));
    EXPECT_TRUE(f.doc.findPending);
    EXPECT_FALSE(f.doc.keepPoints);
    EXPECT_EQ(f.undo.kind(), UndoKind::SampleReplacedKeep);

    // The 50 bytes between the locators are 25 mono frames, too few, so the start itself returns
    // false.
    f.doc.leftLocator = 100;
    f.doc.rightLocator = 150;
    EXPECT_FALSE(startStripSilence(f.context, {}));
}

TEST(StripSilence, SplitModeJunctionsGetAPointPerChannel)
{
    ProcessFixture f;
    std::vector<std::int16_t> stereo;
    for (const auto& [frames, v] :
        std::vector<std::pair<int, std::int16_t>> { { 300, 5000 }, { 500, 0 }, { 300, 5000 } })
        stereo.insert(stereo.end(), 2 * frames, v);
    setUpDocument(f.doc, stereo, 2);
    f.doc.channelMode = ChannelMode::Split;
    ASSERT_TRUE(f.run([](ProcessContext& ctx) { return startStripSilence(ctx, { 20, 10 }); }));
    ASSERT_EQ(f.doc.points.count(), 2u);
    // The junction is at frame 300, byte 1200. The second point sits 2 bytes on, at the other
    // channel's sample of the same frame.
    EXPECT_EQ(f.doc.points[1].position, 1200u);
    EXPECT_EQ(f.doc.points[1].channel, 2);
    EXPECT_EQ(f.doc.points[2].position, 1202u);
    EXPECT_EQ(f.doc.points[2].channel, 1);
}

} // namespace sw
