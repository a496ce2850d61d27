// Real playback into a JACK server (the dummy one the test script starts), recorded by a
// JACK client of the suite and compared sample by sample with the source.
#include "JackCapture.h"

#include "audio/RtAudioWaveOut.h"
#include "audio/WaveOutput.h"
#include "document/SampleBuffer.h"
#include "support/Polling.h"
#include "support/WaveBuilder.h"
#include "util/QueuedMainThread.h"
#include "util/RecordingPrompt.h"

#include <gtest/gtest.h>

#include <jack/jack.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <memory>
#include <thread>

namespace sw::test {
namespace {

    using namespace std::chrono_literals;

    // Plays `source` through engine and device while `capture` records the same client's outputs.
    // A test calls open(), plays a range given in bytes, waits by pumping mainThread, and compares
    // the recording, which counts frames, with the source.
    class JackPlaybackTest : public ::testing::Test {
    protected:
        QueuedMainThread mainThread;
        RecordingPrompt prompt;
        const std::string clientName = uniqueClientName("sw-play");
        std::unique_ptr<JackCapture> capture;
        std::unique_ptr<RtAudioWaveOut> device;
        std::unique_ptr<WaveOutput> engine;
        SampleBuffer source;
        std::uint16_t channels = 2;
        std::uint32_t rate = 0;
        int ends = 0;

        void SetUp() override
        {
            capture = std::make_unique<JackCapture>();
            if (!capture->connected())
                GTEST_SKIP() << "no JACK server is running (scripts/run-tests.sh starts one)";
            // The source is built and played at the server's own rate, so that captured values can
            // be compared exactly, with no rate conversion between.
            rate = capture->sampleRate();
            device = std::make_unique<RtAudioWaveOut>(mainThread, "jack", clientName);
            engine = std::make_unique<WaveOutput>(*device, prompt);
            engine->onPlayFinished = [this](WaveOutput&) { ++ends; };
        }

        void TearDown() override
        {
            // The engine was built on a reference to the device, so it goes first. The queue is
            // drained once both are gone and while the members that queued calls may touch still
            // exist.
            engine.reset();
            device.reset();
            mainThread.drain();
        }

        void open(std::uint16_t sourceChannels, int buffers, std::uint32_t seconds = 3)
        {
            channels = sourceChannels;
            const auto samples = testSignal(seconds * rate, channels, 5);
            // Two bytes for each 16-bit sample, as the buffer is sized in bytes.
            source.resize(static_cast<std::uint32_t>(samples.size() * 2));
            std::memcpy(source.data(), samples.data(), source.length());
            engine->setSource(&source);
            engine->setFormat(channels, rate);
            // One second per buffer makes a buffer `rate` frames long; the tests pick their loop
            // lengths and waits from that to cross the joins between buffers.
            engine->setSeconds(1);
            engine->setBuffers(buffers);
            engine->Open();
            ASSERT_TRUE(engine->isOpen())
                << (prompt.empty() ? "" : prompt.last().caption + " " + prompt.last().text);
            // The capture finds the output by its client name, so the engine has to be open by
            // now.
            ASSERT_TRUE(capture->listenTo(clientName));
        }

        std::uint32_t frameBytes() const { return channels * 2u; }

        // Source sample of a channel at a byte offset of a frame.
        std::int32_t sample(std::uint32_t frameOffset, int channel) const
        {
            const auto* s = reinterpret_cast<const std::int16_t*>(source.data() + frameOffset);
            // A mono source has one sample per frame, which is expected on both captured channels.
            return s[channels == 2 ? channel : 0];
        }

        // Waits until the capture holds this many frames after the first sound.
        std::size_t captureAfterStart(std::size_t frames)
        {
            // firstSound() gives frames() while all is silent, so the first condition waits for
            // sound to begin. Comparing from the result on assumes that the first frame played is
            // not zero in both channels; a silent one would shift the whole comparison.
            EXPECT_TRUE(pump(mainThread, [&] {
                const std::size_t first = capture->firstSound();
                return first < capture->frames() && capture->frames() >= first + frames;
            }));
            return capture->firstSound();
        }

