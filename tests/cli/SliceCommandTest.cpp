/*
 * Runs the slice command on loops built in memory, and export, render and play where they take the
 * same options, and checks the points, region and tempo they print. threeHits and tempoLoop write
 * the usual inputs to a scratch folder, runSlicewright runs the program on them, and field cuts
 * single values out of the --json output as raw text. Positions in that output are byte offsets
 * into the sample data, so a frame counts 2 bytes in mono and 4 in stereo. Each test has a scratch
 * folder of its own, so none depends on another.
 */
#include "support/CliRunner.h"
#include "support/MarkerBuilder.h"
#include "support/TempoLoops.h"
#include "support/WaveBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace sw {

using test::quote;
using test::runSlicewright;

namespace {
    // The three hits of the finder's golden test: 2 s of mono at 44100 Hz.
    std::string threeHits(const test::ScratchDir& dir, std::uint16_t channels = 1)
    {
        std::vector<std::int16_t> samples(88200 * channels, 0);
        // Writes 2000 frames that change sign at each frame, the same in every channel. The hits
        // start at 0.5, 1 and 1.5 s with silence between them; the second is much the weakest, and
        // tests rely on that.
        const auto hit = [&](std::size_t start, std::int16_t a) {
            for (std::size_t i = 0; i < 2000; ++i) {
                for (std::uint16_t c = 0; c < channels; ++c)
                    samples[(start + i) * channels + c] = static_cast<std::int16_t>(i % 2 ? -a : a);
            }
        };
        hit(22050, 10000);
        hit(44100, 300);
        hit(66150, 1000);
        const std::string path = dir.file("hits.wav");
        test::writeBytes(
            path, test::buildWav({ .channels = channels, .rate = 44100, .samples = samples }));
        return path;
    }

    // Two bars of drums at 126 BPM, cut to the bars; with a hum, no frame is silent.
    std::string tempoLoop(const test::ScratchDir& dir, bool hum = false)
    {
        test::TempoLoop loop = test::makeTempoLoop({ .bpm = 126.0, .bars = 2, .channels = 2 });
        for (std::size_t i = 0; hum && i < loop.samples.size(); ++i) {
            // i / 2 is an integer division on purpose: both samples of a frame get the same time
            // and so the same hum. The sum is clamped before the cast because it can leave the
            // 16-bit range.
            const double v
                = loop.samples[i] + 1500.0 * std::sin(2.0 * M_PI * 400.0 * (i / 2) / 44100.0);
            loop.samples[i] = static_cast<std::int16_t>(std::clamp(v, -32768.0, 32767.0));
        }
        const std::string path = dir.file("loop.wav");
        test::writeBytes(
            path, test::buildWav({ .channels = 2, .rate = 44100, .samples = loop.samples }));
        return path;
    }

    // Returns the value of the first key of that name just as it is written, so a string keeps its
    // quotes. A name that does not occur gives "<missing>", which a test can also ask for.
    std::string field(const std::string& json, const std::string& name)
    {
        const std::string key = "\"" + name + "\":";
        const auto at = json.find(key);
        if (at == std::string::npos)
            return "<missing>";
        auto end = at + key.size();
        int depth = 0;
        // The value ends at a comma outside brackets or at the bracket that closes the enclosing
        // object. For "points":[{"a":1,"b":2}],"left":0 the depth goes to 2 and back to 0, so the
        // inner comma is passed over and the one after ] ends it.
        for (; end < json.size(); ++end) {
            const char c = json[end];
            if (c == '[' || c == '{')
                ++depth;
            else if ((c == ']' || c == '}') && depth-- == 0)
                break;
            else if (c == ',' && depth == 0)
                break;
        }
        return json.substr(at + key.size(), end - at - key.size());
    }
} // namespace

