#include "view/RulerTicks.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace sw {

namespace {
    constexpr std::uint32_t kSecond = 44100 * 2; // bytes of a mono second

    std::vector<RulerTick> labelled(const std::vector<RulerTick>& ticks)
    {
        std::vector<RulerTick> out;
        std::copy_if(ticks.begin(), ticks.end(), std::back_inserter(out),
            [](const RulerTick& t) { return t.major; });
        return out;
    }
} // namespace

TEST(RulerTicks, Texts)
{
    EXPECT_EQ(RulerTicks::secondsText(0.25, 3), "0.250");
    EXPECT_EQ(RulerTicks::secondsText(12.5, 1), "12.5");
    EXPECT_EQ(RulerTicks::secondsText(65.25, 2), "1:05.25");
    EXPECT_EQ(RulerTicks::secondsText(600, 0), "10:00");
    EXPECT_EQ(RulerTicks::beatText(0), "1");
    EXPECT_EQ(RulerTicks::beatText(4), "1.2");
    EXPECT_EQ(RulerTicks::beatText(18), "2.1.3");
    EXPECT_EQ(RulerTicks::beatText(-4), "0.4");
}

struct RulerCase {
    const char* name;
    ViewGeometry view;
    RulerTicks::Timing timing;
    const char* firstLabel;
    int firstColumn;
    const char* secondLabel;
    int secondColumn;
};

// The labels follow the zoom: whole seconds for ten seconds in 1000 columns, milliseconds
// deep in; bars from the left locator once there is a tempo, beats when zoomed in.
TEST(RulerTicks, MarksFollowTheViewAndTheTempo)
{
    const RulerCase cases[] = {
        { "tenSeconds", ViewGeometry(0, 10 * kSecond, 10 * kSecond, 1000, false), {}, "0", 0, "1",
            100 },
        { "halfASecondIn", ViewGeometry(kSecond, kSecond * 3 / 2, 10 * kSecond, 1000, false), {},
            "1.00", 0, "1.05", 100 },
        { "stereo", ViewGeometry(0, 40 * kSecond, 40 * kSecond, 1000, true), {}, "0", 0, "2", 100 },
        // 120 BPM: a beat is half a second, a bar two; bar 1 at the left locator (1 s).
        { "bars", ViewGeometry(0, 10 * kSecond, 10 * kSecond, 1000, false), { 44100, 120, kSecond },
            "1", 100, "2", 300 },
        { "beats", ViewGeometry(kSecond, 5 * kSecond, 10 * kSecond, 1000, false),
            { 44100, 120, kSecond }, "1", 0, "1.2", 125 },
        { "eighths", ViewGeometry(kSecond, 3 * kSecond, 10 * kSecond, 1000, false),
            { 44100, 120, kSecond }, "1", 0, "1.1.3", 125 },
    };
    for (const RulerCase& c : cases) {
        const std::vector<RulerTick> all = RulerTicks::compute(c.view, c.timing);
        const std::vector<RulerTick> major = labelled(all);
        ASSERT_GE(major.size(), 2u) << c.name;
        EXPECT_EQ(major[0].label, c.firstLabel) << c.name;
        EXPECT_EQ(major[0].column, c.firstColumn) << c.name;
        EXPECT_EQ(major[1].label, c.secondLabel) << c.name;
        EXPECT_EQ(major[1].column, c.secondColumn) << c.name;
        for (std::size_t i = 1; i < major.size(); ++i)
            EXPECT_GE(major[i].column - major[i - 1].column, RulerTicks::kLabelSpacing) << c.name;
        EXPECT_GT(all.size(), major.size()) << c.name << ": marks between the labels";
    }
}

} // namespace sw
