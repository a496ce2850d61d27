// Files that sox writes at 24 bits and in float, exported at their own resolution: sox reads
// every file back at that resolution, the unsmoothed segments put together are the source's
// frames, the 16-bit output is what it always was, and what cannot be written is refused
// before anything is.
#include "support/CliRunner.h"
#include "support/ScratchDir.h"
#include "support/WaveBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace sw {
namespace {

    using test::quote;
    using test::runSlicewright;

    // One source format and what is expected of every file made from it. The export and the render
    // tests walk the same table, so a new row is run by both, and the export test also derives the
    // size of a sample from bits: 3 bytes for "24", 4 for any other value.
    struct SourceCase {
        const char* name;
        const char* soxOptions;
        const char* bits; // the value of --bits
        const char* soxBits; // what soxi -b says of the output
        const char* soxEncoding; // what soxi -e says of it
        const char* rawOptions; // the raw form sox compares them in
    };

    // soxi gives 32 bits for integer and float files alike, so the encoding column is what proves
    // that the last row stayed in float. Each raw form has the resolution of its source, so that
    // sox converts nothing before the bytes are compared.
    const SourceCase kSources[] = {
        { "s24.wav", "-b 24", "24", "24", "Signed Integer PCM", "-b 24 -e signed" },
        { "s24.aiff", "-b 24", "24", "24", "Signed Integer PCM", "-b 24 -e signed" },
        { "s24.flac", "-b 24", "24", "24", "Signed Integer PCM", "-b 24 -e signed" },
        { "f32.wav", "-b 32 -e float", "32f", "32", "Floating Point PCM", "-b 32 -e float" },
    };

    // The newline that ends the output gives no empty last entry, so back() is the last path
    // printed. Empty text gives an empty list.
    std::vector<std::string> lines(const std::string& text)
    {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    }

    // GoogleTest builds a new fixture for each test, so names such as s24.wav can be used again by
    // several tests without meeting in one folder.
    class DeepOutputInterop : public ::testing::Test {
    protected:
        test::ScratchDir dir;

        // A skip in SetUp keeps the test body from running. Both programs are needed: sox makes
        // the sources and converts the results, soxi reads what the headers say.
        void SetUp() override
        {
            if (!test::haveTool("sox") || !test::haveTool("soxi"))
                GTEST_SKIP() << "sox is not installed";
        }

        // Synthesizes two seconds at 44100 Hz, 88200 frames, from sox's null input; the file type
        // follows from the extension in the name. A failure of sox is recorded but the path is
        // still returned, so the caller goes on. Calling it again with the same name replaces the
        // file.
        std::string make(const std::string& name, const std::string& options, int channels)
        {
            const std::string path = dir.file(name);
            int status = 0;
            test::runCommand("sox -n -r 44100 -c " + std::to_string(channels) + " " + options + " "
                    + quote(path)
                    + " synth 2 pluck C3 pluck E3 tremolo 4 80 synth 2 pinknoise amod 0.2 "
                      "gain -3 2>&1",
                &status);
            EXPECT_EQ(status, 0) << name;
            return path;
        }

        // The samples of the files, one after another, as sox reads them.
        test::Bytes raw(const std::vector<std::string>& files, const std::string& options)
        {
            // Given several inputs, sox concatenates them in the order of the command line, so the
            // caller must pass segments in playing order.
            std::string inputs;
            for (const std::string& f : files)
                inputs += quote(f) + " ";
            // Every call writes this same file, but its bytes are in memory before the next call,
            // so two results can be compared in one expression. -L makes the samples little-endian
            // whatever the input, which lets an AIFF output be compared with a WAV source.
            const std::string out = dir.file("joined.raw");
            int status = 0;
            test::runCommand(
                "sox " + inputs + "-t raw " + options + " -L " + quote(out) + " 2>&1", &status);
            EXPECT_EQ(status, 0);
            return test::readBytes(out);
        }

        // Reads one property from the header. Errors are discarded and the status is not looked
        // at: a file soxi cannot read gives an empty string, which then fails the caller's
        // comparison.
        std::string soxi(const std::string& flag, const std::string& file)
        {
            std::string text
                = test::runCommand("soxi " + flag + " " + quote(file) + " 2>/dev/null");
            // The values are compared whole, so the newline soxi prints has to go.
            while (!text.empty() && text.back() == '\n')
                text.pop_back();
            return text;
        }
    };

