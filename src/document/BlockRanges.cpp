#include "document/BlockRanges.h"

#include "document/BlockRangesAvx2.h"
#include "document/EmphasisBits.h"
#include "document/PointFinder.h"
#include "util/ThreadPool.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

namespace sw {

namespace {
    constexpr int kBlock = PointFinder::FindSize;
    // Lanes stepped together: enough independent envelopes to hide the latency of one
    // envelope step, few enough that they stay in registers and their filtered samples in
    // the first-level cache.
    constexpr int kLanesPerGroup = 16;
    // The least frames a part of the pool's work holds: a few hundred kilobytes of samples.
    constexpr std::size_t kLeastFramesPerPart = std::size_t(1) << 17;

    // Width lanes of doubles, and the masks their comparisons give.
    template <int Width> struct Lanes {
        typedef double Value __attribute__((vector_size(Width * sizeof(double))));
        typedef std::int64_t Mask __attribute__((vector_size(Width * sizeof(double))));
    };

    // Largest and smallest sample of each channel over the samples of `frames` frames.
    template <int Channels>
    inline __attribute__((always_inline)) void framePeaks(
        const std::int16_t* s, int frames, std::int16_t* high, std::int16_t* low)
    {
        typedef std::int16_t Chunk __attribute__((vector_size(32)));
        constexpr int kChunk = sizeof(Chunk) / sizeof(std::int16_t);
        const int samples = frames * Channels;
        Chunk hi = Chunk {} + std::int16_t(INT16_MIN);
        Chunk lo = Chunk {} + std::int16_t(INT16_MAX);
        int i = 0;
        for (; i + kChunk <= samples; i += kChunk) {
            Chunk c;
            std::memcpy(&c, s + i, sizeof c);
            hi = c > hi ? c : hi;
            lo = c < lo ? c : lo;
        }
        // Chunks hold whole frames, so lane j holds channel j % Channels.
        for (int c = 0; c < Channels; ++c) {
            high[c] = INT16_MIN;
            low[c] = INT16_MAX;
        }
        for (int j = 0; j < kChunk; ++j) {
            high[j % Channels] = std::max(high[j % Channels], hi[j]);
            low[j % Channels] = std::min(low[j % Channels], lo[j]);
        }
        for (; i < samples; ++i) {
            high[i % Channels] = std::max(high[i % Channels], s[i]);
            low[i % Channels] = std::min(low[i % Channels], s[i]);
        }
    }

    // The pre-emphasised sample, kept in 16 bits (outside the range it wraps): the rounding
    // of the sum and the wrap are read off its bits, which lets the loop run in vectors.
    inline double emphasised(std::int16_t v, std::int16_t previous)
    {
        const double sum = (v - PointFinder::kPreEmphasis * previous) + emphasis::kShift;
        return std::bit_cast<double>(
                   (std::bit_cast<std::int64_t>(sum) & 0xFFFF) ^ emphasis::kBiasedBits)
            - emphasis::kBiased;
    }

    // The blocks from `first` that fill Vectors vectors of Width lanes, lane l being
    // channel l % Channels of block first + l / Channels. The group's samples are filtered
    // first, in frame order and in vectors with no step depending on another; then every
    // lane takes the envelope steps of the plain loop, in its order (a step of a stereo lane
    // pair is one load of a frame).
    template <int Channels, int Width, int Vectors>
    inline __attribute__((always_inline)) void measureGroup(const std::int16_t* samples,
        std::size_t first, std::size_t blocks, double* out, BlockPeaks* peaks)
    {
        using V = typename Lanes<Width>::Value;
        using M = typename Lanes<Width>::Mask;
        constexpr int kLanes = Width * Vectors;
        static_assert(kLanes % Channels == 0);
        constexpr int kBlocks = kLanes / Channels;
        const std::int16_t* group = samples + first * kBlock * Channels;

        const V weight = V {} + PointFinder::oprec;
        const V keep = V {} + PointFinder::nprec;
        V hi[Vectors] = {};
        V lo[Vectors] = {};
        constexpr int kSamples = kLanes * kBlock;
        double x[kSamples];
        int s = 0;
        if (first == 0) {
            for (; s < Channels; ++s)
                x[s] = emphasised(group[s], 0);
        }
        for (; s < kSamples; ++s)
            x[s] = emphasised(group[s], group[s - Channels]);
        for (int i = 0; i < kBlock * Channels; i += Channels) {
            for (int v = 0; v < Vectors; ++v) {
                V value;
                for (int w = 0; w < Width; ++w) {
                    const int l = v * Width + w;
                    value[w] = x[(l / Channels) * kBlock * Channels + i + l % Channels];
                }
                const V weighted = weight * value;
                const V up = weighted + keep * hi[v];
                const V down = weighted + keep * lo[v];
                const M rise = value > hi[v];
                const M fall = value < lo[v];
                hi[v] = rise ? up : hi[v];
                lo[v] = fall ? down : lo[v];
            }
        }
        for (int v = 0; v < Vectors; ++v) {
            for (int w = 0; w < Width; ++w) {
                const int l = v * Width + w;
                out[(l % Channels) * blocks + first + l / Channels] = hi[v][w] - lo[v][w];
            }
        }
        if (peaks) {
            for (int b = 0; b < kBlocks; ++b) {
                std::int16_t high[Channels];
                std::int16_t low[Channels];
                framePeaks<Channels>(group + b * kBlock * Channels, kBlock, high, low);
                for (int c = 0; c < Channels; ++c) {
                    peaks->high[c * blocks + first + b] = high[c];
                    peaks->low[c * blocks + first + b] = low[c];
                }
            }
        }
    }

