// Each whole-sample operation on a 10-minute 44.1 kHz stereo sample, against the least any
// of them can do: one copy of the data to a temporary file and one pass back over it.
#include "document/EditHost.h"
#include "document/SampleDocument.h"
#include "document/SampleLoader.h"
#include "document/UndoRecord.h"
#include "process/ProcessCommands.h"
#include "process/ProcessContext.h"
#include "process/QuantiseWorker.h"
#include "util/QueuedMainThread.h"
#include "util/RecordingPrompt.h"
#include "util/TempFile.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

// Synthetic audio is built once per process and copied into the document of a Bench, which then
// drives an operation from its start call until the completion callback raises a flag. The
// operation benchmarks hand their start call to one shared timing loop and choose whether the
// document is loaded afresh for each iteration. The baseline loads the same document but does its
// file copy directly, without a start call or the flag. A Bench must be loaded before it is run.
constexpr std::uint32_t kFrames = 44100u * 600u;
constexpr std::uint32_t kBytes = kFrames * 4u;

// Noise with a quiet gap of 20000 frames every 400000 frames, and a point every 100000.
const std::vector<std::int16_t>& material()
{
    static const std::vector<std::int16_t> samples = [] {
        std::vector<std::int16_t> s(kFrames * 2);
        std::uint32_t x = 1;
        for (std::uint32_t f = 0; f < kFrames; ++f) {
            const bool quiet = f % 400000 < 20000;
            for (int c = 0; c < 2; ++c) {
                // The generator also advances through the quiet gaps, so their length does not
                // change the noise that follows.
                x = x * 1664525u + 1013904223u;
                // A shift by 17 leaves 15 bits, so the noise lies in 0 to 32767 and is never
                // negative.
                s[2 * f + c] = quiet ? 0 : static_cast<std::int16_t>(x >> 17);
            }
        }
        return s;
    }();
    return samples;
}

// The callback in context captures this, so a copied or moved Bench would raise the flag of the
// old object. context stays last because it is initialised from the members above it.
struct Bench {
    sw::SampleDocument doc;
    sw::UndoRecord undo;
    sw::EditHost host;
    sw::RecordingPrompt prompt;
    sw::QueuedMainThread main;
    bool done = false;
    sw::ProcessContext context { doc, undo, host, prompt, main, [this] { done = true; } };

    void load()
    {
        const auto& s = material();
        doc.fileName = "bench.wav";
        doc.format = sw::WaveFormat::pcm16(2, 44100);
        doc.buffer.resize(kBytes);
        std::memcpy(doc.buffer.data(), s.data(), kBytes);
        sw::resetLoadedState(doc, true);
        // Comes after the reset, so that the reset cannot overwrite it.
        doc.findPending = false;
        // Positions are in bytes: 400000 is 100000 frames of 4 bytes, which gives 264 points in
        // 105840000 bytes.
        for (std::uint32_t p = 400000; p < kBytes; p += 400000)
            doc.points.append(sw::SlicePoint { p, 60000, 1, 1, 1, 0 });
        doc.points.setBoundaries(kBytes);
        doc.notify(sw::DocumentChange::Points);
    }

    void run(const std::function<bool(sw::ProcessContext&)>& start)
    {
        // Cleared before the start call, so a completion that arrives during that call is not
        // lost.
        done = false;
        // A start that returns false is not waited for, since its callback may never come and the
        // wait would not end.
        if (start(context))
            main.runUntil([this] { return done; });
    }
};

// Without a reload, each iteration works on the result of the one before, so an operation that
// changes the size or format of the data needs reloadEachTime. The throughput counts the full
// input size for each iteration.
void operation(benchmark::State& state, const std::function<bool(sw::ProcessContext&)>& start,
    bool reloadEachTime)
{
    Bench b;
    b.load();
    for (auto _ : state) {
        if (reloadEachTime) {
            // Keeps the copy of about 106 MB out of the measured time.
            state.PauseTiming();
            b.load();
            state.ResumeTiming();
        }
        b.run(start);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kBytes);
}

void BM_CopyToFileAndOnePass(benchmark::State& state)
{
    Bench b;
    b.load();
    std::vector<std::uint8_t> block(32768);
    for (auto _ : state) {
        // A new file in each iteration puts its creation and removal inside the measured time.
        auto file = sw::TempFile::create("QZRND");
        file->writeAt(0, b.doc.buffer.data(), kBytes);
        for (std::uint32_t at = 0; at < kBytes; at += 32768) {
            const std::size_t n = file->readAt(at, block.data(), 32768);
            // Copies n bytes, not a whole block: the last of the 3230 reads starts at 105807872,
            // where 32128 bytes remain.
            std::memcpy(b.doc.buffer.data() + at, block.data(), n);
        }
        benchmark::DoNotOptimize(b.doc.buffer.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kBytes);
}

void BM_Normalise(benchmark::State& state)
{
    operation(
        state, [](sw::ProcessContext& c) { return sw::startNormalise(c, {}); }, false);
}
void BM_Invert(benchmark::State& state)
{
    operation(state, sw::startInvert, false);
}
void BM_Quantise(benchmark::State& state)
{
    operation(
        state, [](sw::ProcessContext& c) { return sw::startQuantise(c, 4); }, false);
}
void BM_ConvertToMono(benchmark::State& state)
{
    operation(
        state,
        [](sw::ProcessContext& c) {
            return sw::startConvertChannels(c, sw::ChannelConversion::Merge);
        },
        true);
}
void BM_StripSilence(benchmark::State& state)
{
    operation(
        state,
        [](sw::ProcessContext& c) {
            return sw::startStripSilence(c, { 20, 10000 });
        },
        true);
}
void BM_Randomise(benchmark::State& state)
{
    operation(
        state,
        [](sw::ProcessContext& c) {
            return sw::startRandomise(c, { true, 1 });
        },
        false);
}

} // namespace

BENCHMARK(BM_CopyToFileAndOnePass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Normalise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Invert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Quantise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertToMono)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StripSilence)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Randomise)->Unit(benchmark::kMillisecond);
