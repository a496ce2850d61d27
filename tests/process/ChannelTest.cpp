/*
 * Covers changes to the channel layout and the rate label of a document. Conversions between mono
 * and stereo rewrite the samples, so they run through ProcessFixture to completion and are then
 * undone. The switches between linked and split mode work directly on the document's points and
 * channel selection, and the rate change leaves the samples alone. Locators and point positions
 * are byte offsets, so a stereo frame spans 4 and one sample 2.
 */
#include "process/ChannelModeSwitch.h"
#include "process/ProcessCommands.h"

#include "process/ProcessFixture.h"
#include "support/WaveBuilder.h"

namespace sw {

using test::ProcessFixture;
using test::samplesOf;
using test::setUpDocument;

TEST(ConvertChannels, MonoToStereoDoublesEverySample)
{
    ProcessFixture f;
    const auto before = test::testSignal(500, 1);
    setUpDocument(f.doc, before, 1);
    ASSERT_TRUE(f.run([](ProcessContext& ctx) {
        return startConvertChannels(ctx, ChannelConversion::MonoToStereo);
    }));
    // 500 mono samples are 1000 bytes; each is written to both channels, which gives 2000. The
    // right locator follows to the new end.
    EXPECT_EQ(f.doc.dataLength(), 2000u);
    EXPECT_EQ(f.doc.format.channels, 2);
    EXPECT_EQ(f.doc.format.avgBytesPerSec, 44100u * 4);
    EXPECT_EQ(f.doc.playbackChannels, 2);
    EXPECT_EQ(f.doc.channelMode, ChannelMode::Linked);
    EXPECT_EQ(f.doc.lastChannel, 2);
    EXPECT_TRUE(f.doc.findPending) << "a new point search";
    EXPECT_EQ(f.doc.rightLocator, 2000u);
    const auto after = samplesOf(f.doc);
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[2 * i], before[i]);
        EXPECT_EQ(after[2 * i + 1], before[i]);
    }
    EXPECT_GE(f.host.formatChanges, 1);

    f.undo.undo(f.doc, f.host);
    EXPECT_EQ(samplesOf(f.doc), before);
    EXPECT_EQ(f.doc.format.channels, 1);
    EXPECT_EQ(f.doc.playbackChannels, 1);
    // Undo exchanges the current state with the saved one, so calling it a second time redoes the
    // conversion.
    f.undo.undo(f.doc, f.host);
    EXPECT_EQ(samplesOf(f.doc), after);
    EXPECT_EQ(f.doc.format.channels, 2);
}

TEST(ConvertChannels, StereoToMonoChoices)
{
    struct Case {
        ChannelConversion conversion;
        std::vector<std::int16_t> after;
    };
    // Interleaved left and right. Merge halves each side, truncating toward zero, before adding:
    // -3 and 5 give -1 + 2 = 1, 100 and -7 give 50 - 3 = 47. Two samples of 32767 therefore give
    // 16383 + 16383 = 32766, and the sum can't overflow 16 bits.
    const std::vector<std::int16_t> before { -3, 5, 100, -7, -32768, -32768, 32767, 32767 };
    const Case cases[] = {
        { ChannelConversion::UseLeft, { -3, 100, -32768, 32767 } },
        { ChannelConversion::UseRight, { 5, -7, -32768, 32767 } },
        { ChannelConversion::Merge, { 1, 47, -32768, 32766 } },
    };
    for (const Case& c : cases) {
        ProcessFixture f;
        setUpDocument(f.doc, before, 2);
        f.doc.channelMode = ChannelMode::Split;
        f.doc.leftLocator = 4;
        ASSERT_TRUE(
            f.run([&](ProcessContext& ctx) { return startConvertChannels(ctx, c.conversion); }));
        EXPECT_EQ(samplesOf(f.doc), c.after);
        EXPECT_EQ(f.doc.format.channels, 1);
        EXPECT_EQ(f.doc.format.avgBytesPerSec, 44100u * 2);
        EXPECT_EQ(f.doc.channelMode, ChannelMode::Linked);
        // The locator set at 4 isn't carried over: the region becomes the whole new sample, 4 mono
        // samples or 8 bytes.
        EXPECT_EQ(f.doc.leftLocator, 0u);
        EXPECT_EQ(f.doc.rightLocator, 8u);
        EXPECT_EQ(f.doc.firstChannel, 1);
        EXPECT_EQ(f.doc.lastChannel, 1);

        f.undo.undo(f.doc, f.host);
        EXPECT_EQ(samplesOf(f.doc), before);
        EXPECT_EQ(f.doc.format.channels, 2);
        EXPECT_EQ(f.doc.channelMode, ChannelMode::Split) << "the mode it had";
        EXPECT_EQ(f.doc.lastChannel, 2);
    }
}

