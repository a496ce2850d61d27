/*
 * Exports the demo loop as segment files and as a DLS or GigaSampler bank in one run, has the
 * gigtools programs read the bank, and compares what they find with the segment files. One test
 * turns the text of the dump programs into lists of waves and regions and checks keys, formats and
 * lengths; the other compares extracted audio byte for byte. Both pair by position: wave k of the
 * bank must be segment k. They are skipped unless all the tools are installed.
 */
#include "support/CliRunner.h"
#include "support/ExportFixture.h"
#include "support/ScratchDir.h"
#include "support/TextHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

namespace sw {

using test::lines;
using test::quote;

namespace {
    // Both tests ask for all four programs, so a partial installation skips them instead of
    // failing halfway.
    bool haveGigTools()
    {
        return test::haveTool("dlsdump") && test::haveTool("gigdump")
            && test::haveTool("gigextract") && test::haveTool("rifftree");
    }

    // The error output is merged into the text, so that a failure shows the tool's own message.
    // The text is returned even then, and the caller's checks go on with whatever was printed.
    std::string run(const std::string& commandLine)
    {
        int status = 0;
        const std::string out = test::runCommand(commandLine + " 2>&1", &status);
        EXPECT_EQ(status, 0) << commandLine << "\n" << out;
        return out;
    }

    // A value of -1, here and in the regions, means that the dump did not give it; no real length
    // or key is negative.
    struct DumpedWave {
        std::string name;
        unsigned rate = 0;
        int channels = 0;
        long frames = -1; // GigaSampler only
    };
    struct DumpedRegion {
        std::string sample;
        int low = -1, high = -1;
        int unity = -1; // GigaSampler only
    };
    // Both lists keep the order of the dump, which the test relies on when it indexes them by
    // segment.
    struct Dump {
        int instruments = 0;
        std::vector<DumpedWave> waves;
        std::vector<DumpedRegion> regions;
    };

    // What dlsdump or gigdump lists: the wave pool, then every region of the instruments.
    Dump dump(const std::string& tool, const std::string& path)
    {
        Dump d;
        // Group and Length are optional, so that one expression reads the lines of both tools. The
        // groups are name, rate, channels and length, the last unmatched where no length is
        // listed.
        const std::regex wave(
            R"re(^\s*Sample \d+\) "(QZ\d+)",(?: Group \d+,)? (\d+)Hz, (\d) Channels(?:.*Length=(\d+))?)re");
        const std::regex instrument(R"(^\s*Instrument \d+\))");
        const std::regex region(R"re(^\s*Region \d+\) Sample: "(QZ\d+)")re");
        const std::regex keys(R"(KeyRange=(\d+)-(\d+))");
        const std::regex unity(R"(UnityNote=(\d+))");
        for (const std::string& line : lines(run(tool + " " + quote(path)))) {
            std::smatch m;
            if (std::regex_search(line, m, wave)) {
                d.waves.push_back({ m[1], static_cast<unsigned>(std::stoul(m[2])), std::stoi(m[3]),
                    m[4].matched ? std::stol(m[4]) : -1 });
            } else if (std::regex_search(line, instrument)) {
                ++d.instruments;
            } else if (std::regex_search(line, m, region)) {
                d.regions.push_back({ m[1] });
            }
            // Not a branch of the chain above: the keys may be on the region's own line or on a
            // later one, and belong to the region read last. Keys seen before the first region are
            // ignored.
            if (!d.regions.empty() && std::regex_search(line, m, keys)) {
                d.regions.back().low = std::stoi(m[1]);
                d.regions.back().high = std::stoi(m[2]);
            }
            // Keeps the first unity note of a region and ignores further ones, as a region can
            // list more than one dimension region.
            if (!d.regions.empty() && d.regions.back().unity < 0
                && std::regex_search(line, m, unity))
                d.regions.back().unity = std::stoi(m[1]);
        }
        return d;
    }

    // The demo loop exported as segment files and as a bank in one run, so that both come
    // from the same points and smoothing.
    struct Export {
        test::ScratchDir dir;
        std::vector<std::string> segments;
        std::string bank;
        int channels;

