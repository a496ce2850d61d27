// The engine against a device the test plays by hand: buffer layout, refills, loops, the
// end of a play, stop and skip counts, refresh, channels, files and open failures.
#include "FakeWaveOut.h"

#include "audio/WaveOutput.h"
#include "document/SampleBuffer.h"
#include "support/ScratchDir.h"
#include "support/WaveBuilder.h"
#include "util/RecordingPrompt.h"

#include <gtest/gtest.h>

#include <cstring>

namespace sw::test {
namespace {

    // Mono at 1000 Hz with one-second buffers: 2000 bytes a buffer.
    constexpr std::uint32_t kRate = 1000;
    constexpr std::uint32_t kBuffer = 2000;

    class EngineTest : public ::testing::Test {
    protected:
        FakeWaveOut device;
        RecordingPrompt prompt;
        SampleBuffer source;
        // Declared after the device, the prompt and the source, so it is built last and destroyed
        // first, while the things it works with still exist.
        WaveOutput engine { device, prompt };
        // Counts the end events. A test that runs several plays sets it back to 0 between them, so
        // that each play is checked for exactly one.
        int ends = 0;

        void SetUp() override
        {
            engine.onPlayFinished = [this](WaveOutput&) { ++ends; };
        }

        // Gives the engine a fresh test signal and opens it. Source, format and buffer settings go
        // in before the open, because the device is opened with the format held at that moment.
        // Tests that loop over cases call it again on an engine already open, which also undoes
        // edits made to the source.
        void load(std::uint32_t frames, std::uint16_t channels = 1, int buffers = 3)
        {
            const auto samples = testSignal(frames, channels);
            source.resize(static_cast<std::uint32_t>(samples.size() * 2));
            std::memcpy(source.data(), samples.data(), source.length());
            engine.setSource(&source);
            engine.setFormat(channels, kRate);
            engine.setSeconds(1);
            engine.setBuffers(buffers);
            engine.open();
        }

        // Start and length are bytes, not frames, and nothing checks them: start + length must lie
        // inside the source.
        Bytes range(std::uint32_t start, std::uint32_t length) const
        {
            return Bytes(source.data() + start, source.data() + start + length);
        }

        // The bytes a loop should give, built one at a time so that it shares no buffer logic with
        // the engine. With length 626, output byte 626 comes from the loop's first byte again. The
        // total may end part-way through a pass; the length must not be 0, as it is a divisor.
        Bytes cyclic(std::uint32_t start, std::uint32_t length, std::size_t total) const
        {
            Bytes out;
            while (out.size() < total)
                out.push_back(source.data()[start + out.size() % length]);
            return out;
        }

        Bytes playedPrefix(std::size_t n) const
        {
            const Bytes& p = device.played();
            return Bytes(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(std::min(n, p.size())));
        }
    };

    struct OneShotCase {
        const char* name;
        int buffers;
        std::uint32_t length;
        std::vector<std::uint32_t> firstQueue; // lengths written by Play
        // Includes the refills made while the buffers come back, so it exceeds the size of
        // firstQueue when the range does not fit the buffers.
        std::size_t totalWrites;
        // Lets the test framework print the case by name in a failure message instead of dumping
        // its bytes.
        friend void PrintTo(const OneShotCase& c, std::ostream* os) { *os << c.name; }
    };

    class OneShotTest : public EngineTest, public ::testing::WithParamInterface<OneShotCase> { };

    TEST_P(OneShotTest, PlaysTheRangeOnceAndEndsWithOneEvent)
    {
        const OneShotCase& c = GetParam();
        load(20000, 1, c.buffers);
        engine.play(1000, c.length, false);
        // Copied before any buffer finishes, since each refill adds a length to the device's list.
        const std::vector<std::uint32_t> first(device.writtenLengths());
        EXPECT_EQ(first, c.firstQueue);
        EXPECT_TRUE(engine.isPlaying());

        device.finishAll();
        // Joins the bytes of all the buffers, so a gap, a repeat or a wrong seam between two
        // refills shows here even when the number of writes is right.
        EXPECT_EQ(device.played(), range(1000, c.length));
        EXPECT_EQ(device.writtenLengths().size(), c.totalWrites);
        EXPECT_EQ(ends, 1);
        EXPECT_FALSE(engine.isPlaying());
        EXPECT_EQ(device.queued(), 0u);
    }