    TEST_F(DeepOutputInterop, SegmentsAndRegionAreTheSourceFramesAtItsResolution)
    {
        for (const SourceCase& c : kSources) {
            for (const int channels : { 1, 2 }) {
                for (const std::string ext : { ".wav", ".aif" }) {
                    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(channels) + ext);
                    const std::string source = make(c.name, c.soxOptions, channels);
                    const std::string folder = dir.file("out");
                    // The folder is shared by all rounds. Emptying it first means that a file
                    // found there was written by this round and not left by an earlier
                    // combination.
                    std::filesystem::remove_all(folder);
                    std::filesystem::create_directory(folder);
                    // Smoothing would alter samples at the segment edges, and the joined segments
                    // could then not equal the source byte for byte.
                    const auto r = runSlicewright("export " + quote(source)
                        + " --convert --no-smooth --segments " + quote(folder + "/seg" + ext)
                        + " --region " + quote(folder + "/region" + ext) + " --bits " + c.bits);
                    ASSERT_EQ(r.status, 0) << r.err;
                    std::vector<std::string> files = lines(r.out);
                    // At least two segments and the region; with a single segment, joining would
                    // prove nothing about the cuts.
                    ASSERT_GE(files.size(), 3u) << r.out;
                    // The region is printed after the segments. Taking it off leaves just the
                    // segments, in order, for the joining below.
                    const std::string region = files.back();
                    files.pop_back();
                    // Splits the output again because files has lost the region by now, and the
                    // region's format is checked too.
                    for (const std::string& f : lines(r.out)) {
                        EXPECT_EQ(soxi("-b", f), c.soxBits) << f;
                        EXPECT_EQ(soxi("-e", f), c.soxEncoding) << f;
                        EXPECT_EQ(soxi("-c", f), std::to_string(channels)) << f;
                    }
                    // Headers differ between the formats, so the comparison is made on headerless
                    // samples.
                    const test::Bytes original = raw({ source }, c.rawOptions);
                    EXPECT_EQ(raw({ region }, c.rawOptions), original);
                    const test::Bytes joined = raw(files, c.rawOptions);
                    // The last frame of the loop is in no segment.
                    const std::size_t frameBytes
                        = std::size_t(channels) * (c.bits == std::string("24") ? 3 : 4);
                    // In stereo at 24 bits a frame is 2 * 3 = 6 bytes: the source has 88200 * 6 =
                    // 529200 bytes and the segments 529194. The size must be settled first, since
                    // std::equal below looks at no more than the length of joined.
                    ASSERT_EQ(joined.size() + frameBytes, original.size());
                    EXPECT_TRUE(std::equal(joined.begin(), joined.end(), original.begin()));
                }
            }
        }
    }

    // The 16-bit files of a deeper source: the same bytes with --bits 16 as without it.
    TEST_F(DeepOutputInterop, SixteenBitOutputStaysAsItWas)
    {
        const std::string source = make("s24.wav", "-b 24", 2);
        std::vector<test::Bytes> runs;
        for (const std::string bits : { "", " --bits 16" }) {
            // Numbered by the runs finished so far: out0 without the option, out1 with it. The
            // paths differ, so the contents alone are compared.
            const std::string folder = dir.file("out" + std::to_string(runs.size()));
            std::filesystem::create_directory(folder);
            const auto r = runSlicewright("export " + quote(source) + " --convert --segments "
                + quote(folder + "/seg.wav") + " --sample " + quote(folder + "/all.aif") + bits);
            ASSERT_EQ(r.status, 0) << r.err;
            // Whole files, headers included, in the order printed. A difference in any header or
            // sample of any file makes the two runs unequal.
            test::Bytes all;
            for (const std::string& f : lines(r.out)) {
                EXPECT_EQ(soxi("-b", f), "16") << f;
                const test::Bytes b = test::readBytes(f);
                all.insert(all.end(), b.begin(), b.end());
            }
            runs.push_back(all);
        }
        EXPECT_EQ(runs[0], runs[1]);
    }

    TEST_F(DeepOutputInterop, RefusesWhatCannotBeWrittenBeforeWritingAnything)
    {
        const std::string deep = make("s24.wav", "-b 24", 2);
        const std::string plain = make("s16.wav", "-b 16", 2);
        // Status 1 goes with a source whose resolution does not suit the one asked for, 2 with a
        // value or a combination of options that is refused. The message is looked for as a part
        // of the error text, so words around it may change. One row makes its own source, so sox
        // runs while the table is being built.
        const struct {
            std::string arguments;
            int status;
            std::string message;
        } cases[] = {
            { quote(plain) + " --bits 24", 1,
                "24-bit output needs a sample opened from a 24-bit file" },
            { quote(deep) + " --convert --bits 32f", 1,
                "32-bit float output needs a 32-bit float source; s24.wav is 24-bit WAV" },
            { quote(deep) + " --convert --bits 20", 2, "--bits must be 16, 24 or 32f" },
            { quote(deep) + " --convert --bits 24 --bank " + quote(dir.file("k.dls")), 2,
                "DLS level 1 banks hold 16-bit samples only; --bits 24 goes with the sample, the "
                "region, the segments, SoundFont 2 banks, SFZ instruments and Hydrogen kits" },
            { quote(deep) + " --convert --bits 24 --bank " + quote(dir.file("k.pbf")), 2,
                "Pinnacle banks hold 16-bit samples only" },
            { quote(make("f32.wav", "-b 32 -e float", 2)) + " --convert --bits 32f --bank "
                    + quote(dir.file("k.sf2")),
                2,
                "SoundFont 2 banks hold 16-bit and 24-bit samples only; --bits 32f goes with the "
                "sample, the region, the segments, SFZ instruments and Hydrogen kits" },
        };
        // An output that is added to every case, also to those refused because of their bank. That
        // it is missing afterwards shows that the refusal came before the first file. The cases
        // share the path, so one that did write it would make the later ones fail as well.
        const std::string out = dir.file("never.wav");
        for (const auto& c : cases) {
            SCOPED_TRACE(c.arguments);
            const auto r = runSlicewright("export " + c.arguments + " --sample " + quote(out));
            EXPECT_EQ(r.status, c.status);
            EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
            EXPECT_TRUE(r.out.empty());
            EXPECT_FALSE(std::filesystem::exists(out));
        }
    }

    // The banks that keep their samples as wave files of their own carry them at 24 bits.
    TEST_F(DeepOutputInterop, SfzAndHydrogenKitsCarryTheDeeperSamples)
    {
        const std::string source = make("s24.flac", "-b 24", 2);
        const auto r = runSlicewright("export " + quote(source) + " --convert --bits 24 --bank "
            + quote(dir.file("kit.sfz")));
        ASSERT_EQ(r.status, 0) << r.err;
        int samples = 0;
        // The samples of kit.sfz are in a folder named like it, without the extension. Every entry
        // there has to be a 24-bit file; anything else put in the folder would fail here.
        for (const auto& e : std::filesystem::directory_iterator(dir.file("kit"))) {
            EXPECT_EQ(soxi("-b", e.path().string()), "24") << e.path();
            ++samples;
        }
        // Without a minimum, an empty folder would pass, as the loop would have checked nothing.
        EXPECT_GT(samples, 2);

        const auto kit = runSlicewright("export " + quote(source) + " --convert --bits 24 --bank "
            + quote(dir.file("kit.h2drumkit")));
        ASSERT_EQ(kit.status, 0) << kit.err;
        const std::string unpacked = dir.file("unpacked");
        // tar's -C changes into a folder that must already exist.
        std::filesystem::create_directory(unpacked);
        int status = 0;
        test::runCommand(
            "tar -xzf " + quote(dir.file("kit.h2drumkit")) + " -C " + quote(unpacked), &status);
        ASSERT_EQ(status, 0);
        samples = 0;
        // The waves lie in a folder inside the archive, hence the recursive walk, and other files
        // are packed with them, hence the filter by extension.
        for (const auto& e : std::filesystem::recursive_directory_iterator(unpacked)) {
            if (e.path().extension() != ".wav")
                continue;
            EXPECT_EQ(soxi("-b", e.path().string()), "24") << e.path();
            EXPECT_EQ(soxi("-e", e.path().string()), "Signed Integer PCM") << e.path();
            ++samples;
        }
        EXPECT_GT(samples, 2);
    }

    // At the loop's own tempo (a bar of two seconds) every slice fills its place exactly: the
    // rendering is the region's frames; at another tempo the fades are applied at the source's
    // resolution.
    TEST_F(DeepOutputInterop, RenderAtTheSourcesResolution)
    {
        for (const SourceCase& c : kSources) {
            SCOPED_TRACE(c.name);
            const std::string source = make(c.name, c.soxOptions, 2);
            // Four beats at 120 last 4 * 60 / 120 = 2 seconds, the length that make gives the
            // source.
            const std::string same = dir.file("same.wav");
            auto r = runSlicewright("render " + quote(source) + " --convert --tempo 120 -o "
                + quote(same) + " --bits " + c.bits);
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(soxi("-b", same), c.soxBits);
            EXPECT_EQ(soxi("-e", same), c.soxEncoding);
            EXPECT_EQ(raw({ same }, c.rawOptions), raw({ source }, c.rawOptions));

            // At 100 the bar lasts 2.4 seconds, so the samples can no longer be compared with the
            // source's, and just the resolution and the encoding are checked.
            const std::string slower = dir.file("slower.aif");
            r = runSlicewright("render " + quote(source) + " --convert --tempo 100 --hold-decay -o "
                + quote(slower) + " --bits " + c.bits);
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(soxi("-b", slower), c.soxBits);
            EXPECT_EQ(soxi("-e", slower), c.soxEncoding);
        }
    }

} // namespace
} // namespace sw
