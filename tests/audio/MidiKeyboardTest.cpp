// slicewright play --midi-in over JACK: notes sent at known frames, the slices heard in the
// captured output, and how long each took to be heard.
#include "JackCapture.h"
#include "JackNoteSender.h"

#include "document/PointFile.h"
#include "support/CliRunner.h"
#include "support/WaveBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace sw::test {
namespace {

    using namespace std::chrono_literals;

    constexpr std::uint32_t kSliceFrames = 5512;
    constexpr int kSlices = 8;

    // Eight slices of one bar; slice k holds (k + 1) * 1000 + i % 100 on the left at frame i
    // and the negative on the right, so that every frame heard tells where it came from.
    std::vector<std::int16_t> numberedSlices()
    {
        std::vector<std::int16_t> s;
        for (int k = 0; k < kSlices; ++k) {
            for (std::uint32_t i = 0; i < kSliceFrames; ++i) {
                const auto v = static_cast<std::int16_t>((k + 1) * 1000 + i % 100);
                s.push_back(v);
                s.push_back(static_cast<std::int16_t>(-v));
            }
        }
        return s;
    }

    // The program, run in the background until it is told to stop.
    class Background {
    public:
        Background(const std::string& commandLine, const std::string& log)
            : m_log(log)
        {
            const std::string line = "exec " + commandLine + " >'" + log + "' 2>&1 </dev/null";
            const char* argv[] = { "/bin/sh", "-c", line.c_str(), nullptr };
            if (posix_spawn(&m_pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ)
                != 0)
                m_pid = -1;
        }
        ~Background()
        {
            // Killed outright, a JACK client would leave the server waiting for it.
            if (m_pid > 0 && terminate(std::chrono::seconds(20)) == -1 && m_pid > 0) {
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, nullptr, 0);
            }
        }
        bool started() const { return m_pid > 0; }
        // SIGTERM, then the exit status (-1 when it did not end by itself within the time).
        int terminate(std::chrono::seconds timeout)
        {
            ::kill(m_pid, SIGTERM);
            const auto deadline = std::chrono::steady_clock::now() + timeout;
            int status = 0;
            while (std::chrono::steady_clock::now() < deadline) {
                if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                    m_pid = -1;
                    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                }
                std::this_thread::sleep_for(10ms);
            }
            return -1;
        }
        std::string output() const { return runCommand("cat '" + m_log + "'"); }

    private:
        std::string m_log;
        pid_t m_pid = -1;
    };

    TEST(MidiKeyboard, NotesPlayTheirSlicesWithinOnePeriodAndFiveMilliseconds)
    {
        JackCapture capture(30.0);
        if (!capture.connected())
            GTEST_SKIP() << "no JACK server is running (scripts/run-tests.sh starts one)";
        const std::string keyboardName = uniqueClientName("sw-keys");
        JackNoteSender keyboard(keyboardName);
        ASSERT_TRUE(keyboard.connected());
        const std::uint32_t rate = capture.sampleRate();
        const std::uint32_t period = keyboard.period();

        ScratchDir dir;
        const std::string path = dir.file("slices.wav");
        const std::vector<std::int16_t> samples = numberedSlices();
        writeBytes(path, buildWav({ .channels = 2, .rate = rate, .samples = samples }));
        // The slices' own points, locked so that every one is active.
        PointTable points;
        for (std::uint32_t k = 1; k < kSlices; ++k)
            points.append(SlicePoint { k * kSliceFrames * 4, 1000, 1, 1, 1, 0 });
        const std::string pointsPath = dir.file("slices.voz");
        savePointFile(pointsPath, points);
        const std::string name = uniqueClientName("sw-player");
        Background player(std::string("'") + SLICEWRIGHT_EXE + "' play " + quote(path)
                + " --points " + quote(pointsPath) + " --no-smooth --audio-api jack --jack-name "
                + name + " --midi-api jack --midi-in " + keyboard.outputPort() + " --seconds 120",
            dir.file("log"));
        ASSERT_TRUE(player.started());

        const auto deadline = std::chrono::steady_clock::now() + 30s;
        bool listening = false;
        while (!(listening = capture.listenTo(name)) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        while (!keyboard.listenedTo() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        ASSERT_TRUE(listening) << player.output();
        ASSERT_TRUE(keyboard.listenedTo()) << player.output();
        // Let the connections settle for a few cycles.
        capture.waitForFrames(capture.frames() + 8 * period, 10s);

        const double budget = period + 0.005 * rate;
        std::uint32_t worst = 0;
        for (const int slice : { 0, 3, 6, 1, 7 }) {
            SCOPED_TRACE(testing::Message() << "slice " << slice);
            const auto key = static_cast<std::uint8_t>(48 + slice);
            const std::uint32_t sent = keyboard.send({ 0x90, key, 127 }, 10s);
            ASSERT_NE(sent, 0u);
            const std::size_t at = sent - capture.frameTimeOfFirst();
            ASSERT_TRUE(capture.waitForFrames(at + 2 * kSliceFrames, 10s));
            const auto left = capture.channel(0), right = capture.channel(1);
            // Nothing sounds before the note (the last slice ended long ago).
            for (std::size_t i = at - period; i < at; ++i)
                ASSERT_EQ(left[i], 0) << i;
            std::size_t heard = at;
            while (heard < left.size() && left[heard] == 0)
                ++heard;
            ASSERT_LT(heard, left.size());
            const auto latency = static_cast<std::uint32_t>(heard - at);
            worst = std::max(worst, latency);
            std::printf("note %d: slice %d heard %u frames (%.2f ms) after it was sent; one "
                        "period is %u frames (%.2f ms)\n",
                key, slice, latency, latency * 1000.0 / rate, period, period * 1000.0 / rate);
            EXPECT_LE(latency, budget);
            // The whole slice, from its first frame, and silence after it. The last one stops
            // a frame short of the region's end, as its segment file does.
            const std::uint32_t length = slice == kSlices - 1 ? kSliceFrames - 1 : kSliceFrames;
            for (std::uint32_t i = 0; i < length; ++i) {
                const std::size_t from = (slice * kSliceFrames + i) * 2;
                ASSERT_EQ(left[heard + i], samples[from]) << i;
                ASSERT_EQ(right[heard + i], samples[from + 1]) << i;
            }
            EXPECT_EQ(left[heard + length], 0);
            // The next note well after this slice has ended.
            capture.waitForFrames(heard + kSliceFrames + 4 * period, 10s);
        }
        std::printf("worst latency %u frames (%.2f ms), allowed %.0f frames\n", worst,
            worst * 1000.0 / rate, budget);

        // SIGTERM ends it as Enter does.
        EXPECT_EQ(player.terminate(20s), 0) << player.output();
        const std::string out = player.output();
        EXPECT_NE(out.find("Keys 48 to 55 play 8 slices."), std::string::npos) << out;
        EXPECT_NE(out.find("Playing the slices from " + keyboard.outputPort()), std::string::npos)
            << out;
        EXPECT_NE(out.find("stopped after"), std::string::npos) << out;
    }

    TEST(MidiKeyboard, APortNameThatIsNotOneEndsTheCommandAtOnce)
    {
        const std::string stem = uniqueClientName("sw-keys");
        JackNoteSender first(stem + "-a");
        JackNoteSender second(stem + "-b");
        if (!first.connected() || !second.connected())
            GTEST_SKIP() << "no JACK server is running (scripts/run-tests.sh starts one)";
        ScratchDir dir;
        const std::string path = dir.file("slices.wav");
        writeBytes(path, buildWav({ .channels = 2, .rate = 44100, .samples = numberedSlices() }));
        struct Case {
            const char* name;
            std::string port;
            int status;
            std::vector<std::string> told; // in the one line on standard error
        };
        const Case cases[] = {
            { "two ports match", stem, 2,
                { "More than one MIDI input matches " + stem + ": ", first.outputPort(),
                    second.outputPort() } },
            { "no port matches", stem + "-none", 1, { "No MIDI input matches " + stem + "-none" } },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const auto r = runSlicewright("play " + quote(path)
                    + " --audio-api null --midi-api jack --midi-in " + quote(c.port)
                    + " --seconds 60 </dev/null",
                30);
            EXPECT_EQ(r.status, c.status) << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            for (const std::string& part : c.told) {
                EXPECT_NE(r.err.find(part), std::string::npos) << r.err;
            }
        }
    }

} // namespace
} // namespace sw::test
