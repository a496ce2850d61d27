// The buffer queue every back end shares, driven by calling its render step directly, and
// the silent device at its real rate.
#include "audio/WaveOutStream.h"
#include "audio/NullWaveOut.h"
#include "audio/VoicePlayer.h"
#include "audio/WaveOutput.h"
#include "document/SampleBuffer.h"
#include "util/QueuedMainThread.h"
#include "util/RecordingPrompt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace sw::test {
namespace {

    using namespace std::chrono_literals;

    class ProbeStream final : public WaveOutStream {
    public:
        using WaveOutStream::WaveOutStream;
        // Closes while the ProbeStream part still exists: once this body has run, a virtual call
        // from the base destructor no longer reaches this class's close.
        ~ProbeStream() override
        {
            if (isOpen())
                close();
        }
        int deviceCount() override { return 1; }
        Result productName(int, std::string& name) override
        {
            name = "probe";
            return Ok;
        }
        Result open(
            int, const WaveFormat& format, DoneHandler onDone, ErrorHandler onError) override
        {
            // The output layout is handed over here, so a test sets outputChannels and type before
            // it opens the stream.
            beginStream(format, outputChannels, type, std::move(onDone), std::move(onError));
            return Ok;
        }
        Result close() override
        {
            endStream();
            return Ok;
        }
        void fail(const char* text) { reportStreamError(text); }

        unsigned outputChannels = 2;
        SampleType type = SampleType::Int16;
    };

    // The header points into bytes, and the stream hands back the header's own address, so a
    // queued Buffer must stay where it is. The tests hold them as locals or behind unique_ptr.
    struct Buffer {
        std::vector<std::uint8_t> bytes;
        WaveHeader header;
        explicit Buffer(std::vector<std::uint8_t> b)
            : bytes(std::move(b))
        {
            // Taken from bytes, not from b, which has already been moved from.
            header.data = bytes.data();
            header.length = static_cast<std::uint32_t>(bytes.size());
        }
    };

    // Writes the low byte first whatever the host's byte order: -2 is 0xFFFE and becomes FE FF.
    std::vector<std::uint8_t> le16(const std::vector<std::int16_t>& samples)
    {
        std::vector<std::uint8_t> b;
        for (std::int16_t s : samples) {
            b.push_back(static_cast<std::uint8_t>(s & 0xFF));
            b.push_back(static_cast<std::uint8_t>((s >> 8) & 0xFF));
        }
        return b;
    }

    // mainThread is declared before stream, which is built on it, so it is destroyed after it. The
    // two vectors collect what the callbacks deliver, in order of arrival.
    class StreamTest : public ::testing::Test {
    protected:
        QueuedMainThread mainThread;
        ProbeStream stream { mainThread };
        std::vector<WaveHeader*> returned;
        std::vector<std::string> errors;

        void open(std::uint16_t channels)
        {
            ASSERT_EQ(stream.open(
                          0, WaveFormat::pcm16(channels, 1000),
                          [this](WaveHeader& h) { returned.push_back(&h); },
                          [this](const std::string& t) { errors.push_back(t); }),
                WaveOutDevice::Ok);
        }
        // A failed ASSERT leaves only this helper; the calling test carries on after it.
        void queue(Buffer& b)
        {
            ASSERT_EQ(stream.prepare(b.header), WaveOutDevice::Ok);
            ASSERT_EQ(stream.write(b.header), WaveOutDevice::Ok);
        }
        // The fill of 12345 shows up any sample that render leaves unwritten, so silence has to be
        // written as zeros. The size follows outputChannels, and samples are 16-bit; the float
        // test calls stream.render itself.
        std::vector<std::int16_t> render(unsigned frames)
        {
            std::vector<std::int16_t> out(frames * stream.outputChannels, 12345);
            stream.render(out.data(), frames);
            return out;
        }
        // Returns are delivered by running the main thread's queue. A timeout is not reported
        // here; it shows in the caller's next check of returned.
        void waitForReturns(std::size_t n)
        {
            mainThread.runUntil([&] { return returned.size() >= n; }, 10s);
        }
    };