    // The lengths follow from cutting the range into 2000-byte pieces. 10300 bytes fill three
    // buffers, then refills of 2000, 2000 and 300 make six writes. 4000 bytes leave the third
    // buffer empty, and it is still written; 6000 bytes use all three and need no empty one after
    // them. A range of 0 bytes still writes one empty buffer, whose return gives the play its end
    // event.
    INSTANTIATE_TEST_SUITE_P(Layouts, OneShotTest,
        ::testing::Values(OneShotCase { "ShorterThanABuffer", 3, 700, { 700 }, 1 },
            OneShotCase {
                "ExactMultipleEndsWithEmptyBuffer", 3, 2 * kBuffer, { kBuffer, kBuffer, 0 }, 3 },
            OneShotCase { "AsLongAsAllBuffers", 3, 3 * kBuffer, { kBuffer, kBuffer, kBuffer }, 3 },
            OneShotCase { "LongerThanAllBuffersIsRefilled", 3, 5 * kBuffer + 300,
                { kBuffer, kBuffer, kBuffer }, 6 },
            OneShotCase { "SingleBufferRefills", 1, 2 * kBuffer + 10, { kBuffer }, 3 },
            OneShotCase { "Empty", 3, 0, { 0 }, 1 }),
        [](const auto& info) { return std::string(info.param.name); });

    TEST_F(EngineTest, ShortLoopRepeatsInsideEveryBufferWithoutGap)
    {
        load(20000);
        // A 2000-byte buffer holds three passes (1878 bytes) and 122 bytes of a fourth, so the
        // second buffer must go on at offset 122 of the loop. Starting each buffer at the loop's
        // start would be heard as a jump.
        const std::uint32_t start = 3002, length = 626; // about a third of a buffer
        engine.play(start, length, true);
        EXPECT_EQ(device.writtenLengths(), std::vector<std::uint32_t>(3, kBuffer));
        // Each finish plays one buffer, and the engine refills it on its return, which is why
        // three are still queued after ten.
        for (int i = 0; i < 10; ++i)
            ASSERT_TRUE(device.finish());
        EXPECT_EQ(device.played(), cyclic(start, length, 10 * kBuffer));
        EXPECT_EQ(ends, 0);
        EXPECT_EQ(device.queued(), 3u);
    }

    TEST_F(EngineTest, LongLoopRestartsAtItsStartWithoutGap)
    {
        load(20000);
        // 7234 bytes, more than the three buffers hold together, so the loop's end is first
        // reached in a refill and not in the buffers Play writes.
        const std::uint32_t start = 100, length = 3 * kBuffer + 1234;
        engine.play(start, length, true);
        for (int i = 0; i < 12; ++i)
            ASSERT_TRUE(device.finish());
        // Taken from the device instead of computed as 12 full buffers, so the test does not care
        // whether the buffer at the loop's end is cut short. More than two lengths played means
        // the restart was crossed twice.
        const std::size_t n = device.played().size();
        EXPECT_GT(n, 2u * length);
        EXPECT_EQ(device.played(), cyclic(start, length, n));
        EXPECT_EQ(ends, 0);
        EXPECT_EQ(device.queued(), 3u);
    }

    TEST_F(EngineTest, LoopWithASingleBufferKeepsPlaying)
    {
        // With one buffer nothing else is queued while it is being refilled, so the next finish
        // succeeds only if the refill was written when the last return was handled.
        load(20000, 1, 1);
        engine.play(0, 500, true);
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(device.finish());
        EXPECT_EQ(device.played(), cyclic(0, 500, 4 * kBuffer));
        EXPECT_EQ(ends, 0);
        EXPECT_TRUE(engine.isPlaying());
    }

