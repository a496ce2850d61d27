#include "document/ZeroCrossingSnap.h"
#include "document/GridCut.h"
#include "document/PointSearch.h"
#include "support/DocumentFixture.h"
#include "support/FinderFixtures.h"
#include "util/QueuedMainThread.h"
#include "util/RecordingPrompt.h"

#include <gtest/gtest.h>

#include <memory>

namespace sw {

namespace {
    // Per channel: the frames at which the signal turns sign, negative before the first;
    // the right channel twice as loud as the left.
    test::Signal steps(std::uint16_t channels, std::size_t frames,
        const std::vector<std::vector<std::size_t>>& turns, std::int16_t level = 1000)
    {
        test::Signal s(channels, frames);
        for (std::uint16_t c = 0; c < channels; ++c) {
            bool positive = false;
            std::size_t next = 0;
            for (std::size_t f = 0; f < frames; ++f) {
                if (next < turns[c].size() && f == turns[c][next]) {
                    positive = !positive;
                    ++next;
                }
                const int v = level * (c + 1);
                s.samples[f * channels + c] = static_cast<std::int16_t>(positive ? v : -v);
            }
        }
        return s;
    }

    bool onCrossing(const SampleDocument& doc, std::uint32_t position)
    {
        return zeroCrossingBefore(doc, position, static_cast<std::int64_t>(position) - 1)
            == position;
    }
} // namespace

struct SnapCase {
    const char* name;
    std::uint16_t channels;
    ChannelMode mode;
    std::vector<std::vector<std::size_t>> turns;
    std::uint32_t position;
    std::int64_t after;
    std::uint32_t expected;
};

class ZeroSnap : public ::testing::TestWithParam<SnapCase> { };

TEST_P(ZeroSnap, GoesToTheCrossingBefore)
{
    const SnapCase& c = GetParam();
    SampleDocument doc;
    test::setUpDocument(doc, steps(c.channels, 4000, c.turns).samples, c.channels);
    doc.channelMode = c.mode;
    EXPECT_EQ(zeroCrossingBefore(doc, c.position, c.after), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ZeroSnap,
    ::testing::Values(
        // Mono, frame 1000 (byte 2000): the sign turns at frame 980, 20 frames back.
        SnapCase { "monoBack", 1, ChannelMode::Linked, { { 980 } }, 2000, -1, 1960 },
        // The nearest of two crossings before the point wins, not one after it.
        SnapCase {
            "nearestBefore", 1, ChannelMode::Linked, { { 950, 990, 1005 } }, 2000, -1, 1980 },
        // A point on the turn stays.
        SnapCase { "onTheTurn", 1, ChannelMode::Linked, { { 1000 } }, 2000, -1, 2000 },
        // 2 ms at 44100 Hz are 88 frames: a turn 88 back is reached, 89 back is not.
        SnapCase { "justInReach", 1, ChannelMode::Linked, { { 912 } }, 2000, -1, 1824 },
        SnapCase { "outOfReach", 1, ChannelMode::Linked, { { 911 } }, 2000, -1, 2000 },
        // The previous point at frame 985 keeps the point from reaching the turn at 980.
        SnapCase { "previousPointInTheWay", 1, ChannelMode::Linked, { { 980 } }, 2000, 1970, 2000 },
        // Split stereo: each channel's own turn, the position keeping its channel's bytes.
        SnapCase { "splitLeft", 2, ChannelMode::Split, { { 970 }, { 990 } }, 4000, -1, 3880 },
        SnapCase { "splitRight", 2, ChannelMode::Split, { { 970 }, { 990 } }, 4002, -1, 3962 },
        // Linked stereo: the sum of both, which turns with the louder right channel.
        SnapCase { "linkedSum", 2, ChannelMode::Linked, { { 970 }, { 990 } }, 4000, -1, 3960 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ZeroSnapTable, LockedPointsAndNeighboursHoldTheirPlace)
{
    // Unlocked at 1000 (turn at 980), locked at 2000 (turn at 1980), unlocked at 3000 whose
    // turn at 2975 lies behind the unlocked point at 2990.
    const auto snapped = [](bool lockedToo) {
        SampleDocument doc;
        test::setUpDocument(doc, steps(1, 4000, { { 980, 1980, 2975 } }).samples, 1);
        doc.points.append(SlicePoint { 2000, 100, 1, 0, 1, 0 });
        doc.points.append(SlicePoint { 4000, 100, 1, 1, 1, 0 });
        doc.points.append(SlicePoint { 5980, 100, 1, 0, 1, 0 });
        doc.points.append(SlicePoint { 6000, 100, 1, 0, 1, 0 });
        doc.points.setBoundaries(doc.dataLength());
        snapPointsToZero(doc, lockedToo);
        return test::pointPositions(doc);
    };
    EXPECT_EQ(snapped(false), (std::vector<std::uint32_t> { 1960, 4000, 5950, 6000 }));
    EXPECT_EQ(snapped(true), (std::vector<std::uint32_t> { 1960, 3960, 5950, 6000 }));
}

// A point put down by a drag or the add tool: bounded by the previous point of its own
// channel only, and left alone while the switch is off.
TEST(ZeroSnapPlace, StopsAfterThePreviousPointOfItsChannel)
{
    const struct {
        const char* name;
        std::uint16_t channels;
        ChannelMode mode;
        std::vector<SlicePoint> points;
        std::uint32_t position;
        std::uint8_t mark;
        std::uint32_t expected;
    } cases[] = {
        // Mono: the turn at frame 980, nothing before.
        { "free", 1, ChannelMode::Linked, {}, 2000, 1, 1960 },
        // A point at frame 985 stands between the place and the turn.
        { "neighbourInTheWay", 1, ChannelMode::Linked, { { 1970, 100, 1, 0, 1, 0 } }, 2000, 1,
            2000 },
        // A point after the place does not hold it back.
        { "neighbourAfter", 1, ChannelMode::Linked, { { 2400, 100, 1, 0, 1, 0 } }, 2000, 1, 1960 },
        // Split: a right-channel point (mark 1) between the left place and its turn is no bar.
        { "otherChannel", 2, ChannelMode::Split, { { 3942, 100, 1, 0, 1, 0 } }, 4000, 2, 3920 },
        { "ownChannel", 2, ChannelMode::Split, { { 3940, 100, 1, 0, 2, 0 } }, 4000, 2, 4000 },
    };
    for (const auto& c : cases) {
        for (const bool snap : { true, false }) {
            SampleDocument doc;
            test::setUpDocument(
                doc, steps(c.channels, 4000, { { 980 }, { 970 } }).samples, c.channels);
            doc.channelMode = c.mode;
            doc.snapToZero = snap;
            for (const SlicePoint& p : c.points)
                doc.points.append(p);
            doc.points.setBoundaries(doc.dataLength());
            EXPECT_EQ(zeroCrossingPlace(doc, c.position, c.mark), snap ? c.expected : c.position)
                << c.name << (snap ? "" : " with the switch off");
        }
    }
}

// The finder's and the grid's points land on crossings when the document asks for it, and
// only ever move back, by 2 ms at most.
TEST(ZeroSnapTable, FinderAndGridPointsLandOnCrossings)
{
    const test::Signal loop = test::drumLoop(2, 5 * 44100, 11025, 3);
    const auto placed = [&](bool snap, ChannelMode mode, bool grid) {
        auto owned = std::make_unique<SampleDocument>();
        SampleDocument& doc = *owned;
        test::loadSignal(doc, loop);
        doc.channelMode = mode;
        doc.snapToZero = snap;
        QueuedMainThread main;
        runPointSearch(doc, main);
        if (grid) {
            RecordingPrompt prompt;
            doc.bars = 2;
            cutToGrid(doc, GridDivision::Sixteenths, {}, prompt, {});
        }
        return owned;
    };
    for (const ChannelMode mode : { ChannelMode::Linked, ChannelMode::Split }) {
        for (const bool grid : { false, true }) {
            const auto plainDoc = placed(false, mode, grid);
            const auto snappedDoc = placed(true, mode, grid);
            const SampleDocument& plain = *plainDoc;
            const SampleDocument& snapped = *snappedDoc;
            ASSERT_EQ(plain.points.count(), snapped.points.count());
            ASSERT_GT(plain.points.count(), 10u);
            int moved = 0;
            for (std::uint32_t j = 1; j <= plain.points.count(); ++j) {
                const std::uint32_t from = plain.points[j].position;
                const std::uint32_t to = snapped.points[j].position;
                EXPECT_LE(to, from) << j;
                EXPECT_LE(from - to, 88u * 4u) << j;
                EXPECT_TRUE(to == from || onCrossing(snapped, to)) << j;
                moved += to != from;
            }
            EXPECT_GT(moved, 0) << (grid ? "grid" : "finder");
        }
    }
}

} // namespace sw