TEST(SliceCommand, JsonListsThePointsTheActiveOnesAndTheTempo)
{
    test::ScratchDir dir;
    const std::string path = threeHits(dir);
    const auto r = runSlicewright("slice " + quote(path) + " --sensitivity 60 --json");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(field(r.out, "kind"), "\"wav\"");
    // 88200 mono frames of 2 bytes.
    EXPECT_EQ(field(r.out, "dataLength"), "176400");
    EXPECT_EQ(field(r.out, "threshold"), "26213"); // 65534 - round(0.6 x 65535)
    // Frame 22050 starts at byte 44100, so the first point lies one frame before its hit, and the
    // third does the same. The weak second hit, at byte 88200, is found 611 frames late and with
    // level 0.
    EXPECT_EQ(field(r.out, "points"),
        "[{\"position\":44098,\"level\":65532,\"enabled\":true,\"locked\":false,\"channel\":1},"
        "{\"position\":89422,\"level\":0,\"enabled\":true,\"locked\":false,\"channel\":1},"
        "{\"position\":132298,\"level\":65502,\"enabled\":true,\"locked\":false,\"channel\":1}]");
    // A level of 0 is below the threshold of 26213, so the middle point stays in the list, still
    // enabled, but is not active. Two active points cut the region into three segments.
    EXPECT_EQ(field(r.out, "active"), "[44098,132298]");
    EXPECT_EQ(field(r.out, "segments"), "3");
    EXPECT_EQ(field(r.out, "left"), "0");
    EXPECT_EQ(field(r.out, "right"), "176400");
    EXPECT_EQ(field(r.out, "bars"), "1");
    // One bar of 4 beats in 2 s.
    EXPECT_EQ(field(r.out, "tempo"), "120");
}

TEST(SliceCommand, LocatorsSnapAndSetTheRegion)
{
    test::ScratchDir dir;
    const std::string path = threeHits(dir);
    // At 100% every point is active. Right at 100000 snaps to the nearer 89422; left at
    // 60000, below the midpoint of 44098..89422, to 44098.
    const auto r = runSlicewright(
        "slice " + quote(path) + " --sensitivity 100 --left 60000 --right 100000 --beats 2 --json");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(field(r.out, "left"), "44098");
    EXPECT_EQ(field(r.out, "right"), "89422");
    // Both locators sit on neighbouring active points, so no point is left between them to cut the
    // region.
    EXPECT_EQ(field(r.out, "segments"), "1");
    // 45324 bytes = 22662 frames of 44100 Hz for 6 beats: 360 x 44100 / 22662.
    EXPECT_EQ(field(r.out, "tempo").substr(0, 8), "700.5559");
}

TEST(SliceCommand, GridListsTheGrid)
{
    test::ScratchDir dir;
    const std::string path = threeHits(dir);
    const auto r = runSlicewright("slice " + quote(path) + " --grid 16ths --bars 2 --json");
    ASSERT_EQ(r.status, 0) << r.err;
    // 32 lines of 5512.5 bytes, rounded halves to even (5512, 11025, 16538 -> frames), plus
    // 50; the lines at 0 and at the end are dropped.
    const std::string active = field(r.out, "active");
    // The third line shows the rounding: 16537.5 becomes 16538, and 50 more make 16588. The
    // second, 11025, is odd and goes down to the frame at 11024, giving 11074.
    EXPECT_EQ(active.rfind("[5562,11074,16588,", 0), 0u) << active;
    // 30 commas separate 31 points, which make the 32 segments expected below.
    EXPECT_EQ(std::count(active.begin(), active.end(), ','), 30);
    // Two bars are 8 beats, again in 2 s.
    EXPECT_EQ(field(r.out, "tempo"), "240");
    EXPECT_EQ(field(r.out, "segments"), "32");
    // Grid points are not measured: they carry the fixed level 32640 and are locked, unlike the
    // points of the search.
    EXPECT_NE(r.out.find("\"level\":32640,\"enabled\":true,\"locked\":true"), std::string::npos);
}