        // Every captured frame from `from` on, for `frames` frames, against the source frame
        // that byteAt(i) names; reports the first mismatch only.
        void expectFrames(std::size_t from, std::size_t frames,
            const std::function<std::uint32_t(std::size_t)>& byteAt, std::uint32_t mutedMask = 0)
        {
            const auto left = capture->channel(0), right = capture->channel(1);
            // The recording does not grow during the comparison, so callers must have waited for
            // these frames beforehand.
            ASSERT_GE(left.size(), from + frames);
            for (std::size_t i = 0; i < frames; ++i) {
                const std::uint32_t at = byteAt(i);
                // A set bit, 1 for left and 2 for right, demands exact silence on that side
                // instead of the source sample.
                const std::int32_t wantLeft = (mutedMask & 1) ? 0 : sample(at, 0);
                const std::int32_t wantRight = (mutedMask & 2) ? 0 : sample(at, 1);
                if (left[from + i] != wantLeft || right[from + i] != wantRight) {
                    ADD_FAILURE() << "frame " << i << " of " << frames << ": captured "
                                  << left[from + i] << "/" << right[from + i] << ", expected "
                                  << wantLeft << "/" << wantRight;
                    return;
                }
            }
        }
    };

    TEST_F(JackPlaybackTest, TheOutputIsOneClientWithPortsNamedForTheirChannels)
    {
        open(2, 6);
        jack_client_t* lister
            = jack_client_open(uniqueClientName("sw-lister").c_str(), JackNoStartServer, nullptr);
        ASSERT_TRUE(lister);
        std::vector<std::string> names;
        // The optional number in the pattern also catches further clients that JACK renamed
        // because the name was taken; their ports would then make the list longer than the two
        // expected.
        if (const char** ports = jack_get_ports(lister, ("^" + clientName + "(-[0-9]+)?:").c_str(),
                JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput)) {
            for (int i = 0; ports[i]; ++i)
                names.emplace_back(ports[i]);
            // The array belongs to the caller, but has to be given back through JACK's own free
            // function.
            jack_free(ports);
        }
        jack_client_close(lister);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(
            names, (std::vector<std::string> { clientName + ":left", clientName + ":right" }));
    }

    TEST_F(JackPlaybackTest, OneShotSoundsAsTheSourceAndEndsOnce)
    {
        for (const std::uint16_t ch : { 2, 1 }) {
            SCOPED_TRACE(ch == 2 ? "stereo" : "mono (both speakers)");
            // A new recording for each round, or firstSound() would find the sound of the round
            // before.
            capture = std::make_unique<JackCapture>();
            engine->Close();
            open(ch, 6);
            const std::uint32_t start = 1001 * frameBytes();
            // Half a second plus an odd rest: at 48000 Hz this is 24077 frames, which is no
            // multiple of 128, so the sound has to end within a period rather than at its edge.
            const std::uint32_t frames = rate / 2 + 77;
            ends = 0;
            const std::size_t atPlay = capture->frames();
            const auto t0 = std::chrono::steady_clock::now();
            engine->Play(start, frames * frameBytes(), false);
            // Polls every 100 µs without pumping mainThread, to time the first sound closely; the
            // 10 s limit ends the loop if nothing is heard.
            while (capture->firstSound() >= capture->frames()
                && std::chrono::steady_clock::now() - t0 < 10s)
                std::this_thread::sleep_for(100us);
            const auto heard = std::chrono::steady_clock::now() - t0;
            // The extra tenth of a second gives the silence check below frames to look at after
            // the end.
            const std::size_t first = captureAfterStart(frames + rate / 10);
            ASSERT_TRUE(pump(mainThread, [&] { return ends > 0; }));
            // Leaves time for a second end report to be queued, and drains it, so that the count
            // of 1 also rules out a late duplicate.
            std::this_thread::sleep_for(200ms);
            mainThread.drain();
            EXPECT_EQ(ends, 1);
            expectFrames(first, frames, [&](std::size_t i) { return start + i * frameBytes(); });
            const auto left = capture->channel(0);
            for (std::size_t i = first + frames; i < left.size(); ++i)
                ASSERT_EQ(left[i], 0) << "sound after the end, frame " << i - first;
            if (ch == 2) {
                std::cout << "[ figures  ] Play to first captured frame: " << (first - atPlay)
                          << " frames after the capture's frame count at Play, seen "
                          << std::chrono::duration<double, std::milli>(heard).count()
                          << " ms after Play\n";
            }
        }
    }

