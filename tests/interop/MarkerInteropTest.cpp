/*
 * Checks slice markers and instrument data in both directions: sndfile-info, libsndfile and sox
 * read the sliced files that the export writes, and the program itself slices at markers added to
 * files from sox and at those of its own sliced files. The expected positions come from the slice
 * command, whose byte offsets are turned into frames. This holds only if slice and export get the
 * same analysis options, which is why they are kept in one string. Tests that run an outside tool
 * are skipped without it.
 */
#include "support/CliRunner.h"
#include "support/MarkerBuilder.h"
#include "support/ScratchDir.h"
#include "support/TextHelpers.h"
#include "support/WaveBuilder.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <filesystem>
#include <regex>
#include <sstream>

namespace sw {

using test::filesIn;

using test::quote;
using test::runSlicewright;

namespace {
    namespace mk = test::markers;

    // The demo loop, sliced at a sensitivity that gives a handful of slices.
    struct SlicedDemo {
        // Must stay ahead of loop: members are initialized in the order of declaration, and the
        // path is made from this folder.
        test::ScratchDir dir;
        std::string loop = dir.file("demo.wav");
        // The spaces at both ends let it be put straight between a quoted path and the next
        // option. Two bars and one beat make a count that is not a whole number of bars, so a lost
        // beat shows up in the tests.
        std::string analysis = " --sensitivity 10 --bars 2 --beats 1 ";

        // A failure is recorded but does not stop the test; the commands that follow will then
        // report errors of their own.
        SlicedDemo(const char* demoOptions = "")
        {
            EXPECT_EQ(runSlicewright("demo " + quote(loop) + " " + demoOptions).status, 0);
        }

        // The active points, in bytes, as `slice` lists them.
        std::vector<std::uint32_t> points(const std::string& file, const std::string& options)
        {
            const auto r = runSlicewright("slice " + quote(file) + " " + options);
            EXPECT_EQ(r.status, 0) << r.err;
            std::vector<std::uint32_t> out;
            std::istringstream lines(r.out);
            // The whole line has to match, a number, a tab and the level, so the other lines of
            // the listing are passed over. The start of the region is not among the points.
            for (std::string line; std::getline(lines, line);) {
                std::smatch m;
                if (std::regex_match(line, m, std::regex(R"((\d+)\tlevel .*)")))
                    out.push_back(static_cast<std::uint32_t>(std::stoul(m[1])));
            }
            return out;
        }
    };

    // Puts frame 0 in front, because the first slice starts there and the points leave it out: n
    // points give n + 1 slices. With 4 bytes a frame, a point at byte 20000 becomes frame 5000.
    std::vector<std::uint32_t> framesOf(const std::vector<std::uint32_t>& bytes, int frameBytes)
    {
        std::vector<std::uint32_t> out { 0 };
        for (const std::uint32_t b : bytes)
            out.push_back(b / static_cast<std::uint32_t>(frameBytes));
        return out;
    }

} // namespace

// sndfile-info lists every cue point with its label, and the instrument data, of what we write.
TEST(MarkerInterop, SndfileInfoListsEveryMarkerAndTheInstrument)
{
    if (!test::haveTool("sndfile-info"))
        GTEST_SKIP() << "sndfile-info (sndfile-programs) is not installed";
    SlicedDemo demo;
    // 4 bytes a frame: the demo loop is stereo here, at 16 bits.
    const auto frames = framesOf(demo.points(demo.loop, demo.analysis), 4);
    // At least three slices, so that positions past the first, which is 0 by construction, are
    // really compared.
    ASSERT_GE(frames.size(), 3u);
    ASSERT_LE(frames.size(), 10u) << "sndfile-info lists the first ten cue points only";
    for (const char* ext : { ".wav", ".aif" }) {
        SCOPED_TRACE(ext);
        const std::string out = demo.dir.file(std::string("sliced") + ext);
        ASSERT_EQ(runSlicewright("export " + quote(demo.loop) + demo.analysis
                      + "--base-note 50 "
                        "--sliced "
                      + quote(out))
                      .status,
            0);
        int status = 0;
        const std::string info = test::runCommand("sndfile-info " + quote(out) + " 2>&1", &status);
        ASSERT_EQ(status, 0) << info;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const std::string n = std::to_string(i + 1);
            const std::string f = std::to_string(frames[i]);
            if (std::string(ext) == ".wav") {
                // Both the position and the offset of the cue point must be the slice's frame. The
                // repeated spaces in the expression allow for the padding of the columns.
                EXPECT_TRUE(std::regex_search(
                    info, std::regex("Cue ID : +" + n + " +Pos : +" + f + " .*Offset : +" + f)))
                    << n;
                // The label is tied to its cue point by the number, which is the same as the
                // slice's.
                EXPECT_TRUE(std::regex_search(info, std::regex("labl : " + n + " : Slice " + n)))
                    << n;
            } else {
                // After the two markers of the loop.
                EXPECT_TRUE(std::regex_search(info,
                    std::regex("Mark ID +: " + std::to_string(i + 3) + "\\s+Position : " + f
                        + "\\s+Name +: Slice " + n)))
                    << n;
            }
        }
        if (std::string(ext) == ".wav") {
            EXPECT_TRUE(std::regex_search(info, std::regex("Midi Note +: 50")));
            EXPECT_TRUE(std::regex_search(info, std::regex("Loop Count +: 1")));
            // Two bars of four beats and one beat more: 2 * 4 + 1 = 9.
            EXPECT_TRUE(std::regex_search(info, std::regex("Beats +: 9")));
        } else {
            EXPECT_TRUE(std::regex_search(info, std::regex("Base Note : 50")));
            EXPECT_TRUE(std::regex_search(info, std::regex("mode +: \\d+ => forward")));
        }
    }
}

