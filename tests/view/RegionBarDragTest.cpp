#include "view/RegionBarDrag.h"

#include <gtest/gtest.h>

#include <vector>

namespace sw {

namespace {
    constexpr std::uint32_t kLength = 100000; // a region bar of 1000 columns: 100 bytes each

    ViewGeometry view(std::int64_t start, std::int64_t end, bool stereo = false)
    {
        return ViewGeometry(start, end, kLength, 1000, stereo);
    }
} // namespace

struct BarCase {
    const char* name;
    ViewGeometry view;
    bool right;
    int press;
    std::vector<int> moves;
    std::int64_t start;
    std::int64_t end;
    const char* readout; // of the last change
};

TEST(RegionBarDrag, PagesDragsAndStretches)
{
    const BarCase cases[] = {
        { "pageRight", view(20000, 30000), false, 700, {}, 30000, 40000, "" },
        { "pageLeft", view(20000, 30000), false, 100, {}, 10000, 20000, "" },
        // Left of the rectangle at the start of the sample: paged to the start.
        { "pageToTheStart", view(4000, 14000), false, 10, {}, 0, 10000, "" },
        { "pageToTheEnd", view(85000, 95000), false, 990, {}, 90000, 100000, "" },
        // Grabbed 5 columns into the rectangle (its left edge at 200, on the 4-grid 200).
        { "drag", view(20000, 30000), false, 205, { 305, 405 }, 40000, 50000, "" },
        { "dragPastTheEnd", view(20000, 30000), false, 205, { 1200 }, 90000, 100000, "" },
        { "dragPastTheStart", view(20000, 30000), false, 205, { -300 }, 0, 10000, "" },
        // Right half of the rectangle: its left edge stays and the right edge follows.
        { "stretchRightEdge", view(20000, 30000), true, 280, { 400 }, 20000, 40000, "x 5.0" },
        { "stretchLeftEdge", view(20000, 30000), true, 210, { 100 }, 10000, 30000, "x 5.0" },
        // Down to one column, the view keeps at least 4 bytes.
        { "stretchToAColumn", view(20000, 30000), true, 280, { 200 }, 20000, 20004, "x25000.0" },
        { "stretchBeyondTheBar", view(20000, 30000), true, 280, { 5000 }, 20000, 100000, "x 1.0" },
        // Stereo drags keep to frames.
        { "stereoDrag", view(20000, 30000, true), false, 205, { 306 }, 30100, 40100, "" },
    };
    for (const BarCase& c : cases) {
        RegionBarDrag drag;
        ViewGeometry v = c.view;
        std::string readout;
        drag.press(v, c.press, c.right);
        for (const int x : c.moves) {
            if (const auto change = drag.move(v, x)) {
                v = change->view;
                readout = change->readout;
            }
        }
        if (const auto change = drag.release(v))
            v = change->view;
        EXPECT_FALSE(drag.active()) << c.name;
        EXPECT_EQ(v.start(), c.start) << c.name;
        EXPECT_EQ(v.end(), c.end) << c.name;
        EXPECT_EQ(readout, c.readout) << c.name;
    }
}

// A page waits for the button to come up; moving after it changes nothing.
TEST(RegionBarDrag, APageIgnoresTheMovesAfterIt)
{
    RegionBarDrag drag;
    const ViewGeometry v = view(20000, 30000);
    drag.press(v, 700, false);
    EXPECT_FALSE(drag.move(v, 800));
    EXPECT_TRUE(drag.active());
    EXPECT_EQ(drag.release(v)->view.start(), 30000);
    EXPECT_FALSE(drag.release(v));
}

} // namespace sw
