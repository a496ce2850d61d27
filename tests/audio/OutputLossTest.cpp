// The engine's side of a sound server that goes away while it plays, and comes back: the
// loss reaches the owner once, through the main thread, and the watch sees the server return
// so that the output opens again.
#include "JackServer.h"

#include "audio/OutputReturnWatch.h"
#include "audio/RtAudioWaveOut.h"
#include "audio/WaveOutput.h"
#include "document/SampleBuffer.h"
#include "support/WaveBuilder.h"
#include "util/QueuedMainThread.h"
#include "util/RecordingPrompt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace sw::test {
namespace {

    using namespace std::chrono_literals;

    TEST(OutputLoss, ReportedOnceThenReopenedWhenTheServerReturns)
    {
        JackServer server(44100); // first: it outlives every client below
        if (!server.running())
            GTEST_SKIP() << "jackd is not installed or did not start";
        QueuedMainThread mainThread;
        RecordingPrompt prompt;
        RtAudioWaveOut device(mainThread, "jack", "sw-loss");
        WaveOutput engine(device, prompt);
        SampleBuffer source;
        const auto samples = testSignal(44100, 2, 3);
        source.resize(static_cast<std::uint32_t>(samples.size() * 2));
        std::memcpy(source.data(), samples.data(), source.length());
        engine.setSource(&source);
        engine.setFormat(2, 44100);
        engine.setSeconds(1);
        std::vector<std::string> failures;
        engine.onStreamFailed
            = [&failures](WaveOutput&, const std::string& text) { failures.push_back(text); };
        engine.Open();
        ASSERT_TRUE(engine.isOpen()) << (prompt.empty() ? "" : prompt.last().text);
        engine.Play(0, source.length(), true);
        mainThread.runUntil([] { return false; }, 500ms);

        // Faults in the order a user meets them, and what the owner must have heard by then.
        server.stop();
        mainThread.runUntil([&] { return !failures.empty(); }, 20s);
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0], WaveOutStream::kOutputLostMessage);
        mainThread.runUntil([] { return false; }, WaveOutStream::kStallLimit + 1s);
        EXPECT_EQ(failures.size(), 1u) << "told once";
        engine.Stop();
        engine.Close();

        OutputReturnWatch watch(device);
        EXPECT_FALSE(watch.outputReturned()) << "not watching yet";
        watch.start();
        EXPECT_FALSE(watch.outputReturned()) << "no server";
        EXPECT_TRUE(watch.watching());
        server.restart();
        if (!server.running())
            GTEST_SKIP() << "the JACK server did not start again (the machine's list of servers "
                            "may be full)";
        bool back = false;
        for (int i = 0; i < 50 && !(back = watch.outputReturned()); ++i)
            std::this_thread::sleep_for(100ms);
        EXPECT_TRUE(back);
        EXPECT_FALSE(watch.watching());
        engine.Open();
        EXPECT_TRUE(engine.isOpen()) << (prompt.empty() ? "" : prompt.last().text);
        engine.Play(0, source.length(), true);
        mainThread.runUntil([] { return false; }, 500ms);
        EXPECT_GT(engine.GetPosition(), 0u) << "plays again";
        EXPECT_EQ(failures.size(), 1u);
        engine.Stop();
        engine.Close();
    }

} // namespace
} // namespace sw::test