    // A loop entered part-way over the loop playing: its first buffer is made before the old
    // ones are dropped, so the buffers the device holds stay as they were until then, at
    // every buffer count; then the loop plays on from the new place.
    TEST_F(EngineTest, ALoopEnteredPartWayLeavesTheHeldBuffersAloneUntilItDropsThem)
    {
        for (int buffers : { 1, 3, WaveOutput::kMaxBuffers }) {
            load(20000, 1, buffers);
            // The loop is entered 4010 bytes in, at source byte 4110. From there 3224 bytes remain
            // before it wraps to byte 100, so with three or more buffers the new queue crosses the
            // wrap.
            const std::uint32_t start = 100, length = 3 * kBuffer + 1234, skip = 2 * kBuffer + 10;
            engine.play(start, length, true);
            for (int i = 0; i < 5; ++i) // the slots in use move round
                ASSERT_TRUE(device.finish()) << buffers;
            // A copy of what the device holds before the new loop is asked for, compared again at
            // the moment of the reset. A new first buffer built in a slot still in use would show
            // as a difference.
            const Bytes held = device.queuedBytes();
            int resets = 0;
            device.beforeReset = [&] {
                ++resets;
                EXPECT_EQ(device.queuedBytes(), held) << buffers << ": a held buffer was written";
            };
            engine.playLoopFrom(start, length, skip);
            // The callback refers to locals of this pass, and the stop below resets the device
            // too, so it is taken off first.
            device.beforeReset = nullptr;
            EXPECT_GE(resets, 1) << buffers << ": the old buffers are dropped";
            EXPECT_EQ(device.queued(), std::size_t(buffers));
            const Bytes queued = device.queuedBytes();
            // Cyclic cannot be used here, as it begins at the loop's start and this queue begins
            // at the skip.
            Bytes expected;
            for (std::size_t i = 0; i < queued.size(); ++i)
                expected.push_back(source.data()[start + (skip + i) % length]);
            EXPECT_EQ(queued, expected) << buffers;
            // Ends the loop and drains the device, so the next buffer count starts with an empty
            // queue.
            engine.stop();
            device.finishAll();
        }
    }

    TEST_F(EngineTest, EmptyLoopPlaysSilenceAndDoesNotHang)
    {
        load(20000);
        engine.play(400, 0, true);
        device.finishAll(10);
        // There are no bytes to repeat, so the buffers are filled with zeros: 6000 bytes are
        // heard, and no end event comes because a loop has no end.
        EXPECT_EQ(device.played(), Bytes(3 * kBuffer, 0));
        EXPECT_EQ(ends, 0);
    }

    TEST_F(EngineTest, BufferCountAboveEightUsesEight)
    {
        load(20000);
        engine.setBuffers(10);
        EXPECT_EQ(engine.buffers(), 8);
        // The lower limit: 0 seconds would make buffers of no length. It becomes 1, so a buffer is
        // still 2000 bytes below.
        engine.setSeconds(0);
        EXPECT_EQ(engine.seconds(), 1);
        // One buffer more than the limit. Eight are written at once and the ninth can only come
        // from a refill.
        engine.play(0, 9 * kBuffer, false);
        EXPECT_EQ(device.writtenLengths().size(), 8u);
        device.finishAll();
        EXPECT_EQ(device.played(), range(0, 9 * kBuffer));
        EXPECT_EQ(ends, 1);
    }