    TEST_F(JackPlaybackTest, LoopLongerThanAllBuffersRestartsWithoutGap)
    {
        // Two buffers of one second cannot hold the three-second loop, so they must be refilled
        // within it. The source is four seconds long because the range starts 333 frames in and
        // would overrun the default three.
        open(2, 2, 4);
        const std::uint32_t start = 333 * 4;
        const std::uint32_t loopFrames = 3 * rate; // three buffers
        engine->Play(start, loopFrames * 4, true);
        // Half a second past the loop's end brings the join into the comparison: frame loopFrames
        // is expected to be the source frame at `start` again.
        const std::size_t total = loopFrames + rate / 2;
        const std::size_t first = captureAfterStart(total);
        expectFrames(first, total, [&](std::size_t i) { return start + (i % loopFrames) * 4; });
        EXPECT_EQ(ends, 0);
        EXPECT_TRUE(engine->isPlaying());
    }

    TEST_F(JackPlaybackTest, LoopShorterThanABufferRepeatsWithoutGap)
    {
        open(2, 2);
        const std::uint32_t start = 4321 * 4;
        // At 48000 Hz the loop is 9613 frames, just under a fifth of a buffer, so buffers do not
        // end where the loop does and the join falls at a different place in each.
        const std::uint32_t loopFrames = rate / 5 + 13;
        engine->Play(start, loopFrames * 4, true);
        // Past the join of the first two buffers and into the third.
        const std::size_t total = 2 * rate + rate / 4;

        // How closely the reported position follows what is heard.
        long lead = 0, maxLead = LONG_MIN, minLead = LONG_MAX;
        // The result is not checked here: after a timeout the recording is too short and
        // expectFrames() fails on its length.
        pump(mainThread, [&] {
            // Read before the position, so frames that arrive between the two calls count towards
            // the lead.
            const std::size_t heard = capture->frames();
            const long position = static_cast<long>(engine->GetPosition() / 4);
            const std::size_t first = capture->firstSound();
            if (first < heard) {
                // The position in frames is set against all frames heard since the start, not
                // against a place within the loop. The figures are only printed.
                lead = position - static_cast<long>(heard - first);
                maxLead = std::max(maxLead, lead);
                minLead = std::min(minLead, lead);
            }
            return first < heard && heard >= first + total;
        });
        const std::size_t first = capture->firstSound();
        expectFrames(first, total, [&](std::size_t i) { return start + (i % loopFrames) * 4; });
        EXPECT_EQ(ends, 0);
        std::cout << "[ figures  ] GetPosition minus captured frames: " << minLead << " .. "
                  << maxLead << " frames\n";
    }

    TEST_F(JackPlaybackTest, SetChannelsSilencesTheOtherChannel)
    {
        open(2, 6);
        struct Case {
            int mode;
            std::uint32_t muted; // 1 left, 2 right
        };
        // Mode 1 is expected to silence the left channel and mode 2 the right. The mask has the
        // same numbers but names what must be silent, not what plays.
        for (const Case c : { Case { 1, 1 }, Case { 2, 2 } }) {
            SCOPED_TRACE(c.mode);
            capture = std::make_unique<JackCapture>();
            ASSERT_TRUE(capture->listenTo(clientName));
            ends = 0;
            engine->SetChannels(c.mode);
            const std::uint32_t start = 20000 * 4, frames = rate / 4;
            engine->Play(start, frames * 4, false);
            const std::size_t first = captureAfterStart(frames);
            expectFrames(
                first, frames, [&](std::size_t i) { return start + i * 4; }, c.muted);
            ASSERT_TRUE(pump(mainThread, [&] { return ends == 1; }));
            engine->SetChannels(3);
        }
    }