        // GoogleTest's fatal assertions cannot be used in a constructor, so failures are recorded
        // and construction goes on. The tests therefore check themselves that there are segments.
        Export(int channels, const std::string& bankName, const std::string& options)
            : channels(channels)
        {
            const std::string loop = dir.file("loop.wav");
            auto r = test::runSlicewright("demo " + quote(loop) + (channels == 1 ? " --mono" : ""));
            EXPECT_EQ(r.status, 0) << r.err;
            bank = dir.file(bankName);
            r = test::runSlicewright("export " + quote(loop) + " " + options + " --segments "
                + quote(dir.file("seg.wav")) + " --bank " + quote(bank));
            EXPECT_EQ(r.status, 0) << r.err;
            segments = lines(r.out);
            EXPECT_FALSE(segments.empty());
            // The bank is printed after the segments. It is checked and taken off, so that
            // segments holds wave files only; back() on an empty list would be undefined.
            if (!segments.empty()) {
                EXPECT_EQ(segments.back(), bank);
                segments.pop_back();
            }
        }
    };
} // namespace

// dlsdump and gigdump list one instrument with one region per segment, on the keys of the
// mapping (interval 2 from 48: 47..49, 50..52, ...), and waves of the segments' format and
// length.
TEST(GigTools, DumpsListTheRegionsAndWavesOfTheMapping)
{
    if (!haveGigTools())
        GTEST_SKIP() << "gigtools is not installed";
    const struct {
        int channels;
        const char* bank;
        const char* tool;
    } cases[] = {
        { 1, "kit.dls", "dlsdump" },
        { 1, "kit.gig", "gigdump" },
        { 2, "kit.gig", "gigdump" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.bank) + (c.channels == 1 ? " mono" : " stereo"));
        const Export e(c.channels, c.bank, "--interval 2");
        ASSERT_GT(e.segments.size(), 3u);
        const Dump d = dump(c.tool, e.bank);
        EXPECT_EQ(d.instruments, 1);
        // These sizes are asserted because the loop below indexes all three lists with the same k.
        ASSERT_EQ(d.waves.size(), e.segments.size());
        ASSERT_EQ(d.regions.size(), e.segments.size());
        const bool giga = std::string(c.tool) == "gigdump";
        for (std::size_t k = 0; k < e.segments.size(); ++k) {
            SCOPED_TRACE(k);
            // Numbers count from 1 with at least two digits: k = 8 gives QZ09 and k = 9 gives
            // QZ10.
            const std::string name = (k < 9 ? "QZ0" : "QZ") + std::to_string(k + 1);
            EXPECT_EQ(d.waves[k].name, name);
            EXPECT_EQ(d.waves[k].rate, 44100u);
            EXPECT_EQ(d.waves[k].channels, c.channels);
            const auto pcm = test::readBack(e.segments[k]).data;
            if (giga) {
                // Bytes to frames at 16 bits: 88200 bytes of stereo are 88200 / (2 * 2) = 22050
                // frames.
                EXPECT_EQ(d.waves[k].frames, static_cast<long>(pcm.size() / (2 * c.channels)));
            }
            // Interval 2 leaves two keys between neighbouring roots, a step of 3. Segment k = 2
            // has its root at 48 + 6 = 54 and covers 53 to 55.
            const int note = 48 + 3 * static_cast<int>(k);
            EXPECT_EQ(d.regions[k].sample, name);
            EXPECT_EQ(d.regions[k].low, note - 1);
            EXPECT_EQ(d.regions[k].high, note + 1);
            if (giga) {
                EXPECT_EQ(d.regions[k].unity, note);
            }
        }
        // A second tool has to find the wave pool list in the file's RIFF tree, for both kinds of
        // bank.
        EXPECT_NE(run("rifftree " + quote(e.bank)).find("LIST(wvpl)"), std::string::npos);
        if (giga && c.channels == 2) {
            // Every region plays its stereo wave through two dimension regions, one a channel.
            const std::string out = run("gigdump " + quote(e.bank));
            const std::regex split(R"(Type=SAMPLECHANNEL, Bits=1, Zones=2)");
            // The distance between the iterators is the number of matches, and one match is
            // expected for each region.
            EXPECT_EQ(
                static_cast<std::size_t>(std::distance(
                    std::sregex_iterator(out.begin(), out.end(), split), std::sregex_iterator())),
                e.segments.size());
        }
    }
}

// A wave extracted from a GigaSampler file holds the segment's samples, mono and stereo,
// smoothed like the segment files.
TEST(GigTools, ExtractedWavesEqualTheSegments)
{
    if (!haveGigTools())
        GTEST_SKIP() << "gigtools is not installed";
    for (const int channels : { 1, 2 }) {
        SCOPED_TRACE(channels == 1 ? "mono" : "stereo");
        const Export e(channels, "kit.gig", "--white-keys");
        const std::string out = e.dir.file("extracted");
        std::filesystem::create_directory(out);
        run("gigextract " + quote(e.bank) + " " + quote(out));
        // With no segments the loop would compare nothing and the test would pass.
        ASSERT_FALSE(e.segments.empty());
        for (std::size_t k = 0; k < e.segments.size(); ++k) {
            SCOPED_TRACE(k);
            const std::string number = std::to_string(k + 1);
            const std::string name = (k < 9 ? "QZ0" : "QZ") + number;
            // gigextract puts the plain number before the wave's name: 1_QZ01.wav, then
            // 10_QZ10.wav.
            const std::string wave = out + "/" + number + "_" + name + ".wav";
            ASSERT_TRUE(std::filesystem::exists(wave)) << wave;
            const test::ReadBack extracted = test::readBack(wave);
            const test::ReadBack segment = test::readBack(e.segments[k]);
            EXPECT_EQ(extracted.format.channels, channels);
            EXPECT_EQ(extracted.format.sampleRate, 44100u);
            // The audio data alone is compared, since the two programs need not write the same
            // header.
            EXPECT_EQ(extracted.data, segment.data);
        }
    }
}

} // namespace sw