    // Settings and formats from outside never make a buffer larger than the limits allow,
    // so its length cannot wrap to something smaller than what is read into it.
    TEST_F(EngineTest, BufferLengthIsBoundedWhateverTheSettingsAndFormat)
    {
        load(20000);
        engine.setSeconds(3600);
        EXPECT_EQ(engine.seconds(), WaveOutput::kMaxSeconds);
        // Expected lengths are seconds x channels x rate x 2 bytes with each factor held to its
        // limit: channels to 2, the rate to kMaxRate, and a rate of 0 counted as 1. 0xFFFF
        // channels at 44100 thus give 176400 bytes a second.
        const struct {
            std::uint16_t channels;
            std::uint32_t rate;
            std::uint32_t expected;
        } cases[] = {
            { 1, kRate, WaveOutput::kMaxSeconds * kBuffer },
            { 2, 0xFFFFFFFFu, WaveOutput::kMaxSeconds * 2 * WaveFormat::kMaxRate * 2 },
            { 0xFFFF, 44100, WaveOutput::kMaxSeconds * 2 * 44100 * 2 },
            { 1, 0, WaveOutput::kMaxSeconds * 2 },
        };
        for (const auto& c : cases) {
            engine.setFormat(c.channels, c.rate);
            // The length is worked out when a play starts, not by setFormat, so it is read only
            // after this call.
            engine.play(0, 4000, false);
            EXPECT_EQ(engine.bufferLength(), c.expected) << c.channels << " x " << c.rate;
            device.finishAll();
            EXPECT_EQ(ends, 1);
            ends = 0;
            engine.stop();
        }
    }

    TEST_F(EngineTest, StopResetsAndItsLateReturnsEndNothing)
    {
        load(20000);
        engine.play(0, 10 * kBuffer, true);
        device.finish();
        engine.stop();
        EXPECT_EQ(device.queued(), 0u);
        EXPECT_FALSE(engine.isPlaying());
        EXPECT_EQ(engine.outstanding(), 0);
        // The returns of the reset arrive after the stop: the stopped play has already ended.
        device.deliver();
        EXPECT_EQ(ends, 0);
        // The three returns of the reset have been counted off, one by one, by the delivery above.
        EXPECT_EQ(engine.skipCount(), 0);
        EXPECT_EQ(device.queued(), 0u);
    }

    TEST_F(EngineTest, StopKeepsOldReturnsFromCountingForTheNextPlay)
    {
        load(20000);
        engine.play(0, 10 * kBuffer, true);
        device.finish();
        engine.stop();
        // One buffer finished and was refilled, so three were queued when the stop reset the
        // device. Their returns are still due, and the engine keeps their number to tell them from
        // the next play's.
        EXPECT_EQ(engine.skipCount(), 3);
        engine.play(5000, 700, false);
        device.deliver(); // the stopped loop's buffers come back now
        // The new play has a single buffer of 700 bytes. If an old return were taken for its own,
        // the play would end here before it was heard.
        EXPECT_EQ(ends, 0);
        EXPECT_EQ(engine.skipCount(), 0);
        // The device keeps the bytes of all plays in one list, so only what follows this point
        // belongs to the second play.
        const std::size_t before = device.played().size();
        device.finishAll();
        EXPECT_EQ(Bytes(device.played().begin() + static_cast<std::ptrdiff_t>(before),
                      device.played().end()),
            range(5000, 700));
        EXPECT_EQ(ends, 1);
    }

    TEST_F(EngineTest, KeepQueueStopLeavesTheQueueToTheNextPlay)
    {
        load(20000);
        engine.setKeepQueue(true);
        engine.play(0, 700, false);
        engine.stop();
        // With keepQueue on, the stop does not reset the device. The old buffer stays until the
        // next play, which replaces it: below, only the new 600 bytes are queued.
        EXPECT_EQ(device.queued(), 1u);
        engine.play(2000, 600, false);
        EXPECT_EQ(device.queuedBytes(), range(2000, 600));
    }

