// The segment reader over the slices of a ten-minute stereo document, with and without the
// smoothed tail: the bytes every segment and bank export streams through it.
#include "TenMinuteStereo.h"
#include "document/SegmentReader.h"

#include <benchmark/benchmark.h>

namespace {

void BM_DrainSegments(benchmark::State& state)
{
    static const sw::SampleDocument* doc = bench::makeTenMinuteStereo(44100 / 2, 4000.0);
    const std::span<const std::uint8_t> source(doc->buffer.data(), doc->dataLength());
    // Slices of half a second, as a long take cut into hits gives them.
    constexpr std::uint32_t kSlice = 44100 / 2 * 4;
    sw::SegmentReader reader;
    reader.setSourceA(source);
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        for (std::uint32_t start = 0; start + kSlice <= source.size(); start += kSlice) {
            reader.settings() = { .start = start,
                .length = kSlice,
                .outputChannels = 2,
                .smoothingOn = state.range(0) != 0,
                .smoothingLevel = 30 };
            reader.prepare();
            for (auto block = reader.nextBlock(); !block.empty(); block = reader.nextBlock()) {
                benchmark::DoNotOptimize(block.data());
                bytes += block.size();
            }
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_DrainSegments)->ArgName("smoothed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
