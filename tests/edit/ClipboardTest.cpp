/*
 * Checks the clipboard side of the editor with 16-bit samples wrapped as a WAVE image in memory.
 * The copy tests go from a document to an image and read the image back byte by byte or through
 * the parser. The paste tests go the other way: clip() builds a block, the paste call takes its
 * bytes and length, and the document's samples, format, points and undo step are compared. Tests
 * that undo twice rely on the toggle mode, where the second undo brings the edit back.
 */
#include "document/UndoRecord.h"
#include "edit/ClipboardCommands.h"
#include "edit/ClipboardImage.h"

#include "support/DocumentFixture.h"
#include "support/WaveBuilder.h"
#include "util/ByteOrder.h"
#include "util/RecordingPrompt.h"

#include <gtest/gtest.h>

namespace sw {

using test::RecordingHost;
using test::samplesOf;
using test::setUpDocument;

namespace {
    // Parses the image and copies its data bytes out as samples. The parse status is not looked
    // at, so the caller must pass an image that holds 16-bit wave data.
    std::vector<std::int16_t> pcmOf(const std::vector<std::uint8_t>& image)
    {
        const PastedWave w = parseClipboardImage(image.data(), image.size());
        std::vector<std::int16_t> out(w.dataLength / 2);
        std::memcpy(out.data(), image.data() + w.dataOffset, w.dataLength);
        return out;
    }

