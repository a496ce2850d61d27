// Undo and Redo on a ten-minute 44.1 kHz stereo sample, one swap per iteration: of a range
// edit (a two-second segment), and of whole-sample steps against one plain copy of the data.
#include "TenMinuteStereo.h"

#include "document/EditHost.h"
#include "document/SampleBuffer.h"
#include "document/UndoRecord.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>

namespace {

sw::SampleDocument& tenMinutes()
{
    static sw::SampleDocument* doc = bench::makeTenMinuteStereo(22050, 3000.0);
    return *doc;
}

// Undoes the step, then redoes it, and so on: every iteration moves the data once. Ends
// with the step undone, the sample as it was.
void swapBackAndForth(benchmark::State& state, sw::UndoRecord& undo, std::uint64_t bytes)
{
    sw::SampleDocument& doc = tenMinutes();
    sw::EditHost host;
    for (auto _ : state) {
        if (undo.canUndo())
            undo.undo(doc, host);
        else
            undo.redo(doc, host);
    }
    if (undo.canUndo())
        undo.undo(doc, host);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_UndoRangeEdit(benchmark::State& state)
{
    sw::SampleDocument& doc = tenMinutes();
    constexpr std::uint32_t kOffset = 200u * 44100u * 4u;
    constexpr std::uint32_t kLength = 2u * 44100u * 4u;
    sw::UndoRecord undo;
    undo.recordRange(doc, sw::UndoKind::SegmentReversed, kOffset, kLength);
    std::reverse(doc.buffer.data() + kOffset, doc.buffer.data() + kOffset + kLength);
    swapBackAndForth(state, undo, kLength);
}

void BM_UndoWholeSample(benchmark::State& state)
{
    sw::SampleDocument& doc = tenMinutes();
    sw::UndoRecord undo;
    undo.doUndo(doc);
    doc.buffer.samples()[0] ^= 1;
    swapBackAndForth(state, undo, doc.dataLength());
}

// A crop to the middle half: every swap changes the length, so the bytes move to a fresh
// place in the undo file.
void BM_UndoCrop(benchmark::State& state)
{
    sw::SampleDocument& doc = tenMinutes();
    const std::uint32_t whole = doc.dataLength();
    sw::UndoRecord undo;
    undo.recordSampleReplaced(doc, sw::UndoKind::SampleReplacedKeep);
    std::memmove(doc.buffer.data(), doc.buffer.data() + whole / 4, whole / 2);
    doc.buffer.resizePreserving(whole / 2);
    swapBackAndForth(state, undo, whole * 3 / 4);
}

// The yardstick of the whole-sample step: one copy of the data into another buffer.
void BM_CopySampleOnce(benchmark::State& state)
{
    const sw::SampleDocument& doc = tenMinutes();
    sw::SampleBuffer copy;
    for (auto _ : state) {
        copy.resize(doc.dataLength());
        std::memcpy(copy.data(), doc.buffer.data(), doc.dataLength());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.dataLength()));
}

} // namespace

BENCHMARK(BM_UndoRangeEdit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoWholeSample)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoCrop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopySampleOnce)->Unit(benchmark::kMillisecond);
