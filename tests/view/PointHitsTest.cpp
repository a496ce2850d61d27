// The hit tests of the waveform box: the grab columns and icon bands of the points, the
// flagged points of the enable/disable and lock/unlock tools, and the readout.
#include "view/PointHits.h"
#include "support/DocumentFixture.h"

#include <gtest/gtest.h>

namespace sw {

namespace {
    constexpr int kWidth = 1000;
    constexpr int kHeight = 200;

    // 100 000 frames; each point stands at a column the tests can name: frame = column * 100.
    struct HitFixture {
        SampleDocument doc;
        PointHits::Box box;

        HitFixture(std::uint16_t channels, bool split)
        {
            test::setUpDocument(doc, std::vector<std::int16_t>(100000u * channels), channels);
            doc.channelMode = split ? ChannelMode::Split : ChannelMode::Linked;
            box = { kWidth, kHeight, doc.view };
        }
        std::uint32_t at(int column, int lane = 0) const
        {
            return std::uint32_t(column) * 100 * doc.format.blockAlign + lane;
        }
        void point(
            int column, std::uint8_t mark, std::uint8_t enabled, std::uint8_t locked, int lane = 0)
        {
            doc.points.append(SlicePoint { at(column, lane), 1000, enabled, locked, mark, 0 });
            doc.points.sortPoints();
            doc.points.setBoundaries(doc.dataLength());
            doc.notify(DocumentChange::Points);
        }
    };
} // namespace

struct IconCase {
    const char* name;
    int x;
    int y;
    int expectedSlot; // 0: no icon there
};

class IconUnderMono : public ::testing::TestWithParam<IconCase> { };

TEST_P(IconUnderMono, FindsTheIconOfTheColumnsAndBand)
{
    const IconCase& c = GetParam();
    HitFixture f(1, false);
    f.point(250, 1, 1, 0);
    f.point(500, 1, 1, 1);
    f.point(510, 1, 1, 0); // its grab columns overlap those of the point at 500
    const auto hit = PointHits::iconUnder(f.doc, f.box, c.x, c.y);
    EXPECT_EQ(hit ? int(hit->index) : 0, c.expectedSlot);
    if (hit) {
        EXPECT_EQ(hit->position, f.doc.points[hit->index].position);
    }
}

INSTANTIATE_TEST_SUITE_P(Columns, IconUnderMono,
    ::testing::Values(IconCase { "OnTheLine", 250, 195, 1 },
        IconCase { "ColumnBeforeTheLine", 249, 195, 0 }, IconCase { "IconsRightEdge", 265, 195, 1 },
        IconCase { "PastTheIcon", 266, 195, 0 }, IconCase { "AboveTheBand", 250, 185, 0 },
        IconCase { "TopRowOfTheBand", 250, 186, 1 },
        IconCase { "OverlapTakesTheLaterPoint", 512, 195, 3 },
        IconCase { "BeforeTheOverlap", 505, 195, 2 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PointHits, SplitStereoBandsBelongToTheirChannels)
{
    HitFixture f(2, true);
    f.point(300, 2, 1, 0); // left channel: icon at the foot of the upper half
    f.point(300, 1, 1, 0, 2); // right channel: at the foot of the box
    const auto upper = PointHits::iconUnder(f.doc, f.box, 305, kHeight / 2 - 5);
    const auto lower = PointHits::iconUnder(f.doc, f.box, 305, kHeight - 5);
    ASSERT_TRUE(upper && lower);
    EXPECT_EQ(f.doc.points[upper->index].channel, 2);
    EXPECT_EQ(f.doc.points[lower->index].channel, 1);
    EXPECT_FALSE(PointHits::iconUnder(f.doc, f.box, 305, kHeight / 2));
    EXPECT_FALSE(PointHits::iconUnder(f.doc, f.box, 305, kHeight / 2 - 15));
    EXPECT_FALSE(PointHits::iconUnder(f.doc, f.box, 305, 40));
}

TEST(PointHits, OnlyPointsInsideTheViewHaveIcons)
{
    HitFixture f(1, false);
    f.point(100, 1, 1, 0);
    f.point(600, 1, 1, 0);
    // the view shows frames 10 000 .. 60 000 on the 1000 columns: the point at frame 10 000
    // lies on its left edge and is not drawn
    f.box.view = VisibleRegion { f.at(100), f.at(600), f.at(600) - f.at(100) };
    EXPECT_FALSE(PointHits::iconUnder(f.doc, f.box, 1, kHeight - 5));
    EXPECT_FALSE(PointHits::iconUnder(f.doc, f.box, kWidth - 1, kHeight - 5));
    f.point(350, 1, 1, 0); // column 500 of the zoomed view
    const auto hit = PointHits::iconUnder(f.doc, f.box, 503, kHeight - 5);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->position, f.at(350));
}

TEST(PointHits, FlaggedPointsAreFoundInTheirBandOrAlongTheTop)
{
    HitFixture f(1, false);
    f.point(200, 1, 0, 0); // disabled: no BoundaryList element, but its own icon
    f.point(400, 1, 1, 1); // locked
    f.point(600, 1, 1, 0); // active, unlocked
    using Flag = PointHits::Flag;
    const auto slotOf = [&](int x, int y, Flag flag, bool top) {
        const auto hit = PointHits::flaggedUnder(f.doc, f.box, x, y, flag, top);
        return hit ? int(hit->index) : 0;
    };
    EXPECT_EQ(slotOf(205, kHeight - 5, Flag::Disabled, false), 1);
    EXPECT_EQ(slotOf(405, kHeight - 5, Flag::Disabled, false), 0);
    EXPECT_EQ(slotOf(405, kHeight - 5, Flag::Locked, false), 2);
    EXPECT_EQ(slotOf(605, kHeight - 5, Flag::Locked, false), 0);
    // "Work from top": the top band instead of the foot
    EXPECT_EQ(slotOf(405, 5, Flag::Locked, true), 2);
    EXPECT_EQ(slotOf(405, kHeight - 5, Flag::Locked, true), 0);
    EXPECT_EQ(slotOf(205, 14, Flag::Disabled, true), 1);
    EXPECT_EQ(slotOf(205, 15, Flag::Disabled, true), 0);
    EXPECT_FALSE(PointHits::iconUnder(f.doc, f.box, 205, kHeight - 5)) << "not active";
}

TEST(PointHits, ReadoutShowsTheFrameUnderTheMouseOrOfThePoint)
{
    HitFixture mono(1, false);
    EXPECT_EQ(PointHits::readout(mono.doc, mono.box, 250, std::nullopt), "s: 25000");
    EXPECT_EQ(PointHits::readout(mono.doc, mono.box, 250, PointHits::Hit { 1, mono.at(301) }),
        "p: 30100");
    HitFixture stereo(2, true);
    EXPECT_EQ(PointHits::readout(stereo.doc, stereo.box, 1, std::nullopt), "s: 100");
    EXPECT_EQ(PointHits::readout(stereo.doc, stereo.box, 1, PointHits::Hit { 1, stereo.at(7, 2) }),
        "p: 700");
}

TEST(PointHits, MousePositionsAndColumnsRoundTrip)
{
    HitFixture f(2, false);
    f.box.view = VisibleRegion { 4000, 404000, 400000 };
    EXPECT_EQ(PointHits::clampX(f.box, 0), 1);
    EXPECT_EQ(PointHits::clampX(f.box, kWidth), kWidth - 1);
    for (int x : { 1, 17, 500, 999 })
        EXPECT_EQ(PointHits::columnOf(f.box, std::uint32_t(PointHits::positionAt(f.box, x))), x);
}

} // namespace sw
