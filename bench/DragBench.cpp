// Dragging a point must follow the mouse: one drag step on a ten-minute stereo sample (the
// point moved in the table, the composed image of the box ready), whole and zoomed in 64
// times; goal below 2 ms a step, so a 120 Hz pointer never waits.
#include "TenMinuteStereo.h"
#include "edit/PointEdits.h"
#include "view/widgets/WaveRenderer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint32_t kFrames = bench::kTenMinuteFrames;
constexpr QSize kBox(1920, 600);

// A ten-minute stereo loop with a hit every quarter of a second: 2400 points.
sw::SampleDocument& tenMinuteStereo()
{
    static sw::SampleDocument* doc = [] {
        sw::SampleDocument* d = bench::makeTenMinuteStereo(11025, 2000.0);
        for (std::uint32_t f = 11025; f < kFrames; f += 11025)
            d->points.append(sw::SlicePoint { f * 4, 1000, 1, 0, 1, 0 });
        d->points.setBoundaries(d->dataLength());
        d->setSliderPosition(65535);
        return d;
    }();
    return *doc;
}

void BM_DragStep(benchmark::State& state)
{
    sw::SampleDocument& doc = tenMinuteStereo();
    const std::uint32_t factor = std::uint32_t(state.range(0));
    const std::uint32_t length = doc.dataLength() / factor / 4 * 4;
    const std::uint32_t start = (doc.dataLength() / 2 - length / 2) & ~3u;
    doc.view = sw::VisibleRegion { start, start + length, length };
    sw::WaveRenderer renderer;
    sw::WaveRenderer::Options options;
    options.traceEnabled = true;
    renderer.redrawWaveform(doc, kBox, options);

    // the point nearest the middle of the view, moved a few columns back and forth
    std::uint32_t slot = doc.points.firstAtOrAbove(start + length / 2);
    const std::uint32_t home = doc.points[slot].position;
    const std::uint32_t column = length / kBox.width();
    int step = 0;
    for (auto _ : state) {
        // as the window does it: the point moved, then the columns of its old and new place
        const std::uint32_t to = home + column * std::uint32_t(step % 8);
        const int from
            = sw::WaveRenderer::columnOf(doc.points[slot].position, doc.view, kBox.width());
        slot = sw::PointEdits::move(doc.points, slot, sw::PointEdits::placeFor(doc, to, 1));
        const int x = sw::WaveRenderer::columnOf(doc.points[slot].position, doc.view, kBox.width());
        renderer.recomposeColumns(doc, options, std::min(from, x) - 1, std::max(from, x) + 17);
        benchmark::DoNotOptimize(renderer.composedImage().constBits());
        ++step;
    }
    sw::PointEdits::move(doc.points, slot, home);
}
BENCHMARK(BM_DragStep)->Arg(1)->Arg(64)->Unit(benchmark::kMillisecond);

} // namespace
