/*
 * Checks the written WAV and AIFF files with sox, a decoder independent of the writer. Each test
 * builds a document in an ExportBench, saves from it, then compares the raw bytes from soxDecode
 * with bytes obtained without the file: from a SegmentReader in the first test, sliced from the
 * document in the second. Without the sox tools the tests are skipped.
 */
#include "export/SaveSegmentsWorker.h"
#include "support/ExportFixture.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

namespace sw {

namespace {
    // What sox decodes from a file, as raw signed 16-bit little-endian samples.
    test::Bytes soxDecode(const test::ScratchDir& dir, const std::string& inputs)
    {
        const std::string raw = dir.file("decoded.raw");
        int status = 0;
        // The samples go to a file, so the captured output holds only sox's messages, for the
        // failure text. The forced encoding removes the container and its byte order: big-endian
        // AIFF samples come out as the same bytes as WAV ones.
        const std::string out = test::runCommand(
            "sox " + inputs + " -t raw -e signed -b 16 -L '" + raw + "' 2>&1", &status);
        EXPECT_EQ(status, 0) << out;
        return test::readBytes(raw);
    }

    std::string soxInfo(const std::string& path)
    {
        // soxi prints one line per call, so the result is type, channels, rate, bits and samples
        // per channel, in that order. Error text lands in the string too and makes the comparison
        // fail.
        std::string info;
        for (const char* field : { "-t", "-c", "-r", "-b", "-s" })
            info += test::runCommand(std::string("soxi ") + field + " '" + path + "' 2>&1");
        return info;
    }
} // namespace

// sox reads every kind of file the writer makes and decodes exactly the samples written.
TEST(SoxInterop, SoxDecodesEveryWrittenFile)
{
    if (!test::haveTool("sox") || !test::haveTool("soxi"))
        GTEST_SKIP() << "sox is not installed";
    test::ScratchDir dir;
    // Offsets are in bytes. 802 is frame 200 of a stereo document (800 / 4) plus one 16-bit
    // sample, so that region starts on the right channel.
    const struct {
        const char* name;
        std::uint16_t docChannels;
        std::uint32_t offset;
        int outputChannels;
    } layouts[] = {
        { "mono", 1, 400, 1 },
        { "stereo", 2, 800, 2 },
        { "right", 2, 802, 1 },
    };
    for (const auto& l : layouts) {
        for (const char* ext : { ".wav", ".aif" }) {
            for (const int level : { 0, 30 }) {
                const std::string name = std::string(l.name) + std::to_string(level) + ext;
                SCOPED_TRACE(name);
                test::ExportBench b;
                test::makeDocument(b.doc, l.docChannels, 30000);
                b.writer.setSmoothingLevel(static_cast<std::uint8_t>(level));
                const std::string path = dir.file(name);
                b.writer.writeSampleFile(path, l.offset, 40000, l.outputChannels);
                ASSERT_FALSE(b.writer.saveError()) << b.writer.lastError();

                SegmentReader reference;
                reference.setSourceA({ b.doc.buffer.data(), b.doc.dataLength() });
                // These settings must mirror the writer's. A step of 2 skips the other channel's
                // samples when mono is taken from stereo; otherwise the samples are read in
                // sequence.
                reference.settings() = { .start = l.offset,
                    .length = 40000,
                    .outputChannels = l.outputChannels,
                    .sourceStep = l.docChannels == 2 && l.outputChannels == 1 ? 2 : 1,
                    .smoothingOn = true,
                    .smoothingLevel = level };
                reference.prepare();
                test::Bytes expected;
                while (reference.remaining() > 0) {
                    const auto block = reference.nextBlock();
                    expected.insert(expected.end(), block.begin(), block.end());
                }
                EXPECT_EQ(expected.size(), b.writer.smoothedLength(40000));

                const std::string type = ext == std::string(".wav") ? "wav" : "aiff";
                // The last field counts samples per channel, hence both divisions: 40000 bytes of
                // stereo would be 10000.
                EXPECT_EQ(soxInfo(path),
                    type + "\n" + std::to_string(l.outputChannels) + "\n44100\n16\n"
                        + std::to_string(expected.size() / 2 / l.outputChannels) + "\n");
                EXPECT_EQ(soxDecode(dir, "'" + path + "'"), expected);
            }
        }
    }
}

// With smoothing off, the segments of the loop joined by sox give back the region without
// its last sample (mono) or frame (stereo).
TEST(SoxInterop, SegmentsJoinedGiveBackTheRegion)
{
    if (!test::haveTool("sox"))
        GTEST_SKIP() << "sox is not installed";
    test::ScratchDir dir;
    for (const std::uint16_t channels : { 1, 2 }) {
        for (const char* ext : { ".wav", ".aif" }) {
            SCOPED_TRACE(std::to_string(channels) + ext);
            test::ExportBench b;
            const std::uint32_t frame = 2u * channels;
            std::vector<std::uint32_t> points;
            // Points lie at frames 1500, 3000 and so on to 19500. The last is past the loop's end
            // at 19000, so 12 points cut the loop into the 13 segments expected below.
            for (std::uint32_t f = 1500; f < 20000; f += 1500)
                points.push_back(f * frame);
            test::makeDocument(b.doc, channels, 20000, points);
            b.doc.leftLocator = 1000 * frame;
            b.doc.rightLocator = 19000 * frame;
            b.keys.setSmoothEndPoints(false);
            const std::string chosen
                = dir.file(std::string("loop") + std::to_string(channels) + ext);
            b.writer.beginSave(SaveCommand::SaveSegmentsInLoop, chosen);
            b.run<SaveSegmentsWorker>(chosen);
            std::string inputs;
            // sox joins several inputs in the order given, so writtenFiles must list the segments
            // in playing order.
            for (const std::string& f : b.writer.writtenFiles())
                inputs += "'" + f + "' ";
            EXPECT_EQ(b.writer.writtenFiles().size(), 13u);
            EXPECT_EQ(soxDecode(dir, inputs),
                test::slice(b.doc, 1000 * frame, 18000 * frame - (channels == 2 ? 4 : 2)));
        }
    }
}

} // namespace sw
