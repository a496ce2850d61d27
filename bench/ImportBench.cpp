// Conversion of a ten-minute 24-bit stereo WAV to a 16-bit document, against libsndfile's own
// plain reads of the same file: to 32-bit integers (sf_readf_int), the goal being within 1.2
// times of it on two cores and on all, and to 16 bits (sf_readf_short, which truncates
// without dither) into a buffer of the document's size.
#include "document/AudioImporter.h"
#include "document/SampleBuffer.h"
#include "util/SafeFileWriter.h"
#include "util/TempFile.h"

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <memory>
#include <vector>

namespace {

constexpr std::uint32_t kFrames = 44100u * 600u;

void putLE(std::vector<std::uint8_t>& b, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

const std::string& benchFile()
{
    static const std::string path = [] {
        std::string p = sw::TempFile::tempFolder() + "/sw-bench-import24.wav";
        const std::uint32_t dataBytes = kFrames * 6u;
        std::vector<std::uint8_t> header;
        for (const char c : std::string("RIFF"))
            header.push_back(static_cast<std::uint8_t>(c));
        putLE(header, 36 + dataBytes, 4);
        for (const char c : std::string("WAVEfmt "))
            header.push_back(static_cast<std::uint8_t>(c));
        putLE(header, 16, 4);
        putLE(header, 1, 2);
        putLE(header, 2, 2);
        putLE(header, 44100, 4);
        putLE(header, 44100 * 6, 4);
        putLE(header, 6, 2);
        putLE(header, 24, 2);
        for (const char c : std::string("data"))
            header.push_back(static_cast<std::uint8_t>(c));
        putLE(header, dataBytes, 4);
        sw::SafeFileWriter out(p);
        out.write(header.data(), header.size());
        std::vector<std::uint8_t> block;
        std::uint32_t x = 1;
        for (int i = 0; i < 65536; ++i)
            putLE(block, (x = x * 1664525u + 1013904223u) >> 8, 3);
        for (std::uint32_t written = 0; written < dataBytes;) {
            const std::uint32_t n = std::min<std::uint32_t>(
                dataBytes - written, static_cast<std::uint32_t>(block.size()));
            out.write(block.data(), n);
            written += n;
        }
        out.commit();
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