TEST(SliceCommand, EveryGridDivisionByName)
{
    test::ScratchDir dir;
    const std::string path = threeHits(dir);
    // 2 s of data, the region all of it: the line at the end is dropped like the one at 0.
    const struct {
        const char* options;
        // One less than the lines of the region: 8ths in one bar make 8 lines and 7 points, 8t
        // makes 12 and 11. In the last row the region has 6 beats, so the one bar line inside it
        // is at beat 4.
        int points;
    } cases[] = { { "--grid 4ths --bars 2", 7 }, { "--grid 8ths --bars 1", 7 },
        { "--grid 32nds --bars 0 --beats 1", 7 }, { "--grid 8t --bars 1", 11 },
        { "--grid 16t --bars 1", 23 }, { "--grid bars --bars 4", 3 },
        { "--grid bars --bars 1 --beats 2", 1 } };
    for (const auto& c : cases) {
        const auto r = runSlicewright("slice " + quote(path) + " " + c.options + " --json");
        ASSERT_EQ(r.status, 0) << c.options << r.err;
        const std::string points = field(r.out, "points");
        // Each point is one object, so the opening braces count the points.
        EXPECT_EQ(std::count(points.begin(), points.end(), '{'), c.points) << c.options;
    }
}

TEST(SliceCommand, DetectTempoPrintsTheEstimate)
{
    test::ScratchDir dir;
    const std::string path = tempoLoop(dir);
    auto r = runSlicewright("slice " + quote(path) + " --detect-tempo --json");
    ASSERT_EQ(r.status, 0) << r.err;
    // The estimate comes from the sound and may be half a BPM off; the bars and beats derived from
    // it must be exact.
    EXPECT_NEAR(std::stod(field(r.out, "detectedTempo")), 126.0, 0.5);
    EXPECT_EQ(field(r.out, "detectedBars"), "2");
    EXPECT_EQ(field(r.out, "detectedBeats"), "0");
    EXPECT_GE(std::stod(field(r.out, "confidence")), 0.5);
    // Bars and beats stay as given: one bar by default.
    EXPECT_EQ(field(r.out, "bars"), "1");

    r = runSlicewright("slice " + quote(path) + " --detect-tempo");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("detected 126.00 BPM, 2 bars 0 beats, confidence 0.", 0), 0u) << r.out;

    // Without the option the estimate's fields are left out of the output altogether.
    r = runSlicewright("slice " + quote(path) + " --json");
    EXPECT_EQ(field(r.out, "detectedTempo"), "<missing>");
}

// Five minutes of linked stereo, whose merged points alone read 60 BPM: the estimate is
// counted from the search's points before the merge.
TEST(SliceCommand, DetectTempoOfALongLinkedLoop)
{
    test::ScratchDir dir;
    const test::TempoLoop loop = test::makeTempoLoop({ .bpm = 120.0, .bars = 150, .channels = 2 });
    const std::string path = dir.file("long.wav");
    test::writeBytes(path, test::buildWav({ .channels = 2, .samples = loop.samples }));
    const auto r = runSlicewright("slice " + quote(path) + " --bars auto --json");
    ASSERT_EQ(r.status, 0) << r.err;
    // 150 bars are 600 beats, which at 120 BPM last the five minutes.
    EXPECT_EQ(field(r.out, "bars"), "150");
    EXPECT_NEAR(std::stod(field(r.out, "tempo")), 120.0, 0.01);
}

