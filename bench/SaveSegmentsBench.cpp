// Saving every segment of a 10-minute 44.1 kHz stereo loop (one segment per half second,
// 1200 files) against writing the same bytes as one file with plain write() calls.
#include "document/KeyMapping.h"
#include "document/SampleDocument.h"
#include "document/SegmentReader.h"
#include "export/SaveSegmentsWorker.h"
#include "export/WaveWriter.h"
#include "util/QueuedMainThread.h"
#include "util/TempFile.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

// Ten minutes are 26,460,000 frames, or 105,840,000 bytes at four bytes a frame, which still fits
// 32 bits. The segment length must divide the frame count exactly, since the plain benchmarks take
// their file count from an integer division: 26,460,000 / 22,050 = 1200.
constexpr std::uint32_t kFrames = 44100u * 600u;
constexpr std::uint32_t kBytes = kFrames * 4u;
constexpr std::uint32_t kSegmentFrames = 22050u;

struct Setup {
    sw::SampleDocument doc;
    sw::SegmentReader smoother;
    sw::KeyMapping keys;
    // The writer is constructed from the three members above it, and members are built in
    // declaration order, so it has to stay below them.
    sw::WaveWriter writer { doc, smoother, keys };
    std::string folder;

    Setup()
    {
        doc.format = sw::WaveFormat::pcm16(2, 44100);
        doc.buffer.resize(kBytes);
        std::uint32_t x = 1;
        auto* s = doc.buffer.samples();
        // One step per channel sample, hence twice the frame count. The fixed seed gives the same
        // noise on every run, and the shift keeps the upper 16 bits of each state.
        for (std::uint32_t i = 0; i < kFrames * 2; ++i)
            s[i] = static_cast<std::int16_t>((x = x * 1664525u + 1013904223u) >> 16);
        // Points are byte offsets, so frame 22,050 becomes 88,200. Starting one segment in and
        // stopping before the end gives 1199 inner points, which divide the data into 1200 equal
        // stretches.
        for (std::uint32_t f = kSegmentFrames; f < kFrames; f += kSegmentFrames)
            doc.points.append(sw::SlicePoint { f * 4, 1000, 1, 0, 1, 0 });
        doc.points.setBoundaries(kBytes);
        doc.setSliderPosition(65535);
        // The benchmarked command saves the segments in the loop, so the locators span all the
        // data.
        doc.leftLocator = 0;
        doc.rightLocator = kBytes;
        doc.notify(sw::DocumentChange::Points);
        keys.setSmoothEndPoints(false);
        folder = sw::TempFile::tempFolder() + "/sw-bench-segments";
        // The folder name is fixed, so whatever an interrupted run left there is cleared first.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    ~Setup() { std::filesystem::remove_all(folder); }
};

// Built on the first call and shared by the benchmarks, which call it ahead of their timed loops
// so that filling the buffer is not measured. Its destructor removes the folder at program exit.
Setup& setup()
{
    static Setup s;
    return s;
}

void BM_SaveSegmentsInLoop(benchmark::State& state)
{
    Setup& s = setup();
    sw::QueuedMainThread main;
    const std::string chosen = s.folder + "/loop.wav";
    std::uint64_t bytes = 0;
    const bool replace = state.range(0) != 0;
    for (auto _ : state) {
        if (!replace) {
            state.PauseTiming();
            // The list still describes the previous save here, so the removal has to come before
            // beginSave.
            for (const std::string& f : s.writer.writtenFiles())
                std::filesystem::remove(f);
            state.ResumeTiming();
        }
        s.writer.beginSave(sw::SaveCommand::SaveSegmentsInLoop, chosen);
        bool done = false;
        // The callback sets done, and runUntil keeps serving the main queue until it sees that.
        // The flag is declared before the worker, so it outlives it.
        sw::SaveSegmentsWorker worker(main, s.writer, chosen, [&done] { done = true; });
        worker.start();
        main.runUntil([&] { return done; });
        if (s.writer.saveError())
            state.SkipWithError(s.writer.lastError().c_str());
    }
    // Sums the files of the last save only; the total is multiplied by the iteration count below.
    for (const std::string& f : s.writer.writtenFiles())
        bytes += std::filesystem::file_size(f);
    state.counters["files"] = static_cast<double>(s.writer.writtenFiles().size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
// Argument 0 deletes the old files before each pass, 1 writes over them. Real time is used because
// CPU time would leave out waiting.
BENCHMARK(BM_SaveSegmentsInLoop)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same number of bytes (data and headers) into one file, in 64 KiB write() calls.
void BM_PlainWriteOneFile(benchmark::State& state)
{
    Setup& s = setup();
    const std::uint64_t files = kFrames / kSegmentFrames;
    // 105,840,000 + 1200 * 44 = 105,892,800 bytes.
    const std::uint64_t total = kBytes + files * 44;
    const std::string path = s.folder + "/plain.raw";
    std::vector<std::uint8_t> block(1 << 16);
    const bool replace = state.range(0) != 0;
    for (auto _ : state) {
        if (!replace) {
            state.PauseTiming();
            std::filesystem::remove(path);
            state.ResumeTiming();
        }
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        for (std::uint64_t written = 0; written < total;) {
            const std::size_t n
                = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), total - written));
            // The total exceeds the sample data by the header bytes, so the source offset wraps
            // and the copy stops at the buffer's end. At offset 105,775,104 only 64,896 bytes
            // remain; the last 640 of the block keep their earlier content, and the next round
            // reads from offset 640.
            std::memcpy(block.data(), s.doc.buffer.data() + written % kBytes,
                std::min<std::uint64_t>(n, kBytes - written % kBytes));
            if (::write(fd, block.data(), n) != static_cast<ssize_t>(n))
                state.SkipWithError("write failed");
            written += n;
        }
        ::close(fd);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total));
}
BENCHMARK(BM_PlainWriteOneFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same files written in place with plain write() calls: what the file count alone costs.
void BM_PlainWriteSegmentFiles(benchmark::State& state)
{
    Setup& s = setup();
    const bool replace = state.range(0) != 0;
    const std::uint32_t files = kFrames / kSegmentFrames;
    const std::uint32_t segmentBytes = kSegmentFrames * 4;
    // Zeros serve as well as a real header, since only the number of bytes written matters.
    std::vector<std::uint8_t> header(44);
    for (auto _ : state) {
        if (!replace) {
            state.PauseTiming();
            // Removing a file that does not exist is no error, so the first pass needs no special
            // case.
            for (std::uint32_t i = 0; i < files; ++i)
                std::filesystem::remove(s.folder + "/plain" + std::to_string(i) + ".wav");
            state.ResumeTiming();
        }
        for (std::uint32_t i = 0; i < files; ++i) {
            const std::string path = s.folder + "/plain" + std::to_string(i) + ".wav";
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            bool ok = ::write(fd, header.data(), header.size()) == 44;
            // The samples are written only after a complete header. A failed open also ends up
            // here, because write on descriptor -1 returns -1.
            ok = ok
                && ::write(fd, s.doc.buffer.data() + std::uint64_t(i) * segmentBytes, segmentBytes)
                    == static_cast<ssize_t>(segmentBytes);
            if (!ok)
                state.SkipWithError("write failed");
            ::close(fd);
        }
    }
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * (kBytes + files * 44ull)));
}
BENCHMARK(BM_PlainWriteSegmentFiles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