    TEST_F(JackPlaybackTest, RefreshMakesAnEditAudibleInQueuedBuffers)
    {
        open(2, 3);
        const std::uint32_t start = 0, loopFrames = rate / 2 + 3;
        engine->Play(start, loopFrames * 4, true);
        // 0.6 s is longer than the loop of about half a second, so the edit comes after the first
        // repeat, with original sound already recorded.
        captureAfterStart(rate * 6 / 10);

        auto* samples = reinterpret_cast<std::int16_t*>(source.data());
        // Inverting the bits turns x into -x - 1, for example 1000 into -1001. No value maps to
        // itself, so an edited sample can never pass for the original.
        for (std::uint32_t i = 0; i < source.length() / 2; ++i)
            samples[i] = static_cast<std::int16_t>(~samples[i]);
        // These two counts bracket the refresh: frames before editedAt must be original, while
        // those between it and `refreshed` are left unchecked.
        const std::size_t editedAt = capture->frames();
        engine->RefreshBuffers();
        const std::size_t refreshed = capture->frames();
        // Everything heard up to 3 s was queued before the edit; what plays while the buffers
        // are rewritten may be either.
        const std::size_t until = rate * 5 / 2;
        const std::size_t first = captureAfterStart(until);
        // Allows eight periods of 128 frames after the refresh for sound already on its way, then
        // makes the index relative to the first sound: with refreshed 30000 and first 1000 it is
        // 30000 + 1024 - 1000 = 30024.
        const std::size_t from = refreshed + 8 * 128 - first;
        ASSERT_LT(from + rate / 4, until) << "the refresh took too long to tell";
        expectFrames(first + from, until - from,
            [&](std::size_t i) { return start + ((from + i) % loopFrames) * 4; });
        // What was heard before the edit was the original.
        const auto heard = capture->channel(0);
        for (std::size_t i = first; i < editedAt; ++i) {
            // Inverting again restores the value before the edit, as -1001 gives 1000; the factor
            // 2 picks the left sample of each stereo pair.
            const std::int16_t was
                = static_cast<std::int16_t>(~samples[((i - first) % loopFrames) * 2]);
            ASSERT_EQ(heard[i], was) << "frame " << i - first;
        }
    }

    TEST_F(JackPlaybackTest, StopReturnsAtOnceAndPlayFollowsImmediately)
    {
        open(2, 6);
        const std::uint32_t loopStart = 0, loopFrames = rate / 3;
        engine->Play(loopStart, loopFrames * 4, true);
        // Half a second takes the loop of a third of a second past its first repeat before it is
        // stopped.
        captureAfterStart(rate / 2);

        // As the loop restart after a locator move does it.
        const std::uint32_t start = rate * 4 * 2, frames = rate / 3;
        const auto t0 = std::chrono::steady_clock::now();
        engine->Stop();
        const auto stopped = std::chrono::steady_clock::now();
        // The new range begins two seconds into the source and ends a third of a second later,
        // well away from the looped part and inside the three seconds open() made.
        engine->Play(start, frames * 4, false);
        EXPECT_LT(stopped - t0, 1s);

        ASSERT_TRUE(pump(mainThread, [&] { return ends > 0; }));
        std::this_thread::sleep_for(200ms);
        mainThread.drain();
        // The count was not reset between the two plays, so 1 means that the stopped loop and the
        // finished range together reported a single end.
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(engine->skipCount(), 0);

        // The new range follows the loop, complete.
        const std::int32_t head = sample(start, 0);
        // firstSound() still marks the loop's start, so the new range is found by searching from
        // there for its first left sample. This relies on that value not occurring in the part of
        // the loop that was heard.
        std::size_t at = 0;
        ASSERT_TRUE(pump(mainThread, [&] {
            const auto left = capture->channel(0);
            at = capture->firstSound();
            while (at < left.size() && left[at] != head)
                ++at;
            // Also false when the search reached the end without a match, so pumping goes on until
            // the range is found and fully recorded.
            return at + frames < left.size();
        }));
        expectFrames(at, frames, [&](std::size_t i) { return start + i * 4; });
        std::cout << "[ figures  ] Stop took "
                  << std::chrono::duration<double, std::micro>(stopped - t0).count() << " us\n";
    }

} // namespace
} // namespace sw::test