    // Builds the block a paste receives. The third argument is the byte rate, so two channels at
    // 22050 give 22050 * 2 * 2 = 88200, and the data length is passed in bytes, two per sample.
    std::vector<std::uint8_t> clip(const std::vector<std::int16_t>& samples, std::uint16_t channels,
        std::uint32_t rate = 22050)
    {
        return encodeClipboardImage(channels, rate, rate * channels * 2,
            reinterpret_cast<const std::uint8_t*>(samples.data()),
            static_cast<std::uint32_t>(samples.size() * 2));
    }
} // namespace

// Pins the exact layout of the image. The header takes 12 bytes for RIFF and WAVE, 8 for the fmt
// chunk header, 18 for its body and 8 for the data chunk header, 46 in all, and the samples
// follow.
TEST(ClipboardImage, CopyAllWritesTheWaveImage)
{
    SampleDocument doc;
    setUpDocument(doc, { 1, -2, 3, -4 }, 2, 48000);
    const auto image = copyAll(doc);
    ASSERT_EQ(image.size(), 46u + 8u);
    EXPECT_EQ(std::string(image.begin(), image.begin() + 4), "RIFF");
    // The RIFF size leaves out the tag and the size field themselves: 54 bytes in all minus 8
    // gives 46.
    EXPECT_EQ(readLE32(image.data() + 4), 8u + 38u);
    EXPECT_EQ(std::string(image.begin() + 8, image.begin() + 16), "WAVEfmt ");
    // The fmt body is 18 bytes because a two-byte extension size, zero here, follows the 16 bytes
    // of PCM fields. It starts at 20, which puts the data tag at 38.
    EXPECT_EQ(readLE32(image.data() + 16), 18u);
    EXPECT_EQ(readLE16(image.data() + 20), 1);
    EXPECT_EQ(readLE16(image.data() + 22), 2);
    EXPECT_EQ(readLE32(image.data() + 24), 48000u);
    // Four bytes per stereo frame times 48000 frames.
    EXPECT_EQ(readLE32(image.data() + 28), 192000u);
    EXPECT_EQ(readLE16(image.data() + 32), 4);
    EXPECT_EQ(readLE16(image.data() + 34), 16);
    EXPECT_EQ(readLE16(image.data() + 36), 0);
    EXPECT_EQ(std::string(image.begin() + 38, image.begin() + 42), "data");
    EXPECT_EQ(readLE32(image.data() + 42), 8u);
    EXPECT_EQ(pcmOf(image), (std::vector<std::int16_t> { 1, -2, 3, -4 }));
}

// Starts from one good block of 54 bytes and spoils a single field or the length for most cases. A
// declared size must never take the parser past the bytes really present.
TEST(ClipboardImage, ParsingStaysInsideTheBlock)
{
    const auto good = clip({ 5, 6, 7, 8 }, 1);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> block;
        PastedWave::Status status;
        std::uint32_t length;
    };
    auto longer = good;
    writeLE32(longer.data() + 42, 0xFFFFFFF0u); // declared far beyond the block
    auto odd = good;
    // Seven data bytes remain while the header still declares eight. Only whole samples count, so
    // the length comes out as 6.
    odd.pop_back(); // a partial sample at the end
    auto eightBit = good;
    // Offset 34 holds the bits per sample. Another width gets a status of its own, so that a
    // caller can tell it from a block that is no wave at all.
    writeLE16(eightBit.data() + 34, 8);
    auto noData = good;
    // Overwrites the data tag at 38, so the chunk is there but cannot be found by name. Copying
    // four characters leaves the terminator out.
    std::memcpy(noData.data() + 38, "dat!", 4);
    auto sixChannels = good;
    writeLE16(sixChannels.data() + 22, 6);
    // The fmt body runs from 20 to 38, so a cut at 30 leaves its header whole but its fields
    // incomplete.
    const std::vector<std::uint8_t> truncatedFmt(good.begin(), good.begin() + 30);
    // A WAV file as the clipboard of another program may hold it, with a LIST chunk.
    const auto file = test::buildWav({ .channels = 2,
        .samples = { 1, 2, 3, 4, 5, 6 },
        .chunksBeforeData = { { "LIST", test::Bytes(10, 'x') } } });
    // The length is compared only in the Ok cases; the zeros of the others are fillers. The WAV
    // file has six samples, hence 12 bytes, which are found only if the LIST chunk before them is
    // stepped over.
    const Case cases[] = {
        { "good", good, PastedWave::Ok, 8 },
        { "declared too long", longer, PastedWave::Ok, 8 },
        { "partial sample", odd, PastedWave::Ok, 6 },
        { "8 bit", eightBit, PastedWave::Not16Bit, 0 },
        { "no data chunk", noData, PastedWave::NotWave, 0 },
        { "six channels", sixChannels, PastedWave::NotWave, 0 },
        { "cut inside fmt", truncatedFmt, PastedWave::NotWave, 0 },
        { "no RIFF", { 'R', 'I', 'F' }, PastedWave::NotWave, 0 },
        { "wav file", file, PastedWave::Ok, 12 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PastedWave w = parseClipboardImage(c.block.data(), c.block.size());
        EXPECT_EQ(w.status, c.status);
        if (c.status == PastedWave::Ok) {
            EXPECT_EQ(w.dataLength, c.length);
            EXPECT_LE(w.dataOffset + w.dataLength, c.block.size());
        }
    }
    // The lookup without format checks must clip the declared length in the same way: 54 - 46
    // leaves 8 bytes.
    const auto bytes = findClipboardData(longer.data(), longer.size());
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->offset, 46u);
    EXPECT_EQ(bytes->length, 8u);
    EXPECT_FALSE(findClipboardData(noData.data() + 1, noData.size() - 1));
}

// Segments hold a start and an end in bytes, the end excluded, and a channel mark, which is 2 for
// left and 1 for right in split mode.
TEST(Clipboard, CopySegmentInSplitModeIsAMonoClipOfTheClickedChannel)
{
    SampleDocument doc;
    setUpDocument(doc, { 10, 20, 11, 21, 12, 22, 13, 23 }, 2);
    doc.channelMode = ChannelMode::Split;
    // Left samples lie at bytes 4, 8 and 12, so every other sample is taken up to the end at 16.
    const auto left = copySegment(doc, Segment { 4, 16, 2 });
    EXPECT_EQ(readLE16(left.data() + 22), 1);
    EXPECT_EQ(readLE32(left.data() + 28), doc.format.avgBytesPerSec / 2);
    EXPECT_EQ(pcmOf(left), (std::vector<std::int16_t> { 11, 12, 13 }));
    // A right segment starts on the second sample of a frame: bytes 2, 6 and 10 give 20, 21 and
    // 22.
    EXPECT_EQ(
        pcmOf(copySegment(doc, Segment { 2, 14, 1 })), (std::vector<std::int16_t> { 20, 21, 22 }));
    // In linked mode the mark has no effect, and both channels of the two frames from 4 to 12 are
    // copied.
    doc.channelMode = ChannelMode::Linked;
    EXPECT_EQ(pcmOf(copySegment(doc, Segment { 4, 12, 1 })),
        (std::vector<std::int16_t> { 11, 21, 12, 22 }));
}

