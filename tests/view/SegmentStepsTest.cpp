// The + and - keys through the segments of the loop region, and what Space plays.
#include "view/SegmentSteps.h"
#include "support/DocumentFixture.h"
#include "view/SegmentAudition.h"

#include <gtest/gtest.h>

namespace sw {

namespace {
    // A mono sample of 2000 bytes with boundaries at 400, 800, 1200 and 1600; the loop
    // region runs from 400 to 1600 unless a case moves it.
    SampleDocument& monoLoop()
    {
        // The document is static and shared by the callers, so samples, points and locators are
        // set up afresh on each call: 1000 samples of two bytes give the 2000 bytes. The selection
        // is not set here, so a test that steps from one has to set it itself.
        static SampleDocument doc;
        test::setUpDocument(doc, std::vector<std::int16_t>(1000), 1);
        test::addPoints(doc, { 400, 800, 1200, 1600 });
        doc.leftLocator = 400;
        doc.rightLocator = 1600;
        return doc;
    }

    // The index counts segments from the start of the sample, with 0 .. 400 as 1, so 400 .. 800
    // has index 2. upperHalf stays false, as mono has no second channel to tell apart.
    SelectedSegment selected(std::uint32_t start, std::uint32_t end, std::int32_t index)
    {
        return SelectedSegment { start, end, index, false };
    }
} // namespace

// left and right replace the locators of monoLoop, so a case can narrow the region; start, end and
// index are what the step has to return.
struct StepCase {
    const char* name;
    SelectedSegment from;
    bool forward;
    std::uint32_t left;
    std::uint32_t right;
    std::uint32_t start;
    std::uint32_t end;
    std::int32_t index;
};

class SegmentStep : public ::testing::TestWithParam<StepCase> { };

TEST_P(SegmentStep, LandsOnTheSegment)
{
    const StepCase& c = GetParam();
    SampleDocument& doc = monoLoop();
    doc.selection = c.from;
    doc.leftLocator = c.left;
    doc.rightLocator = c.right;
    const auto s = c.forward ? nextSegment(doc) : previousSegment(doc);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->start, c.start);
    EXPECT_EQ(s->end, c.end);
    EXPECT_EQ(s->index, c.index);
}

// With locators at 500 and 1000 the region holds two pieces, 500 .. 800 and 800 .. 1000. They keep
// the indexes 2 and 3 of the uncut segments, so a cut moves the edges but not the index. The case
// names become part of the test names and must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(Mono, SegmentStep,
    ::testing::Values(
        StepCase { "NextFromTheFirst", selected(400, 800, 2), true, 400, 1600, 800, 1200, 3 },
        StepCase { "NextFromTheLastWrapsToTheFirst", selected(1200, 1600, 4), true, 400, 1600, 400,
            800, 2 },
        StepCase { "PreviousFromTheLast", selected(1200, 1600, 4), false, 400, 1600, 800, 1200, 3 },
        StepCase { "PreviousFromTheFirstWrapsToTheLast", selected(400, 800, 2), false, 400, 1600,
            1200, 1600, 4 },
        StepCase {
            "NothingSelectedNextTakesTheFirst", SelectedSegment {}, true, 400, 1600, 400, 800, 2 },
        StepCase { "NothingSelectedPreviousTakesTheLast", SelectedSegment {}, false, 400, 1600,
            1200, 1600, 4 },
        // locators between boundaries cut the segments at them
        StepCase { "CutAtTheRightLocator", selected(500, 800, 2), true, 500, 1000, 800, 1000, 3 },
        StepCase {
            "WrapStartsAtTheLeftLocator", selected(800, 1000, 3), true, 500, 1000, 500, 800, 2 },
        StepCase {
            "PreviousCutAtTheLeftLocator", selected(800, 1000, 3), false, 500, 1000, 500, 800, 2 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SegmentSteps, SplitStereoStepsAmongTheSelectionsChannel)
{
    SampleDocument doc;
    test::setUpDocument(doc, std::vector<std::int16_t>(2000), 2); // 4000 bytes
    doc.channelMode = ChannelMode::Split;
    test::addPoints(doc, { 800, 2400 }, 2); // left channel
    // A stereo frame is four bytes with the left sample first, so right positions lie two bytes
    // into a frame: 1602 is 400 * 4 + 2.
    test::addPoints(doc, { 1602, 3202 }, 1); // right channel
    doc.leftLocator = 0;
    doc.rightLocator = 4000;

    doc.selection = SelectedSegment { 0, 800, 1, true }; // upper half: the left channel
    // The right channel's 1602 lies between 800 and 2400 but must not end a segment of the left
    // channel.
    auto s = nextSegment(doc);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->start, 800u);
    EXPECT_EQ(s->end, 2400u);
    EXPECT_TRUE(s->upperHalf);
    doc.selection = *s;
    s = nextSegment(doc);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->start, 2400u);
    EXPECT_EQ(s->end, 4000u) << "cut at the right locator";

    doc.selection = SelectedSegment { 1602, 3202, 3, false }; // the right channel
    s = previousSegment(doc);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->start, 2u) << "from the channel's start sentinel";
    EXPECT_EQ(s->end, 1602u);
    EXPECT_FALSE(s->upperHalf);
}