TEST(ConvertChannels, OnlyTheOtherChannelCountIsOffered)
{
    ProcessFixture f;
    setUpDocument(f.doc, { 1, 2 }, 1);
    // The document is already mono, so merging is refused at the start, before an undo state is
    // recorded. The start function is called directly because no completion is expected.
    EXPECT_FALSE(startConvertChannels(f.context, ChannelConversion::Merge));
    EXPECT_FALSE(f.undo.available());
}

TEST(ChannelMode, ToSplitModeDoublesThePoints)
{
    SampleDocument doc;
    setUpDocument(doc, test::testSignal(1000, 2), 2);
    test::addPoints(doc, { 400, 800, 2000 });
    test::RecordingHost host;
    toSplitMode(doc, host);
    EXPECT_EQ(doc.channelMode, ChannelMode::Split);
    EXPECT_EQ(doc.lastChannel, 2);
    ASSERT_EQ(doc.points.count(), 6u);
    // Each point becomes a pair: the entry at the frame start carries channel 2, the one 2 bytes
    // further carries channel 1.
    const std::uint32_t positions[] = { 400, 402, 800, 802, 2000, 2002 };
    for (std::uint32_t i = 1; i <= 6; ++i) {
        EXPECT_EQ(doc.points[i].position, positions[i - 1]);
        EXPECT_EQ(doc.points[i].channel, i % 2 == 1 ? 2 : 1);
    }
    // The entry after the last point is the end boundary, here 1000 frames of 4 bytes. It has to
    // move along when the count grows from 3 to 6.
    EXPECT_EQ(doc.points[7].position, 4000u);
}

TEST(ChannelMode, BackToLinkedModeMergesEachPair)
{
    SampleDocument doc;
    setUpDocument(doc, test::testSignal(1000, 2), 2);
    test::addPoints(doc, { 400, 800, 2000 });
    test::RecordingHost host;
    toSplitMode(doc, host);
    doc.firstChannel = doc.lastChannel = 2;
    // With true as the third argument the channel selection stays as it was; the call without it,
    // further down, resets the selection to channels 1 to 2 even though the document is already
    // linked.
    toLinkedMode(doc, host, true);
    EXPECT_EQ(doc.channelMode, ChannelMode::Linked);
    EXPECT_EQ(test::pointPositions(doc), (std::vector<std::uint32_t> { 400, 800, 2000 }));
    for (std::uint32_t i = 1; i <= 3; ++i)
        EXPECT_EQ(doc.points[i].channel, 1);
    EXPECT_EQ(doc.firstChannel, 2) << "kept for another command";
    toLinkedMode(doc, host);
    EXPECT_EQ(doc.firstChannel, 1);
    EXPECT_EQ(doc.lastChannel, 2);
}

TEST(ChannelMode, ToSplitModeStopsAtTheTableLimit)
{
    SampleDocument doc;
    setUpDocument(doc, test::testSignal(20000, 2), 2);
    std::vector<std::uint32_t> many;
    // 5000 points doubled would be 10000, more than the 8192 the table takes. The switch has to
    // stop there and still place the end boundary in entry 8193.
    for (std::uint32_t i = 1; i <= 5000; ++i)
        many.push_back(i * 8);
    test::addPoints(doc, many);
    test::RecordingHost host;
    toSplitMode(doc, host);
    EXPECT_EQ(doc.points.count(), 8192u);
    EXPECT_EQ(doc.points[8193].position, doc.dataLength());
}

TEST(AdjustSampleRate, ChangesOnlyTheRateAndUndoes)
{
    ProcessFixture f;
    const auto before = test::testSignal(100, 2);
    setUpDocument(f.doc, before, 2);
    // Takes effect at once, without the fixture's run and its wait for completion. Only the rate
    // changes, so the same samples play at another speed.
    adjustSampleRate(f.context, 32000);
    EXPECT_EQ(f.doc.format.sampleRate, 32000u);
    EXPECT_EQ(f.doc.playbackRate, 32000u);
    EXPECT_EQ(samplesOf(f.doc), before);
    EXPECT_TRUE(f.doc.modified);
    EXPECT_EQ(f.undo.kind(), UndoKind::SampleRateChanged);
    EXPECT_EQ(f.host.statuses.back(), "16 Bit / 32000 hz stereo");
    f.undo.undo(f.doc, f.host);
    EXPECT_EQ(f.doc.format.sampleRate, 44100u);
    EXPECT_FALSE(f.doc.modified);
}

} // namespace sw
