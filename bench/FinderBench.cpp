// The whole point search against a bare onset-detection pass over the same data, on one,
// two, eight and all of the machine's processors: a
// 10-minute 44.1 kHz stereo drum loop (thousands of points) and a 5-second loop, both made
// of the demo pattern with its level varied from bar to bar. Tempo detection on the
// search's points of the ten minutes and of one bar (2 s), to be set beside the search:
// within a tenth of its time on the ten minutes, under 1 ms on the bar.
#include "document/DemoLoop.h"
#include "document/LinkedModeMerge.h"
#include "document/PointFinder.h"
#include "document/SampleDocument.h"
#include "document/TempoDetector.h"
#include "util/ThreadPool.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// Repeats the demo loop to the length, each repetition at its own level, so that the levels
// and the quiet-spot searches differ from bar to bar.
std::unique_ptr<sw::SampleDocument> drumLoop(double seconds)
{
    const sw::DemoLoop demo = sw::makeDemoLoop(2);
    const auto frames = static_cast<std::size_t>(seconds * sw::DemoLoop::kRate);
    std::vector<std::int16_t> samples(frames * 2);
    const std::size_t demoFrames = demo.samples.size() / 2;
    for (std::size_t f = 0; f < frames; ++f) {
        const std::size_t round = f / demoFrames;
        const double gain = 0.35 + 0.65 * ((round * 7919) % 13) / 12.0;
        for (int c = 0; c < 2; ++c)
            samples[f * 2 + c]
                = static_cast<std::int16_t>(gain * demo.samples[f % demoFrames * 2 + c]);
    }
    auto doc = std::make_unique<sw::SampleDocument>();
    doc->format = sw::WaveFormat::pcm16(2, sw::DemoLoop::kRate);
    doc->buffer.resize(static_cast<std::uint32_t>(samples.size() * 2));
    std::memcpy(doc->buffer.data(), samples.data(), samples.size() * 2);
    return doc;
}

sw::SampleDocument& loop(int which)
{
    static const auto tenMinutes = drumLoop(600.0);
    static const auto fiveSeconds = drumLoop(5.0);
    return which == 0 ? *tenMinutes : *fiveSeconds;
}

// The loop after a load, linked, the whole of it the loop region, with the points the search
// found before the merge left one a waveform column: those the detection is given.
struct Searched {
    std::unique_ptr<sw::SampleDocument> doc;
    sw::PointTable found;
};

Searched searched(double seconds)
{
    Searched s { drumLoop(seconds), {} };
    sw::PointFinder(*s.doc).search(s.doc->points, false);
    s.found = s.doc->points;
    sw::mergeToLinkedPoints(*s.doc, sw::kDefaultWaveformWidth);
    s.doc->leftLocator = 0;
    s.doc->rightLocator = s.doc->dataLength();
    return s;
}

void setLabel(benchmark::State& state, const sw::PointTable& table)
{
    state.SetLabel(
        (state.range(0) == 0 ? "10 min, " : "5 s, ") + std::to_string(table.count()) + " points");
}

// Phase 1 on a pool of range(1) threads (0: one per processor), as a machine with that many
// cores runs it.
void BM_OnsetDetection(benchmark::State& state)
{
    const auto threads = static_cast<unsigned>(state.range(1));
    sw::ThreadPool own(threads == 0 ? 1 : threads);
    sw::ThreadPool& pool = threads == 0 ? sw::ThreadPool::shared() : own;
    const sw::PointFinder finder(loop(static_cast<int>(state.range(0))), pool);
    sw::PointTable table;
    for (auto _ : state) {
        finder.detectOnsets(table);
        benchmark::DoNotOptimize(table.data());
    }
    setLabel(state, table);
    state.counters["threads"] = pool.threads();
}

// The whole search of the worker: phases 1 to 6, sort, boundaries, linked-mode merge.
void BM_WholeSearch(benchmark::State& state)
{
    sw::SampleDocument& doc = loop(static_cast<int>(state.range(0)));
    const sw::PointFinder finder(doc);
    for (auto _ : state) {
        finder.search(doc.points, false);
        sw::mergeToLinkedPoints(doc, sw::kDefaultWaveformWidth);
        benchmark::DoNotOptimize(doc.points.data());
    }
    setLabel(state, doc.points);
}

// Phases 2 to 6 alone on the detected points, as a keep-points search runs them.
void BM_RefineAndLevels(benchmark::State& state)
{
    sw::SampleDocument& doc = loop(static_cast<int>(state.range(0)));
    const sw::PointFinder finder(doc);
    sw::PointTable detected;
    finder.detectOnsets(detected);
    for (auto _ : state) {
        doc.points = detected;
        finder.search(doc.points, true);
        benchmark::DoNotOptimize(doc.points.data());
    }
    setLabel(state, doc.points);
}

// Detection alone, as the window and the command line run it once the search has ended:
// range(0) 0 is the ten minutes, 1 one bar.
void BM_TempoDetection(benchmark::State& state)
{
    static const Searched tenMinutes = searched(600.0);
    static const Searched oneBar = searched(2.0);
    const Searched& s = state.range(0) == 0 ? tenMinutes : oneBar;
    sw::TempoEstimate estimate;
    for (auto _ : state) {
        estimate = sw::detectTempo(*s.doc, s.found);
        benchmark::DoNotOptimize(estimate);
    }
    state.SetLabel((state.range(0) == 1 ? "1 bar, " : "10 min, ") + std::to_string(s.found.count())
        + " points, " + std::to_string(estimate.tempo).substr(0, 6) + " BPM");
}

} // namespace

BENCHMARK(BM_TempoDetection)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OnsetDetection)
    ->ArgsProduct({ { 0, 1 }, { 1, 2, 8, 0 } })
    ->ArgNames({ "loop", "threads" })
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeSearch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefineAndLevels)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