TEST(SliceCommand, BarsAutoTakesTheDetectedBars)
{
    test::ScratchDir dir;
    const std::string path = tempoLoop(dir);
    auto r = runSlicewright("slice " + quote(path) + " --bars auto --json");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(field(r.out, "bars"), "2");
    EXPECT_EQ(field(r.out, "beats"), "0");
    // Much tighter than the tolerance for the estimate: this tempo follows from the bars and the
    // length of the region, and the loop is cut to its bars.
    EXPECT_NEAR(std::stod(field(r.out, "tempo")), 126.0, 0.01);
    // The grid is cut on the detected bars: 2 bars of 16ths.
    r = runSlicewright("slice " + quote(path) + " --bars auto --grid 16ths --json");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string points = field(r.out, "points");
    // 32 lines in two bars, less the one dropped at the edge.
    EXPECT_EQ(std::count(points.begin(), points.end(), '{'), 31);
    // A range above the played tempo doubles it, and the bars with it.
    r = runSlicewright("slice " + quote(path) + " --bars auto --tempo-range 200-300 --json");
    ASSERT_EQ(r.status, 0) << r.err;
    // 126 BPM doubled is 252, inside the range, and the same length then holds 4 bars.
    EXPECT_EQ(field(r.out, "bars"), "4");

    // Three hits make no clear beat: one bar, said on standard error.
    const std::string hits = threeHits(dir);
    r = runSlicewright("slice " + quote(hits) + " --bars auto --json");
    // An unclear tempo is no failure: the run goes on with one bar and still ends with status 0.
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(field(r.out, "bars"), "1");
    EXPECT_EQ(r.err, "No clear tempo in the loop region; one bar is used\n");
}

TEST(SliceCommand, SnapZeroMovesPointsBackOnly)
{
    test::ScratchDir dir;
    // The hum matters: in silence a point would stand on a zero already and have no reason to
    // move. At 400 Hz the hum crosses zero about every 55 frames.
    const std::string path = tempoLoop(dir, true);
    const auto positions = [&](const std::string& options) {
        const auto r
            = runSlicewright("slice " + quote(path) + " --sensitivity 100 " + options + " --json");
        EXPECT_EQ(r.status, 0) << r.err;
        std::vector<long> out;
        const std::string points = field(r.out, "points");
        // Steps from key to key through the text. The key is 11 characters long, and stol stops at
        // the comma after the number.
        for (std::size_t at = points.find("\"position\":"); at != std::string::npos;
             at = points.find("\"position\":", at + 1))
            out.push_back(std::stol(points.substr(at + 11)));
        return out;
    };
    // The empty entry tests the points of the search, the other the lines of a grid; the option
    // has to work on both.
    for (const char* grid : { "", "--grid 16ths --bars 2" }) {
        const std::vector<long> plain = positions(grid);
        const std::vector<long> snapped = positions(std::string(grid) + " --snap-zero");
        // The loop below compares the lists pair by pair, so snapping must neither drop nor add a
        // point.
        ASSERT_EQ(plain.size(), snapped.size()) << grid;
        ASSERT_FALSE(plain.empty());
        // At least one point must move, or an option without any effect would pass the limits
        // below.
        EXPECT_NE(plain, snapped) << grid;
        for (std::size_t i = 0; i < plain.size(); ++i) {
            EXPECT_LE(snapped[i], plain[i]) << grid << i;
            // At most 88 frames of 4 bytes, about 2 ms at 44100 Hz.
            EXPECT_LE(plain[i] - snapped[i], 88 * 4) << grid << i;
        }
    }
}

TEST(SliceCommand, SmoothAndAddAtCurrentLength)
{
    test::ScratchDir dir;
    const std::string path = threeHits(dir);
    auto r = runSlicewright("slice " + quote(path) + " --grid 8ths --smooth --json");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string points = field(r.out, "points");
    EXPECT_EQ(std::count(points.begin(), points.end(), '{'), 7) << "the grid's 7 points";
    // 32640 is the level a plain grid gives its points, so none may still carry it after --smooth.
    EXPECT_EQ(points.find("\"level\":32640"), std::string::npos) << "levels measured again";
    // Sensitivity 50: slider 32768, threshold 32766; the grid points get 32776.
    r = runSlicewright("slice " + quote(path) + " --grid 8ths --add-at-current-length --json");
    ASSERT_EQ(r.status, 0) << r.err;
    // 32776 is 10 above the threshold of 32766, so the new points lie above it at the current
    // sensitivity.
    EXPECT_NE(field(r.out, "points").find("\"level\":32776,"), std::string::npos);
}