    TEST_F(StreamTest, BuffersPlayBackToBackEvenWhenFramesStraddleThem)
    {
        open(2);
        // Sixteen bytes are four stereo frames. The first buffer carries 01 00 FF, and the first
        // byte of the second, FF, completes the -1.
        const auto all = le16({ 1, -1, 2, -2, 3, -3, 4, -4 });
        // 3 + 5 + 0 + 1 + 7 bytes: frames split across three of the joins.
        Buffer a({ all.begin(), all.begin() + 3 }), b({ all.begin() + 3, all.begin() + 8 }),
            empty(std::vector<std::uint8_t> {}), c({ all.begin() + 8, all.begin() + 9 }),
            d({ all.begin() + 9, all.end() });
        for (Buffer* x : { &a, &b, &empty, &c, &d })
            queue(*x);
        // Six frames are asked for and four are queued, so the last two are silence.
        EXPECT_EQ(
            render(6), (std::vector<std::int16_t> { 1, -1, 2, -2, 3, -3, 4, -4, 0, 0, 0, 0 }));
        waitForReturns(5);
        // The empty buffer plays nothing but still comes back in its turn.
        EXPECT_EQ(returned,
            (std::vector<WaveHeader*> {
                &a.header, &b.header, &empty.header, &c.header, &d.header }));
        EXPECT_TRUE(a.header.done());
        EXPECT_FALSE(a.header.inQueue());
        std::uint32_t position = 0;
        stream.position(position);
        // The position counts bytes played from buffers: 16, not the 24 that six frames would
        // make, so the trailing silence adds nothing.
        EXPECT_EQ(position, 16u);
    }

    TEST_F(StreamTest, LiveVoicesAreMixedOverTheQueuedBuffersInTheSamePeriod)
    {
        open(2);
        VoicePlayer voices;
        auto kit = std::make_unique<VoiceKit>();
        // The rate the fixture opens with, so the voice moves one slice frame for each output
        // frame.
        kit->sampleRate = 1000;
        kit->slices = { { 100, 200, 300 } };
        kit->sliceOfKey.fill(-1);
        kit->sliceOfKey[60] = 0;
        voices.setKit(std::move(kit));
        stream.setVoices(&voices);
        Buffer a(le16({ 1, -1, 2, -2, 3, -3, 4, -4 }));
        queue(a);
        // Velocity 127 is full gain, which keeps the sums whole numbers, such as 1 + 100 and -1 +
        // 100 in the first frame.
        const std::uint8_t noteOn[] = { 0x90, 60, 127 };
        voices.receive(noteOn, sizeof noteOn);
        // The mono slice on both sides of the buffer's frames, from the first frame on.
        EXPECT_EQ(
            render(5), (std::vector<std::int16_t> { 101, 99, 202, 198, 303, 297, 4, -4, 0, 0 }));
        // The stream outlives this local player, so the pointer is cleared before the test ends.
        // The note sent next still reaches the player, but the stream no longer mixes it.
        stream.setVoices(nullptr);
        voices.receive(noteOn, sizeof noteOn);
        EXPECT_EQ(render(2), (std::vector<std::int16_t> { 0, 0, 0, 0 }));
    }

    TEST_F(StreamTest, VolumeAndChannelLayouts)
    {
        struct Case {
            const char* name;
            std::uint16_t sourceChannels;
            unsigned outputChannels;
            std::uint32_t volume;
            std::vector<std::int16_t> source;
            std::vector<std::int16_t> expected;
        };
        // The low 16 bits of the volume are for the left side, the high 16 for the right:
        // 0xFFFF8000 leaves the right at full and turns 30000 into 15000 on the left. Two channels
        // going to one speaker are averaged: (100 + 300) / 2 = 200.
        const Case cases[] = {
            { "full scale passes through", 2, 2, 0xFFFFFFFFu, { 32767, -32768 },
                { 32767, -32768 } },
            { "right muted", 2, 2, 0x0000FFFFu, { 1000, 1000 }, { 1000, 0 } },
            { "left at half", 2, 2, 0xFFFF8000u, { 30000, 30000 }, { 15000, 30000 } },
            { "mono on both speakers", 1, 2, 0xFFFFFFFFu, { 700, -9 }, { 700, 700, -9, -9 } },
            { "stereo on one speaker", 2, 1, 0xFFFFFFFFu, { 100, 300 }, { 200 } },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // The output layout is taken at open, so each case needs a freshly opened stream.
            if (stream.isOpen())
                stream.close();
            stream.outputChannels = c.outputChannels;
            open(c.sourceChannels);
            stream.setVolume(c.volume);
            Buffer b(le16(c.source));
            queue(b);
            // Exactly the frames of the source: the mono case expects 4 values on 2 outputs, which
            // is 2 frames.
            const auto out = render(static_cast<unsigned>(c.expected.size() / c.outputChannels));
            EXPECT_EQ(out, c.expected);
        }
    }