// libsndfile reads the cue points and the instrument's root key and loop.
TEST(MarkerInterop, LibsndfileReadsTheCuePointsAndTheInstrument)
{
    SlicedDemo demo;
    const auto frames = framesOf(demo.points(demo.loop, demo.analysis), 4);
    for (const char* ext : { ".wav", ".aif" }) {
        SCOPED_TRACE(ext);
        const std::string out = demo.dir.file(std::string("sliced") + ext);
        ASSERT_EQ(runSlicewright("export " + quote(demo.loop) + demo.analysis
                      + "--base-note 62 "
                        "--sliced "
                      + quote(out))
                      .status,
            0);
        // libsndfile expects the format field to be zero when a file is opened for reading.
        SF_INFO info {};
        SNDFILE* file = sf_open(out.c_str(), SFM_READ, &info);
        ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
        std::uint32_t count = 0;
        ASSERT_EQ(sf_command(file, SFC_GET_CUE_COUNT, &count, sizeof count), SF_TRUE);
        const bool aiff = std::string(ext) == ".aif";
        // AIFF's loop markers are the instrument's, apart from the cue points.
        ASSERT_EQ(count, frames.size());
        // A cue structure with room for 64 points, whose size is passed to libsndfile with the
        // command. The count is asserted against that room before the array is indexed up to it.
        SF_CUES_VAR(64) cues {};
        ASSERT_LE(count, 64u);
        ASSERT_EQ(sf_command(file, SFC_GET_CUE, &cues, sizeof cues), SF_TRUE);
        for (std::size_t i = 0; i < frames.size(); ++i) {
            EXPECT_EQ(cues.cue_points[i].sample_offset, frames[i]) << i;
            // Names are compared for AIFF here; the labels of the WAV file are looked for in
            // sndfile-info's listing by the test above.
            if (aiff) {
                EXPECT_STREQ(cues.cue_points[i].name, ("Slice " + std::to_string(i + 1)).c_str());
            }
        }
        SF_INSTRUMENT inst {};
        ASSERT_EQ(sf_command(file, SFC_GET_INSTRUMENT, &inst, sizeof inst), SF_TRUE);
        EXPECT_EQ(inst.basenote, 62);
        ASSERT_EQ(inst.loop_count, 1);
        EXPECT_EQ(inst.loops[0].mode, SF_LOOP_FORWARD);
        EXPECT_EQ(inst.loops[0].start, 0u);
        // The loop covers every frame (libsndfile gives the end as the frame after it).
        EXPECT_EQ(inst.loops[0].end, static_cast<std::uint32_t>(info.frames));
        sf_close(file);
    }
}

// sox reads the sliced file's audio exactly as that of the region.
TEST(MarkerInterop, SoxReadsTheSlicedAudioExactly)
{
    if (!test::haveTool("sox"))
        GTEST_SKIP() << "sox is not installed";
    SlicedDemo demo;
    // With locators set, the sliced file must hold the same stretch of the loop as the region
    // file, not just the same whole loop.
    const std::string locators = "--left 40000 --right 500000 ";
    for (const char* ext : { ".wav", ".aif" }) {
        SCOPED_TRACE(ext);
        const std::string sliced = demo.dir.file(std::string("sliced") + ext);
        const std::string region = demo.dir.file(std::string("region") + ext);
        ASSERT_EQ(runSlicewright("export " + quote(demo.loop) + demo.analysis + locators
                      + "--sliced " + quote(sliced) + " --region " + quote(region))
                      .status,
            0);
        int status = 0;
        // Both files go through sox to headerless 16-bit samples, so the marker chunks that only
        // one of them has, and AIFF's byte order, play no part in the comparison.
        const auto raw = [&](const std::string& f) {
            const std::string to = f + ".raw";
            test::runCommand(
                "sox " + quote(f) + " -t raw -e signed -b 16 -L " + quote(to) + " 2>&1", &status);
            EXPECT_EQ(status, 0);
            return test::readBytes(to);
        };
        const auto expected = raw(region);
        // Two empty results would be equal, so the region must have samples.
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(raw(sliced), expected);
    }
}