TEST(SliceCommand, PointFileRoundTrip)
{
    test::ScratchDir dir;
    const std::string path = threeHits(dir);
    const std::string voz = dir.file("hits.voz");
    auto r = runSlicewright(
        "slice " + quote(path) + " --grid 8ths --save-points " + quote(voz) + " --json");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string saved = field(r.out, "points");
    // No --grid this time: the points can come from the file alone, and the comparison covers
    // level, lock and channel as well as position.
    r = runSlicewright("slice " + quote(path) + " --points " + quote(voz) + " --json");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(field(r.out, "points"), saved);
}

TEST(SliceCommand, SplitStereoHasPointsPerChannel)
{
    test::ScratchDir dir;
    const std::string path = threeHits(dir, 2);
    auto r = runSlicewright("slice " + quote(path) + " --split --sensitivity 100 --json");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string points = field(r.out, "points");
    // Byte 88196 is stereo frame 22049, the one before the first hit. The next point lies 2 bytes
    // on, at the other sample of the same frame, so the hit has a point for each channel.
    EXPECT_NE(points.find("{\"position\":88196,\"level\":65532,\"enabled\":true,\"locked\":false,"
                          "\"channel\":2},{\"position\":88198,"),
        std::string::npos)
        << points;
    r = runSlicewright("slice " + quote(path) + " --sensitivity 100 --json");
    ASSERT_EQ(r.status, 0) << r.err;
    // Linked, each hit keeps a single point, at the start of its frame: twice the mono offsets
    // 44098, 89422 and 132298, as a frame is twice as long.
    EXPECT_EQ(field(r.out, "active"), "[88196,178844,264596]");
}

TEST(SliceCommand, EveryCommandTellsWhenTheSearchStoppedAtThePointLimit)
{
    // A burst every fourth block in both channels: more onsets than the table holds. The
    // linked merge keeps only a few hundred of them, which must not hide the limit.
    test::ScratchDir dir;
    // More than the 8192 named in the warning, so the search has to stop early.
    const std::size_t bursts = 8300;
    std::vector<std::int16_t> samples((bursts * 4 * 205 + 2000) * 2, 0);
    for (std::size_t b = 0; b < bursts; ++b) {
        for (std::size_t i = 0; i < 205; ++i) {
            const auto v = static_cast<std::int16_t>(i % 2 ? -20000 : 20000);
            // Blocks are 205 frames long, and burst b fills the last block of its group of four:
            // burst 0 starts at frame 615, burst 1 at 1435. The silent blocks between keep the
            // bursts apart.
            samples[((4 * b + 3) * 205 + i) * 2] = v;
            samples[((4 * b + 3) * 205 + i) * 2 + 1] = v;
        }
    }
    const std::string dense = dir.file("dense.wav");
    test::writeBytes(dense, test::buildWav({ .channels = 2, .rate = 44100, .samples = samples }));
    const std::string warning
        = "Found points may exceed 8192; Try cutting the file into smaller pieces!\n";
    const struct {
        const char* name;
        std::string args;
    } cases[] = {
        { "slice, linked", "slice " + quote(dense) },
        { "slice, split", "slice " + quote(dense) + " --split" },
        { "export, linked",
            "export " + quote(dense) + " --save-points " + quote(dir.file("p.voz")) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = runSlicewright(c.args);
        // Reaching the limit is a warning: the command still succeeds with the points it has.
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find(warning), std::string::npos) << r.err;
    }
}

