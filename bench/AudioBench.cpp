// What a playing loop costs: the engine's refill of a returned buffer on the main thread, and
// the device's render step on the audio thread. The "core_percent" counters give the share of
// one core that a loop of 44.1 kHz stereo needs for each.
#include "audio/WaveOutStream.h"
#include "audio/WaveOutput.h"
#include "document/SampleBuffer.h"
#include "util/QueuedMainThread.h"
#include "util/RecordingPrompt.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <deque>

namespace {

constexpr std::uint32_t kRate = 44100;
constexpr int kSeconds = 4; // the default buffer length

// A device whose buffers the benchmark returns one by one, at once.
class ReturningDevice final : public sw::WaveOutDevice {
public:
    int deviceCount() override { return 1; }
    Result productName(int, std::string& name) override
    {
        name = "bench";
        return Ok;
    }
    Result open(int, const sw::WaveFormat&, DoneHandler onDone, ErrorHandler) override
    {
        m_onDone = std::move(onDone);
        m_open = true;
        return Ok;
    }
    Result close() override
    {
        m_open = false;
        return Ok;
    }
    bool isOpen() const override { return m_open; }
    void detach() override { m_onDone = nullptr; }
    Result prepare(sw::WaveHeader& h) override
    {
        h.flags.fetch_or(sw::WaveHeader::kPrepared);
        return Ok;
    }
    Result unprepare(sw::WaveHeader& h) override
    {
        h.flags.fetch_and(~sw::WaveHeader::kPrepared);
        return Ok;
    }
    Result write(sw::WaveHeader& h) override
    {
        m_queue.push_back(&h);
        return Ok;
    }
    Result reset() override
    {
        m_queue.clear();
        return Ok;
    }
    Result position(std::uint32_t& bytes) override
    {
        bytes = 0;
        return Ok;
    }
    Result volume(std::uint32_t& v) override
    {
        v = 0xFFFFFFFFu;
        return Ok;
    }
    Result setVolume(std::uint32_t) override { return Ok; }
    std::string errorText(Result) override { return {}; }

    void returnOldest()
    {
        sw::WaveHeader* h = m_queue.front();
        m_queue.pop_front();
        m_onDone(*h);
    }

private:
    DoneHandler m_onDone;
    std::deque<sw::WaveHeader*> m_queue;
    bool m_open = false;
};

void setCorePercent(benchmark::State& state, double audioSecondsPerIteration)
{
    // CPU time over audio time, in percent.
    state.counters["core_percent"] = benchmark::Counter(audioSecondsPerIteration / 100.0,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// One returned buffer and its refill; the argument is the loop length in milliseconds.
void BM_LoopRefill(benchmark::State& state)
{
    const auto loopBytes = static_cast<std::uint32_t>(state.range(0) * kRate / 1000 * 4);
    sw::SampleBuffer source;
    source.resize(loopBytes);
    for (std::uint32_t i = 0; i < loopBytes; ++i)
        source.data()[i] = static_cast<std::uint8_t>(i * 7);
    ReturningDevice device;
    sw::RecordingPrompt prompt;
    sw::WaveOutput engine(device, prompt);
    engine.setSource(&source);
    engine.setFormat(2, kRate);
    engine.setSeconds(kSeconds);
    engine.setBuffers(sw::WaveOutput::kDefaultBuffers);
    engine.open();
    engine.play(0, loopBytes, true);
    for (auto _ : state)
        device.returnOldest();
    setCorePercent(state, kSeconds);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kSeconds * kRate * 4);
}
// Shorter than a buffer (repeated inside it), and longer than all buffers (restarted).
BENCHMARK(BM_LoopRefill)->Arg(250)->Arg(60000)->Unit(benchmark::kMicrosecond);

// A device that renders by hand.
class RenderProbe final : public sw::WaveOutStream {
public:
    using WaveOutStream::WaveOutStream;
    int deviceCount() override { return 1; }
    Result productName(int, std::string&) override { return Ok; }
    Result open(int, const sw::WaveFormat& format, DoneHandler onDone, ErrorHandler) override
    {
        beginStream(format, 2, type, std::move(onDone), nullptr);
        return Ok;
    }
    Result close() override
    {
        endStream();
        return Ok;
    }
    SampleType type = SampleType::Float32;
};

// One JACK period of 128 frames; argument 0 renders at full volume, 1 with one channel muted
// (SetChannels), as float for JACK.
void BM_RenderPeriod(benchmark::State& state)
{
    constexpr unsigned kFrames = 128;
    sw::QueuedMainThread mainThread;
    RenderProbe device(mainThread);
    std::vector<std::uint8_t> block(10u * kRate * 4, 0x35);
    sw::WaveHeader headers[2];
    for (sw::WaveHeader& h : headers) {
        h.data = block.data();
        h.length = static_cast<std::uint32_t>(block.size());
    }
    int returned = 0;
    device.open(
        0, sw::WaveFormat::pcm16(2, kRate), [&](sw::WaveHeader&) { ++returned; }, nullptr);
    if (state.range(0) == 1)
        device.setVolume(0xFFFF0000u);
    for (sw::WaveHeader& h : headers) {
        device.prepare(h);
        device.write(h);
    }
    std::vector<float> out(kFrames * 2);
    int next = 0;
    for (auto _ : state) {
        device.render(out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
        if (headers[next].done()) {
            // Rare: one buffer in ten seconds of audio comes back and is queued again.
            mainThread.drain();
            device.write(headers[next]);
            next = 1 - next;
        }
    }
    device.close();
    mainThread.drain();
    setCorePercent(state, double(kFrames) / kRate);
}
BENCHMARK(BM_RenderPeriod)->Arg(0)->Arg(1);

} // namespace