// Files written by sox, with cue points or markers added by the test, slice at their markers:
// sorted, repeats merged, those at the first frame or past the end left out.
TEST(MarkerInterop, SoxFilesWithMarkersSliceAtThem)
{
    if (!test::haveTool("sox"))
        GTEST_SKIP() << "sox is not installed";
    // In frames of a file one second long, 44100 frames. Of these, 0 is the first frame, 999999 is
    // past the end and 5000 comes twice, which leaves 5000, 12345 and 30000 once sorted.
    const std::vector<std::uint32_t> markers { 30000, 5000, 5000, 0, 12345, 999999 };
    // The expected points are in bytes: frame 12345 is 24690 in mono, at 2 bytes a frame, and
    // 49380 in stereo, at 4.
    struct Case {
        const char* ext;
        int channels;
        std::vector<std::uint32_t> expected;
    } cases[] = {
        { "wav", 1, { 10000, 24690, 60000 } },
        { "wav", 2, { 20000, 49380, 120000 } },
        { "aif", 2, { 20000, 49380, 120000 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ext) + std::to_string(c.channels));
        test::ScratchDir dir;
        const std::string file = dir.file(std::string("sox.") + c.ext);
        int status = 0;
        test::runCommand("sox -n -r 44100 -c " + std::to_string(c.channels) + " -b 16 -e signed "
                + quote(file) + " synth 1 sine 220 pinknoise gain -3 2>&1",
            &status);
        ASSERT_EQ(status, 0);
        test::Bytes bytes = test::readBytes(file);
        const bool aiff = std::string(c.ext) == "aif";
        // The same flag goes to the chunk and to the appending, so that both are done for one file
        // format. The space in the WAV chunk's name belongs to it, as chunk names have four
        // characters.
        mk::append(bytes,
            aiff ? mk::chunk("MARK", mk::mark(markers), true)
                 : mk::chunk("cue ", mk::cue(markers), false),
            aiff);
        test::writeBytes(file, bytes);
        // Used for its points method alone; the demo loop it makes is not read, as the file made
        // by sox is passed instead.
        SlicedDemo none;
        EXPECT_EQ(none.points(file, "--markers"), c.expected);
    }
}

// A sliced file read back with its markers gives the same segments, byte for byte, and the
// same bars and beats from its acid chunk.
TEST(MarkerInterop, SlicedThenMarkersGivesTheSameSegments)
{
    // The options apply to the first export, reread to the one that reads the sliced file back.
    // Locators are not repeated, since the sliced file already holds the region alone, but the
    // split and the channel are.
    struct Case {
        const char* name;
        const char* demo;
        std::string options;
        std::string reread;
    } cases[] = {
        { "mono", "--mono", "", "" },
        { "linked stereo", "", "--left 20000 --right 600000", "" },
        { "split, left channel", "", "--split --channel left", "--split --channel left" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SlicedDemo demo(c.demo);
        const std::string sliced = demo.dir.file("sliced.wav");
        // Two folders with the same base name in each, so that the lists of names can be compared
        // directly.
        std::filesystem::create_directory(demo.dir.file("a"));
        std::filesystem::create_directory(demo.dir.file("b"));
        auto r = runSlicewright("export " + quote(demo.loop) + demo.analysis + c.options
            + " --segments " + quote(demo.dir.file("a/seg.wav")) + " --sliced " + quote(sliced));
        ASSERT_EQ(r.status, 0) << r.err;
        // No analysis options this time: the points have to come from the markers and the length
        // in bars from the file.
        r = runSlicewright("export " + quote(sliced) + " --markers " + c.reread + " --segments "
            + quote(demo.dir.file("b/seg.wav")));
        ASSERT_EQ(r.status, 0) << r.err;
        const auto names = filesIn(demo.dir.file("a"));
        ASSERT_GE(names.size(), 3u);
        // The lists come first, so that a missing or an extra segment is reported as such, before
        // the contents are compared name by name.
        EXPECT_EQ(filesIn(demo.dir.file("b")), names);
        for (const std::string& n : names) {
            EXPECT_EQ(
                test::readBytes(demo.dir.file("b/" + n)), test::readBytes(demo.dir.file("a/" + n)))
                << n;
        }
        // 2 bars and a beat: 9 beats in the acid chunk.
        const auto summary = runSlicewright("slice " + quote(sliced) + " --markers").out;
        EXPECT_NE(summary.find(", 2 bars 1 beats, "), std::string::npos) << summary;
        // A number of bars given on the command line takes the place of the one in the file, and
        // the file's extra beat goes with it: 3 bars 0 beats, not 3 bars 1 beats.
        const auto manual = runSlicewright("slice " + quote(sliced) + " --markers --bars 3").out;
        EXPECT_NE(manual.find(", 3 bars 0 beats, "), std::string::npos) << manual;
    }
}

} // namespace sw
