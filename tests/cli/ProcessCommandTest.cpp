/*
 * Runs the program's process command on small sound files and reads back the bytes it wrote. Loop
 * writes its samples to a scratch folder and puts the options under test on a fixed command line;
 * wavSamples then decodes the result, mostly for comparison with exact values. The tests cover the
 * order of operations, AIFF output, runs without a usable temporary folder, and the exit status
 * and message of refused runs.
 */
#include "support/CliRunner.h"
#include "support/WaveBuilder.h"
#include "util/ByteOrder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace sw {

using test::quote;
using test::runSlicewright;

namespace {
    // The samples of a 44-byte-header WAV file as the program writes them.
    std::vector<std::int16_t> wavSamples(const std::string& path, std::uint16_t* channels = nullptr)
    {
        const test::Bytes b = test::readBytes(path);
        EXPECT_GE(b.size(), 44u);
        EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
        if (channels)
            *channels = readLE16(b.data() + 22);
        // Offset 40 holds the length of the data in bytes. Together with the header it must make
        // up the whole file, so no chunk may follow the samples.
        const std::uint32_t n = readLE32(b.data() + 40);
        EXPECT_EQ(n + 44, b.size());
        std::vector<std::int16_t> s(n / 2);
        std::memcpy(s.data(), b.data() + 44, n);
        return s;
    }

    // dir comes first because the initialisers of in and out use it, and samples is filled before
    // the constructor's body writes it. Each call of process writes to the same out, so read a
    // result before the next call.
    struct Loop {
        test::ScratchDir dir;
        std::string in = dir.file("loop.wav");
        std::string out = dir.file("out.wav");
        std::vector<std::int16_t> samples;

        explicit Loop(std::vector<std::int16_t> s, std::uint16_t channels = 2)
            : samples(std::move(s))
        {
            test::writeBytes(in, test::buildWav({ .channels = channels, .samples = samples }));
        }
        test::CliResult process(const std::string& options) const
        {
            return runSlicewright("process " + quote(in) + " -o " + quote(out) + " " + options);
        }
    };
} // namespace

TEST(ProcessCommand, NormaliseStripSilenceAndRandomiseWriteALoop)
{
    test::ScratchDir dir;
    const std::string loop = dir.file("demo.wav");
    ASSERT_EQ(runSlicewright("demo " + quote(loop)).status, 0);
    const std::string out = dir.file("out.wav");
    const auto r = runSlicewright("process " + quote(loop) + " -o " + quote(out)
        + " --normalise 100 --strip-silence --randomise --save-points " + quote(dir.file("p.voz")));
    ASSERT_EQ(r.status, 0) << r.err;
    std::uint16_t channels = 0;
    const auto samples = wavSamples(out, &channels);
    EXPECT_EQ(channels, 2);
    EXPECT_FALSE(samples.empty());
    EXPECT_EQ(*std::max_element(samples.begin(), samples.end()), 32767) << "normalised";
    EXPECT_EQ(test::readBytes(dir.file("p.voz")).size(), 98320u);
}

TEST(ProcessCommand, OperationsRunInTheOrderGiven)
{
    // Three stereo frames: (-3, 5), (100, -7) and (8, 8). The expected values fit a merge that
    // halves each side toward zero and then adds, and an inversion of v to -v - 1. Merged first,
    // 100 and -7 give 50 - 3 = 47, inverted -48.
    Loop loop({ -3, 5, 100, -7, 8, 8 });
    auto r = loop.process("--to-mono merge --invert");
    ASSERT_EQ(r.status, 0) << r.err;
    std::uint16_t channels = 0;
    EXPECT_EQ(wavSamples(loop.out, &channels), (std::vector<std::int16_t> { -2, -48, -9 }));
    EXPECT_EQ(channels, 1);

    // Inverted first, 100 and -7 become -101 and 6, halved -50 and 3, together -47. The pair of
    // eights becomes -9 twice and merges to -8, where the other order gave -9.
    r = loop.process("--invert --to-mono merge");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(wavSamples(loop.out), (std::vector<std::int16_t> { -2, -47, -8 }));

    // Eight bits leave multiples of 256, cut toward zero: 1000 becomes 768 and 300 becomes 256.
    // --to-stereo then doubles each sample, while --rate changes the rate at offset 24 and leaves
    // the three frames as they are.
    Loop mono({ 1000, -1000, 300 }, 1);
    r = mono.process("--quantise 8 --to-stereo --rate 32000");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(wavSamples(mono.out), (std::vector<std::int16_t> { 768, 768, -768, -768, 256, 256 }));
    const test::Bytes b = test::readBytes(mono.out);
    EXPECT_EQ(readLE32(b.data() + 24), 32000u);
    EXPECT_EQ(readLE16(b.data() + 22), 2);
}

