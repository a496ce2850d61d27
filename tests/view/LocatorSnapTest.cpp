#include "view/LocatorSnap.h"
#include "support/FinderFixtures.h"

#include <gtest/gtest.h>

namespace sw {

namespace {
    // Active points at 1000, 2000 and 3000 of a mono sample of 4000 bytes.
    BoundaryList boundaries(const std::vector<std::uint32_t>& points, std::uint32_t length)
    {
        PointTable t;
        for (const std::uint32_t p : points)
            t.append(SlicePoint { p, 0, 1, 1, 1, 0 });
        t.setBoundaries(length);
        BoundaryList list;
        list.build(t, 0, length);
        return list;
    }
    const BoundaryList kList = boundaries({ 1000, 2000, 3000 }, 4000);
} // namespace

struct SnapCase {
    const char* name;
    std::int64_t p;
    std::uint32_t other; // the other locator
    std::uint32_t expected;
};

class SnapLeft : public ::testing::TestWithParam<SnapCase> { };
class SnapRight : public ::testing::TestWithParam<SnapCase> { };

TEST_P(SnapLeft, Lands)
{
    const SnapCase& c = GetParam();
    EXPECT_EQ(LocatorSnap::snapLeft(kList, c.p, c.other), c.expected);
}

TEST_P(SnapRight, Lands)
{
    const SnapCase& c = GetParam();
    EXPECT_EQ(LocatorSnap::snapRight(kList, c.p, c.other, 4000), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SnapLeft,
    ::testing::Values(SnapCase { "atStart", 0, 4000, 0 },
        SnapCase { "beforeMid", 1400, 4000, 1000 }, SnapCase { "onMid", 1500, 4000, 1000 },
        SnapCase { "pastMid", 1501, 4000, 2000 }, SnapCase { "onPoint", 2000, 4000, 2000 },
        SnapCase { "beforeTheEnd", 3900, 4000, 3000 },
        // Dropped right of R: the last boundary before the right locator.
        SnapCase { "rightOfR", 3900, 2000, 1000 }, SnapCase { "onR", 2000, 2000, 1000 },
        SnapCase { "leftOfTheBox", -50, 4000, 0 },
        // Nothing before a right locator at the very start: the start sentinel stays.
        SnapCase { "rightAtZero", 500, 0, 0 }),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Cases, SnapRight,
    ::testing::Values(SnapCase { "atEnd", 4000, 0, 4000 }, SnapCase { "beyondEnd", 9000, 0, 4000 },
        // Exactly on a midpoint keeps the lower boundary.
        SnapCase { "onMid", 2500, 0, 2000 }, SnapCase { "pastMid", 2501, 0, 3000 },
        SnapCase { "beforeMid", 1100, 0, 1000 },
        // Left of L: the first boundary after the left locator.
        SnapCase { "leftOfL", 100, 2000, 3000 }, SnapCase { "onL", 2000, 2000, 3000 },
        SnapCase { "leftAtTheEnd", 100, 4000, 4000 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LocatorSnap, SplitPairsStepBackOnceByFrameStart)
{
    // Split-mode points 2 bytes apart share a frame. L dropped past R (on the right sample
    // 4002) takes the boundary after the midpoint, 4002, whose frame start is R's, so it
    // steps back once: to 4000. R dropped left of L (4000) steps up once: to 4002.
    const BoundaryList list = boundaries({ 4000, 4002, 8000 }, 12000);
    EXPECT_EQ(LocatorSnap::snapLeft(list, 4100, 4002), 4000u);
    EXPECT_EQ(LocatorSnap::snapRight(list, 3000, 4000, 12000), 4002u);
    EXPECT_EQ(LocatorSnap::snapLeft(list, 9000, 8000), 4002u);
}

TEST(LocatorSnap, ButtonsAndColumns)
{
    const LocatorSnap::Geometry g { 10, 500, 1000, 2000 };
    EXPECT_EQ(LocatorSnap::positionAt(g, 10), 1000);
    EXPECT_EQ(LocatorSnap::positionAt(g, 510), 3000);
    EXPECT_EQ(LocatorSnap::positionAt(g, 11), 1004);
    EXPECT_EQ(LocatorSnap::edgeFor(g, 3000), 510);
    EXPECT_EQ(LocatorSnap::edgeFor(g, 1002), 10) << "0.5 column rounds to even";
    EXPECT_EQ(LocatorSnap::edgeFor(g, 1006), 12);
}

TEST(LocatorSnap, SnapBothGoesRightFirstAndUpdatesTheTempo)
{
    SampleDocument doc;
    loadSignal(doc, test::Signal(1, 88200));
    doc.points.append(SlicePoint { 44100, 0, 1, 1, 1, 0 });
    doc.points.append(SlicePoint { 88200, 0, 1, 1, 1, 0 });
    doc.points.setBoundaries(doc.dataLength());
    doc.notify(DocumentChange::Points);
    // The right button dropped at 50000 snaps to 44100; then the left one, dropped right of
    // it, falls back to 0.
    LocatorSnap::snapBoth(doc, 60000, 50000);
    EXPECT_EQ(doc.rightLocator, 44100u);
    EXPECT_EQ(doc.leftLocator, 0u);
    EXPECT_DOUBLE_EQ(doc.tempo, 60.0 / 0.5 * 4);
}

} // namespace sw
