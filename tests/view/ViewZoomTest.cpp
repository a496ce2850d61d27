#include "view/ViewZoom.h"

#include <gtest/gtest.h>

namespace sw {

namespace {
    // One minute of mono: deep enough for the 512 limit with room to spare.
    constexpr std::uint32_t kMinute = 60u * 44100u * 2u;
    // Mono that 512 shows at one frame a column of the 1000 the views have.
    constexpr std::uint32_t kFrameAColumnAt512 = 512u * 1000u * 2u;

    ViewGeometry view(
        std::int64_t start, std::int64_t end, std::uint32_t length = kMinute, bool stereo = false)
    {
        return ViewGeometry(start, end, length, 1000, stereo);
    }
} // namespace

TEST(ViewZoom, ReadoutTexts)
{
    EXPECT_EQ(ViewZoom::factorText(1.0), "x1.0");
    EXPECT_EQ(ViewZoom::factorText(2.0), "x2.0");
    EXPECT_EQ(ViewZoom::wholeFactorText(4.0), "x 4.0");
    EXPECT_EQ(ViewZoom::wholeFactorText(16.0), "x16.0");
    EXPECT_EQ(ViewZoom::wholeFactorText(512.0), "x512.0");
}

// Doubling from 1:1 reaches 512 at the ninth step, which disables Zoom In; no factor above
// 512 is ever reached where 512 already shows a frame a column, and Zoom Out enables it
// again.
TEST(ViewZoom, ZoomInStopsAt512)
{
    for (const std::int64_t centre : { 0, 500, 333, 1000 }) {
        ViewZoom zoom;
        ViewGeometry v = view(0, kFrameAColumnAt512, kFrameAColumnAt512);
        for (int step = 1; step <= 9; ++step) {
            const ViewZoom::Step s = zoom.zoomIn(v, centre);
            v = s.view;
            EXPECT_NEAR(v.zoomFactor(), double(1 << step), 1e-3 * (1 << step)) << step;
            EXPECT_EQ(zoom.zoomInEnabled(), step < 9) << centre << " " << step;
            EXPECT_TRUE(zoom.zoomOutEnabled());
            if (step == 4) {
                EXPECT_EQ(s.readout, "x16.0");
            }
        }
        const ViewZoom::Step again = zoom.zoomIn(v, centre);
        EXPECT_EQ(again.readout, "x512.0");
        EXPECT_NEAR(again.view.zoomFactor(), 512.0, 0.5);
        zoom.zoomOut(v, centre);
        EXPECT_TRUE(zoom.zoomInEnabled());
    }
}

// A longer sample zooms on past 512, to one frame a column, and no deeper.
TEST(ViewZoom, ZoomInGoesOnToOneFrameAColumnOnLongSamples)
{
    for (const bool stereo : { false, true }) {
        const std::uint32_t length = stereo ? 2 * kMinute : kMinute;
        ViewZoom zoom;
        ViewGeometry v = view(0, length, length, stereo);
        EXPECT_NEAR(v.maxZoom(), 2646.0, 1e-9) << "60 s at 44.1 kHz in 1000 columns";
        int steps = 0;
        while (zoom.zoomInEnabled() && steps < 20) {
            const ViewZoom::Step s = zoom.zoomIn(v, 500);
            v = s.view;
            ++steps;
            if (!zoom.zoomInEnabled()) {
                EXPECT_EQ(s.readout, "x2646.0");
            }
        }
        EXPECT_EQ(steps, 12) << stereo;
        EXPECT_EQ(v.length(), 1000 * std::int64_t(v.blockAlign())) << "a frame a column";
        EXPECT_TRUE(zoom.zoomOutEnabled());
        const ViewZoom::Step back = zoom.zoomOut(v, 500);
        EXPECT_TRUE(zoom.zoomInEnabled());
        EXPECT_NEAR(back.view.zoomFactor(), 1323.0, 1.0);
    }
}

// The zoomed view moved so that a column shows the frame of a position: inside the view,
// and at the sample's ends as near as the sample allows.
TEST(ViewZoom, AnchoredKeepsTheFrameOfAPositionUnderItsColumn)
{
    struct Case {
        const char* name;
        bool stereo;
        std::int64_t length; // of the zoomed view
        double position;
        double x;
    };
    const Case cases[] = {
        { "mono, many frames a column", false, 40000, 1234567.0, 333 },
        { "stereo, many frames a column", true, 80000, 2345678.5, 10 },
        { "stereo, a frame a column", true, 4000, 999999.0, 999 },
        { "mono, columns within a frame", false, 200, 77777.0, 500 },
        { "stereo, in the middle of a frame", true, 4000, 1000002.0, 0 },
    };
    for (const Case& c : cases) {
        const ViewGeometry zoomed = view(0, c.length, 2 * kMinute, c.stereo);
        const ViewGeometry a = ViewZoom::anchored(zoomed, c.position, c.x);
        const std::int64_t frame = a.blockAlign();
        EXPECT_EQ(a.length(), c.length) << c.name;
        EXPECT_EQ(a.start() % frame, 0) << c.name;
        EXPECT_EQ(std::int64_t(a.exactPositionAt(c.x)) / frame, std::int64_t(c.position) / frame)
            << c.name;
    }
    // At the start and the end the view stays inside the sample.
    const ViewGeometry zoomed = view(0, 40000);
    EXPECT_EQ(ViewZoom::anchored(zoomed, 100.0, 900).start(), 0);
    EXPECT_EQ(ViewZoom::anchored(zoomed, kMinute - 100.0, 10).end(), kMinute);
}

struct ZoomOutCase {
    const char* name;
    std::int64_t viewLength;
    double factor;
    const char* readout;
};

// Zoom Out halves and rounds halves to even: 3 -> 2, 5 -> 2, 2 -> the whole sample.
TEST(ViewZoom, ZoomOutRoundsTheHalvedFactor)
{
    const ZoomOutCase cases[] = {
        { "fromThree", kMinute / 3, 2.0, "x2.0" },
        { "fromFive", kMinute / 5, 2.0, "x2.0" },
        { "fromSeven", kMinute / 7, 4.0, "x4.0" },
        { "fromTwo", kMinute / 2, 1.0, "x1.0" },
    };
    for (const ZoomOutCase& c : cases) {
        ViewZoom zoom;
        const ViewGeometry v = view(kMinute / 2 - c.viewLength / 2, kMinute / 2 + c.viewLength / 2);
        const ViewZoom::Step s = zoom.zoomOut(v, 500);
        EXPECT_NEAR(s.view.zoomFactor(), c.factor, 0.001) << c.name;
        EXPECT_EQ(s.readout, c.readout) << c.name;
    }
}

TEST(ViewZoom, OneToOneShowsTheWholeSample)
{
    ViewZoom zoom;
    const ViewZoom::Step s = zoom.oneToOne(view(1000, 2000));
    EXPECT_EQ(s.view.start(), 0);
    EXPECT_EQ(s.view.end(), kMinute);
    EXPECT_EQ(s.readout, "x1.0");
}

// Zoom To Segment shows the segment from frame-aligned edges; from factor 128 on it also
// disables Zoom In.
TEST(ViewZoom, ZoomToSegment)
{
    ViewZoom zoom;
    ViewZoom::Step s = zoom.toSegment(view(0, kMinute), 10002, 20006);
    EXPECT_EQ(s.view.start(), 10000);
    EXPECT_EQ(s.view.end(), 20004);
    EXPECT_EQ(s.readout, ViewZoom::factorText(double(kMinute) / 10004));
    EXPECT_TRUE(zoom.zoomInEnabled());
    zoom.toSegment(view(0, kMinute / 128), 100, 200);
    EXPECT_FALSE(zoom.zoomInEnabled());
    // A segment shorter than a frame still leaves a view to look at.
    EXPECT_EQ(zoom.toSegment(view(0, kMinute), 102, 104).view.length(), 4);
}

struct ScrollCase {
    const char* name;
    ViewGeometry view;
    int delta;
    std::int64_t start;
    std::int64_t end;
};

TEST(ViewZoom, WheelScrolls)
{
    const ScrollCase cases[] = {
        // 100000 div 1000 = 100 bytes per unit of delta.
        { "forward", view(0, 100000), 120, 12000, 112000 },
        { "back", view(50000, 150000), -120, 38000, 138000 },
        { "flushWithTheEnd", view(kMinute - 100000, kMinute), 120, kMinute - 100000, kMinute },
        { "flushWithTheStart", view(4000, 104000), -120, 0, 100000 },
        // 25 bytes a unit: the shift keeps to whole frames, so the length stays.
        { "stereoWholeFrames", view(4000, 29000, kMinute, true), 2, 4048, 29048 },
        // Fewer bytes than columns: the wheel still moves, by at least a frame.
        { "deepZoom", view(1000, 1172), 120, 1020, 1192 },
        { "deepZoomSlowly", view(1000, 1172), 1, 1002, 1174 },
    };
    for (const ScrollCase& c : cases) {
        const ViewGeometry v = ViewZoom::scrolled(c.view, c.delta);
        EXPECT_EQ(v.start(), c.start) << c.name;
        EXPECT_EQ(v.end(), c.end) << c.name;
    }
}

} // namespace sw
