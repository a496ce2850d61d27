#include "document/ViewGeometry.h"

#include <gtest/gtest.h>

namespace sw {

namespace {
    constexpr std::uint32_t kMono = 88200; // one second of mono
    constexpr std::uint32_t kStereo = 176400; // one second of stereo

    ViewGeometry mono(std::int64_t start, std::int64_t end, int width = 1000)
    {
        return ViewGeometry(start, end, kMono, width, false);
    }
    ViewGeometry stereo(std::int64_t start, std::int64_t end, int width = 1000)
    {
        return ViewGeometry(start, end, kStereo, width, true);
    }
} // namespace

// Every column of the box stands for a byte whose column is the same one again, at any
// factor where the view has at least a byte a column, mono and stereo, odd widths too.
TEST(ViewGeometry, ColumnToPositionToColumnIsTheSameColumn)
{
    const ViewGeometry views[] = { mono(0, kMono), mono(22050, 66150), mono(40000, 40172, 171),
        stereo(0, kStereo, 1920), stereo(88200, 88544, 333), stereo(4, kStereo - 8, 1001),
        ViewGeometry(0, 600u * 44100u * 4u, 600u * 44100u * 4u, 1920, true) };
    for (const ViewGeometry& v : views) {
        ASSERT_GE(v.length(), v.width());
        for (int x = 0; x <= v.width(); ++x)
            ASSERT_EQ(v.columnOf(double(v.positionAt(x))), x) << v.start() << " " << x;
    }
}

// A width is the difference of two column computations, so neighbouring spans tile the box
// without gaps or overlaps at any zoom.
TEST(ViewGeometry, SpansOfNeighbouringRangesMeetExactly)
{
    const ViewGeometry v = stereo(1000, 1000 + 176400 / 37, 1920);
    int covered = 0;
    const std::int64_t step = 333;
    for (std::int64_t p = v.start(); p < v.end(); p += step) {
        const std::int64_t q = std::min(p + step, v.end());
        covered += v.columnOf(double(q)) - v.columnOf(double(p));
    }
    EXPECT_EQ(covered, v.width());
}

struct FormulaCase {
    const char* name;
    ViewGeometry view;
    double x;
    std::int64_t position;
    std::int64_t centre;
};

TEST(ViewGeometry, ColumnsPositionsAndZoomCentres)
{
    const FormulaCase cases[] = {
        { "whole", mono(0, kMono), 500, 44100, 500 },
        { "half", mono(22050, 66150), 500, 44100, 500 },
        { "halfAtItsLeftEdge", mono(22050, 66150), 0, 22050, 250 },
        { "stereoQuarter", stereo(44100, 88200), 1000, 88200, 500 },
        { "roundsHalvesToEven", mono(0, 10, 4), 1, 2, 0 }, // 2.5 bytes
    };
    for (const FormulaCase& c : cases) {
        EXPECT_EQ(c.view.positionAt(c.x), c.position) << c.name;
        EXPECT_EQ(c.view.zoomCentre(c.x), c.centre) << c.name;
    }
    EXPECT_EQ(mono(0, kMono).regionColumnOf(44100), 500);
    EXPECT_EQ(mono(0, kMono).regionPositionAt(250), 22050);
    EXPECT_DOUBLE_EQ(mono(22050, 66150).zoomFactor(), 2.0);
}

struct SettleCase {
    const char* name;
    ViewGeometry view;
    std::int64_t start;
    std::int64_t end;
};

TEST(ViewGeometry, CentredViewsSettleInsideTheSample)
{
    const SettleCase cases[] = {
        // 2 * round(22050 -+ 11025)
        { "middle", mono(0, kMono).centred(2, 500), 22050, 66150 },
        // At the very start and end the view keeps its width and stays inside.
        { "atTheStart", mono(0, kMono).centred(2, 0), 0, 44100 },
        { "atTheEnd", mono(0, kMono).centred(2, 1000), 44100, 88200 },
        // 2 * round(29370.6 -+ 22050): the stereo start falls back onto a frame.
        { "stereoFrame", stereo(0, kStereo).centred(2, 333), 14640, 102842 },
        { "tooLong", mono(-100, kMono + 100), 0, kMono },
        { "empty", mono(100, 100), 100, 104 },
        { "emptyAtTheEnd", stereo(kStereo, kStereo), kStereo - 4, kStereo },
    };
    for (const SettleCase& c : cases) {
        const ViewGeometry s = c.view.settled();
        EXPECT_EQ(s.start(), c.start) << c.name;
        EXPECT_EQ(s.end(), c.end) << c.name;
    }
}

// The position cursor keeps its sample through a zoom: column 500 of the whole second is
// byte 44100, which lies at column 500 of the middle half and left of a view starting there.
TEST(ViewGeometry, ColumnOfTheCursorInTheNextView)
{
    EXPECT_EQ(mono(0, kMono).columnIn(mono(22050, 66150), 500), 500);
    EXPECT_EQ(mono(0, kMono).columnIn(mono(44100, 88200), 250), -500);
    EXPECT_EQ(mono(22050, 66150).columnIn(mono(0, kMono), 1000), 750);
}

} // namespace sw
