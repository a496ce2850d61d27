/*
 * Checks the edits that change samples in place, reverse and silence, and the crop that replaces
 * the sample with the region between the locators. Each test sets up a small document, runs one
 * edit through an undo record and a recording host, and compares the samples, and for the crop
 * also the points and locators. Positions are byte offsets with two bytes per sample, so sample
 * 300 of a mono document is at 600. With recording on, an undo must give back the exact samples,
 * and in toggle mode a second one repeats the edit.
 */
#include "edit/SegmentEdits.h"
#include "document/UndoRecord.h"
#include "edit/Crop.h"

#include "support/DocumentFixture.h"
#include "support/WaveBuilder.h"
#include "util/Rounding.h"

#include <gtest/gtest.h>

#include <numeric>

namespace sw {

using test::RecordingHost;
using test::samplesOf;
using test::setUpDocument;

// The unit swapped is a sample in mono, a whole frame in linked stereo and one channel's sample in
// split mode.
TEST(SegmentEdits, ReverseSwapsUnitsAroundTheMiddle)
{
    struct Case {
        const char* name;
        std::uint16_t channels;
        ChannelMode mode;
        Segment segment;
        std::vector<std::int16_t> after;
    };
    const std::vector<std::int16_t> before { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
    // With an odd count the middle unit stays: bytes 0 to 6 turn 1, 2, 3 into 3, 2, 1. Linked
    // frames move whole, so 3 4, 5 6, 7 8 becomes 7 8, 5 6, 3 4 with left and right kept in order.
    // Split right from 2 to 18 touches only 2, 4, 6 and 8.
    const Case cases[] = {
        { "mono, even count", 1, ChannelMode::Linked, { 2, 10, 1 },
            { 1, 5, 4, 3, 2, 6, 7, 8, 9, 10 } },
        { "mono, odd count", 1, ChannelMode::Linked, { 0, 6, 1 },
            { 3, 2, 1, 4, 5, 6, 7, 8, 9, 10 } },
        { "linked frames", 2, ChannelMode::Linked, { 4, 16, 1 },
            { 1, 2, 7, 8, 5, 6, 3, 4, 9, 10 } },
        { "split left", 2, ChannelMode::Split, { 0, 12, 2 }, { 5, 2, 3, 4, 1, 6, 7, 8, 9, 10 } },
        { "split right", 2, ChannelMode::Split, { 2, 18, 1 }, { 1, 8, 3, 6, 5, 4, 7, 2, 9, 10 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SampleDocument doc;
        setUpDocument(doc, before, c.channels);
        doc.channelMode = c.mode;
        UndoRecord undo { true, UndoMode::Toggle };
        RecordingHost host;
        ASSERT_TRUE(reverseSegment(doc, undo, host, c.segment));
        EXPECT_EQ(samplesOf(doc), c.after);
        EXPECT_EQ(doc.title(), "loop.wav* - Slicewright");
        EXPECT_EQ(host.refreshes, 1) << "a playing loop hears the edit at once";
        EXPECT_EQ(doc.boundaries.endSentinel().position, doc.dataLength());
        undo.undo(doc, host);
        EXPECT_EQ(samplesOf(doc), before);
        // The undo also takes the modified mark out of the title, as the sample is again what it
        // was before the edit.
        EXPECT_EQ(doc.title(), "loop.wav - Slicewright");
        undo.undo(doc, host);
        EXPECT_EQ(samplesOf(doc), c.after);
    }
}

TEST(SegmentEdits, SilenceFadesTheFramesBeforeAndKeepsTheNextSegment)
{
    SampleDocument doc;
    std::vector<std::int16_t> before(600, 1000);
    setUpDocument(doc, before, 1);
    UndoRecord undo { true, UndoMode::Toggle };
    RecordingHost host;
    // The segment covers samples 300 to 499. The 250 samples before it, 50 to 299, fade out so
    // that the sound does not break off at once.
    ASSERT_TRUE(silenceSegment(doc, undo, host, Segment { 600, 1000, 1 }));
    const auto after = samplesOf(doc);
    // The factor falls from 249/249 at sample 50, which keeps its value, to 0 at sample 299.
    // Sample 51 gets 1000 * 248 / 249, rounded to 996.
    for (int k = 0; k < 250; ++k)
        EXPECT_EQ(after[50 + k], roundHalfEven(1000 * (249.0 - k) / 249.0)) << k;
    EXPECT_EQ(after[49], 1000);
    EXPECT_EQ(after[299], 0);
    for (int i = 300; i < 500; ++i)
        EXPECT_EQ(after[i], 0);
    EXPECT_EQ(after[500], 1000) << "the next segment's first sample stays";
    // The undo data must cover the fade too: it starts at sample 50, byte 100, and takes 500 bytes
    // of fade plus 400 of segment.
    EXPECT_EQ(undo.savedOffset(), 100u);
    EXPECT_EQ(undo.savedLength(), 900u);
    undo.undo(doc, host);
    EXPECT_EQ(samplesOf(doc), before);
}

TEST(SegmentEdits, SilenceInSplitModeLeavesTheOtherChannel)
{
    SampleDocument doc;
    std::vector<std::int16_t> before;
    for (int i = 0; i < 600; ++i) {
        before.push_back(1000); // left
        before.push_back(-700); // right
    }
    setUpDocument(doc, before, 2);
    doc.channelMode = ChannelMode::Split;
    UndoRecord undo { true, UndoMode::Toggle };
    RecordingHost host;
    // Both ends are on right samples: 1202 is frame 300 and 2002 is frame 500, which is excluded.
    ASSERT_TRUE(silenceSegment(doc, undo, host, Segment { 1202, 2002, 1 })); // right channel
    const auto after = samplesOf(doc);
    for (std::size_t i = 0; i < after.size(); i += 2)
        EXPECT_EQ(after[i], 1000) << "left sample " << i;
    EXPECT_EQ(after[2 * 50 + 1], -700);
    // The fade is counted in frames here. Frame 51 is its second step, so -700 becomes -697.
    EXPECT_EQ(after[2 * 51 + 1], roundHalfEven(-700 * 248 / 249.0)) << "faded";
    EXPECT_EQ(after[2 * 300 + 1], 0);
    EXPECT_EQ(after[2 * 500 + 1], -700);
}

TEST(SegmentEdits, SilenceNearTheStartHasNoFade)
{
    SampleDocument doc;
    setUpDocument(doc, std::vector<std::int16_t>(400, 500), 1);
    UndoRecord undo { true, UndoMode::Toggle };
    undo.setRecordingEnabled(false);
    RecordingHost host;
    // Only 200 samples lie before the segment, fewer than the 250 a fade takes. The fade is then
    // left out altogether, not shortened, so sample 199 keeps its value.
    ASSERT_TRUE(silenceSegment(doc, undo, host, Segment { 400, 600, 1 }));
    const auto after = samplesOf(doc);
    EXPECT_EQ(after[199], 500);
    EXPECT_EQ(after[200], 0);
    EXPECT_EQ(after[299], 0);
    EXPECT_EQ(after[300], 500);
    EXPECT_FALSE(undo.available()) << "works but cannot be undone with recording off";
}

// The data is 8 bytes in frames of 4. An end at 12 lies past the data, 2 and 6 fall inside frames,
// and 4 to 4 is empty.
TEST(SegmentEdits, MisplacedSegmentsAreRefused)
{
    SampleDocument doc;
    setUpDocument(doc, { 1, 2, 3, 4 }, 2);
    UndoRecord undo { true, UndoMode::Toggle };
    RecordingHost host;
    EXPECT_FALSE(reverseSegment(doc, undo, host, Segment { 0, 12, 1 }));
    EXPECT_FALSE(reverseSegment(doc, undo, host, Segment { 2, 6, 1 }));
    EXPECT_FALSE(silenceSegment(doc, undo, host, Segment { 4, 4, 1 }));
    EXPECT_FALSE(doc.modified);
}

TEST(Crop, KeepsTheRegionAndThePointsInsideIt)
{
    SampleDocument doc;
    std::vector<std::int16_t> before(2000);
    // Each sample holds its own index, so the values at both ends of the result show which part
    // was kept.
    std::iota(before.begin(), before.end(), 0);
    setUpDocument(doc, before, 2);
    test::addPoints(doc, { 800, 1002, 1200, 2000, 3000 });
    doc.leftLocator = 1002; // rounded down to the frame at 1000
    doc.rightLocator = 3000;
    UndoRecord undo { true, UndoMode::Toggle };
    RecordingHost host;
    ASSERT_TRUE(cropToRegion(doc, undo, host));
    EXPECT_EQ(doc.dataLength(), 2000u);
    EXPECT_EQ(samplesOf(doc).front(), 500);
    EXPECT_EQ(samplesOf(doc).back(), 1499);
    // Positions move down by 1000, so 1200 and 2000 become 200 and 1000. The point at 800 lies
    // before the region, 1002 would be just 2 bytes from the new start, and 3000 would fall on the
    // new end, so these three go.
    EXPECT_EQ(test::pointPositions(doc), (std::vector<std::uint32_t> { 200, 1000 }));
    // Slot 3 follows the two kept points and is the end entry, at the new data length and not
    // enabled.
    EXPECT_EQ(doc.points[3].position, 2000u);
    EXPECT_EQ(doc.points[3].enabled, 0);
    EXPECT_EQ(doc.leftLocator, 0u);
    EXPECT_EQ(doc.rightLocator, 2000u);
    EXPECT_EQ(doc.view.length, 2000u);
    EXPECT_EQ(undo.kind(), UndoKind::SampleReplacedKeep);

    undo.undo(doc, host);
    EXPECT_EQ(samplesOf(doc), before);
    // The dropped points return as well, so the step must hold the old table and not just the
    // shift.
    EXPECT_EQ(
        test::pointPositions(doc), (std::vector<std::uint32_t> { 800, 1002, 1200, 2000, 3000 }));
    EXPECT_EQ(doc.format.channels, 2);
    EXPECT_EQ(doc.format.sampleRate, 44100u);
}

TEST(Crop, TheWholeSampleKeepsEverythingButAPointAtTheStart)
{
    SampleDocument doc;
    setUpDocument(doc, test::testSignal(1000, 1), 1);
    test::addPoints(doc, { 2, 400, 1600 });
    const auto before = samplesOf(doc);
    UndoRecord undo { true, UndoMode::Toggle };
    RecordingHost host;
    // The locators are left as the setup made them, around the whole sample. No position shifts,
    // yet the point at 2, one sample from the start, is still dropped.
    ASSERT_TRUE(cropToRegion(doc, undo, host));
    EXPECT_EQ(samplesOf(doc), before);
    EXPECT_EQ(test::pointPositions(doc), (std::vector<std::uint32_t> { 400, 1600 }));
}

} // namespace sw
