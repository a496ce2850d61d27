// slicewright play: arguments, the silent device, and a loop heard through JACK.
#include "JackCapture.h"
#include "JackServer.h"

#include "audio/WaveOutStream.h"
#include "support/CliRunner.h"
#include "support/TextHelpers.h"
#include "support/WaveBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace sw::test {
namespace {

    using namespace std::chrono_literals;

    // Three ways for a play to end: the data runs out, a loop reaches its time limit, a single
    // segment is over. 2000 frames at 8000 Hz last 0.25 s, so --seconds 0.6 is reached only after
    // the loop has gone round twice.
    TEST(PlayCommand, PlaysOnTheSilentDeviceAndStops)
    {
        ScratchDir dir;
        const std::string path = dir.file("short.wav");
        writeBytes(path, buildWav({ .channels = 2, .rate = 8000, .samples = testSignal(2000, 2) }));
        // A quarter of a second ends by itself; the loop stops after the given time.
        for (const std::string extra : { "", " --loop --seconds 0.6", " --segment 0" }) {
            const auto r = runSlicewright(
                "play " + quote(path) + " --audio-api null" + extra + " </dev/null");
            EXPECT_EQ(r.status, 0) << extra << ": " << r.err;
            EXPECT_NE(r.out.find("Playing"), std::string::npos) << r.out;
            EXPECT_NE(r.out.find("position "), std::string::npos) << r.out;
            EXPECT_NE(r.out.find("stopped after"), std::string::npos) << r.out;
        }
        const auto list = runSlicewright("play --list-devices --audio-api null");
        EXPECT_EQ(list.status, 0);
        EXPECT_EQ(list.out, "-1  No Sound Output\n0  No Sound Output\n");
    }

    // Status 2 goes with arguments that are refused, status 1 with a file that is missing.
    TEST(PlayCommand, BadArgumentsAndFiles)
    {
        ScratchDir dir;
        const std::string path = dir.file("a.wav");
        writeBytes(path, buildWav({ .channels = 1, .rate = 8000, .samples = testSignal(800, 1) }));
        struct Case {
            std::string args;
            int status;
            // How standard error must begin; when this is empty the text is not checked, only the
            // status.
            std::string err;
        };
        const Case cases[] = {
            { "play", 2, "" },
            { "play " + quote(path) + " --loop --segment 0", 2,
                "--loop and --segment cannot be used together\n" },
            { "play " + quote(path) + " --segment 9999 --audio-api null", 2,
                "--segment must be a whole number from 0 to " },
            { "play " + quote(path) + " --audio-api beeper", 2,
                "--audio-api must be jack, pulse, alsa or null\n" },
            { "play " + quote(dir.file("missing.wav")) + " --audio-api null", 1, "" },
        };
        for (const Case& c : cases) {
            const auto r = runSlicewright(c.args + " </dev/null");
            EXPECT_EQ(r.status, c.status) << c.args << ": " << r.err;
            if (!c.err.empty()) {
                // rfind from position 0 can match only at the very start, so this is a prefix
                // test. It lets the --segment 9999 case leave out the upper limit that follows
                // "from 0 to ".
                EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << c.args << ": " << r.err;
            }
        }
    }

