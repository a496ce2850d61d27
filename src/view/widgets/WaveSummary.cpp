/*
 * Builds a two-level table of sample extremes and answers minimum and maximum queries from it.
 * build() fills the fine blocks from the samples and the coarse blocks from the fine ones, and
 * range() joins coarse blocks, fine blocks and raw samples into one result. The sample pointer is
 * kept without a copy, so the buffer must stay alive until the next build() or clear(), and
 * samples edited in place need a new build().
 */
#include "view/widgets/WaveSummary.h"

#include "util/ThreadPool.h"

#include <algorithm>

namespace sw {

namespace {
    // The least coarse blocks a part of the pool's work holds: 64 K frames.
    constexpr std::size_t kLeastCoarsePerPart = 256;

    // The channel count is a template argument so that the stride is a constant in the inner loop.
    // Frames after the last whole block get no entry; range() scans them.
    template <int Channels>
    void summarise(const std::int16_t* samples, std::uint32_t blocks, WaveSummary::Extremes* out)
    {
        for (std::uint32_t b = 0; b < blocks; ++b) {
            const std::int16_t* p = samples + std::size_t(b) * WaveSummary::kFineFrames * Channels;
            for (int c = 0; c < Channels; ++c) {
                std::int16_t lo = 32767;
                std::int16_t hi = -32768;
                for (std::uint32_t f = 0; f < WaveSummary::kFineFrames; ++f) {
                    lo = std::min(lo, p[f * Channels + c]);
                    hi = std::max(hi, p[f * Channels + c]);
                }
                out[std::size_t(b) * Channels + c] = WaveSummary::Extremes { lo, hi };
            }
        }
    }
} // namespace

void WaveSummary::build(const std::int16_t* samples, std::uint32_t frames, int channels)
{
    m_samples = samples;
    m_frames = frames;
    m_channels = channels;
    const std::uint32_t fineBlocks = frames / kFineFrames;
    const std::uint32_t coarseBlocks = frames / kCoarseFrames;
    const std::size_t fineBytes = std::size_t(fineBlocks) * channels * sizeof(Extremes);
    // A shorter sample reuses the pages of a longer one. The stale blocks at the end are not read,
    // as range() clips to m_frames.
    if (m_fineStore.size() < fineBytes)
        m_fineStore = PageMemory(fineBytes);
    m_fine = reinterpret_cast<Extremes*>(m_fineStore.data());
    m_coarse.resize(std::size_t(coarseBlocks) * channels);
    // Parts of whole coarse blocks, each summarised from its own fine blocks while they are
    // in the cache; the fine blocks after the last whole coarse block go with the last part.
    ThreadPool& pool = ThreadPool::shared();
    // Rounded up so that a partial group gets a unit too: 1000 frames give 62 fine and 3 coarse
    // blocks, hence 4 units, the last with 14 fine blocks and no coarse one.
    const std::uint32_t units = (fineBlocks + kFinePerCoarse - 1) / kFinePerCoarse;
    pool.forEach(
        units, pool.grainFor(units, kLeastCoarsePerPart), [&](std::size_t begin, std::size_t end) {
            const std::size_t first = begin * kFinePerCoarse;
            const std::size_t last = std::min<std::size_t>(fineBlocks, end * kFinePerCoarse);
            const std::int16_t* from = samples + first * kFineFrames * channels;
            Extremes* to = m_fine + first * channels;
            const auto count = static_cast<std::uint32_t>(last - first);
            if (channels == 2)
                summarise<2>(from, count, to);
            else
                summarise<1>(from, count, to);
            for (std::size_t b = begin; b < std::min<std::size_t>(end, coarseBlocks); ++b) {
                for (int c = 0; c < channels; ++c) {
                    Extremes e;
                    for (std::uint32_t k = 0; k < kFinePerCoarse; ++k)
                        e.add(m_fine[(b * kFinePerCoarse + k) * channels + c]);
                    m_coarse[b * channels + c] = e;
                }
            }
        });
}

void WaveSummary::clear()
{
    // With no frames left, range() returns before it touches the pointers.
    m_samples = nullptr;
    m_frames = 0;
    m_channels = 0;
    m_fineStore = PageMemory();
    m_fine = nullptr;
    m_coarse.clear();
}

WaveSummary::Extremes WaveSummary::scan(std::uint32_t first, std::uint32_t last, int ch) const
{
    // Starts as the neutral value of add(), so an empty span changes nothing when it is joined to
    // another.
    Extremes e;
    const std::int16_t* p = m_samples + std::size_t(first) * m_channels + ch;
    for (std::uint32_t f = first; f < last; ++f, p += m_channels) {
        e.min = std::min(e.min, *p);
        e.max = std::max(e.max, *p);
    }
    return e;
}

WaveSummary::Extremes WaveSummary::fine(std::uint32_t first, std::uint32_t last, int ch) const
{
    Extremes e;
    for (std::uint32_t b = first; b < last; ++b)
        e.add(m_fine[std::size_t(b) * m_channels + ch]);
    return e;
}

WaveSummary::Extremes WaveSummary::range(std::uint32_t first, std::uint32_t last, int ch) const
{
    last = std::min(last, m_frames);
    if (first >= last)
        return Extremes {};
    // The start rounds up and the end rounds down to whole blocks. Frames [10, 1000) scan 10 to 15
    // and 992 to 999, then take fine blocks 1 to 15 and 48 to 61 and coarse blocks 1 and 2.
    const std::uint32_t fineFirst = (first + kFineFrames - 1) / kFineFrames;
    const std::uint32_t fineLast = last / kFineFrames;
    // No whole fine block lies inside: [2, 10) gives fineFirst 1 and fineLast 0, and the end scans
    // below would read outside the span.
    if (fineFirst >= fineLast)
        return scan(first, last, ch);
    Extremes e = scan(first, fineFirst * kFineFrames, ch);
    e.add(scan(fineLast * kFineFrames, last, ch));
    const std::uint32_t coarseFirst = (fineFirst + kFinePerCoarse - 1) / kFinePerCoarse;
    const std::uint32_t coarseLast = fineLast / kFinePerCoarse;
    if (coarseFirst >= coarseLast) {
        e.add(fine(fineFirst, fineLast, ch));
        return e;
    }
    e.add(fine(fineFirst, coarseFirst * kFinePerCoarse, ch));
    e.add(fine(coarseLast * kFinePerCoarse, fineLast, ch));
    for (std::uint32_t b = coarseFirst; b < coarseLast; ++b)
        e.add(m_coarse[std::size_t(b) * m_channels + ch]);
    return e;
}

} // namespace sw
