// slicewright render: the loop at another tempo as a file, and its argument errors.
#include "support/CliRunner.h"
#include "support/WaveBuilder.h"
#include "util/ByteOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace sw::test {
namespace {

    TEST(RenderCommand, WritesTheRepeatedLoopAtTheNewTempo)
    {
        ScratchDir dir;
        const std::string in = dir.file("demo.wav");
        ASSERT_EQ(runSlicewright("demo " + quote(in)).status, 0);
        const Bytes source = readBytes(in);
        // Offset 40 holds the data length in bytes; a stereo frame of 16-bit samples takes 4.
        const std::uint32_t sourceFrames = readLE32(source.data() + 40) / 4;

        const std::string out = dir.file("slow.wav");
        // --bars 2 counts the demo loop as 8 beats, which last 4 s at the reported 120 BPM and 4.8
        // s at 100 BPM.
        const auto r = runSlicewright("render " + quote(in) + " --bars 2 --tempo 100 -o "
            + quote(out) + " --repeat 2 --hold-decay");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("from 120.00 BPM to 100.00 BPM"), std::string::npos) << r.out;
        const Bytes written = readBytes(out);
        // Has to stop the test, since the lines below read the header at fixed offsets.
        ASSERT_GE(written.size(), 44u);
        EXPECT_EQ(readLE16(written.data() + 22), 2); // channels
        // Two bars at 120 BPM become two bars at 100: 1.2 times as long, twice.
        const std::uint32_t pass = static_cast<std::uint32_t>(sourceFrames * 1.2 + 0.5);
        // Two passes of 4-byte frames. Adding 0.5 before the cast rounded a pass to the nearest
        // frame, and the length must match to the byte.
        EXPECT_EQ(readLE32(written.data() + 40), pass * 2u * 4u);
        EXPECT_EQ(written.size(), 44u + pass * 2u * 4u);
        // The second pass repeats the first.
        EXPECT_TRUE(std::equal(written.begin() + 44, written.begin() + 44 + pass * 4,
            written.begin() + 44 + pass * 4));
    }

    TEST(RenderCommand, BadArguments)
    {
        ScratchDir dir;
        const std::string in = dir.file("demo.wav");
        ASSERT_EQ(runSlicewright("demo " + quote(in)).status, 0);
        struct Case {
            std::string args;
            int status;
            std::string err;
        };
        // The first two rows lack a required option, --tempo and then -o, and get the usage text.
        // Well-formed arguments that cannot be carried out end with 1: a loop of no beats, or a
        // folder that does not exist.
        const Case cases[] = {
            { "render " + quote(in) + " -o " + quote(dir.file("a.wav")), 2, "Usage: " },
            { "render " + quote(in) + " --tempo 90", 2, "Usage: " },
            { "render " + quote(in) + " --tempo 90 -o " + quote(dir.file("a.mp3")), 2,
                "-o must name a .wav or .aif file\n" },
            { "render " + quote(in) + " --tempo 0.5 -o " + quote(dir.file("a.wav")), 2,
                "--tempo must be" },
            { "render " + quote(in) + " --tempo 90 --repeat 0 -o " + quote(dir.file("a.wav")), 2,
                "--repeat must be" },
            { "render " + quote(in) + " --bars 0 --tempo 90 -o " + quote(dir.file("a.wav")), 1,
                "The loop has no tempo: set its bars and beats first.\n" },
            { "render " + quote(in) + " --tempo 90 -o " + quote(dir.file("none/a.wav")), 1, "" },
        };
        for (const Case& c : cases) {
            const auto r = runSlicewright(c.args);
            EXPECT_EQ(r.status, c.status) << c.args << ": " << r.err;
            // Tests for a beginning, so a row may give the first words of a message; an empty err
            // accepts whatever is printed.
            EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << c.args << ": " << r.err;
        }
        // The rows above share the name a.wav, and not one of the refused runs may leave it
        // behind.
        EXPECT_FALSE(std::filesystem::exists(dir.file("a.wav")));
    }

} // namespace
} // namespace sw::test