TEST(SliceCommand, Failures)
{
    test::ScratchDir dir;
    const std::string path = threeHits(dir);
    auto r = runSlicewright("slice " + quote(path) + " --grid 12ths");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "--grid must be 4ths|8ths|16ths|32nds|8t|16t|bars\n");
    // Each of these must be refused, among them a range that runs backwards, one with a single
    // number and one with text after it.
    for (const char* bad : { "--bars fast", "--tempo-range 200-100", "--tempo-range 90",
             "--tempo-range 10-100", "--tempo-range 60-200x" }) {
        r = runSlicewright("slice " + quote(path) + " " + bad);
        EXPECT_EQ(r.status, 2) << bad;
        // A refused value gets exactly one line of explanation.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << bad;
    }
    r = runSlicewright("slice");
    EXPECT_EQ(r.status, 2);
    // The arguments are well formed here and the file is what fails, hence 1 instead of 2.
    r = runSlicewright("slice " + quote(dir.file("missing.wav")));
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(r.err.empty());
    r = runSlicewright("slice " + quote(path) + " --points " + quote(dir.file("none.voz")));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
}

// Every command that slices a loop takes the file's markers as its points; more than the
// point table holds are refused with the point-limit message.
TEST(SliceCommand, MarkersOfTheFileAreThePoints)
{
    test::ScratchDir dir;
    test::WavSpec spec { .channels = 1, .rate = 44100, .samples = test::testSignal(88200, 1) };
    // The markers are given out of order. The second chunk carries 6 beats and 90 BPM, but the
    // tempo expected below is 180: the beats are taken, and 6 of them in 2 s make that tempo.
    spec.chunksAfterData = { { "cue ", test::markers::cue({ 66150, 22050, 44100 }) },
        { "acid", test::markers::acid(6, 90.0f) } };
    const std::string marked = dir.file("marked.wav");
    test::writeBytes(marked, test::buildWav(spec));
    std::vector<std::uint32_t> many;
    // 8193 markers, one more than the limit; the last, at frame 81930, is still inside the 88200
    // frames.
    for (std::uint32_t f = 1; f <= 8193; ++f)
        many.push_back(f * 10);
    // Replaces both chunks, so this file has markers but no beats.
    spec.chunksAfterData = { { "cue ", test::markers::cue(many) } };
    const std::string tooMany = dir.file("many.wav");
    test::writeBytes(tooMany, test::buildWav(spec));

    const struct {
        std::string args;
        int status;
        std::string out; // a part of standard output
        // Compared as a whole, so an empty text requires a successful run to print nothing on
        // standard error.
        std::string err;
    } cases[] = {
        { "slice " + quote(marked) + " --markers", 0,
            "3 active of 3 points, 4 segments from 0 to 176400, 1 bars 2 beats, 180.00 BPM", "" },
        { "slice " + quote(marked) + " --markers", 0, "88200\tlevel 0\tlocked\n", "" },
        { "slice " + quote(marked) + " --markers --beats 4", 0, ", 1 bars 4 beats, 240.00 BPM",
            "" },
        { "export " + quote(marked) + " --markers --segments " + quote(dir.file("seg.wav")), 0,
            dir.file("seg4.wav"), "" },
        { "render " + quote(marked) + " --markers --tempo 180 -o " + quote(dir.file("fast.wav")), 0,
            "", "" },
        { "play " + quote(marked) + " --markers --audio-api null --seconds 0.01", 0, "", "" },
        { "slice " + quote(tooMany) + " --markers", 1, "",
            "Found points may exceed 8192; Try cutting the file into smaller pieces!\n" },
        { "slice " + quote(threeHits(dir)) + " --markers", 1, "",
            dir.file("hits.wav") + ": the file has no slice markers\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const auto r = runSlicewright(c.args, 60);
        EXPECT_EQ(r.status, c.status) << r.err;
        // An empty out is found in any text, so such a row checks the status and standard error
        // alone.
        EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
        EXPECT_EQ(r.err, c.err);
    }
    // The render row expects no particular output, so its file is the proof that it wrote
    // something.
    EXPECT_TRUE(std::filesystem::exists(dir.file("fast.wav")));
}

} // namespace sw
