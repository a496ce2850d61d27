// Conversion of a ten-minute 24-bit stereo WAV to a 16-bit document, against libsndfile's own
// plain reads of the same file: to 32-bit integers (sf_readf_int), the goal being within 1.2
// times of it on two cores and on all, and to 16 bits (sf_readf_short, which truncates
// without dither) into a buffer of the document's size.
#include "TenMinute24BitWav.h"
#include "document/AudioImporter.h"
#include "document/SampleBuffer.h"
#include "util/TempFile.h"

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <memory>
#include <vector>

namespace {

constexpr std::uint32_t kFrames = bench::kTenMinuteFrames;

const std::string& benchFile()
{
    static const std::string path = [] {
        std::string p = sw::TempFile::tempFolder() + "/sw-bench-import24.wav";
        bench::writeTenMinute24BitWav(p);
        return p;
    }();
    return path;
}

void BM_ConvertToDocument(benchmark::State& state)
{
    const std::string& path = benchFile();
    sw::SampleBuffer buffer;
    for (auto _ : state) {
        const sw::ImportResult r = sw::importAudioFile(path, buffer);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::DoNotOptimize(r.clippedSamples);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kFrames);
}
BENCHMARK(BM_ConvertToDocument)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SndfileReadShort(benchmark::State& state)
{
    const std::string& path = benchFile();
    std::unique_ptr<short[]> buffer(new short[std::size_t(kFrames) * 2]);
    for (auto _ : state) {
        // sf_open wants the info zeroed for reading and fills in the frame count, here kFrames,
        // which the buffer holds exactly.
        SF_INFO info {};
        SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
        const sf_count_t n = sf_readf_short(f, buffer.get(), info.frames);
        sf_close(f);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(buffer.get());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kFrames);
}
BENCHMARK(BM_SndfileReadShort)->Unit(benchmark::kMillisecond);

void BM_SndfileReadInt(benchmark::State& state)
{
    const std::string& path = benchFile();
    std::unique_ptr<int[]> buffer(new int[std::size_t(kFrames) * 2]);
    for (auto _ : state) {
        SF_INFO info {};
        SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
        const sf_count_t n = sf_readf_int(f, buffer.get(), info.frames);
        sf_close(f);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(buffer.get());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kFrames);
}
BENCHMARK(BM_SndfileReadInt)->Unit(benchmark::kMillisecond);

} // namespace