TEST(SegmentSteps, ARegionWithoutLengthHasNoSegment)
{
    SampleDocument& doc = monoLoop();
    // No bytes lie between the locators, so the step has nothing to return, although 800 is a
    // boundary with segments on both sides.
    doc.leftLocator = doc.rightLocator = 800;
    doc.selection = SelectedSegment {};
    EXPECT_FALSE(nextSegment(doc));
}

TEST(SegmentAudition, TheSegmentUnderTheMouseOrFromTheMouseOn)
{
    SampleDocument& doc = monoLoop();
    const PointHits::Box box { 100, 50, VisibleRegion { 0, 2000, 2000 } };
    // column 50 is byte 1000, inside the segment 800 .. 1200
    AuditionRange r = auditionRange(doc, box, 50, 10, false);
    EXPECT_EQ(r.start, 800u);
    EXPECT_EQ(r.length, 400u);
    EXPECT_EQ(r.channelMode, 3);
    r = auditionRange(doc, box, 50, 10, true);
    EXPECT_EQ(r.start, 1000u);
    EXPECT_EQ(r.length, 200u);
    // a rest shorter than a column's frames of the whole sample runs on to the next boundary
    const PointHits::Box zoomed { 100, 50, VisibleRegion { 1000, 1200, 200 } };
    // The limit comes from the whole sample, not the zoomed view: 1000 frames over 100 columns are
    // 10 frames, and 1192 .. 1200 holds only 4. The range therefore passes 1200 and ends at 1600.
    r = auditionRange(doc, zoomed, 96, 10, true); // byte 1192: 8 bytes left, 10 frames a column
    EXPECT_EQ(r.start, 1192u);
    EXPECT_EQ(r.length, 408u);
}

TEST(SegmentAudition, SplitStereoPlaysTheHalfUnderTheMouse)
{
    SampleDocument doc;
    test::setUpDocument(doc, std::vector<std::int16_t>(2000), 2);
    doc.channelMode = ChannelMode::Split;
    test::addPoints(doc, { 800 }, 2);
    test::addPoints(doc, { 1602 }, 1);
    const PointHits::Box box { 100, 50, VisibleRegion { 0, 4000, 4000 } };
    // Row 10 of 50 picks the upper half. No left point follows 800, so the range runs to the end:
    // 4000 - 800 = 3200.
    AuditionRange upper = auditionRange(doc, box, 30, 10, false); // byte 1200, left channel
    EXPECT_EQ(upper.start, 800u);
    EXPECT_EQ(upper.length, 3200u);
    EXPECT_EQ(upper.channelMode, 2);
    AuditionRange lower = auditionRange(doc, box, 30, 40, false); // right channel
    // The right segment is 2 .. 1602, but the range is given in whole frames, so both edges move
    // down two bytes.
    EXPECT_EQ(lower.start, 0u) << "the right channel's start sentinel, on a frame";
    EXPECT_EQ(lower.length, 1600u);
    EXPECT_EQ(lower.channelMode, 1);
}

} // namespace sw