    TEST_F(EngineTest, RefreshMakesAnEditAudibleInQueuedBuffers)
    {
        for (const bool loop : { false, true }) {
            SCOPED_TRACE(loop ? "loop" : "one-shot");
            device.finishAll();
            load(20000);
            const std::uint32_t start = 1000, length = loop ? 900 : 5 * kBuffer;
            engine.play(start, length, loop);
            // Moves the queue one buffer into the play, so the refresh must work out where each
            // queued buffer was read from and cannot simply start again at the beginning.
            device.finish();
            // The XOR changes each byte, whatever its value, so no stale byte can pass for a
            // refreshed one.
            for (std::uint32_t i = 0; i < source.length(); ++i)
                source.data()[i] ^= 0x5A;
            const Bytes stale = device.queuedBytes();
            engine.refreshBuffers();
            const Bytes fresh = device.queuedBytes();
            EXPECT_NE(fresh, stale);
            // Built from the start of the play, with the finished first buffer cut off below. For
            // the 900-byte loop the queue then begins at 2000 % 900 = 200 bytes into the loop.
            const Bytes expected = loop ? cyclic(start, length, kBuffer + fresh.size())
                                        : range(start, kBuffer + fresh.size());
            EXPECT_EQ(fresh, Bytes(expected.begin() + kBuffer, expected.end()));
            // The stop leaves returns due, and delivering them here keeps them out of the next
            // pass.
            engine.stop();
            device.deliver();
        }
    }

    TEST_F(EngineTest, RefreshAfterTheDataShrankReadsSilence)
    {
        load(20000);
        engine.play(0, 3 * kBuffer, false);
        // Only 1000 bytes remain while the queued buffers cover 6000. The refresh must give zeros
        // from byte 1000 on instead of reading beyond the data.
        source.resize(kBuffer / 2);
        engine.refreshBuffers();
        const Bytes bytes = device.queuedBytes();
        EXPECT_EQ(
            Bytes(bytes.begin() + kBuffer / 2, bytes.end()), Bytes(bytes.size() - kBuffer / 2, 0));
    }

    TEST_F(EngineTest, SetChannelsWritesTheLouderWordToTheChosenSide)
    {
        struct Case {
            int mode;
            std::uint32_t expected;
        };
        load(100);
        for (const Case c :
            { Case { 1, 0x80000000u }, Case { 2, 0x00008000u }, Case { 3, 0x80008000u } }) {
            // Set again for each mode, as setChannels overwrites it. The louder word, 0x8000, goes
            // to the high half (right) in mode 1, the low half (left) in mode 2 and both in mode
            // 3; the quieter 0x4000 must not remain.
            device.deviceVolume = 0x40008000u; // left 0x8000, right 0x4000
            engine.setChannels(c.mode);
            EXPECT_EQ(device.deviceVolume, c.expected) << "mode " << c.mode;
            EXPECT_EQ(engine.channelMode(), c.mode);
        }
    }

    TEST_F(EngineTest, CloseRestoresTheVolumeSavedAtOpen)
    {
        // Set before load, because the open is what saves the volume that close puts back.
        device.deviceVolume = 0x12345678u;
        load(100);
        engine.setChannels(1);
        EXPECT_NE(device.deviceVolume, 0x12345678u);
        engine.close();
        EXPECT_EQ(device.deviceVolume, 0x12345678u);
        EXPECT_FALSE(engine.isOpen());
        EXPECT_FALSE(device.isOpen());
        engine.setChannels(1); // closed: nothing happens
        EXPECT_EQ(device.deviceVolume, 0x12345678u);
    }

    TEST_F(EngineTest, ReturnsDroppedByAFailedOpenAreNotWaitedFor)
    {
        load(20000);
        engine.play(0, 10 * kBuffer, true);
        engine.close(); // the device returns the queued buffers later...
        device.detach(); // ...but a failed open drops them, as the sound output's does
        device.openResult = WaveOutDevice::NoDriver;
        // The three buffers of the closed loop will never come back now, so the engine must forget
        // that it was going to skip them.
        engine.open();
        device.deliver();
        device.openResult = WaveOutDevice::Ok;
        engine.open();
        ASSERT_TRUE(engine.isOpen());
        // Exactly three buffers, as many as were dropped. A skip count left at 3 would swallow all
        // their returns, and this play would never end.
        engine.play(1000, 3 * kBuffer, false);
        device.finishAll();
        EXPECT_EQ(ends, 1);
        EXPECT_FALSE(engine.isPlaying());
        EXPECT_EQ(engine.skipCount(), 0);
    }

