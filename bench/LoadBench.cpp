// Loading a 10-minute 44.1 kHz stereo WAV from the page cache, against a plain read() of the
// same file into a buffer of the same size.
#include "document/SampleLoader.h"
#include "document/WaveHeaders.h"
#include "util/SafeFileWriter.h"
#include "util/TempFile.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::uint32_t kFrames = 44100u * 600u;
constexpr std::uint32_t kBytes = kFrames * 4u;

const std::string& benchFile()
{
    static const std::string path = [] {
        std::string p = sw::TempFile::tempFolder() + "/sw-bench-load.wav";
        sw::SafeFileWriter out(p);
        const auto header = sw::wavHeader(2, 44100, 16, kBytes);
        out.write(header.data(), header.size());
        std::vector<std::int16_t> block(1 << 16);
        std::uint32_t x = 1;
        for (auto& v : block)
            v = static_cast<std::int16_t>((x = x * 1664525u + 1013904223u) >> 16);
        for (std::uint32_t written = 0; written < kBytes;) {
            const std::uint32_t n = std::min<std::uint32_t>(kBytes - written, block.size() * 2);
            out.write(block.data(), n);
            written += n;
        }
        out.commit();
        return p;
    }();
    return path;
}

void readWhole(const std::string& path, std::uint8_t* buffer)
{
    const int fd = ::open(path.c_str(), O_RDONLY);
    std::size_t total = 0;
    ssize_t n;
    while ((n = ::read(fd, buffer + total, kBytes + 44 - total)) > 0)
        total += static_cast<std::size_t>(n);
    ::close(fd);
    benchmark::DoNotOptimize(buffer);
}

// read() into a new buffer, as a program opening the file for the first time does.
void BM_PlainRead(benchmark::State& state)
{
    const std::string& path = benchFile();
    for (auto _ : state) {
        std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[kBytes + 64]);
        readWhole(path, buffer.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kBytes);
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

// read() into a buffer whose pages are already mapped: the copy out of the page cache alone.
void BM_PlainReadWarmBuffer(benchmark::State& state)
{
    const std::string& path = benchFile();
    std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[kBytes + 64]);
    for (auto _ : state)
        readWhole(path, buffer.get());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kBytes);
}
BENCHMARK(BM_PlainReadWarmBuffer)->Unit(benchmark::kMillisecond);

void BM_LoadDocument(benchmark::State& state)
{
    const std::string& path = benchFile();
    for (auto _ : state) {
        // A fresh document each time, as the first load of a run sees it.
        auto doc = std::make_unique<sw::SampleDocument>();
        sw::loadDocument(*doc, path, false, true);
        benchmark::DoNotOptimize(doc->buffer.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kBytes);
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["peakRSS_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["data_MB"] = kBytes / (1024.0 * 1024.0);
}
BENCHMARK(BM_LoadDocument)->Unit(benchmark::kMillisecond);

// A load and one pass over the samples, as a headless command makes them: with the data
// copied into fresh memory (range 0) or mapped from the file (1), whose pages the pass faults
// in.
void BM_LoadAndReadOnce(benchmark::State& state)
{
    const std::string& path = benchFile();
    const auto memory = state.range(0) == 0 ? sw::SampleMemory::Copied : sw::SampleMemory::Mapped;
    for (auto _ : state) {
        auto doc = std::make_unique<sw::SampleDocument>();
        sw::loadDocument(*doc, path, false, true, memory);
        const std::int16_t* s = doc->buffer.samples();
        std::int64_t sum = 0;
        for (std::uint32_t i = 0; i < doc->dataLength() / 2; ++i)
            sum += s[i];
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kBytes);
}
BENCHMARK(BM_LoadAndReadOnce)
    ->ArgName("mapped")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The program reuses its sample buffer: a second load of the same size finds it mapped.
void BM_ReloadDocument(benchmark::State& state)
{
    const std::string& path = benchFile();
    auto doc = std::make_unique<sw::SampleDocument>();
    sw::loadDocument(*doc, path, false, true);
    for (auto _ : state) {
        sw::loadDocument(*doc, path, false, true);
        benchmark::DoNotOptimize(doc->buffer.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kBytes);
}
BENCHMARK(BM_ReloadDocument)->Unit(benchmark::kMillisecond);

} // namespace
