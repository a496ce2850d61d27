// Rebuilding the waveform must feel instant: a 10-minute stereo sample shown whole on a
// 1920-pixel box, goal below 15 ms per rebuild.
#include "view/widgets/WaveRenderer.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr std::uint32_t kFrames = 10u * 60u * 44100u;
constexpr QSize kBox(1920, 600);

sw::SampleDocument& tenMinuteStereo()
{
    static sw::SampleDocument* doc = [] {
        auto* d = new sw::SampleDocument;
        d->format = sw::WaveFormat::pcm16(2, 44100);
        d->buffer.resize(kFrames * 4u);
        std::int16_t* s = d->buffer.samples();
        std::uint32_t noise = 1;
        for (std::uint32_t f = 0; f < kFrames; ++f) {
            noise = noise * 1664525u + 1013904223u;
            const double decay = std::exp(-double(f % 22050) / 4000.0);
            s[2 * f] = std::int16_t(int(noise >> 17) % 30000 * decay);
            s[2 * f + 1] = std::int16_t(int(noise >> 16) % 30000 * decay);
        }
        d->view = sw::VisibleRegion { 0, d->dataLength(), d->dataLength() };
        d->points.setBoundaries(d->dataLength());
        d->documentPresent = true;
        return d;
    }();
    return *doc;
}

sw::WaveRenderer::Options traceOptions()
{
    sw::WaveRenderer::Options o;
    o.traceEnabled = true;
    return o;
}

// Every rebuild after the first: zoom, scroll, resize, channel choice.
void BM_RebuildTenMinutesStereo(benchmark::State& state)
{
    sw::SampleDocument& doc = tenMinuteStereo();
    sw::WaveRenderer renderer;
    const auto options = traceOptions();
    renderer.redrawWaveform(doc, kBox, options);
    for (auto _ : state) {
        renderer.setRebuild();
        renderer.redrawWaveform(doc, kBox, options);
        benchmark::DoNotOptimize(renderer.composedImage().constBits());
    }
}
BENCHMARK(BM_RebuildTenMinutesStereo)->Unit(benchmark::kMillisecond);

// The first rebuild after a load: the load has made the block summary already.
void BM_FirstRebuildAfterLoad(benchmark::State& state)
{
    sw::SampleDocument& doc = tenMinuteStereo();
    sw::WaveRenderer renderer;
    const auto options = traceOptions();
    for (auto _ : state) {
        state.PauseTiming();
        renderer.dataChanged();
        renderer.summarise(doc);
        state.ResumeTiming();
        renderer.setRebuild();
        renderer.redrawWaveform(doc, kBox, options);
        benchmark::DoNotOptimize(renderer.composedImage().constBits());
    }
}
BENCHMARK(BM_FirstRebuildAfterLoad)->Unit(benchmark::kMillisecond);

// The block summary the load makes for the first picture, over the pool of threads.
void BM_SummariseAtLoad(benchmark::State& state)
{
    sw::SampleDocument& doc = tenMinuteStereo();
    sw::WaveRenderer renderer;
    for (auto _ : state) {
        renderer.dataChanged();
        renderer.summarise(doc);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * doc.dataLength());
}
BENCHMARK(BM_SummariseAtLoad)->Unit(benchmark::kMillisecond);

// The first rebuild when nothing was summarised before: a change of the data in place.
void BM_RebuildAfterDataChange(benchmark::State& state)
{
    sw::SampleDocument& doc = tenMinuteStereo();
    sw::WaveRenderer renderer;
    const auto options = traceOptions();
    for (auto _ : state) {
        renderer.dataChanged();
        renderer.setRebuild();
        renderer.redrawWaveform(doc, kBox, options);
        benchmark::DoNotOptimize(renderer.composedImage().constBits());
    }
}
BENCHMARK(BM_RebuildAfterDataChange)->Unit(benchmark::kMillisecond);

// A redraw without a rebuild: slider moves, point edits.
void BM_ComposeOnly(benchmark::State& state)
{
    sw::SampleDocument& doc = tenMinuteStereo();
    sw::WaveRenderer renderer;
    const auto options = traceOptions();
    renderer.redrawWaveform(doc, kBox, options);
    for (auto _ : state) {
        renderer.redrawWaveform(doc, kBox, options);
        benchmark::DoNotOptimize(renderer.composedImage().constBits());
    }
}
BENCHMARK(BM_ComposeOnly)->Unit(benchmark::kMillisecond);

} // namespace