    TEST_F(EngineTest, OpenFailureShowsTheMessageOncePerAttempt)
    {
        struct Case {
            WaveOutDevice::Result result;
            const char* caption;
            std::string text;
        };
        // BadFormat has a text of the engine's own, while for NoDriver the message is the one the
        // device supplies.
        const Case cases[] = {
            { WaveOutDevice::BadFormat, "Error Opening Wave Output Device:#32",
                "Soundcard cannot cope with playback rate of sample;\r\nTry the default output "
                "in Preferences, or check that the sound server (PipeWire, PulseAudio or JACK) is "
                "running." },
            { WaveOutDevice::NoDriver, "Error Opening Wave Output Device:#6", device.failureText },
        };
        for (const Case& c : cases) {
            prompt.clear();
            device.openResult = c.result;
            // Two attempts must give two messages: a failure is not remembered to silence the next
            // one.
            engine.open();
            engine.open();
            ASSERT_EQ(prompt.entries().size(), 2u);
            EXPECT_EQ(prompt.last().caption, c.caption);
            EXPECT_EQ(prompt.last().text, c.text);
            EXPECT_EQ(prompt.last().icon, UserPrompt::Icon::Error);
            EXPECT_FALSE(engine.isOpen());
        }
        // Closed, a play fills its buffers but queues nothing, and reports playing until Stop.
        engine.setSource(&source);
        engine.play(0, 100, false);
        EXPECT_TRUE(engine.isPlaying());
        EXPECT_EQ(device.writtenLengths().size(), 0u);
        engine.stop();
        EXPECT_FALSE(engine.isPlaying());
    }

    TEST_F(EngineTest, OpenDescribesTheFormat)
    {
        load(100, 2);
        EXPECT_EQ(device.openedId, 0);
        EXPECT_EQ(device.openedFormat.channels, 2);
        EXPECT_EQ(device.openedFormat.sampleRate, kRate);
        // A stereo frame is 2 channels x 2 bytes = 4 bytes, so 1000 frames a second make 4000
        // bytes.
        EXPECT_EQ(device.openedFormat.avgBytesPerSec, kRate * 4);
        EXPECT_EQ(device.openedFormat.blockAlign, 4);
        EXPECT_EQ(device.openedFormat.bitsPerSample, 16);
        // Opening does not size the buffers; the first play does. It then makes them a full second
        // long, 4000 bytes, though only 10 bytes are played.
        EXPECT_EQ(engine.bufferLength(), 0u);
        engine.play(0, 10, false);
        EXPECT_EQ(engine.bufferLength(), 2 * kBuffer);
    }

    TEST_F(EngineTest, DeviceIdAndProductNameFindEachOther)
    {
        device.names = { { -1, "Default Output (system)" }, { 0, "Card One" },
            { 1, "A name longer than thirty-two characters" }, { 2, "Card Three" } };
        engine.setDeviceId(1);
        // Names are cut to 32 characters, so this is what a lookup by name would have to match.
        EXPECT_EQ(engine.productName(), "A name longer than thirty-two ch");
        engine.setProductName("Card Three");
        EXPECT_EQ(engine.deviceId(), 2);
        EXPECT_EQ(engine.productName(), "Card Three");
        EXPECT_EQ(engine.mapperName(), "Default Output (system)");
        // An unknown name leaves the chosen device as it was instead of falling back to the
        // default one.
        engine.setProductName("No Such Card");
        EXPECT_EQ(engine.deviceId(), 2);
        engine.setProductName("Default Output (system)");
        EXPECT_EQ(engine.deviceId(), -1);
    }

