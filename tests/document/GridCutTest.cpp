#include "document/GridCut.h"
#include "document/LinkedModeMerge.h"
#include "document/PointSearch.h"
#include "document/Recut.h"
#include "support/FinderFixtures.h"
#include "util/QueuedMainThread.h"
#include "util/RecordingPrompt.h"

#include <gtest/gtest.h>

namespace sw {

namespace {
    // The signal is silent, so grid positions can depend only on the length, the locators and the
    // bars and beats.
    SampleDocument loop(std::uint16_t channels, std::size_t frames, ChannelMode mode)
    {
        SampleDocument doc;
        loadSignal(doc, test::Signal(channels, frames));
        doc.channelMode = mode;
        doc.findPending = false; // the search after the load has run
        return doc;
    }

    // Leaves out both boundary slots, which count() does not include.
    std::vector<std::uint32_t> positions(const PointTable& t)
    {
        std::vector<std::uint32_t> out;
        for (std::uint32_t i = 1; i <= t.count(); ++i)
            out.push_back(t[i].position);
        return out;
    }
} // namespace

// One grid cut and the table it must give. Locators and positions are in bytes, frames is the
// length of the sample, and bars and beats add up to the length of the region.
struct GridCase {
    const char* name;
    std::uint16_t channels;
    ChannelMode mode;
    std::size_t frames;
    std::uint32_t left, right;
    std::int32_t bars, beats;
    GridDivision division;
    std::vector<std::uint32_t> positions;
    std::vector<std::uint8_t> marks; // per point, repeating
};

class GridCuts : public ::testing::TestWithParam<GridCase> { };

TEST_P(GridCuts, PutsLockedPointsHere)
{
    const GridCase& c = GetParam();
    SampleDocument doc = loop(c.channels, c.frames, c.mode);
    doc.leftLocator = c.left;
    doc.rightLocator = c.right;
    doc.bars = c.bars;
    doc.beats = c.beats;
    RecordingPrompt prompt;
    // The hooks are left empty here, so the cut must also work when nobody listens.
    ASSERT_TRUE(cutToGrid(doc, c.division, {}, prompt, {}));
    EXPECT_EQ(positions(doc.points), c.positions);
    for (std::uint32_t i = 1; i <= doc.points.count(); ++i) {
        const SlicePoint& p = doc.points[i];
        // Point i takes entry (i - 1) modulo the number of marks: with { 2, 1 } odd points have
        // mark 2 and even points mark 1.
        EXPECT_EQ(p.channel, c.marks[(i - 1) % c.marks.size()]) << i;
        EXPECT_EQ(p.enabled, 1);
        EXPECT_EQ(p.locked, 1);
        EXPECT_EQ(p.level, kGridLevel);
    }
    const SlicePoint& end = doc.points[doc.points.count() + 1];
    EXPECT_EQ(end.position, doc.dataLength());
    EXPECT_EQ(end.enabled, 0);
    EXPECT_EQ(doc.points[0].position, 0u);
    EXPECT_TRUE(prompt.empty());
    EXPECT_FALSE(doc.findPending);
}

// The result of one bar over 176400 bytes. The division comes before the second multiplication and
// drops an odd byte: i = 1 gives 11025, then 11024, then 11074, while i = 2 gives 22050 and 22100.
std::vector<std::uint32_t> sixteenths(bool withLast)
{
    // 11025 x i rounded down to a frame, plus 50 bytes.
    std::vector<std::uint32_t> out;
    for (std::uint32_t i = 1; i <= (withLast ? 16u : 15u); ++i)
        out.push_back(11025 * i / 2 * 2 + 50);
    return out;
}

// Lines 1..n, `step` bytes apart (frame-aligned), plus 50 bytes.
std::vector<std::uint32_t> spaced(std::uint32_t step, std::uint32_t n)
{
    std::vector<std::uint32_t> out;
    for (std::uint32_t i = 1; i <= n; ++i)
        out.push_back(step * i + 50);
    return out;
}

INSTANTIATE_TEST_SUITE_P(Cases, GridCuts,
    ::testing::Values(
        // The line at 0 is dropped (50 is not above 100); the last line at 176450 lies
        // beyond the data of 2 s.
        GridCase { "monoOneBar", 1, ChannelMode::Linked, 88200, 0, 176400, 1, 0,
            GridDivision::Sixteenths, sixteenths(false), { 1 } },
        // With a longer sample the line at the right locator is kept.
        GridCase { "monoLongerData", 1, ChannelMode::Linked, 132300, 0, 176400, 1, 0,
            GridDivision::Sixteenths, sixteenths(true), { 1 } },
        // Linked stereo: c = -2, so every point lands on a frame start, 48 bytes after the line.
        GridCase { "linkedStereoBeats", 2, ChannelMode::Linked, 88200, 0, 352800, 0, 2,
            GridDivision::Eighths, { 88248, 176448, 264648 }, { 1 } },
        // Split stereo: two points a line, mark 2 on the frame start, mark 1 on the right
        // sample 2 bytes later.
        GridCase { "splitStereo", 2, ChannelMode::Split, 88200, 0, 352800, 0, 2,
            GridDivision::Eighths, { 88248, 88250, 176448, 176450, 264648, 264650 }, { 2, 1 } },
        // A region that does not start at 0: the line at the left locator is taken.
        GridCase { "monoRegion", 1, ChannelMode::Linked, 88200, 1000, 9000, 0, 1,
            GridDivision::Eighths, { 1050, 5050, 9050 }, { 1 } },
        // The other divisions over the same 2 s bar: lines every 176400 / g bytes.
        GridCase { "quarters", 1, ChannelMode::Linked, 88200, 0, 176400, 1, 0,
            GridDivision::Quarters, spaced(44100, 3), { 1 } },
        GridCase { "quartersWithBeats", 1, ChannelMode::Linked, 88200, 0, 176400, 0, 2,
            GridDivision::Quarters, { 88250 }, { 1 } },
        GridCase { "eighthTriplets", 1, ChannelMode::Linked, 88200, 0, 176400, 1, 0,
            GridDivision::EighthTriplets, spaced(14700, 11), { 1 } },
        GridCase { "sixteenthTriplets", 1, ChannelMode::Linked, 88200, 0, 176400, 1, 0,
            GridDivision::SixteenthTriplets, spaced(7350, 23), { 1 } },
        // A beat of triplets is three lines; the split document gets them per channel.
        GridCase { "tripletsSplit", 2, ChannelMode::Split, 88200, 0, 352800, 0, 1,
            GridDivision::EighthTriplets, { 117648, 117650, 235248, 235250 }, { 2, 1 } },
        // Bars: a line a bar from the left locator, then the right locator after the extra
        // beats (2 bars and 2 beats: lines at beats 4 and 8 of 10; the last lies past the
        // data).
        GridCase { "barsAndBeats", 1, ChannelMode::Linked, 88200, 0, 176400, 2, 2,
            GridDivision::Bars, { 70610, 141170 }, { 1 } },
        GridCase { "barsRightLocatorKept", 1, ChannelMode::Linked, 132300, 0, 176400, 2, 2,
            GridDivision::Bars, { 70610, 141170, 176450 }, { 1 } },
        GridCase { "twoBars", 1, ChannelMode::Linked, 88200, 0, 176400, 2, 0, GridDivision::Bars,
            { 88250 }, { 1 } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GridCut, DivisionsHaveTheirCommandLineNames)
{
    const std::pair<const char*, GridDivision> names[] = { { "4ths", GridDivision::Quarters },
        { "8ths", GridDivision::Eighths }, { "16ths", GridDivision::Sixteenths },
        { "32nds", GridDivision::ThirtySeconds }, { "8t", GridDivision::EighthTriplets },
        { "16t", GridDivision::SixteenthTriplets }, { "bars", GridDivision::Bars } };
    for (const auto& [name, division] : names) {
        EXPECT_EQ(gridDivisionNamed(name), division) << name;
        EXPECT_EQ(gridDivisionName(division), name);
    }
    for (const char* unknown : { "12ths", "", "8T", "bar" })
        EXPECT_FALSE(gridDivisionNamed(unknown)) << unknown;
}

TEST(GridCut, LevelsFollowAddAtCurrentLength)
{
    SampleDocument doc = loop(1, 88200, ChannelMode::Linked);
    // Slider 1000 means a threshold of 64534, and the points get 64544, ten above it.
    doc.setSliderPosition(1000);
    RecordingPrompt prompt;
    ASSERT_TRUE(cutToGrid(doc, GridDivision::Eighths, { .addAtCurrentLength = true }, prompt, {}));
    ASSERT_GT(doc.points.count(), 0u);
    EXPECT_EQ(doc.points[1].level, 65534 - 1000 + 10);
}

TEST(GridCut, CancelledTempoCheckLeavesTheTableAlone)
{
    SampleDocument doc = loop(1, 88200, ChannelMode::Linked);
    doc.points.append(SlicePoint { 1234, 5, 1, 0, 1, 0 });
    // Without bars and beats the region has no tempo, which brings up the question that the
    // scripted answer cancels.
    doc.bars = doc.beats = 0;
    RecordingPrompt prompt;
    prompt.script(UserPrompt::Answer::Cancel);
    int calls = 0;
    PointChangeHooks hooks;
    hooks.recordPointUndo = [&](SampleDocument&) { ++calls; };
    hooks.snapLocators = [&](SampleDocument&) { ++calls; };
    EXPECT_FALSE(cutToGrid(doc, GridDivision::Sixteenths, {}, prompt, hooks));
    // A cancelled cut must not record an undo step for a change that did not happen, nor move the
    // locators.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(positions(doc.points), std::vector<std::uint32_t> { 1234 });
    EXPECT_EQ(prompt.entries().size(), 1u);
}

TEST(GridCut, StopsAt8192Points)
{
    SampleDocument doc = loop(1, 88200, ChannelMode::Linked);
    // 64000 steps of more than a frame each.
    doc.bars = 2000;
    RecordingPrompt prompt;
    ASSERT_TRUE(cutToGrid(doc, GridDivision::ThirtySeconds, {}, prompt, {}));
    EXPECT_EQ(doc.points.count(), 8192u);
    EXPECT_EQ(doc.points[8193].position, doc.dataLength());
}

// A grid finer than one frame would put points on the same frame and give segments without
// one; it is refused with a box and the points stay as they were.
TEST(GridCut, RefusesStepsShorterThanOneFrame)
{
    const struct {
        std::uint16_t channels;
        std::size_t frames;
        int bars;
        GridDivision division;
        bool refused;
    } cases[] = {
        { 1, 88200, 32767, GridDivision::ThirtySeconds, true },
        { 2, 1000, 32, GridDivision::ThirtySeconds, true }, // 1024 steps over 1000 frames
        { 2, 1024, 32, GridDivision::ThirtySeconds, false },
        { 1, 1023, 32, GridDivision::ThirtySeconds, true },
        { 1, 1024, 128, GridDivision::Eighths, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.channels) + " channels, " + std::to_string(c.frames)
            + " frames, " + std::to_string(c.bars) + " bars");
        SampleDocument doc = loop(c.channels, c.frames, ChannelMode::Linked);
        doc.points.append(SlicePoint { 1234, 5, 1, 0, 1, 0 });
        doc.bars = c.bars;
        RecordingPrompt prompt;
        EXPECT_EQ(cutToGrid(doc, c.division, {}, prompt, {}), !c.refused);
        EXPECT_EQ(gridFitsRegion(doc, c.division), !c.refused);
        if (c.refused) {
            ASSERT_EQ(prompt.entries().size(), 1u);
            EXPECT_EQ(prompt.last().text, kGridTooFineMessage);
            EXPECT_EQ(doc.points.count(), 1u);
            EXPECT_EQ(doc.points[1].position, 1234u);
        } else {
            EXPECT_TRUE(prompt.entries().empty());
        }
    }
}

TEST(GridCut, HooksSeeTheOldPointsThenTheGrid)
{
    SampleDocument doc = loop(1, 88200, ChannelMode::Linked);
    doc.points.append(SlicePoint { 1234, 5, 1, 0, 1, 0 });
    RecordingPrompt prompt;
    std::vector<std::string> seen;
    PointChangeHooks hooks;
    hooks.recordPointUndo
        = [&](SampleDocument& d) { seen.push_back("undo " + std::to_string(d.points.count())); };
    hooks.snapLocators = [&](SampleDocument& d) {
        seen.push_back("snap " + std::to_string(d.boundaries.count()));
    };
    hooks.startFinder = [&](SampleDocument&) { seen.push_back("finder"); };
    ASSERT_TRUE(cutToGrid(doc, GridDivision::Eighths, {}, prompt, hooks));
    // The undo hook still counts the one old point, and the snap hook already finds the boundaries
    // of the seven new ones. The finder does not appear, since without smoothing nothing is to be
    // measured.
    EXPECT_EQ(seen, (std::vector<std::string> { "undo 1", "snap 7" }));
    EXPECT_FALSE(doc.modified);
}

TEST(GridCut, SmoothKeepsTheNumberOfPoints)
{
    test::Signal s(2, 88200);
    // Every fourth grid line falls on frame 22050, 44100 or 66150, and the hits start 50 frames
    // after these, so the search has sound close to the lines.
    s.hit(22100, 9000, 3000).hit(44150, 9000, 3000).hit(66200, 9000, 3000);
    SampleDocument doc;
    loadSignal(doc, s);
    doc.channelMode = ChannelMode::Split;
    RecordingPrompt prompt;
    QueuedMainThread main;
    PointChangeHooks hooks;
    // Smoothing relies on this hook to run the search; the levels checked below come from it.
    hooks.startFinder = [&](SampleDocument& d) { runPointSearch(d, main); };
    ASSERT_TRUE(cutToGrid(doc, GridDivision::Sixteenths, { .smooth = true }, prompt, hooks));
    EXPECT_EQ(doc.points.count(), 30u) << "15 lines, two channels";
    for (std::uint32_t i = 1; i <= doc.points.count(); ++i) {
        EXPECT_EQ(doc.points[i].locked, 1);
        // The marks must still match the positions after the points have moved: a multiple of 4 is
        // a frame start with mark 2, anything else a right sample with mark 1.
        EXPECT_EQ(doc.points[i].channel, doc.points[i].position % 4 == 0 ? 2 : 1);
        EXPECT_NE(doc.points[i].level, kGridLevel);
    }
    EXPECT_FALSE(doc.keepPoints);
    EXPECT_FALSE(doc.findPending);
}

TEST(Recut, RecordsUndoSnapsThenSearchesAgain)
{
    test::Signal s(1, 88200);
    s.hit(22050, 10000, 2000);
    SampleDocument doc;
    loadSignal(doc, s);
    // keepPoints is set beforehand to show that a recut drops the old points regardless.
    doc.keepPoints = true;
    doc.findPending = false;
    doc.points.append(SlicePoint { 1234, 5, 1, 1, 1, 0 });
    // Boundaries are set after the append, since the end boundary goes in the slot behind the last
    // point.
    doc.points.setBoundaries(doc.dataLength());
    QueuedMainThread main;
    std::vector<std::string> seen;
    PointChangeHooks hooks;
    hooks.recordPointUndo = [&](SampleDocument& d) {
        seen.push_back("undo " + std::to_string(d.points[1].position));
    };
    hooks.snapLocators = [&](SampleDocument& d) {
        seen.push_back(std::string("snap ") + (d.findPending ? "pending" : "idle"));
    };
    hooks.startFinder = [&](SampleDocument& d) { runPointSearch(d, main); };
    recut(doc, hooks);
    // The search is already marked as pending when the locators snap, and the old point is still
    // there when undo is recorded.
    EXPECT_EQ(seen, (std::vector<std::string> { "undo 1234", "snap pending" }));
    ASSERT_EQ(doc.points.count(), 1u) << "found again, the old point is gone";
    // The hit starts at frame 22050, and the point lies one frame before it, at byte 44098.
    EXPECT_EQ(doc.points[1].position, 22049u * 2);
    EXPECT_FALSE(doc.modified);
}

TEST(LinkedModeMerge, PairsOfASplitTableBecomeOneFrameAlignedPoint)
{
    SampleDocument doc = loop(2, 88200, ChannelMode::Split);
    for (const std::uint32_t p : { 40000u, 120000u, 200000u }) {
        doc.points.append(SlicePoint { p, 100, 1, 0, 2, 0 });
        doc.points.append(SlicePoint { p + 2, 200, 1, 0, 1, 0 });
    }
    doc.points.setBoundaries(doc.dataLength());
    // Both locators stand on the second point of a pair. Those points disappear, so the locators
    // have to move 2 bytes back to the frame start.
    doc.leftLocator = 40002;
    doc.rightLocator = 200002;
    mergeToLinkedPoints(doc, kDefaultWaveformWidth);
    EXPECT_EQ(positions(doc.points), (std::vector<std::uint32_t> { 40000, 120000, 200000 }));
    for (std::uint32_t i = 1; i <= 3; ++i) {
        EXPECT_EQ(doc.points[i].channel, 1);
        EXPECT_EQ(doc.points[i].level, 100) << "the first of the pair stays";
    }
    EXPECT_EQ(doc.points[4].position, doc.dataLength());
    EXPECT_EQ(doc.leftLocator, 40000u);
    EXPECT_EQ(doc.rightLocator, 200000u);
}

TEST(LinkedModeMerge, EachSlotIsComparedWithTheLastOneThatStayed)
{
    // Width 100 of 352800 bytes in stereo: a slot within 7056 bytes of the last one that
    // stayed goes. Of the run 8000, 12000, 17000, 22000 (each within the gap of the one
    // before) 8000 and 17000 stay, so the run is thinned, not lost. The end boundary lies
    // within the gap of 350000 and goes too: the last point that stays takes its place.
    SampleDocument doc = loop(2, 88200, ChannelMode::Linked);
    // 17000 is only 5000 bytes from 12000 but 9000 from 8000, which is why it stays. 40002 is the
    // right sample of its frame and is rounded down to 40000.
    for (const std::uint32_t p : { 8000u, 12000u, 17000u, 22000u, 40002u, 350000u })
        doc.points.append(SlicePoint { p, 1, 1, 0, 1, 0 });
    doc.points.setBoundaries(doc.dataLength());
    mergeToLinkedPoints(doc, 100);
    EXPECT_EQ(positions(doc.points), (std::vector<std::uint32_t> { 8000, 17000, 40000 }));
    EXPECT_EQ(doc.points[4].position, doc.dataLength());
    EXPECT_EQ(doc.points[4].enabled, 0);
}

TEST(LinkedModeMerge, ALongSampleKeepsPointsAColumnApart)
{
    // 10 minutes of stereo: the gap is 1.9 s at the default width; a point every 0.25 s
    // keeps one about every 2 s.
    SampleDocument doc = loop(2, 44100 * 600, ChannelMode::Linked);
    for (std::uint32_t p = 44100; p + 44100 < doc.dataLength(); p += 44100)
        doc.points.append(SlicePoint { p, 1, 1, 0, 1, 0 });
    doc.points.setBoundaries(doc.dataLength());
    mergeToLinkedPoints(doc, kDefaultWaveformWidth);
    // The gap is about 7.6 steps of 44100 bytes, so every eighth point stays: steps 1, 9 and so on
    // up to 2393, which is 300 points. The end at step 2400 is only 7 steps further and goes, and
    // the last point takes its place, leaving 299.
    EXPECT_EQ(doc.points.count(), 299u);
    for (std::uint32_t i = 2; i <= doc.points.count(); ++i)
        EXPECT_EQ(doc.points[i].position - doc.points[i - 1].position, 8u * 44100);
}

} // namespace sw
