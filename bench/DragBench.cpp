// Dragging a point must follow the mouse: one drag step on a ten-minute stereo sample (the
// point moved in the table, the composed image of the box ready), whole and zoomed in 64
// times; goal below 2 ms a step, so a 120 Hz pointer never waits. A step builds the active
// points once, and undoing a point edit composes the points without drawing the trace again:
// both are counted and a run that breaks them fails.
#include "TenMinuteStereo.h"
#include "document/EditHost.h"
#include "document/UndoRecord.h"
#include "document/ViewGeometry.h"
#include "edit/PointEdits.h"
#include "view/widgets/WaveRenderer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <utility>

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
    const std::uint64_t buildsBefore = doc.boundaryBuilds();
    for (auto _ : state) {
        // as the window does it: the point moved, then the columns of its old and new place
        const std::uint32_t to = home + column * std::uint32_t(step % 8);
        const std::uint64_t builds = doc.boundaryBuilds();
        const int from
            = sw::ViewGeometry::of(doc, kBox.width()).columnOf(doc.points[slot].position);
        slot = sw::PointEdits::move(doc, slot, sw::PointEdits::placeFor(doc, to, 1));
        const int x = sw::ViewGeometry::of(doc, kBox.width()).columnOf(doc.points[slot].position);
        renderer.recomposeColumns(doc, options, std::min(from, x) - 1, std::max(from, x) + 17);
        benchmark::DoNotOptimize(renderer.composedImage().constBits());
        if (doc.boundaryBuilds() != builds + 1) {
            state.SkipWithError("a drag step must build the active points exactly once");
            break;
        }
        ++step;
    }
    if (step > 0)
        state.counters["boundaryBuildsPerStep"]
            = double(doc.boundaryBuilds() - buildsBefore) / step;
    sw::PointEdits::move(doc, slot, home);
}
BENCHMARK(BM_DragStep)->Arg(1)->Arg(64)->Unit(benchmark::kMillisecond);

// What the window's model hands to the renderer: the changes since the last picture.
class PendingChanges : public sw::DocumentObserver {
public:
    void documentChanged(sw::DocumentChange changes) override { pending |= changes; }
    sw::DocumentChange take() { return std::exchange(pending, sw::DocumentChange::None); }

private:
    sw::DocumentChange pending = sw::DocumentChange::None;
};

// Undo and redo of a point move, each followed by the refresh it asks for.
void BM_PointUndo(benchmark::State& state)
{
    sw::SampleDocument& doc = tenMinuteStereo();
    sw::WaveRenderer renderer;
    sw::WaveRenderer::Options options;
    options.traceEnabled = true;
    renderer.redrawWaveform(doc, kBox, options);
    PendingChanges changes;
    doc.setObserver(&changes);
    const std::uint32_t slot = doc.points.count() / 2;
    const std::uint32_t home = doc.points[slot].position;
    sw::UndoRecord undo;
    sw::EditHost host;
    undo.recordPointMoved(sw::PointEdits::move(doc, slot, home + 4000), home);
    changes.take();
    const std::uint64_t traces = renderer.traceBuilds();
    for (auto _ : state) {
        undo.undo(doc, host);
        renderer.refresh(doc, changes.take(), kBox, options);
        benchmark::DoNotOptimize(renderer.composedImage().constBits());
    }
    state.counters["traceBuilds"] = double(renderer.traceBuilds() - traces);
    if (renderer.traceBuilds() != traces)
        state.SkipWithError("a point-only undo must not draw the trace again");
    doc.setObserver(nullptr);
    if (doc.points[slot].position != home)
        undo.undo(doc, host);
}
BENCHMARK(BM_PointUndo)->Unit(benchmark::kMillisecond);

} // namespace