    // Blocks [begin, end): whole groups, then the rest one block at a time.
    template <int Channels, int Width>
    inline __attribute__((always_inline)) void measurePart(const std::int16_t* samples,
        std::size_t begin, std::size_t end, std::size_t blocks, double* out, BlockPeaks* peaks)
    {
        // Narrow vectors stop at four of them, which is what the registers hold.
        constexpr int kVectors = kLanesPerGroup / Width < 4 ? kLanesPerGroup / Width : 4;
        constexpr std::size_t kGroup = Width * kVectors / Channels;
        std::size_t k = begin;
        for (; k + kGroup <= end; k += kGroup)
            measureGroup<Channels, Width, kVectors>(samples, k, blocks, out, peaks);
        for (; k < end; ++k)
            measureGroup<Channels, 1, Channels>(samples, k, blocks, out, peaks);
    }

    using PartFn = void (*)(
        const std::int16_t*, std::size_t, std::size_t, std::size_t, double*, BlockPeaks*);

    // The portable build, and the one for processors with AVX2 and FMA, which measures
    // whole groups of its own and leaves the rest to the portable one.
    template <int Channels>
    void measurePart2(const std::int16_t* samples, std::size_t begin, std::size_t end,
        std::size_t blocks, double* out, BlockPeaks* peaks)
    {
        measurePart<Channels, 2>(samples, begin, end, blocks, out, peaks);
    }
#if defined(__x86_64__)
    template <int Channels>
    void measurePart4(const std::int16_t* samples, std::size_t begin, std::size_t end,
        std::size_t blocks, double* out, BlockPeaks* peaks)
    {
        const std::size_t rest
            = measureBlockRangesAvx2(samples, Channels, begin, end, blocks, out, peaks);
        measurePart<Channels, 2>(samples, rest, end, blocks, out, peaks);
    }
#endif

    // The build for vectors of this many lanes, or null when the processor lacks them.
    template <int Channels> PartFn partOfWidth(int width)
    {
#if defined(__x86_64__)
        if (width == 4)
            return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")
                ? measurePart4<Channels>
                : nullptr;
#endif
        return width == 2 ? measurePart2<Channels> : nullptr;
    }

    int widestWidth()
    {
        return partOfWidth<1>(4) ? 4 : 2;
    }
} // namespace

std::vector<int> blockRangeWidths()
{
    std::vector<int> widths;
    for (const int width : { 2, 4 }) {
        if (partOfWidth<1>(width))
            widths.push_back(width);
    }
    return widths;
}

void measureBlockRanges(const std::int16_t* samples, int channels, std::size_t blocks, double* out,
    ThreadPool& pool, BlockPeaks* peaks)
{
    static const int widest = widestWidth();
    measureBlockRanges(samples, channels, blocks, out, pool, widest, peaks);
}

void measureBlockRanges(const std::int16_t* samples, int channels, std::size_t blocks, double* out,
    ThreadPool& pool, int width, BlockPeaks* peaks)
{
    const PartFn part = channels == 2 ? partOfWidth<2>(width) : partOfWidth<1>(width);
    if (!part)
        throw std::invalid_argument("no vector build of that width on this processor");
    if (peaks) {
        peaks->high.assign(blocks * channels, 0);
        peaks->low.assign(blocks * channels, 0);
    }
    // Parts start on an edge of the widest group, so that each part but the last measures
    // whole groups.
    constexpr std::size_t kEdge = kLanesPerGroup;
    const std::size_t groups = (blocks + kEdge - 1) / kEdge;
    const std::size_t least = kLeastFramesPerPart / kBlock / kEdge;
    pool.forEach(groups, pool.grainFor(groups, least), [&](std::size_t begin, std::size_t end) {
        part(samples, begin * kEdge, std::min(blocks, end * kEdge), blocks, out, peaks);
    });
}

} // namespace sw
