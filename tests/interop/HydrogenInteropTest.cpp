#include "interop/RenderMatch.h"
#include "support/CliRunner.h"
#include "support/ExportFixture.h"
#include "support/ScratchDir.h"
#include "support/TextHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace sw {

using test::allOf;
using test::quote;
using test::readText;

namespace {
    // Hydrogen's command-line client, run headless against a home folder of the test's own,
    // so that installed kits and settings never touch the user's. "-d alsa" picks a driver
    // that, without a sound card, gives way to Hydrogen's null driver at once (JACK or
    // PulseAudio would first wait about 24 s for a server); renders go to the file through
    // Hydrogen's disk writer whatever the driver. The JACK variables keep it away from the
    // dummy server that the audio tests use.
    std::string h2cli(const test::ScratchDir& home, const std::string& args, int* status)
    {
        return test::runCommand("HOME=" + quote(home.path())
                + " JACK_NO_START_SERVER=1 JACK_DEFAULT_SERVER=slicewright-no-server h2cli -d alsa "
                + args + " 2>&1",
            status);
    }

    // h2cli validates the kit against Hydrogen's drumkit schema and unpacks it; every
    // instrument's sample is in the kit. Returns the instrument names.
    std::vector<std::string> checkKit(const test::ScratchDir& home, const std::string& kit,
        const std::string& name, const std::string& into)
    {
        int status = 0;
        std::string log = h2cli(home, "-c " + quote(kit), &status);
        EXPECT_EQ(status, 0) << log;
        EXPECT_NE(log.find("Provided drumkit [" + kit + "] is valid"), std::string::npos) << log;
        log = h2cli(home, "-x " + quote(kit) + " -t " + quote(into), &status);
        EXPECT_EQ(status, 0) << log;
        const std::string folder = into + "/" + name;
        const std::string xml = readText(folder + "/drumkit.xml");
        EXPECT_EQ(allOf(xml, "<drumkit_info[^>]*>\\s*<name>([^<]*)</name>"),
            std::vector<std::string> { name });
        for (const std::string& file : allOf(xml, "<filename>([^<]*)</filename>"))
            EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/" + file)) << file;
        return allOf(xml, "<instrument>\\s*<id>\\d+</id>\\s*<name>([^<]*)</name>");
    }

    std::vector<std::string> numbered(const std::string& base, int count, const char* suffix)
    {
        std::vector<std::string> out;
        for (int i = 1; i <= count; ++i) {
            std::string n = std::to_string(i);
            out.push_back(base + std::string(count >= 10 && i < 10 ? "0" : "") + n + suffix);
        }
        return out;
    }

    // The number of segments in the loop region, as the slice command counts them.
    int regionSegments(const std::string& loop, const std::string& options)
    {
        const auto r = test::runSlicewright("slice " + quote(loop) + " " + options);
        EXPECT_EQ(r.status, 0) << r.err;
        const auto counts = allOf(r.out, "(\\d+) segments");
        return counts.empty() ? -1 : std::stoi(counts.front());
    }
} // namespace

// Hydrogen accepts every kind of kit we write, and its instruments are the segments, named
// and numbered like segment files.
TEST(HydrogenInterop, H2cliAcceptsEveryKit)
{
    if (!test::haveTool("h2cli"))
        GTEST_SKIP() << "hydrogen is not installed";
    test::ScratchDir dir;
    test::ScratchDir home;
    const std::string loop = dir.file("loop.wav");
    auto r = test::runSlicewright("demo " + quote(loop));
    ASSERT_EQ(r.status, 0) << r.err;
    // Long enough for a kit of several compressed parts.
    const std::string longLoop = dir.file("long.wav");
    int status = 0;
    test::runCommand("sox " + quote(loop) + " " + quote(longLoop) + " repeat 3", &status);
    ASSERT_EQ(status, 0);
    const struct {
        const char* name;
        const char* options;
        std::vector<const char*> suffixes; // per channel pass
        bool fourTimesLonger = false;
    } cases[] = {
        { "linked", "--bars 2", { "" } },
        { "smooth white", "--bars 2 --white-keys --smooth-level 60", { "" } },
        { "left", "--bars 2 --channel left", { "L" } },
        { "split", "--bars 2 --split", { "L", "R" } },
        { "long", "--bars 8", { "" }, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string kit = dir.file(std::string(c.name) + ".h2drumkit");
        r = test::runSlicewright("export " + quote(c.fourTimesLonger ? longLoop : loop) + " "
            + c.options + " --bank " + quote(kit));
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<std::string> names = checkKit(home, kit, c.name, dir.file("x"));
        // The channels of a split document each have their own number of segments.
        std::vector<std::string> expected;
        for (const char* suffix : c.suffixes) {
            const int count = static_cast<int>(std::count_if(names.begin(), names.end(),
                [&](const std::string& n) { return n.ends_with(suffix); }));
            EXPECT_GT(count, 1) << suffix;
            const auto n = numbered(c.name, count, suffix);
            expected.insert(expected.end(), n.begin(), n.end());
        }
        EXPECT_EQ(names, expected);
    }
}

// Hydrogen renders the song with the kit as the loop: every channel of the render correlates
// with the loop by at least 0.98, segment by segment (see windowedCorrelation), for a mono, a
// linked stereo and a split stereo loop, whose channels' instruments are panned to their
// sides. Measured: 0.9999, at lag 0 and unity gain.
TEST(HydrogenInterop, H2cliRendersTheSongWithTheKitAsTheLoop)
{
    if (!test::haveTool("h2cli"))
        GTEST_SKIP() << "hydrogen is not installed";
    const struct {
        const char* label;
        int channels;
        const char* options;
    } cases[] = {
        { "mono", 1, "" },
        { "linked stereo", 2, "" },
        { "split stereo", 2, " --split" },
    };
    for (const auto& [label, channels, options] : cases) {
        SCOPED_TRACE(label);
        test::ScratchDir dir;
        test::ScratchDir home;
        const std::string loop = dir.file("loop.wav");
        auto r = test::runSlicewright("demo " + quote(loop) + (channels == 1 ? " --mono" : ""));
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string kit = dir.file("groove.h2drumkit");
        const std::string song = dir.file("groove.h2song");
        r = test::runSlicewright("export " + quote(loop) + " --bars 2 --no-smooth" + options
            + " --bank " + quote(kit) + " --song " + quote(song));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, kit + "\n" + song + "\n");
        const std::vector<std::string> names = checkKit(home, kit, "groove", dir.file("x"));
        if (std::string(options).empty()) {
            EXPECT_EQ(static_cast<int>(names.size()), regionSegments(loop, "--bars 2"));
        }

        int status = 0;
        std::string log = h2cli(home, "-i " + quote(kit), &status);
        ASSERT_EQ(status, 0) << log;
        const std::string render = dir.file("render.wav");
        log = h2cli(home, "-s " + quote(song) + " -k groove -o " + quote(render), &status);
        ASSERT_EQ(status, 0) << log;
        EXPECT_EQ(log.find("not found"), std::string::npos) << log;

        const test::ReadBack original = test::readBack(loop);
        const test::ReadBack played = test::readBack(render);
        ASSERT_EQ(played.format.channels, 2);
        ASSERT_EQ(played.format.sampleRate, 44100u);
        for (int c = 0; c < 2; ++c) {
            SCOPED_TRACE(c);
            EXPECT_GE(test::windowedCorrelation(
                          test::channelOf(original.data, channels, channels == 1 ? 0 : c),
                          test::channelOf(played.data, 2, c), 2048),
                0.98);
        }
    }
}

} // namespace sw
