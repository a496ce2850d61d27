// Rebuilding the waveform must feel instant: a 10-minute stereo sample shown whole on a
// 1920-pixel box, goal below 15 ms per rebuild; zoomed in and scrolled, below 4 ms (a quarter
// of a display frame) with every column the exact extremes of its span. The loop region shaded
// and the trace zoomed vertically keep those figures; the device pixel ratio 2 is measured
// beside them.
#include "TenMinuteStereo.h"
#include "util/Rounding.h"
#include "view/ViewZoom.h"
#include "view/widgets/WaveRenderer.h"
#include "view/widgets/WaveSummary.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint32_t kFrames = bench::kTenMinuteFrames;
constexpr QSize kBox(1920, 600);

sw::SampleDocument& tenMinuteStereo()
{
    static sw::SampleDocument* doc = bench::makeTenMinuteStereo(22050, 4000.0);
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

// The view of a zoom factor around the middle of the sample, as Zoom In leaves it.
sw::ViewGeometry zoomedView(const sw::SampleDocument& doc, double factor)
{
    const sw::ViewGeometry whole(0, doc.dataLength(), doc.dataLength(), kBox.width(), true);
    return whole.centred(factor, kBox.width() / 2).settled();
}

// The summary answers every column of the view with the extremes a plain scan finds.
bool columnsExact(const sw::SampleDocument& doc, const sw::ViewGeometry& view)
{
    sw::WaveSummary summary;
    const std::uint32_t frames = doc.dataLength() / 4;
    summary.build(doc.buffer.samples(), frames, 2);
    const int columns = kBox.width() - 2;
    const auto frameAt = [&](int j) {
        return std::uint32_t(
                   sw::roundHalfEven64(double(view.start()) + j * double(view.length()) / columns))
            / 4;
    };
    for (int j = 1; j < columns; ++j) {
        const std::uint32_t first = frameAt(j - 1);
        const std::uint32_t last = std::min(frameAt(j), frames);
        for (int c = 0; c < 2; ++c) {
            std::int16_t lo = 32767;
            std::int16_t hi = -32768;
            for (std::uint32_t f = first; f < last; ++f) {
                lo = std::min(lo, doc.buffer.samples()[2 * f + c]);
                hi = std::max(hi, doc.buffer.samples()[2 * f + c]);
            }
            const sw::WaveSummary::Extremes e = summary.range(first, last, c);
            if (first < last && (e.min != lo || e.max != hi))
                return false;
        }
    }
    return true;
}

// A rebuild after Zoom In, Zoom Out or a region bar drag at the factor of the argument.
void BM_RebuildZoomed(benchmark::State& state)
{
    sw::SampleDocument& doc = tenMinuteStereo();
    const sw::VisibleRegion whole = doc.view;
    const sw::ViewGeometry view = zoomedView(doc, double(state.range(0)));
    doc.view = view.region();
    if (!columnsExact(doc, view))
        state.SkipWithError("a column is not the exact extremes of its span");
    sw::WaveRenderer renderer;
    const auto options = traceOptions();
    renderer.redrawWaveform(doc, kBox, options);
    for (auto _ : state) {
        renderer.setRebuild();
        renderer.redrawWaveform(doc, kBox, options);
        benchmark::DoNotOptimize(renderer.composedImage().constBits());
    }
    doc.view = whole;
}
BENCHMARK(BM_RebuildZoomed)->Arg(2)->Arg(16)->Arg(512)->Unit(benchmark::kMillisecond);

// One notch of the wheel at factor 16: the view moves on and the picture is rebuilt.
void BM_WheelStepAtFactor16(benchmark::State& state)
{
    sw::SampleDocument& doc = tenMinuteStereo();
    const sw::VisibleRegion whole = doc.view;
    const sw::ViewGeometry start = zoomedView(doc, 16);
    sw::ViewGeometry view = start;
    sw::WaveRenderer renderer;
    const auto options = traceOptions();
    doc.view = view.region();
    renderer.redrawWaveform(doc, kBox, options);
    for (auto _ : state) {
        view = sw::ViewZoom::scrolled(view, 120);
        if (view.end() == doc.dataLength())
            view = start;
        doc.view = view.region();
        renderer.setRebuild();
        renderer.redrawWaveform(doc, kBox, options);
        benchmark::DoNotOptimize(renderer.composedImage().constBits());
    }
    if (!columnsExact(doc, view))
        state.SkipWithError("a column is not the exact extremes of its span");
    doc.view = whole;
}
BENCHMARK(BM_WheelStepAtFactor16)->Unit(benchmark::kMillisecond);

// A rebuild at a zoom factor (1: the whole sample) with the loop region over the middle half of
// the sample shaded and the trace at a vertical zoom: the looks cost no more than the plain
// trace.
void BM_RebuildShadedAndZoomedVertically(benchmark::State& state)
{
    sw::SampleDocument& doc = tenMinuteStereo();
    const sw::VisibleRegion whole = doc.view;
    const double factor = double(state.range(0));
    const sw::ViewGeometry view = factor == 1
        ? sw::ViewGeometry(0, doc.dataLength(), doc.dataLength(), kBox.width(), true)
        : zoomedView(doc, factor);
    doc.view = view.region();
    doc.leftLocator = doc.dataLength() / 16 * 4;
    doc.rightLocator = doc.dataLength() / 16 * 12;
    sw::WaveRenderer renderer;
    auto options = traceOptions();
    options.verticalZoom = int(state.range(1));
    renderer.redrawWaveform(doc, kBox, options);
    for (auto _ : state) {
        renderer.setRebuild();
        renderer.redrawWaveform(doc, kBox, options);
        benchmark::DoNotOptimize(renderer.composedImage().constBits());
    }
    doc.view = whole;
    doc.leftLocator = 0;
    doc.rightLocator = doc.dataLength();
}
BENCHMARK(BM_RebuildShadedAndZoomedVertically)
    ->ArgsProduct({ { 1, 2, 16, 512 }, { 1, 64 } })
    ->Unit(benchmark::kMillisecond);

// A locator moved: the picture is composed again with the new shade, the trace is not rebuilt.
void BM_LocatorMoveShades(benchmark::State& state)
{
    sw::SampleDocument& doc = tenMinuteStereo();
    sw::WaveRenderer renderer;
    const auto options = traceOptions();
    renderer.redrawWaveform(doc, kBox, options);
    std::uint32_t step = 0;
    for (auto _ : state) {
        step = (step + 1) % 8;
        doc.leftLocator = doc.dataLength() / 32 * 4 * step;
        renderer.refresh(doc, sw::DocumentChange::Selection, kBox, options);
        benchmark::DoNotOptimize(renderer.composedImage().constBits());
    }
    doc.leftLocator = 0;
}
BENCHMARK(BM_LocatorMoveShades)->Unit(benchmark::kMillisecond);

// The whole sample at a device pixel ratio of 2: twice the columns, four times the pixels.
void BM_RebuildAtPixelRatio2(benchmark::State& state)
{
    sw::SampleDocument& doc = tenMinuteStereo();
    sw::WaveRenderer renderer;
    auto options = traceOptions();
    options.pixelRatio = 2.0;
    renderer.redrawWaveform(doc, kBox, options);
    for (auto _ : state) {
        renderer.setRebuild();
        renderer.redrawWaveform(doc, kBox, options);
        benchmark::DoNotOptimize(renderer.composedImage().constBits());
    }
}
BENCHMARK(BM_RebuildAtPixelRatio2)->Unit(benchmark::kMillisecond);

} // namespace