TEST(ProcessCommand, SegmentEditsAndAiffOutput)
{
    Loop loop(std::vector<std::int16_t>(400, 1000), 1);
    const std::string aif = loop.dir.file("out.aif");
    const auto r = runSlicewright("process " + quote(loop.in) + " -o " + quote(aif)
        + " --reverse-segment 0 --silence-segment 0");
    ASSERT_EQ(r.status, 0) << r.err;
    const test::Bytes b = test::readBytes(aif);
    // An AIFF file has 54 bytes before its samples here: 12 of FORM, 26 of COMM and 16 of SSND.
    // The 400 mono samples take the other 800.
    ASSERT_EQ(b.size(), 54u + 800u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "FORM");
    for (std::size_t i = 54; i < b.size(); ++i)
        EXPECT_EQ(b[i], 0) << "the one segment is silent";
}

// Nobody undoes on the command line: no undo copy and no copy file, so that a temporary folder
// that cannot be written to does not matter, and the results are those of the window.
TEST(ProcessCommand, WritesNothingButItsOutput)
{
    Loop loop({ -3, 5, 100, -7, 8, 8 });
    // The seed makes the random order repeatable, so that the two runs of that row can be
    // compared.
    for (const char* options : {
             "--to-mono merge --invert",
             "--normalise 100 --strip-silence --randomise --seed 7",
             "--quantise 8 --reverse-segment 0 --crop",
         }) {
        SCOPED_TRACE(options);
        ASSERT_EQ(loop.process(options).status, 0);
        const auto expected = wavSamples(loop.out);
        // Removed so that the second run cannot pass on the file left by the first.
        std::filesystem::remove(loop.out);
        int status = -1;
        test::runCommand("TMPDIR=/nonexistent-temporary-folder '" SLICEWRIGHT_EXE "' process "
                + quote(loop.in) + " -o " + quote(loop.out) + " " + options + " 2>/dev/null",
            &status);
        ASSERT_EQ(status, 0);
        EXPECT_EQ(wavSamples(loop.out), expected);
    }
}

TEST(ProcessCommand, FailuresAndBadArguments)
{
    // Silence leaves --normalise no peak to scale. In the table, status 1 is an operation that
    // fails on this loop and status 2 an argument that is refused.
    Loop loop(std::vector<std::int16_t>(4000, 0));
    struct Case {
        const char* options;
        int status;
        const char* error;
    };
    const Case cases[] = {
        { "--normalise 100", 1,
            "A processing error has occured! Please check that there is sufficient disk space "
            "available for temporary files.\n" },
        { "--to-stereo", 1, "--to-stereo: the sample is stereo already\n" },
        { "--silence-segment 3", 1, "--silence-segment: there is no segment 3\n" },
        { "--normalise abc", 2, "--normalise must be a whole number\n" },
        { "--quantise 9", 2, nullptr },
        { "--to-mono both", 2, "--to-mono must be left, right or merge\n" },
        { "--point-mode x --strip-silence", 2, "--point-mode must be set, keep or recut\n" },
        { "--rate 0", 2, "--rate must be a whole number above 0\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        const auto r = loop.process(c.options);
        EXPECT_EQ(r.status, c.status);
        // A null error means that the status alone is checked; a std::string must not be compared
        // with a null pointer.
        if (c.error) {
            EXPECT_EQ(r.err, c.error);
        }
    }
    auto r = runSlicewright("process " + quote(loop.in) + " --invert");
    EXPECT_EQ(r.status, 2);
    r = runSlicewright("process " + quote(loop.in) + " -o " + quote(loop.dir.file("out.mp3")));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "-o must name a .wav or .aif file\n");
}

} // namespace sw
