#include "document/RegionPass.h"
#include "export/SaveAsWorker.h"
#include "export/SaveCompletion.h"
#include "export/SaveNames.h"
#include "export/SaveRegionWorker.h"
#include "export/SaveSampleWorker.h"
#include "export/SaveSegmentUnderPointerWorker.h"
#include "export/SaveSegmentsWorker.h"
#include "export/SaveSelectedSegmentWorker.h"
#include "support/ExportFixture.h"
#include "support/ScratchDir.h"
#include "support/SmallDisk.h"
#include "util/RecordingPrompt.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <sys/stat.h>

namespace sw {

using test::Bytes;

namespace {
    // Joins the sample data without the file headers, in the order of paths, so that a set of
    // segments can be compared with one continuous slice of the document.
    Bytes concatenation(const std::vector<std::string>& paths)
    {
        Bytes all;
        for (const std::string& p : paths) {
            const Bytes d = test::readBack(p).data;
            all.insert(all.end(), d.begin(), d.end());
        }
        return all;
    }

    // Numbers start at 1. The channel letter is passed on as a character, an empty string as 0:
    // stem sp, count 2, one digit, letter R and .aif give sp1R.aif and sp2R.aif.
    std::vector<std::string> numbered(const std::string& folder, const std::string& stem, int count,
        int digits, const std::string& letter = "", const std::string& ext = ".wav")
    {
        std::vector<std::string> out;
        for (int i = 1; i <= count; ++i)
            out.push_back(folder + "/"
                + segmentFileName(stem, i, digits, letter.empty() ? 0 : letter[0], ext));
        return out;
    }
} // namespace

// Save writes the whole stereo sample in linked mode and leaves a split document split.
TEST(SaveWorkers, SaveAndSaveAsWriteTheWholeSample)
{
    test::ExportBench b;
    test::ScratchDir dir;
    test::makeDocument(b.doc, 2, 5000);
    b.doc.channelMode = ChannelMode::Split;
    b.doc.fileName = dir.file("take.wav");
    RecordingPrompt prompt;

    b.writer.beginSave(SaveCommand::Save, b.doc.fileName);
    b.run<SaveSampleWorker>();
    // The switch to linked mode lasts until finishSave() puts split mode back, so the mode is
    // checked on both sides of that call. Its false result means that the command need not run
    // again.
    EXPECT_EQ(b.doc.channelMode, ChannelMode::Linked);
    EXPECT_FALSE(finishSave(SaveCommand::Save, b.writer, prompt));
    EXPECT_EQ(b.doc.channelMode, ChannelMode::Split);
    EXPECT_FALSE(b.doc.busy);
    EXPECT_TRUE(prompt.empty());
    auto back = test::readBack(b.doc.fileName);
    EXPECT_EQ(back.format.channels, 2);
    EXPECT_EQ(back.data, test::slice(b.doc, 0, b.doc.dataLength()));

    b.writer.beginSave(SaveCommand::SaveAs, dir.file("copy.aif"));
    // The extension comes from the path given to beginSave(), and the file read back below is AIFF
    // accordingly.
    EXPECT_EQ(b.writer.extension(), ".aif");
    b.run<SaveAsWorker>(dir.file("copy.aif"));
    finishSave(SaveCommand::SaveAs, b.writer, prompt);
    back = test::readBack(dir.file("copy.aif"));
    EXPECT_EQ(back.kind, FileKind::Aiff);
    EXPECT_EQ(back.data, test::slice(b.doc, 0, b.doc.dataLength()));
}

// The region in whole frames; a stereo document keeps both channels in split mode.
TEST(SaveWorkers, SaveRegionWritesTheLoopInWholeFrames)
{
    test::ExportBench b;
    test::ScratchDir dir;
    test::makeDocument(b.doc, 2, 5000);
    b.doc.channelMode = ChannelMode::Split;
    b.doc.leftLocator = 6;
    // Neither locator is on a frame boundary. The start 6 goes down to 4, and the length 4013 - 6
    // = 4007 goes down to 4004, so the data ends at 4008 and not at 4012.
    b.doc.rightLocator = 4013;
    b.writer.beginSave(SaveCommand::SaveRegion, dir.file("region.wav"));
    b.run<SaveRegionWorker>(dir.file("region.wav"));
    const auto back = test::readBack(dir.file("region.wav"));
    EXPECT_EQ(back.format.channels, 2);
    EXPECT_EQ(back.data, test::slice(b.doc, 4, 4004));
}

TEST(SaveWorkers, SaveSelectedSegmentTakesTheClickedChannelInSplitMode)
{
    test::ExportBench b;
    test::ScratchDir dir;
    test::makeDocument(b.doc, 2, 5000);
    b.doc.selection = { 800, 2400, 1, true };
    const std::string path = dir.file("sel.wav");

    b.writer.beginSave(SaveCommand::SaveSelectedSegment, path);
    b.run<SaveSelectedSegmentWorker>(path);
    EXPECT_EQ(test::readBack(path).data, test::slice(b.doc, 800, 1600));

    // The same selection now yields one channel, half of its 1600 bytes. slice() gets the output
    // length 800 and a step of 2, which skips the other channel's samples.
    b.doc.channelMode = ChannelMode::Split;
    b.run<SaveSelectedSegmentWorker>(path);
    auto back = test::readBack(path);
    EXPECT_EQ(back.format.channels, 1);
    EXPECT_EQ(back.data, test::slice(b.doc, 800, 800, 2));
    b.doc.selection = { 800, 2404, 1, false }; // lower half: right; (1604 / 2) -> 800
    b.run<SaveSelectedSegmentWorker>(path);
    // The first right sample lies 2 bytes into the frame at 800, hence the offset 802.
    EXPECT_EQ(test::readBack(path).data, test::slice(b.doc, 802, 800, 2));
}

// The context-menu segment under the mouse, in the selected segment's channel.
TEST(SaveWorkers, SaveSegmentFindsTheSegmentUnderTheMouse)
{
    test::ExportBench b;
    test::ScratchDir dir;
    // Data length 40000. Linked: points at 8000, 16000, 24000. Split: left points (mark 2)
    // at 8000 and 24000, a right point (mark 1) at 16002.
    const std::string path = dir.file("seg.wav");
    // In split mode only the chosen channel's points count. "split left, middle" hits byte 17000,
    // ignores the right point at 16002 and spans 8000 to 24000: 16000 bytes, or 8000 for one
    // channel. "split right, last" spans 23998 bytes; half of that is 11999, cut to the even
    // 11998.
    struct Case {
        const char* name;
        bool split, upper;
        int x; // of 400 pixels over the whole sample: 100 bytes a pixel
        // offset is a position in the interleaved data, while length is what ends up in the file,
        // so split cases have about half of the span.
        std::uint32_t offset, length;
        int step;
    } const cases[] = {
        { "linked, second segment", false, false, 120, 8000, 8000, 1 },
        { "linked, last segment", false, false, 399, 24000, 16000, 1 },
        { "split left, middle", true, true, 170, 8000, 8000, 2 },
        { "split left, last", true, true, 240, 24000, 8000, 2 },
        { "split right, first", true, false, 100, 2, 8000, 2 },
        { "split right, last", true, false, 161, 16002, 11998, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.split) {
            test::makeDocument(b.doc, 2, 10000, { 8000, 16002, 24000 }, { 2, 1, 2 });
            b.doc.channelMode = ChannelMode::Split;
        } else {
            test::makeDocument(b.doc, 2, 10000, { 8000, 16000, 24000 });
        }
        // In split mode true stands for the left channel and false for the right.
        b.doc.selection.upperHalf = c.upper;
        b.writer.beginSave(SaveCommand::SaveSegment, path);
        b.run<SaveSegmentUnderPointerWorker>(path, c.x, 400);
        const auto back = test::readBack(path);
        EXPECT_EQ(back.format.channels, c.split ? 1 : 2);
        EXPECT_EQ(back.data, test::slice(b.doc, c.offset, c.length, c.step));
    }
}

// With smoothing off the segments put together give back the region minus its last 2 bytes.
TEST(SaveWorkers, SegmentsInLoopCoverTheRegionAndFillTheLengthTable)
{
    test::ExportBench b;
    test::ScratchDir dir;
    std::vector<std::uint32_t> points;
    for (std::uint32_t p = 1000; p <= 9000; p += 1000)
        points.push_back(p); // 9 points: numbers 01..10
    test::makeDocument(b.doc, 1, 6000, points);
    b.keys.setSmoothEndPoints(false);
    b.writer.beginSave(SaveCommand::SaveSegmentsInLoop, dir.file("loop.wav"));
    b.run<SaveSegmentsWorker>(dir.file("loop.wav"));
    EXPECT_FALSE(b.writer.saveError());
    const auto files = numbered(dir.path(), "loop", 10, 2);
    EXPECT_EQ(concatenation(files), test::slice(b.doc, 0, 12000 - 2));
    EXPECT_FALSE(std::filesystem::exists(dir.file("loop11.wav")));
    const SegmentLengthTable& t = b.writer.segmentLengths();
    EXPECT_EQ(t.count(0), 10u);
    EXPECT_EQ(t.count(1), 0u);
    EXPECT_EQ(t.length(0, 1), 1000u);
    EXPECT_EQ(t.length(0, 10), 2998u);

    // Smoothing on: every file and table entry has the smoothed length.
    b.keys.setSmoothEndPoints(true);
    b.writer.beginSave(SaveCommand::SaveSegmentsInLoop, dir.file("soft.aif"));
    EXPECT_EQ(b.writer.smoothingLevel(), 30);
    b.run<SaveSegmentsWorker>(dir.file("soft.aif"));
    const auto soft = numbered(dir.path(), "soft", 10, 2, "", ".aif");
    for (int j = 1; j <= 10; ++j) {
        const auto back = test::readBack(soft[j - 1]);
        EXPECT_EQ(back.kind, FileKind::Aiff);
        EXPECT_EQ(back.data.size(), t.length(0, j));
        EXPECT_EQ(t.length(0, j), b.writer.smoothedLength(j == 10 ? 2998 : 1000));
    }
}

TEST(SaveWorkers, SegmentNumbersTakeTheDigitsOfThePointCount)
{
    test::ExportBench b;
    test::ScratchDir dir;
    std::vector<std::uint32_t> points;
    // 99 points divide the whole document into 100 segments. That total sets the three digits,
    // even though only four files are written.
    for (std::uint32_t p = 100; p <= 9900; p += 100)
        points.push_back(p); // 99 points
    test::makeDocument(b.doc, 1, 6000, points);
    // Both locators sit exactly on points, 5000 and 5400. Neither counts as inside, or there would
    // be empty extra segments.
    b.doc.leftLocator = 5000;
    b.doc.rightLocator = 5400;
    b.keys.setSmoothEndPoints(false);
    b.writer.beginSave(SaveCommand::SaveSegmentsInLoop, dir.file("loop.wav"));
    b.run<SaveSegmentsWorker>(dir.file("loop.wav"));
    // Points 5100..5300 lie inside: four files, numbered with three digits.
    EXPECT_EQ(concatenation(numbered(dir.path(), "loop", 4, 3)), test::slice(b.doc, 5000, 398));
    EXPECT_FALSE(std::filesystem::exists(dir.file("loop005.wav")));
    EXPECT_EQ(b.writer.segmentLengths().count(0), 4u);

    // No point inside: one file numbered 1 (of 99 + 1 points: 001).
    b.doc.leftLocator = 5020;
    b.doc.rightLocator = 5080;
    b.run<SaveSegmentsWorker>(dir.file("one.wav"));
    // 5080 - 5020 = 60, less the 2 bytes left off at the end, is 58.
    EXPECT_EQ(test::readBack(dir.file("one001.wav")).data, test::slice(b.doc, 5020, 58));
}

// Linked stereo drops the last frame; split mode writes L and R files of each channel and
// puts the document back as it was.
TEST(SaveWorkers, SegmentsInLoopOfStereoInBothModes)
{
    test::ExportBench b;
    test::ScratchDir dir;
    test::makeDocument(b.doc, 2, 4000, { 4000, 8000 });
    b.keys.setSmoothEndPoints(false);
    b.doc.leftLocator = 1000;
    // 12002 falls inside a frame. It is brought down to 12000, and dropping the last 4-byte frame
    // makes the data end at 11996.
    b.doc.rightLocator = 12002;
    b.writer.beginSave(SaveCommand::SaveSegmentsInLoop, dir.file("st.wav"));
    b.run<SaveSegmentsWorker>(dir.file("st.wav"));
    EXPECT_EQ(concatenation(numbered(dir.path(), "st", 3, 1)),
        test::slice(b.doc, 1000, 12000 - 1000 - 4));
    // The rounding of the right locator is for the save alone; the document must show 12002 again
    // afterwards.
    EXPECT_EQ(b.doc.leftLocator, 1000u);
    EXPECT_EQ(b.doc.rightLocator, 12002u);

    // Split: left points at 4000 and 8000 (mark 2), right point at 6002 (mark 1).
    test::makeDocument(b.doc, 2, 4000, { 4000, 6002, 8000 }, { 2, 1, 2 });
    b.doc.channelMode = ChannelMode::Split;
    b.doc.leftLocator = 1000;
    b.doc.rightLocator = 12002;
    b.writer.beginSave(SaveCommand::SaveSegmentsInLoop, dir.file("sp.aif"));
    b.run<SaveSegmentsWorker>(dir.file("sp.aif"));
    // Left: 1000..11996 (right locator 12000 - 2, the last segment to 2 bytes before that).
    const auto left = numbered(dir.path(), "sp", 3, 1, "L", ".aif");
    // 10996 interleaved bytes hold 5498 bytes of the left channel, spread over three files because
    // two left points lie inside.
    EXPECT_EQ(concatenation(left), test::slice(b.doc, 1000, (11996 - 1000) / 2, 2));
    // Right: 1002..11998.
    const auto right = numbered(dir.path(), "sp", 2, 1, "R", ".aif");
    // The right channel has one point and so two files. Its range is the left one moved by 2
    // bytes, which gives the same 5498 bytes.
    EXPECT_EQ(concatenation(right), test::slice(b.doc, 1002, (11998 - 1002) / 2, 2));
    EXPECT_FALSE(std::filesystem::exists(dir.file("sp3R.aif")));
    // The first index of the table is the channel, 0 for left and 1 for right, and lengths count
    // the bytes of one channel: 5000 / 2 = 2500 for the first right segment.
    const SegmentLengthTable& t = b.writer.segmentLengths();
    EXPECT_EQ(t.count(0), 3u);
    EXPECT_EQ(t.count(1), 2u);
    EXPECT_EQ(t.length(1, 1), (6002u - 1002u) / 2);
    // All three points must be back once both passes are done, including those of the other
    // channel. Boundaries are indexed from 1, so [2] is the right point between the two left ones.
    EXPECT_EQ(b.doc.boundaries.count(), 3u);
    EXPECT_EQ(b.doc.boundaries[2].position, 6002u);
    EXPECT_EQ(b.doc.leftLocator, 1000u);

    // Only the right channel selected: one pass.
    b.doc.firstChannel = 2;
    b.writer.beginSave(SaveCommand::SaveSegmentsInLoop, dir.file("ro.wav"));
    b.run<SaveSegmentsWorker>(dir.file("ro.wav"));
    EXPECT_TRUE(std::filesystem::exists(dir.file("ro1R.wav")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("ro1L.wav")));
}

// A region without length gives one empty file per pass, never a run past the data.
// An empty region would give segment files without one frame, which this program refuses
// to open: the set is refused, and nothing is written.
TEST(SaveWorkers, EmptyRegionsAreRefused)
{
    test::ExportBench b;
    test::ScratchDir dir;
    test::makeDocument(b.doc, 2, 1000, { 400, 802 }, { 2, 1 });
    for (const auto mode : { ChannelMode::Linked, ChannelMode::Split }) {
        b.doc.channelMode = mode;
        b.doc.leftLocator = 0;
        b.doc.rightLocator = 0;
        const std::string chosen = dir.file(mode == ChannelMode::Split ? "sp.wav" : "ln.wav");
        b.writer.beginSave(SaveCommand::SaveSegmentsInLoop, chosen);
        b.run<SaveSegmentsWorker>(chosen);
        EXPECT_TRUE(b.writer.writtenFiles().empty());
        EXPECT_TRUE(b.writer.saveError());
        EXPECT_NE(b.writer.lastError().find("it would hold no sample data"), std::string::npos)
            << b.writer.lastError();
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// A set of segment files is replaced whole or not at all: when one file cannot be written
// (a read-only one the user did not agree to replace, a disk that fills up part-way) the
// earlier set stays as it was, no temporary file is left, and the message names the first
// file that failed.
TEST(SaveWorkers, SegmentSetsAreReplacedWholeOrNotAtAll)
{
    test::ScratchDir scratch;
    // Declared outside the loop so that the small disk stays available until the last case is
    // done. If it could not be mounted, its case gets an empty folder and is skipped.
    test::SmallDisk disk(56);
    const struct {
        const char* name;
        std::string folder;
        // Called once the earlier set is in place and before the save starts.
        std::function<void(const std::string&)> obstacle;
        const char* reason;
    } cases[] = {
        { "read-only fifth file", scratch.path(),
            [](const std::string& folder) { ::chmod((folder + "/loop05.wav").c_str(), 0444); },
            "loop05.wav: the file is read-only" },
        { "full disk", disk.mounted() ? disk.path() : "", [](const std::string&) {},
            "No space left on device" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.folder.empty()) {
            std::cout << "skipped " << c.name << ": mounting a small tmpfs needs root\n";
            continue;
        }
        test::ExportBench b;
        std::vector<std::uint32_t> points;
        for (std::uint32_t p = 1000; p <= 9000; p += 1000)
            points.push_back(p); // ten files of 1000 bytes and more
        test::makeDocument(b.doc, 1, 6000, points);
        b.keys.setSmoothEndPoints(false);
        const auto old = numbered(c.folder, "loop", 10, 2);
        // The old files come first because the read-only case changes the mode of an existing
        // loop05.wav. Their three bytes cannot be mistaken for a new segment, which has at least
        // 1000.
        for (const std::string& path : old)
            test::writeBytes(path, { 'o', 'l', 'd' });
        // On POSIX a rename may replace a read-only file as long as the folder is writable, and
        // root may open one for writing. The refusal therefore needs an explicit look at the
        // file's mode.
        c.obstacle(c.folder);
        b.writer.beginSave(SaveCommand::SaveSegmentsInLoop, c.folder + "/loop.wav");
        b.run<SaveSegmentsWorker>(c.folder + "/loop.wav");
        EXPECT_TRUE(b.writer.saveError());
        EXPECT_NE(b.writer.lastError().find(c.reason), std::string::npos) << b.writer.lastError();
        // The list has to be empty even if some segments were written before the failure: no file
        // counts until the whole set is in place.
        EXPECT_TRUE(b.writer.writtenFiles().empty());
        for (const std::string& path : old)
            EXPECT_EQ(test::readBytes(path), (test::Bytes { 'o', 'l', 'd' })) << path;
        // The old contents alone would not reveal a leftover temporary file, so the folder's
        // entries are counted too; it must hold the ten old files and nothing else.
        std::size_t files = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(c.folder))
            ++files;
        EXPECT_EQ(files, old.size());
    }
}

// A failed save asks the command's question; Yes runs the command again.
TEST(SaveWorkers, FailedSavesAskTheirQuestion)
{
    test::ExportBench b;
    test::ScratchDir dir;
    test::makeDocument(b.doc, 1, 2000, { 1000 });
    RecordingPrompt prompt;
    // The answer is queued here, before finishSave() asks for it.
    prompt.script(UserPrompt::Answer::No);
    // The folder "gone" is not created in this test, so the save cannot open its files there.
    b.writer.beginSave(SaveCommand::SaveSegmentsInLoop, dir.file("gone/loop.wav"));
    b.run<SaveSegmentsWorker>(dir.file("gone/loop.wav"));
    EXPECT_FALSE(finishSave(SaveCommand::SaveSegmentsInLoop, b.writer, prompt));
    ASSERT_EQ(prompt.entries().size(), 1u);
    EXPECT_EQ(prompt.last().text, kSaveFilesError);
    EXPECT_EQ(prompt.last().buttons, UserPrompt::Buttons::YesNo);
    // The error is cleared even when the answer is No, so it cannot carry over into the next save.
    EXPECT_FALSE(b.writer.saveError());

    b.doc.fileName = dir.file("gone/take.wav");
    b.writer.beginSave(SaveCommand::Save, b.doc.fileName);
    b.run<SaveSampleWorker>();
    prompt.script(UserPrompt::Answer::Yes);
    // true tells the caller to run the command again, in the form that rerunCommand() names.
    EXPECT_TRUE(finishSave(SaveCommand::Save, b.writer, prompt));
    EXPECT_EQ(prompt.last().text, kSaveFileError);
    // A repeated Save would aim at the same failing fileName, so it turns into SaveAs, which is
    // given a path. SaveSegment already takes one and stays as it is.
    EXPECT_EQ(rerunCommand(SaveCommand::Save), SaveCommand::SaveAs);
    EXPECT_EQ(rerunCommand(SaveCommand::SaveSegment), SaveCommand::SaveSegment);
}

} // namespace sw