    TEST_F(EngineTest, PlayFileReadsWavAndAiffAsLittleEndian)
    {
        ScratchDir dir;
        const auto samples = testSignal(2500, 2, 7);
        // The bytes both files must produce. AIFF stores its samples high byte first, so that file
        // matches only if each sample is swapped on reading.
        Bytes little(samples.size() * 2);
        std::memcpy(little.data(), samples.data(), little.size());
        const std::string wav = dir.file("a.wav"), aif = dir.file("a.aif");
        writeBytes(wav, buildWav({ .channels = 2, .rate = 1000, .samples = samples }));
        writeBytes(aif, buildAiff({ .channels = 2, .rate = 1000, .samples = samples }));
        for (const std::string& path : { wav, aif }) {
            SCOPED_TRACE(path);
            const std::size_t before = device.played().size();
            ends = 0;
            // False means success. No load comes before it: playFile takes the format from the
            // file and opens the device itself.
            EXPECT_FALSE(engine.playFile(path));
            EXPECT_TRUE(engine.fileMode());
            EXPECT_EQ(device.openedFormat.channels, 2);
            device.finishAll();
            EXPECT_EQ(Bytes(device.played().begin() + static_cast<std::ptrdiff_t>(before),
                          device.played().end()),
                little);
            EXPECT_EQ(ends, 1);
            // Stopping a file play closes the device; the returns still due are skipped.
            engine.stop();
            EXPECT_FALSE(engine.isOpen());
            EXPECT_FALSE(engine.fileMode());
        }
    }

    TEST_F(EngineTest, PlayFileReportsFailureWithTrue)
    {
        ScratchDir dir;
        EXPECT_TRUE(engine.playFile(dir.file("missing.wav")));
        const std::string bad = dir.file("bad.wav");
        writeBytes(bad, Bytes(100, 'x'));
        EXPECT_TRUE(engine.playFile(bad));
        const std::string eight = dir.file("eight.wav");
        // A well-formed file, refused only because its samples are 8-bit.
        writeBytes(eight, buildWav({ .channels = 1, .bits = 8, .rawData = Bytes(100, 0x80) }));
        EXPECT_TRUE(engine.playFile(eight));
        // The rate in a file's header is not cut down to the limit as setFormat does; the file is
        // refused.
        const std::string wildRate = dir.file("rate.wav");
        writeBytes(wildRate,
            buildWav({ .channels = 2, .rate = 0xFFFFFFFF, .samples = testSignal(10, 2) }));
        EXPECT_TRUE(engine.playFile(wildRate));
        const std::string good = dir.file("good.wav");
        writeBytes(good, buildWav({ .channels = 1, .rate = 1000, .samples = testSignal(10, 1) }));
        // Set last, so the failures above come from the files and this one, with a good file, from
        // the device alone.
        device.openResult = WaveOutDevice::BadFormat;
        EXPECT_TRUE(engine.playFile(good));
        EXPECT_FALSE(engine.fileMode());
    }

    TEST_F(EngineTest, DocumentPlayAfterAPreviewNeverReadsTheFile)
    {
        ScratchDir dir;
        const std::string wav = dir.file("p.wav");
        writeBytes(
            wav, buildWav({ .channels = 1, .rate = kRate, .samples = testSignal(100, 1, 9) }));
        load(20000);
        engine.close();
        ASSERT_FALSE(engine.playFile(wav));
        device.finishAll();
        engine.open();
        // 600 bytes are more than the 200 the file holds, so the file could not supply this range.
        engine.play(0, 600, false);
        EXPECT_FALSE(engine.fileMode());
        // Leaving the file play closes the device, as stopping one does, so this play queues
        // nothing. The document is heard only after the next open.
        EXPECT_EQ(device.queuedBytes(), Bytes());
        engine.open();
        engine.play(0, 600, false);
        EXPECT_EQ(device.queuedBytes(), range(0, 600));
    }

} // namespace
} // namespace sw::test