    TEST_F(StreamTest, FloatOutputIsTheSampleOver32768)
    {
        stream.type = WaveOutStream::SampleType::Float32;
        open(2);
        Buffer b(le16({ -32768, 32767, 1, -1 }));
        queue(b);
        std::vector<float> out(4);
        stream.render(out.data(), 2);
        // Dividing by 32768 is exact in a float, so the values can be compared for equality. The
        // negative end reaches -1.0; the positive end stays just below 1.0.
        EXPECT_EQ(
            out, (std::vector<float> { -1.0f, 32767 / 32768.0f, 1 / 32768.0f, -1 / 32768.0f }));
    }

    TEST_F(StreamTest, ResetReturnsEverythingAtOnceAndRestartsThePosition)
    {
        open(1);
        Buffer a(le16({ 1, 2, 3, 4 })), b(le16({ 5, 6 })), c(le16({ 7 }));
        queue(a);
        queue(b);
        // Leaves the first buffer partly played, one sample of four, so the reset has to take back
        // both a started buffer and an untouched one.
        render(1);
        ASSERT_EQ(stream.reset(), WaveOutDevice::Ok);
        // Returned before the notifications arrive, as the owner's stop relies on.
        EXPECT_FALSE(a.header.inQueue());
        EXPECT_EQ(stream.unprepare(b.header), WaveOutDevice::Ok);
        // Starts at 99 so that the zero has to come from the call.
        std::uint32_t position = 99;
        stream.position(position);
        EXPECT_EQ(position, 0u);
        // Two frames on two outputs: the unplayed 2, 3, 4 of the first buffer must not be heard
        // after the reset.
        EXPECT_EQ(render(2), (std::vector<std::int16_t>(4, 0)));
        queue(c);
        EXPECT_EQ(render(1), (std::vector<std::int16_t> { 7, 7 }));
        waitForReturns(3);
        EXPECT_EQ(returned, (std::vector<WaveHeader*> { &a.header, &b.header, &c.header }));
    }

    TEST_F(StreamTest, MisuseIsRefusedWithItsCode)
    {
        Buffer a(le16({ 1 }));
        // The header is unprepared as well, but the closed stream is what gets reported.
        EXPECT_EQ(stream.write(a.header), WaveOutDevice::InvalidHandle);
        open(1);
        EXPECT_EQ(stream.write(a.header), WaveOutDevice::Unprepared);
        queue(a);
        EXPECT_EQ(stream.write(a.header), WaveOutDevice::StillPlaying);
        EXPECT_EQ(stream.unprepare(a.header), WaveOutDevice::StillPlaying);
        std::vector<std::unique_ptr<Buffer>> more;
        // Starts at 1 because the first buffer already holds a place, so the loop fills the queue
        // exactly.
        for (std::size_t i = 1; i < WaveOutStream::kQueueCapacity; ++i) {
            more.push_back(std::make_unique<Buffer>(le16({ 2 })));
            queue(*more.back());
        }
        Buffer extra(le16({ 3 }));
        stream.prepare(extra.header);
        EXPECT_EQ(stream.write(extra.header), WaveOutDevice::NoMemory);
        // One mono frame is the whole of the first buffer, so playing it frees one place for the
        // write that was refused.
        render(1);
        waitForReturns(1);
        EXPECT_EQ(stream.write(extra.header), WaveOutDevice::Ok);
        EXPECT_EQ(stream.errorText(WaveOutDevice::BadFormat),
            "The sound output device cannot play this format.");
        stream.reset(); // the buffers are this test's own
    }

    TEST_F(StreamTest, StreamErrorsReachTheMainThread)
    {
        open(2);
        // Joined first, so the error has been raised before this thread runs the queue that
        // delivers it.
        std::thread([&] { stream.fail("the server went away"); }).join();
        mainThread.runUntil([&] { return !errors.empty(); }, 10s);
        EXPECT_EQ(errors, std::vector<std::string> { "the server went away" });
    }

