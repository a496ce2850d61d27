/*
 * Loads WAV and AIFF files and checks what loadDocument leaves in a SampleDocument. Each test
 * builds the file bytes from known samples, writes them into its own ScratchDir and loads from
 * that path, so the expected values come from the samples and not from the loader. Three tests
 * look at the document's state after a load, a close and a failed load. The other two compare the
 * sample buffer itself, with the zero guard bytes behind dataLength().
 */
#include "document/SampleLoader.h"
#include "support/ScratchDir.h"
#include "support/WaveBuilder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace sw {

TEST(SampleLoader, FreshDocumentState)
{
    test::ScratchDir dir;
    const std::string path = dir.file("loop.wav");
    test::writeBytes(path,
        test::buildWav({ .channels = 2, .rate = 48000, .samples = test::testSignal(480, 2) }));
    SampleDocument doc;
    // The document starts out dirty: an enabled, locked point, split channels and the modified
    // flag. Each of these has to be gone after the load, which a default document could not show.
    doc.points.append(SlicePoint { 8, 100, 1, 1, 1, 0 });
    doc.channelMode = ChannelMode::Split;
    doc.modified = true;

    // The second round loads over the document of the first, so bars has to drop from 1 back to 0.
    for (const bool oneBar : { true, false }) {
        loadDocument(doc, path, false, oneBar);
        EXPECT_EQ(doc.fileName, path);
        EXPECT_EQ(doc.title(), "loop.wav - Slicewright");
        EXPECT_EQ(doc.formatText(), "16 Bit / 48000 hz stereo");
        EXPECT_EQ(doc.dataLength(), 480u * 4);
        EXPECT_EQ(doc.points.count(), 0u);
        // The end boundary sits at index count() + 1. With no points left that is index 1, the
        // slot the appended point had, and it now holds 480 x 4 = 1920.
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
    // Point 1 is enabled and locked. After the close index 1 is a boundary again, so both flags
    // must read 0 there; resetting the count alone would leave them at 1.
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
    // Four bytes are left, the RIFF tag without a size or a chunk. The throw alone is not enough:
    // the document still holds the earlier good load, and that must be dropped too.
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
        // A claim above the real size stands for a file cut short. wavCutShort holds 1000000 x 2 x
        // 2 = 4000000 bytes and claims 3 MiB more; for AIFF the claim also counts the 8 bytes of
        // offset and block size that open an SSND chunk.
        std::uint32_t declared; // bytes the data chunk claims, 0: what it holds
    };
    // 2.9 M mono frames and 1.3 M stereo frames: a few parts of 2 MiB and an odd end.
    for (const Case& c : {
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
        const std::size_t length = samples.size() * 2;
        ASSERT_EQ(doc.dataLength(), length) << c.name;
        const std::int16_t* s = doc.buffer.samples();
        for (std::size_t i = 0; i < samples.size(); ++i)
            ASSERT_EQ(s[i], samples[i]) << c.name << ", sample " << i;
        for (std::size_t i = samples.size(); i < length / 2 + SampleBuffer::kGuardBytes / 2; ++i)
            ASSERT_EQ(s[i], 0) << c.name << ", guard sample " << i;
    }
}

// A document mapped from its file holds what a copied one holds, guard bytes zero even where
// the file goes on after the data, and changing it never changes the file.
TEST(SampleLoader, MappedDataIsTheCopiedDataAndLeavesTheFileAlone)
{
    const auto withTrailingChunk = [](test::Bytes b) {
        // A chunk of non-zero bytes after the data, inside the RIFF form.
        const test::Bytes tail = { 'L', 'I', 'S', 'T', 200, 0, 0, 0 };
        // The tail is an 8-byte chunk header with the little-endian size 200, then 200 bytes of
        // 0xAB. Mapping works in whole pages, so these bytes can share a page with the last
        // samples and would show up as guard bytes unless cleared.
        b.insert(b.end(), tail.begin(), tail.end());
        b.insert(b.end(), 200, 0xAB);
        // RIFF counts what follows its first 8 bytes, so the size in bytes 4 to 7 has to grow with
        // the tail to keep the chunk inside the form.
        const auto riff = static_cast<std::uint32_t>(b.size() - 8);
        for (int i = 0; i < 4; ++i)
            b[4 + i] = static_cast<std::uint8_t>(riff >> (8 * i));
        return b;
    };
    const auto stereo = test::testSignal(30001, 2, 4);
    const auto mono = test::testSignal(20001, 1, 5);
    const struct {
        const char* name;
        const char* file;
        test::Bytes bytes;
    } cases[] = {
        { "dataAtTheEnd", "a.wav", test::buildWav({ .channels = 2, .samples = stereo }) },
        { "chunkAfterTheData", "b.wav",
            withTrailingChunk(test::buildWav({ .channels = 1, .samples = mono })) },
        { "declaredPastTheEnd", "c.wav",
            test::buildWav({ .channels = 2, .samples = stereo, .declaredDataSize = 400000 }) },
        { "partialFrameCutOff", "d.wav",
            test::buildWav({ .channels = 2,
                .samples = std::vector<std::int16_t>(stereo.begin(), stereo.end() - 1) }) },
        { "aiffIsCopied", "e.aif", test::buildAiff({ .channels = 2, .samples = stereo }) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScratchDir dir;
        const std::string path = dir.file(c.file);
        test::writeBytes(path, c.bytes);
        SampleDocument copied;
        loadDocument(copied, path, false, true, SampleMemory::Copied);
        SampleDocument mapped;
        loadDocument(mapped, path, false, true, SampleMemory::Mapped);
        ASSERT_EQ(mapped.dataLength(), copied.dataLength());
        ASSERT_GT(mapped.dataLength(), 0u);
        EXPECT_EQ(mapped.truncatedFile, copied.truncatedFile);
        const std::size_t withGuard = mapped.dataLength() + SampleBuffer::kGuardBytes;
        ASSERT_EQ(std::memcmp(mapped.buffer.data(), copied.buffer.data(), withGuard), 0);
        // memcmp shows that both buffers agree, but they could agree on wrong guard bytes, so the
        // zeros are checked on their own.
        for (std::size_t i = mapped.dataLength(); i < withGuard; ++i)
            ASSERT_EQ(mapped.buffer.data()[i], 0) << "guard byte " << i;

        // Overwrites the data, then grows the buffer, which must carry the changed bytes over. The
        // next mapping is made while this changed document is still alive; if the writes had
        // reached the file, it would hold 0x55 instead of the original samples.
        std::memset(mapped.buffer.data(), 0x55, mapped.dataLength());
        mapped.buffer.resizePreserving(mapped.dataLength() + 1000);
        EXPECT_EQ(mapped.buffer.data()[0], 0x55);
        SampleDocument again;
        loadDocument(again, path, false, true, SampleMemory::Mapped);
        ASSERT_EQ(std::memcmp(again.buffer.data(), copied.buffer.data(), withGuard), 0);
    }
}

} // namespace sw
