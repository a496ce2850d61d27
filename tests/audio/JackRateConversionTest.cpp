// A 44.1 kHz sample on a JACK server that runs at 48 kHz: the output opens at the server's
// rate and converts. What is captured, converted back to 44.1 kHz, equals the source within
// the converter's error; the loop joins without a gap; the position counts the sample's frames.
#include "JackCapture.h"
#include "JackServer.h"

#include "audio/RtAudioWaveOut.h"
#include "audio/WaveOutput.h"
#include "document/SampleBuffer.h"
#include "support/Polling.h"
#include "util/QueuedMainThread.h"
#include "util/RecordingPrompt.h"

#include <gtest/gtest.h>
#include <samplerate.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <iostream>
#include <thread>

namespace sw::test {
namespace {

    using namespace std::chrono_literals;

    constexpr std::uint32_t kSampleRate = 44100;
    constexpr std::uint32_t kServerRate = 48000;
    // Tones at whole multiples of 10 Hz repeat every 4410 frames, so a loop of a multiple of
    // that length joins without a step, and every error at the join is the player's.
    constexpr std::uint32_t kPeriodFrames = 4410;
    // The converter's look-ahead rings at the abrupt ends of a one-shot; compared beyond it.
    constexpr std::size_t kEdge = 600;
    // libsamplerate states an error at least 97 dB below the signal for each conversion; two
    // conversions stay below this.
    constexpr double kMinimumSnrDb = 90.0;

    class JackRateConversionTest : public ::testing::Test {
    protected:
        std::unique_ptr<JackServer> server;
        QueuedMainThread mainThread;
        RecordingPrompt prompt;
        const std::string clientName = uniqueClientName("sw-rate");
        std::unique_ptr<JackCapture> capture;
        std::unique_ptr<RtAudioWaveOut> device;
        std::unique_ptr<WaveOutput> engine;
        SampleBuffer source;
        int ends = 0;

        void SetUp() override
        {
            server = std::make_unique<JackServer>(kServerRate);
            if (!server->running())
                GTEST_SKIP() << "no JACK server of our own could be started (jackd missing?)";
            capture = std::make_unique<JackCapture>(8.0);
            ASSERT_TRUE(capture->connected());
            ASSERT_EQ(capture->sampleRate(), kServerRate);
            device = std::make_unique<RtAudioWaveOut>(mainThread, "jack", clientName);
            engine = std::make_unique<WaveOutput>(*device, prompt);
            engine->onPlayFinished = [this](WaveOutput&) { ++ends; };

            const std::uint32_t frames = 4 * kSampleRate;
            source.resize(frames * 4);
            auto* s = source.samples();
            for (std::uint32_t i = 0; i < frames; ++i) {
                const double t = double(i) / kSampleRate;
                const double left = 0.3 * std::sin(2 * M_PI * 440 * t)
                    + 0.2 * std::sin(2 * M_PI * 3150 * t) + 0.1 * std::sin(2 * M_PI * 9870 * t);
                const double right = 0.35 * std::sin(2 * M_PI * 660 * t + 1)
                    + 0.15 * std::sin(2 * M_PI * 15000 * t);
                s[2 * i] = static_cast<std::int16_t>(std::lround(left * 32767));
                s[2 * i + 1] = static_cast<std::int16_t>(std::lround(right * 32767));
            }
            engine->setSource(&source);
            engine->setFormat(2, kSampleRate);
            engine->setSeconds(1);
            engine->setBuffers(3);
            engine->open();
            ASSERT_TRUE(engine->isOpen())
                << (prompt.empty() ? "" : prompt.last().caption + " " + prompt.last().text);
            ASSERT_TRUE(prompt.empty()) << prompt.last().text;
            ASSERT_EQ(device->outputRate(), kServerRate);
            ASSERT_TRUE(capture->listenTo(clientName));
        }

        void TearDown() override
        {
            engine.reset();
            device.reset();
            mainThread.drain();
            capture.reset();
            server.reset();
        }

        // The capture from its first sound on, converted back to the sample's rate.
        std::vector<double> backToSampleRate(int channel, std::size_t from) const
        {
            const auto heard = capture->exactChannel(channel);
            std::vector<float> in(heard.begin() + static_cast<long>(from), heard.end());
            std::vector<float> out(in.size() * kSampleRate / kServerRate + 16);
            SRC_DATA data {};
            data.data_in = in.data();
            data.input_frames = static_cast<long>(in.size());
            data.data_out = out.data();
            data.output_frames = static_cast<long>(out.size());
            data.src_ratio = double(kSampleRate) / kServerRate;
            data.end_of_input = 1;
            EXPECT_EQ(src_simple(&data, SRC_SINC_BEST_QUALITY, 1), 0);
            out.resize(static_cast<std::size_t>(data.output_frames_gen));
            return { out.begin(), out.end() };
        }

