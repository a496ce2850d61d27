/*
 * Checks how save names are built and how part of a document is written to a WAV or AIFF file. The
 * writer tests share one pattern: fill the bench's document, call writeSampleFile on a path in a
 * scratch folder, then look at saveError or read the file back as bytes. Expected data is cut from
 * the same document. writeSampleFile returns nothing, so a failure shows in the flag and message,
 * and the failure test clears the flag between its cases.
 */
#include "document/WaveHeaders.h"
#include "export/SaveNames.h"
#include "support/ExportFixture.h"
#include "support/ScratchDir.h"
#include "support/TextHelpers.h"
#include "util/ByteOrder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <unistd.h>

namespace sw {

using test::filesIn;

TEST(SaveNames, FormatExtensionAndSegmentNames)
{
    // The format hangs on the end of the name alone: ".aif" counts in capitals too, while ".aiff",
    // an ".aif" earlier in the path and a bare "aif" without a dot do not.
    const struct {
        const char* name;
        bool aiff;
    } formats[] = {
        { "/x/take.aif", true },
        { "/x/take.AIF", true },
        { "/x/take.aiff", false },
        { "/x/take.aif.wav", false },
        { "/x.aif/take.aif", true },
        { "/x.aif/take.wav", false },
        { "/x/take.wav", false },
        { "aif", false },
    };
    for (const auto& f : formats)
        EXPECT_EQ(isAiffName(f.name), f.aiff) << f.name;

    // The folder "/a.b" has a dot too, so the extension must be sought after the last slash.
    EXPECT_EQ(chosenExtension("/a.b/loop.wav"), ".wav");
    EXPECT_EQ(chosenExtension("/a.b/loop"), "");
    EXPECT_EQ(chosenBase("/x/loop.wav"), "/x/loop");
    EXPECT_EQ(digitCount(0), 1);
    EXPECT_EQ(digitCount(9), 1);
    EXPECT_EQ(digitCount(10), 2);
    EXPECT_EQ(digitCount(8193), 4);
    EXPECT_EQ(segmentFileName("/x/loop", 7, 3, 'R', ".aif"), "/x/loop007R.aif");
    EXPECT_EQ(segmentFileName("/x/loop", 123, 2, 0, ".wav"), "/x/loop123.wav");

    EXPECT_EQ(withFilterExtension("loop.wav", ".aif"), "loop.aif");
    EXPECT_EQ(withFilterExtension("my.loop.wav", ".aif"), "my.loop.aif");
    EXPECT_EQ(withFilterExtension("loop", ".wav"), "loop.wav");
    EXPECT_EQ(withFilterExtension("", ".wav"), "");
    // ".wav" comes off a plain path, but a dot in the folder name leaves the whole name as it is,
    // and so does the ending ".aiff".
    EXPECT_EQ(saveAsDialogName("/x/take.wav"), "/x/take");
    EXPECT_EQ(saveAsDialogName("/x.y/take.wav"), "/x.y/take.wav");
    EXPECT_EQ(saveAsDialogName("/x/take.aiff"), "/x/take.aiff");
}

// The file is the 44- or 54-byte header and the samples, nothing else.
TEST(WriteSampleFile, WritesExactlyTheHeaderAndTheData)
{
    test::ExportBench b;
    test::makeDocument(b.doc, 2, 3000);
    test::ScratchDir dir;
    // The length counts bytes written, not bytes spanned: a one-channel case takes every second
    // word, so its 4000 bytes stretch over 8000 bytes of the stereo data. Offset 402 is one 16-bit
    // word past 400 and so starts in the right channel.
    const struct {
        const char* name;
        std::uint32_t offset, length;
        int channels;
    } cases[] = {
        { "stereo.wav", 400, 8000, 2 },
        { "stereo.aif", 400, 8000, 2 },
        { "left.wav", 400, 4000, 1 },
        { "right.AIF", 402, 4000, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        b.writer.writeSampleFile(path, c.offset, c.length, c.channels);
        ASSERT_FALSE(b.writer.saveError()) << b.writer.lastError();
        const test::Bytes file = test::readBytes(path);
        const bool aiff = isAiffName(path);
        const std::size_t headerSize = aiff ? 54 : 44;
        // Must stop the test on a mismatch, since the comparisons below read header and data by
        // position. For left.wav the size is 44 + 4000 = 4044 bytes, for right.AIF 54 + 4000 =
        // 4054.
        ASSERT_EQ(file.size(), headerSize + c.length);
        const auto ch = static_cast<std::uint16_t>(c.channels);
        if (aiff) {
            const auto h = aiffHeader(ch, 44100, 16, c.length);
            EXPECT_TRUE(std::equal(h.begin(), h.end(), file.begin()));
        } else {
            const auto h = wavHeader(ch, 44100, 16, c.length);
            EXPECT_TRUE(std::equal(h.begin(), h.end(), file.begin()));
        }
        test::Bytes data(file.begin() + static_cast<long>(headerSize), file.end());
        if (aiff)
            swapWords(data.data(), data.size());
        EXPECT_EQ(data, test::slice(b.doc, c.offset, c.length, c.channels == 1 ? 2 : 1));
    }
}

// Level 30 on a 10000-byte segment: a 13000-byte data chunk, RIFF size 13036; the tick of
// the Keymap settings switches the smoothing of both the header and the data.
TEST(WriteSampleFile, SmoothedLengthSizesTheHeaderAndTheData)
{
    test::ExportBench b;
    test::makeDocument(b.doc, 1, 8000);
    test::ScratchDir dir;
    b.writer.setSmoothingLevel(30);
    EXPECT_EQ(b.writer.smoothedLength(10000), 13000u);
    const std::string path = dir.file("seg.wav");
    b.writer.writeSampleFile(path, 0, 10000, 1);
    const test::Bytes file = test::readBytes(path);
    ASSERT_EQ(file.size(), 44u + 13000u);
    // The RIFF size leaves out the first 8 bytes of the file: 44 - 8 + 13000 = 13036.
    EXPECT_EQ(readLE32(&file[4]), 13036u);
    EXPECT_EQ(readLE32(&file[40]), 13000u);
    const test::Bytes head = test::slice(b.doc, 0, 7700);
    EXPECT_TRUE(std::equal(head.begin(), head.end(), file.begin() + 44));

    // The level is still 30 here, so the length falls back to 10000 through the setting alone. The
    // second save goes to the same path and must replace the longer file, leaving none of its
    // 13044 bytes behind the new 10044.
    b.keys.setSmoothEndPoints(false);
    EXPECT_EQ(b.writer.smoothedLength(10000), 10000u);
    b.writer.writeSampleFile(path, 0, 10000, 1);
    EXPECT_EQ(test::readBytes(path).size(), 44u + 10000u);

    b.writer.setSmoothingLevel(0);
    b.keys.setSmoothEndPoints(true);
    EXPECT_EQ(b.writer.smoothedLength(10000), 10000u);
}

// An output the reader would refuse (over 2^31 - 1 bytes of data once smoothed) is refused
// before a byte is written.
TEST(WriteSampleFile, RefusesDataTheReaderCouldNotOpenAgain)
{
    test::ExportBench b;
    test::makeDocument(b.doc, 1, 8000);
    test::ScratchDir dir;
    b.writer.setSmoothingLevel(60);
    // 0x60000000 is 1610612736 and within the limit; level 60 makes it about 2576980377, beyond
    // 2147483647. So the check must use the smoothed length.
    const std::uint32_t length = 0x60000000;
    ASSERT_GT(b.writer.smoothedLength(length), kMaxWaveDataLength);
    const std::string path = dir.file("long.wav");
    b.writer.writeSampleFile(path, 0, length, 1);
    EXPECT_TRUE(b.writer.saveError());
    EXPECT_NE(b.writer.lastError().find("long.wav"), std::string::npos);
    EXPECT_NE(b.writer.lastError().find("2147483647"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// A save that fails leaves the existing file as it was and nothing half-written behind.
TEST(WriteSampleFile, FailuresSetTheFlagAndKeepExistingFiles)
{
    test::ExportBench b;
    test::makeDocument(b.doc, 2, 20000);
    test::ScratchDir dir;
    const test::Bytes old { 'o', 'l', 'd' };

    // A folder that does not exist, and a name that is a folder.
    b.writer.writeSampleFile(dir.file("missing/x.wav"), 0, 4000, 2);
    EXPECT_TRUE(b.writer.saveError());
    b.writer.clearSaveError();
    std::filesystem::create_directory(dir.file("taken.wav"));
    b.writer.writeSampleFile(dir.file("taken.wav"), 0, 4000, 2);
    EXPECT_TRUE(b.writer.saveError());
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("taken.wav")));
    b.writer.clearSaveError();

    // A full disk: the write fails part-way through the data.
    const std::string target = dir.file("full.wav");
    test::writeBytes(target, old);
    struct rlimit saved { };
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ would end the process; ignored, it lets the write past the limit report
    // an error instead.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    // Starts from the saved values so that the hard limit stays and the old soft limit can be set
    // again.
    struct rlimit small = saved;
    small.rlim_cur = 50000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // 80044 bytes are due and 50000 allowed. The limit holds for the whole process, so it is
    // lifted before any result is checked.
    b.writer.writeSampleFile(target, 0, 80000, 2);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_TRUE(b.writer.saveError());
    EXPECT_NE(b.writer.lastError().find("full.wav"), std::string::npos);
    EXPECT_EQ(test::readBytes(target), old);
    b.writer.clearSaveError();

    // A folder without write permission (root may write anyway).
    const std::string locked = dir.file("locked");
    std::filesystem::create_directory(locked);
    test::writeBytes(locked + "/x.wav", old);
    std::filesystem::permissions(
        locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    if (::access(locked.c_str(), W_OK) != 0) {
        b.writer.writeSampleFile(locked + "/x.wav", 0, 4000, 2);
        EXPECT_TRUE(b.writer.saveError());
        EXPECT_EQ(test::readBytes(locked + "/x.wav"), old);
    }
    // The folder needs its write permission again before its content can be removed.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);

    EXPECT_EQ(
        filesIn(dir.path()), (std::vector<std::string> { "full.wav", "locked", "taken.wav" }));
    EXPECT_EQ(filesIn(locked), (std::vector<std::string> { "x.wav" }));
}

} // namespace sw
