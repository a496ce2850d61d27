#include "document/SampleLoader.h"
#include "support/ScratchDir.h"
#include "support/WaveBuilder.h"

#include <gtest/gtest.h>

namespace sw {

TEST(SampleLoader, FreshDocumentState)
{
    test::ScratchDir dir;
    const std::string path = dir.file("loop.wav");
    test::writeBytes(path,
        test::buildWav({ .channels = 2, .rate = 48000, .samples = test::testSignal(480, 2) }));
    SampleDocument doc;
    doc.points.append(SlicePoint { 8, 100, 1, 1, 1, 0 });
    doc.channelMode = ChannelMode::Split;
    doc.modified = true;

    for (const bool oneBar : { true, false }) {
        loadDocument(doc, path, false, oneBar);
        EXPECT_EQ(doc.fileName, path);
        EXPECT_EQ(doc.title(), "loop.wav - Slicewright");
        EXPECT_EQ(doc.formatText(), "16 Bit / 48000 hz stereo");
        EXPECT_EQ(doc.dataLength(), 480u * 4);
        EXPECT_EQ(doc.points.count(), 0u);
        EXPECT_EQ(doc.points[1].position, doc.dataLength()) << "end boundary";
        EXPECT_EQ(doc.threshold, 65536);
        EXPECT_EQ(doc.sliderPosition, 0);
        EXPECT_EQ(doc.channelMode, ChannelMode::Linked);
        EXPECT_EQ(doc.leftLocator, 0u);
        EXPECT_EQ(doc.rightLocator, doc.dataLength());
        EXPECT_EQ(doc.view.end, doc.dataLength());
        EXPECT_EQ(doc.view.length, doc.dataLength());
        EXPECT_EQ(doc.bars, oneBar ? 1 : 0);
        EXPECT_EQ(doc.beats, 0);
        EXPECT_FALSE(doc.selection.selected());
        EXPECT_TRUE(doc.documentPresent);
        EXPECT_TRUE(doc.findPending);
        EXPECT_FALSE(doc.modified);
        EXPECT_EQ(doc.playbackRate, 48000u);
        EXPECT_EQ(doc.playbackChannels, 2);
    }
}

TEST(SampleLoader, CloseReturnsToNoDocument)
{
    test::ScratchDir dir;
    const std::string path = dir.file("loop.aif");
    test::writeBytes(path, test::buildAiff({ .channels = 1, .samples = test::testSignal(100, 1) }));
    SampleDocument doc;
    loadDocument(doc, path, true, true);
    EXPECT_TRUE(doc.readOnly);
    doc.points.append(SlicePoint { 10, 5, 1, 1, 1, 0 });
    doc.points.setBoundaries(doc.dataLength());
    closeDocument(doc);
    EXPECT_EQ(doc.title(), "Slicewright");
    EXPECT_EQ(doc.formatText(), "No File Loaded");
    EXPECT_EQ(doc.points.count(), 0u);
    EXPECT_EQ(doc.points[1].enabled, 0);
    EXPECT_EQ(doc.points[1].locked, 0);
    EXPECT_EQ(doc.dataLength(), 0u);
    EXPECT_FALSE(doc.documentPresent);
    EXPECT_EQ(SampleDocument::sensitivityLabel(doc.sliderPosition), "0%");
}

TEST(SampleLoader, FailedLoadLeavesNoDocument)
{
    test::ScratchDir dir;
    const std::string good = dir.file("good.wav");
    test::writeBytes(good, test::buildWav({ .channels = 1, .samples = test::testSignal(100, 1) }));
    SampleDocument doc;
    loadDocument(doc, good, false, true);
    // The file changes between probe and load.
    test::writeBytes(good, test::Bytes { 'R', 'I', 'F', 'F' });
    EXPECT_THROW(loadDocument(doc, good, false, true), LoadError);
    EXPECT_FALSE(doc.documentPresent);
    EXPECT_EQ(doc.title(), "Slicewright");
}

} // namespace sw