        // Signal to error ratio of the converted-back capture against the source frames that
        // frameAt(k) names, for k in [begin, end).
        double snrDb(int channel, const std::vector<double>& back, std::size_t begin,
            std::size_t end, const std::function<std::uint32_t(std::size_t)>& frameAt) const
        {
            double signal = 0, error = 0;
            const auto* s = source.samples();
            for (std::size_t k = begin; k < end; ++k) {
                const double want = s[2 * frameAt(k) + static_cast<std::size_t>(channel)];
                signal += want * want;
                error += (back[k] - want) * (back[k] - want);
            }
            return 10 * std::log10(signal / std::max(error, 1e-30));
        }
    };

    TEST_F(JackRateConversionTest, OneShotSoundsAsTheSourceAndEndsOnce)
    {
        const std::uint32_t start = 1000, frames = kSampleRate / 2 + 77;
        engine->play(start * 4, frames * 4, false);
        ASSERT_TRUE(pump(mainThread, [&] { return ends > 0; }));
        std::this_thread::sleep_for(300ms);
        mainThread.drain();
        EXPECT_EQ(ends, 1);
        const std::size_t first = capture->firstSound();
        ASSERT_LT(first, capture->frames());
        // The whole range was heard, at the server's rate, and nothing after it.
        const auto left = capture->exactChannel(0);
        std::size_t last = left.size();
        while (last > first && std::abs(left[last - 1]) < 0.5)
            --last;
        const double expected = double(frames) * kServerRate / kSampleRate;
        EXPECT_NEAR(double(last - first), expected, 200.0);
        for (const int channel : { 0, 1 }) {
            const auto back = backToSampleRate(channel, first);
            ASSERT_GE(back.size(), frames);
            const double snr = snrDb(
                channel, back, kEdge, frames - kEdge, [&](std::size_t k) { return start + k; });
            EXPECT_GT(snr, kMinimumSnrDb) << "channel " << channel;
            std::cout << "[ figures  ] one-shot 44.1 -> 48 -> 44.1 kHz, channel " << channel << ": "
                      << snr << " dB signal to error\n";
        }
    }

    TEST_F(JackRateConversionTest, LoopJoinsWithoutGapAndPositionsCountSampleFrames)
    {
        const std::uint32_t start = 3 * kPeriodFrames, loopFrames = 7 * kPeriodFrames;
        engine->play(start * 4, loopFrames * 4, true);
        const std::size_t total = 4 * loopFrames; // 2.8 s, past the buffers' joins
        const std::size_t needed = total * kServerRate / kSampleRate + 2 * kEdge;

        long minLead = LONG_MAX, maxLead = LONG_MIN;
        bool aligned = true;
        ASSERT_TRUE(pump(mainThread, [&] {
            const std::size_t heard = capture->frames();
            const std::uint32_t position = engine->position();
            const std::size_t first = capture->firstSound();
            aligned = aligned && position % 4 == 0;
            if (first < heard && position != 0) {
                // What has been heard, in frames of the sample.
                const double heardFrames = double(heard - first) * kSampleRate / kServerRate;
                const long lead = static_cast<long>(position / 4) - std::lround(heardFrames);
                minLead = std::min(minLead, lead);
                maxLead = std::max(maxLead, lead);
            }
            return first < heard && heard >= first + needed;
        }));
        EXPECT_EQ(ends, 0);
        EXPECT_TRUE(aligned) << "positions fall on frames";
        // The position runs ahead of the capture by what sits in the output's period and the
        // converter's block, never by the drift an unconverted count would have (8.8 %).
        EXPECT_GT(minLead, -600);
        EXPECT_LT(maxLead, 1200);
        std::cout << "[ figures  ] position() minus heard sample frames: " << minLead << " .. "
                  << maxLead << "\n";

        const std::size_t first = capture->firstSound();
        for (const int channel : { 0, 1 }) {
            const auto back = backToSampleRate(channel, first);
            ASSERT_GE(back.size(), total);
            const double snr = snrDb(
                channel, back, kEdge, total, [&](std::size_t k) { return start + k % loopFrames; });
            EXPECT_GT(snr, kMinimumSnrDb) << "channel " << channel;
            std::cout << "[ figures  ] loop of " << loopFrames << " frames over " << total
                      << ", channel " << channel << ": " << snr << " dB signal to error\n";
        }
    }

} // namespace
} // namespace sw::test