    TEST_F(StreamTest, ReturnsStillQueuedWhenTheDeviceGoesAreDropped)
    {
        // A stream of its own, since the test has to destroy it while the main thread's queue
        // lives on.
        auto doomed = std::make_unique<ProbeStream>(mainThread);
        int calls = 0;
        doomed->open(
            0, WaveFormat::pcm16(1, 1000), [&](WaveHeader&) { ++calls; }, nullptr);
        Buffer a(le16({ 1 }));
        doomed->prepare(a.header);
        doomed->write(a.header);
        // This resets the stream, which gives the buffer back and leaves its notification waiting;
        // the next line resets the pointer and destroys the stream.
        doomed->reset();
        doomed.reset();
        mainThread.drain();
        EXPECT_EQ(calls, 0);
    }

    TEST_F(StreamTest, EveryBufferComesBackOnceWhileTheAudioThreadRuns)
    {
        open(2);
        std::atomic<bool> running { true };
        std::thread audio([&] {
            std::vector<std::int16_t> out(64 * 2);
            while (running.load())
                stream.render(out.data(), 64);
        });
        std::vector<std::unique_ptr<Buffer>> buffers;
        // Buffers of 37 to 44 stereo frames, all shorter than the 64-frame period, so one render
        // call can run through several.
        for (int i = 0; i < 8; ++i)
            buffers.push_back(std::make_unique<Buffer>(std::vector<std::uint8_t>(4 * (i + 37), 1)));
        int written = 0;
        for (int round = 0; round < 3000; ++round) {
            for (auto& b : buffers) {
                // A buffer can be queued again before its earlier return has been delivered, so
                // returned holds the same header many times and only the totals are compared.
                if (!b->header.inQueue() && stream.prepare(b->header) == WaveOutDevice::Ok
                    && stream.write(b->header) == WaveOutDevice::Ok)
                    ++written;
            }
            // Resets from this thread while the audio thread may be in the middle of a render.
            if (round % 7 == 0)
                stream.reset();
            mainThread.drain();
        }
        // Takes back whatever is still queued, so that each successful write has its return.
        stream.reset();
        running.store(false);
        audio.join();
        mainThread.runUntil([&] { return returned.size() >= std::size_t(written); }, 10s);
        // The wait above accepts more than enough; this check also catches a buffer returned
        // twice.
        EXPECT_EQ(returned.size(), std::size_t(written));
    }

    TEST(NullWaveOutTest, ConsumesBuffersAtTheRealRate)
    {
        QueuedMainThread mainThread;
        RecordingPrompt prompt;
        NullWaveOut device(mainThread);
        std::string name;
        EXPECT_EQ(device.productName(-1, name), WaveOutDevice::Ok);
        EXPECT_EQ(name, NullWaveOut::kName);

        SampleBuffer source;
        // One second of sound: 8000 frames of 4 bytes.
        source.resize(8000 * 4);
        std::memset(source.data(), 1, source.length());
        WaveOutput engine(device, prompt);
        int ends = 0;
        engine.onPlayFinished = [&](WaveOutput&) { ++ends; };
        engine.setSource(&source);
        engine.setFormat(2, 8000);
        engine.setSeconds(1);
        engine.open();
        ASSERT_TRUE(engine.isOpen());

        // Read before play, so the start-up counts as well. The 200 ms limit leaves some slack
        // under the 250 ms that 2000 frames last at 8000 Hz.
        const auto t0 = std::chrono::steady_clock::now();
        engine.play(0, 2000 * 4, false); // a quarter of a second
        std::uint32_t last = 0;
        bool monotonic = true;
        ASSERT_TRUE(mainThread.runUntil([&] {
            const std::uint32_t p = engine.position();
            // The position may fall back only once playing has finished.
            monotonic = monotonic && (p >= last || ends > 0);
            last = p;
            return ends > 0;
        }));
        // Never faster than real time; no upper bound on a loaded machine.
        EXPECT_GE(std::chrono::steady_clock::now() - t0, 200ms);
        EXPECT_TRUE(monotonic);
        // Runs whatever is still waiting, so a second finish notification would be counted.
        mainThread.drain();
        EXPECT_EQ(ends, 1);
    }

} // namespace
} // namespace sw::test
