/*
 * Loads WAV and AIFF files written to a scratch directory and checks the document state that
 * results. Loading, closing and a failed load have to replace whatever the document held before,
 * so the tests for them start from a document that already has contents or changed fields. The
 * large-file test compares the buffer with the generated signal sample by sample, including the
 * zeroed guard behind it.
 */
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
    // Leftovers for the load to clear: a locked point, split channels and the modified mark. The
    // second pass then loads over the result of the first and has to turn its one bar into none.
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
        // Not the value that belongs to the slider: moving it to 0 gives 65534, so a load has to
        // set the two separately.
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
    // This point takes slot 1, enabled and locked, and the end boundary moves to slot 2. After
    // closing, slot 1 is the end boundary again, so the flags of the old point must be gone from
    // it.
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
    // A successful load comes first, so that the failure below has a document to drop; keeping the
    // old one would show in the title.
    loadDocument(doc, good, false, true);
    // The file changes between probe and load.
    test::writeBytes(good, test::Bytes { 'R', 'I', 'F', 'F' });
    EXPECT_THROW(loadDocument(doc, good, false, true), LoadError);
    EXPECT_FALSE(doc.documentPresent);
    EXPECT_EQ(doc.title(), "Slicewright");
}

// Files of several megabytes are read in parts by several threads; every byte must land
// where a single read puts it. A chunk that claims more than the file holds is read as far
// as the file goes.
TEST(SampleLoader, LargeFilesReadInPartsHoldExactlyTheFile)
{
    struct Case {
        const char* name;
        bool aiff;
        std::uint16_t channels;
        std::size_t frames; // the samples the file holds
        std::uint32_t declared; // bytes the data chunk claims, 0: what it holds
    };
    // 2.9 M mono frames and 1.3 M stereo frames: a few parts of 2 MiB and an odd end.
    for (const Case& c : {
             // 5200004 bytes: two full parts and 1005700 more. The cut-short cases claim 3 MiB and
             // 2 MiB beyond their data; the 8 in the AIFF size covers the offset and block size
             // fields that open an SSND chunk.
             Case { "wavStereo", false, 2, 1300001, 0 },
             Case { "aiffMono", true, 1, 2900003, 0 },
             Case { "wavCutShort", false, 2, 1000000, 4000000 + 3 * 1048576 },
             Case { "aiffCutShort", true, 2, 1100000, 8 + 4400000 + 2 * 1048576 },
         }) {
        test::ScratchDir dir;
        const std::string path = dir.file(c.aiff ? "long.aif" : "long.wav");
        const std::vector<std::int16_t> samples = test::testSignal(c.frames, c.channels, 3);
        if (c.aiff) {
            test::AiffSpec spec { .channels = c.channels, .samples = samples };
            if (c.declared)
                spec.declaredSsndSize = c.declared;
            test::writeBytes(path, test::buildAiff(spec));
        } else {
            test::WavSpec spec { .channels = c.channels, .samples = samples };
            if (c.declared)
                spec.declaredDataSize = c.declared;
            test::writeBytes(path, test::buildWav(spec));
        }
        SampleDocument doc;
        loadDocument(doc, path, false, true);
        // Taken from the samples written, not from the declared size: a cut-short file must give a
        // document only as long as its real data.
        const std::size_t length = samples.size() * 2;
        ASSERT_EQ(doc.dataLength(), length) << c.name;
        const std::int16_t* s = doc.buffer.samples();
        for (std::size_t i = 0; i < samples.size(); ++i)
            ASSERT_EQ(s[i], samples[i]) << c.name << ", sample " << i;
        // kGuardBytes counts bytes, hence the half. The guard has to start right behind the
        // samples actually read, also where the chunk claimed more.
        for (std::size_t i = samples.size(); i < length / 2 + SampleBuffer::kGuardBytes / 2; ++i)
            ASSERT_EQ(s[i], 0) << c.name << ", guard sample " << i;
    }
}

} // namespace sw
