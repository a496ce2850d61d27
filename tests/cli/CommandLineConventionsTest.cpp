// What every command does the way command-line programs do: "--" ends the options, a failed
// write to standard output fails the command, the end of the input counts as Enter, and
// messages read as the user typed the command.
#include "support/CliRunner.h"
#include "support/WaveBuilder.h"

#include <gtest/gtest.h>

namespace sw {

using test::quote;
using test::runSlicewright;

TEST(CommandLineConventions, OptionsOutputAndInput)
{
    test::ScratchDir dir;
    const std::string loop = dir.file("loop.wav");
    test::writeBytes(loop,
        test::buildWav({ .channels = 2, .rate = 8000, .samples = test::testSignal(4000, 2) }));
    test::writeBytes(dir.file("-dash.wav"),
        test::buildWav({ .channels = 1, .rate = 8000, .samples = test::testSignal(800, 1) }));
    // One frame a second: a period of the silent output lasts minutes.
    const std::string slow = dir.file("slow.wav");
    test::writeBytes(
        slow, test::buildWav({ .channels = 1, .rate = 1, .samples = test::testSignal(600, 1) }));
    const std::string inDir = "cd " + quote(dir.path()) + " && ";
    struct Case {
        const char* name;
        std::string args;
        int status;
        std::string out; // found in standard output
        std::string err; // the start of standard error
    };
    const Case cases[] = {
        { "a name after -- that starts with a dash", "info -- -dash.wav", 0, "-dash.wav", "" },
        { "an option after -- is a name", "info -- --json", 1, "", "File not found" },
        { "--force after -- is a name", "info -- --force", 1, "", "File not found" },
        { "standard output on a full disk", "slice " + quote(loop) + " >/dev/full", 1, "",
            "slicewright: cannot write to standard output" },
        { "the end of the input stops an endless loop",
            "play " + quote(loop) + " --audio-api null --loop </dev/null", 0, "stopped after", "" },
        { "a time given outlasts the end of the input",
            "play " + quote(loop) + " --audio-api null --loop --seconds 1.5 </dev/null", 0,
            "stopped after 1.", "" },
        { "the time given is wall-clock time, at any rate",
            "play " + quote(slow) + " --audio-api null --seconds 1 </dev/zero", 0,
            "stopped after 1.", "" },
        { "a range as the user types it", "play " + quote(loop) + " --seconds 90000", 2, "",
            "--seconds must be a number from 0 to 86400\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int status = -1;
        const std::string err = dir.file("err");
        const std::string out = test::runCommand(
            inDir + "timeout -k 5 30 '" + SLICEWRIGHT_EXE + "' " + c.args + " 2>" + quote(err),
            &status);
        const std::string errText = test::runCommand("cat " + quote(err));
        EXPECT_EQ(status, c.status) << errText;
        EXPECT_NE(out.find(c.out), std::string::npos) << out;
        EXPECT_EQ(errText.rfind(c.err, 0), 0u) << errText;
    }
}

} // namespace sw
