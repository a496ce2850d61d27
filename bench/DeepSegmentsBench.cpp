// Every segment of a ten-minute 24-bit stereo source (one segment per half second, 1200 files,
// end smoothing on) at 16 bits from the converted copy against at 24 bits from the source's
// own frames, which each save reads anew over the thread pool.
#include "TenMinute24BitWav.h"
#include "document/ConvertedLoad.h"
#include "document/KeyMapping.h"
#include "document/SampleDocument.h"
#include "document/SegmentReader.h"
#include "export/SaveSegmentsWorker.h"
#include "export/WaveWriter.h"
#include "util/QueuedMainThread.h"
#include "util/TempFile.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

constexpr std::uint32_t kFrames = bench::kTenMinuteFrames;
constexpr std::uint32_t kSegmentFrames = 22050u;

struct Setup {
    std::string folder = sw::TempFile::tempFolder() + "/sw-bench-deep-segments";
    std::string source = folder + "/source24.wav";
    sw::SampleDocument doc;

    Setup()
    {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        bench::writeTenMinute24BitWav(source);

        sw::loadConvertedDocument(doc, source, true);
        doc.notify(sw::DocumentChange::All);
        for (std::uint32_t f = kSegmentFrames; f < kFrames; f += kSegmentFrames)
            doc.points.append(sw::SlicePoint { f * 4, 1000, 1, 0, 1, 0 });
        doc.points.setBoundaries(doc.dataLength());
        doc.setSliderPosition(65535);
    }
    ~Setup() { std::filesystem::remove_all(folder); }
};

Setup& setup()
{
    static Setup s;
    return s;
}

void BM_SaveSegmentsAtDepth(benchmark::State& state)
{
    Setup& s = setup();
    const auto depth = static_cast<sw::SampleDepth>(state.range(0));
    sw::QueuedMainThread main;
    sw::SegmentReader smoother;
    sw::KeyMapping keys;
    const std::string chosen = s.folder + "/seg.wav";
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        // A writer of its own each time: the source is read in every save.
        sw::WaveWriter writer(s.doc, smoother, keys);
        writer.setDepth(depth);
        writer.beginSave(sw::SaveCommand::SaveSegmentsInLoop, chosen);
        bool done = false;
        sw::SaveSegmentsWorker worker(main, writer, chosen, [&done] { done = true; });
        worker.start();
        main.runUntil([&] { return done; });
        if (writer.saveError())
            state.SkipWithError(writer.lastError().c_str());
        bytes = 0;
        for (const std::string& f : writer.writtenFiles())
            bytes += std::filesystem::file_size(f);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_SaveSegmentsAtDepth)
    ->Arg(static_cast<int>(sw::SampleDepth::Pcm16))
    ->Arg(static_cast<int>(sw::SampleDepth::Pcm24))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