// The segment keeps its length whatever the clip's. Surplus clip samples are dropped, and a short
// clip is filled up with zeros.
TEST(Clipboard, PasteIntoSegmentFillsExactlyTheSegment)
{
    struct Case {
        const char* name;
        ChannelMode mode;
        Segment segment;
        std::vector<std::int16_t> clip;
        std::vector<std::int16_t> after;
    };
    const std::vector<std::int16_t> before { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
    // The split case writes to bytes 2, 6 and 10, which are the samples 2, 4 and 6. They become
    // -1, -2 and a zero for the missing third, and the left channel stays as it was.
    const Case cases[] = {
        { "longer clip", ChannelMode::Linked, { 4, 12, 1 }, { -1, -2, -3, -4, -5, -6 },
            { 1, 2, -1, -2, -3, -4, 7, 8, 9, 10 } },
        { "shorter clip", ChannelMode::Linked, { 4, 16, 1 }, { -1, -2, -3 },
            { 1, 2, -1, -2, -3, 0, 0, 0, 9, 10 } },
        { "split right channel", ChannelMode::Split, { 2, 14, 1 }, { -1, -2 },
            { 1, -1, 3, -2, 5, 0, 7, 8, 9, 10 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SampleDocument doc;
        setUpDocument(doc, before, 2);
        doc.channelMode = c.mode;
        UndoRecord undo { true, UndoMode::Toggle };
        RecordingHost host;
        // The clip is mono although the document is stereo. In linked mode its samples go in one
        // after the other, across both channels.
        const auto block = clip(c.clip, 1);
        ASSERT_TRUE(pasteIntoSegment(doc, undo, host, c.segment, block.data(), block.size()));
        EXPECT_EQ(samplesOf(doc), c.after);
        EXPECT_TRUE(doc.modified);
        EXPECT_EQ(host.refreshes, 1);
        EXPECT_EQ(undo.kind(), UndoKind::PastedIntoSegment);
        undo.undo(doc, host);
        EXPECT_EQ(samplesOf(doc), before);
        undo.undo(doc, host);
        EXPECT_EQ(samplesOf(doc), c.after);
    }
}

TEST(Clipboard, PasteIntoSegmentWithoutWaveDataChangesNothing)
{
    SampleDocument doc;
    setUpDocument(doc, { 1, 2, 3, 4 }, 1);
    UndoRecord undo { true, UndoMode::Toggle };
    RecordingHost host;
    // Records a step beforehand, so that the test can see a refused paste leave the earlier undo
    // step in place.
    undo.recordPoints(doc);
    const std::vector<std::uint8_t> text { 'h', 'e', 'l', 'l', 'o' };
    EXPECT_FALSE(pasteIntoSegment(doc, undo, host, { 0, 8, 1 }, text.data(), text.size()));
    EXPECT_EQ(samplesOf(doc), (std::vector<std::int16_t> { 1, 2, 3, 4 }));
    EXPECT_EQ(undo.kind(), UndoKind::PointsChanged);
    EXPECT_FALSE(doc.modified);
}

TEST(Clipboard, PasteAllKeepReplacesTheSampleAndUndoRestoresIt)
{
    SampleDocument doc;
    setUpDocument(doc, test::testSignal(1000, 1), 1, 44100);
    test::addPoints(doc, { 402, 1000, 1900 });
    const auto before = samplesOf(doc);
    UndoRecord undo { true, UndoMode::Toggle };
    RecordingHost host;
    RecordingPrompt prompt;
    // 300 stereo frames make 1200 bytes, shorter than the 2000 bytes they replace, so the point at
    // 1900 has no place left.
    const auto stereo = test::testSignal(300, 2, 5);
    const auto block = clip(stereo, 2, 22050);
    ASSERT_TRUE(
        pasteAll(doc, undo, host, prompt, block.data(), block.size(), PasteMode::KeepPoints));
    EXPECT_EQ(samplesOf(doc), stereo);
    EXPECT_EQ(doc.format.channels, 2);
    EXPECT_EQ(doc.format.sampleRate, 22050u);
    EXPECT_EQ(doc.format.avgBytesPerSec, 22050u * 4);
    EXPECT_EQ(doc.channelMode, ChannelMode::Linked);
    EXPECT_EQ(doc.lastChannel, 2);
    EXPECT_EQ(doc.rightLocator, 1200u);
    // Frames are now 4 bytes, so 402 is put down to 400, while 1000 is on a frame already.
    EXPECT_EQ(test::pointPositions(doc), (std::vector<std::uint32_t> { 400, 1000 }))
        << "points past the new end are dropped, the others put on frames";
    EXPECT_FALSE(doc.findPending);
    EXPECT_EQ(doc.title(), "loop.wav* - Slicewright");

    // The step holds the old format and points along with the samples. The point is back at 402,
    // not at its rounded place.
    undo.undo(doc, host);
    EXPECT_EQ(samplesOf(doc), before);
    EXPECT_EQ(doc.format.channels, 1);
    EXPECT_EQ(doc.format.sampleRate, 44100u);
    EXPECT_EQ(test::pointPositions(doc), (std::vector<std::uint32_t> { 402, 1000, 1900 }));
    undo.undo(doc, host);
    EXPECT_EQ(samplesOf(doc), stereo);
    EXPECT_TRUE(prompt.empty());
}

TEST(Clipboard, PasteAllFindNewWithoutADocumentCreatesOne)
{
    SampleDocument doc;
    UndoRecord undo { true, UndoMode::Toggle };
    RecordingHost host;
    RecordingPrompt prompt;
    const auto block = clip(test::testSignal(500, 2), 2);
    ASSERT_TRUE(
        pasteAll(doc, undo, host, prompt, block.data(), block.size(), PasteMode::FindNewPoints));
    EXPECT_TRUE(doc.documentPresent);
    EXPECT_TRUE(doc.findPending);
    EXPECT_EQ(doc.dataLength(), 2000u);
    EXPECT_EQ(doc.rightLocator, 2000u);
    EXPECT_EQ(doc.channelMode, ChannelMode::Linked);
    // There was no earlier sample to go back to, so the paste leaves no undo step.
    EXPECT_FALSE(undo.available());
}

TEST(Clipboard, PasteAllOfAnotherSampleWidthIsRefused)
{
    SampleDocument doc;
    setUpDocument(doc, { 1, 2, 3, 4 }, 1);
    UndoRecord undo { true, UndoMode::Toggle };
    RecordingHost host;
    RecordingPrompt prompt;
    auto block = clip({ 9, 9 }, 1);
    // Changes only the width field; the rest of the block stays a valid wave image.
    writeLE16(block.data() + 34, 24);
    EXPECT_FALSE(
        pasteAll(doc, undo, host, prompt, block.data(), block.size(), PasteMode::KeepPoints));
    ASSERT_EQ(prompt.entries().size(), 1u);
    EXPECT_EQ(prompt.last().text, "Pasted sample must be 16 bit!");
    EXPECT_EQ(prompt.last().icon, UserPrompt::Icon::Error);
    EXPECT_EQ(samplesOf(doc), (std::vector<std::int16_t> { 1, 2, 3, 4 }));
    EXPECT_FALSE(undo.available());
    // The format change is reported even on this refusal, while samples and undo stay untouched.
    EXPECT_EQ(host.formatChanges, 1) << "the device is reopened";
}

} // namespace sw