    // The program plays on a second thread while this one connects the capture and waits for
    // enough sound. The comparison comes after the join and starts from whatever frame of the loop
    // was caught first.
    TEST(PlayCommand, LoopIsHeardThroughJack)
    {
        JackCapture capture;
        if (!capture.connected())
            GTEST_SKIP() << "no JACK server is running (scripts/run-tests.sh starts one)";
        // The file is written at the server's own rate, so that captured frames can be compared
        // with the file's samples one for one.
        const std::uint32_t rate = capture.sampleRate();
        ScratchDir dir;
        const std::string path = dir.file("loop.wav");
        // Half a second, looped as a whole: the locators stay at the ends of the data.
        const std::uint32_t loopFrames = rate / 2;
        const auto samples = testSignal(loopFrames, 2, 3);
        writeBytes(path, buildWav({ .channels = 2, .rate = rate, .samples = samples }));

        const std::string name = uniqueClientName("sw-cli");
        CliResult result;
        // The thread writes result, so the test reads it only after the join. No ASSERT may come
        // before that join either: it would return from the test and destroy a joinable thread,
        // which terminates the process.
        std::thread player([&] {
            // Bounded, so that a program stuck in the sound server fails the test clearly.
            result.out = runCommand(std::string("timeout 60 '") + SLICEWRIGHT_EXE + "' play "
                    + quote(path) + " --audio-api jack --jack-name " + name
                    + " --loop --seconds 3 </dev/null 2>&1",
                &result.status);
        });
        // The program is found only once it plays; what it played before is matched by phase.
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        bool listening = false;
        while (!(listening = capture.listenTo(name)) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        // From the first sound after both connections took effect.
        std::size_t from = capture.frames();
        // Index of the first frame at or after the given one where either channel is not zero. In
        // pure silence it is the number of frames captured, so the wait below goes on until sound
        // comes or the deadline passes.
        const auto soundAfter = [&](std::size_t at) {
            const auto l = capture.channel(0), r = capture.channel(1);
            while (at < l.size() && l[at] == 0 && r[at] == 0)
                ++at;
            return at;
        };
        while (listening && std::chrono::steady_clock::now() < deadline
            && capture.frames() < soundAfter(from) + 2 * loopFrames)
            std::this_thread::sleep_for(10ms);
        from = soundAfter(from);
        player.join();
        ASSERT_EQ(result.status, 0) << result.out;
        ASSERT_TRUE(listening);

        const auto l = capture.channel(0), r = capture.channel(1);
        ASSERT_LE(from + 2 * loopFrames, l.size());
        // loopFrames is one past the last valid phase and means that no frame matched.
        std::size_t phase = loopFrames;
        for (std::size_t k = 0; k < loopFrames; ++k) {
            // Both channels must match. The first match is taken, so the phase is right only if
            // this pair of values occurs once in the loop.
            if (samples[k * 2] == l[from] && samples[k * 2 + 1] == r[from]) {
                phase = k;
                break;
            }
        }
        ASSERT_LT(phase, loopFrames) << "the frame heard is not from the loop";
        // Two loop lengths cross the seam whatever the phase. At 44100 Hz the loop has 22050
        // frames; from phase 20000, frame 2050 must be sample 0 again.
        for (std::size_t i = 0; i < 2 * loopFrames; ++i) {
            const std::size_t k = (phase + i) % loopFrames;
            ASSERT_EQ(l[from + i], samples[k * 2]) << "frame " << i;
            ASSERT_EQ(r[from + i], samples[k * 2 + 1]) << "frame " << i;
        }
    }

    // Each case plays a loop in a second thread, waits until the output file shows a position,
    // then stops the server or leaves it alone. Status and both output streams are checked once
    // the program has ended.
    TEST(PlayCommand, OutputLostWhilePlayingEndsTheCommandWithOneLine)
    {
        ScratchDir dir;
        const std::string path = dir.file("loop.wav");
        writeBytes(
            path, buildWav({ .channels = 2, .rate = 44100, .samples = testSignal(22050, 2) }));
        // What happens to the sound server while the loop plays, and what the user must see.
        struct Case {
            const char* name;
            std::string extra;
            bool stopServer;
            int status;
            std::string err;
        };
        const Case cases[] = {
            { "server stopped, no time limit", "", true, 1,
                std::string(WaveOutStream::kOutputLostMessage) + "\n" },
            { "server stopped before the time is up", " --seconds 60", true, 1,
                std::string(WaveOutStream::kOutputLostMessage) + "\n" },
            { "server stays", " --seconds 2", false, 0, "" },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // A new server for each case, since a case may stop it. It is declared before the
            // thread and the thread is joined below, so the client is gone when the destructor
            // runs.
            JackServer server(44100);
            if (!server.running())
                GTEST_SKIP() << "jackd is not installed or did not start";
            // Input that never ends nor holds an Enter: only the server or the time ends the loop.
            const std::string out = dir.file(std::string(c.name) + ".out");
            const std::string err = dir.file(std::string(c.name) + ".err");
            int status = -1;
            std::thread player([&] {
                // After 60 s timeout sends SIGTERM, and SIGKILL 5 s later. Its own exit status is
                // then neither 0 nor 1, so a program that hangs fails the status check instead of
                // blocking the join.
                runCommand(std::string("timeout -k 5 60 '") + SLICEWRIGHT_EXE + "' play "
                        + quote(path) + " --audio-api jack --loop" + c.extra + " </dev/zero >"
                        + quote(out) + " 2>" + quote(err),
                    &status);
            });
            // The server goes once the loop is heard, however long the start took.
            const auto deadline = std::chrono::steady_clock::now() + 30s;
            while (readText(out).find("position ") == std::string::npos
                && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(20ms);
            if (c.stopServer)
                server.stop();
            player.join();
            EXPECT_EQ(status, c.status) << readText(err);
            // The whole of standard error is compared: a second line fails the test, and so does
            // any text at all when the server stays.
            EXPECT_EQ(readText(err), c.err);
            EXPECT_NE(readText(out).find("Playing the loop region"), std::string::npos)
                << readText(out);
        }
    }

} // namespace
} // namespace sw::test
