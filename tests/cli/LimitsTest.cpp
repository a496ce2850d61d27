// Every command under an address-space limit: it either works or ends with one line that
// says what ran short, never a bare exception text, an abort or a hang.
#include "support/CliRunner.h"
#include "support/WaveBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace sw {

using test::quote;

TEST(Limits, CommandsUnderAnAddressSpaceLimitWorkOrSaySo)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the address sanitizer's shadow memory alone is larger than the limits";
#endif
    test::ScratchDir dir;
    const std::string loop = dir.file("loop.wav");
    test::writeBytes(loop,
        test::buildWav({ .channels = 2, .rate = 44100, .samples = test::testSignal(88200, 2) }));
    const std::string wide = dir.file("wide.wav");
    test::writeBytes(wide,
        test::buildWav({ .channels = 2, .bits = 24, .rawData = test::Bytes(88200 * 6, 0x11) }));
    const std::string commands[] = {
        "slice " + quote(loop),
        "slice " + quote(wide) + " --convert",
        "export " + quote(loop) + " --segments " + quote(dir.file("s.wav")),
        "process " + quote(loop) + " -o " + quote(dir.file("p.wav")) + " --normalise 100",
        "render " + quote(loop) + " --tempo 2 --repeat 20 -o " + quote(dir.file("r.wav")),
        "play " + quote(loop) + " --audio-api null --seconds 0.3",
    };
    // What a command may say when it runs short, each a line of its own.
    const std::string known[] = {
        "There is not enough memory to finish this command.\n",
        "There is not enough memory, or there are too many threads, to start the threads of this "
        "command.\n",
        "Unable to load file; There is not enough memory for its sample data.\n",
        "Unable to convert file; There is not enough memory for its 16-bit copy.\n",
        "Error Opening Wave Output Device:#7: Not enough memory, or too many buffers queued.\n",
    };
    for (const int megabytes : { 120, 250 }) {
        for (const std::string& command : commands) {
            SCOPED_TRACE(
                std::to_string(megabytes) + " MB: " + command.substr(0, command.find(' ')));
            const std::string err = dir.file("err");
            int status = -1;
            test::runCommand("ulimit -v " + std::to_string(megabytes * 1024) + "; timeout -k 5 60 '"
                    + SLICEWRIGHT_EXE + "' " + command + " </dev/null >/dev/null 2>" + quote(err),
                &status);
            const std::string all = test::runCommand("cat " + quote(err));
            // Notes may come first (the conversion's); the failure is the last line.
            const std::size_t lastLine = all.rfind('\n', all.size() >= 2 ? all.size() - 2 : 0);
            const std::string said = lastLine == std::string::npos ? all : all.substr(lastLine + 1);
            if (all.find("error while loading shared libraries") != std::string::npos)
                continue; // the limit is below what the program's libraries take
            ASSERT_NE(status, test::kHungStatus);
            if (status == 0)
                continue;
            EXPECT_EQ(status, 1) << all;
            EXPECT_NE(std::find(std::begin(known), std::end(known), said), std::end(known)) << all;
        }
    }
}

} // namespace sw
