#include "document/BlockRanges.h"

#include "document/PointFinder.h"
#include "util/ThreadPool.h"

#include <algorithm>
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

    // Rounds halves to even like nearbyint, for |x| below 2^51, without a library call:
    // adding 1.5 x 2^52 leaves no fraction bits, so the addition itself rounds.
    inline double roundSmall(double x)
    {
        constexpr double kShift = 6755399441055744.0;
        return (x + kShift) - kShift;
    }

    // The pre-emphasised sample, kept in 16 bits: outside the range it wraps.
    inline double emphasised(std::int16_t v, std::int16_t previous)
    {
        const double x = roundSmall(v - PointFinder::kPreEmphasis * previous);
        return static_cast<std::int16_t>(static_cast<std::int32_t>(x));
    }

    // Width lanes of doubles, and the masks their comparisons give.
    template <int Width> struct Lanes {
        typedef double Value __attribute__((vector_size(Width * sizeof(double))));
        typedef std::int64_t Mask __attribute__((vector_size(Width * sizeof(double))));
    };

    // The blocks from `first` that fill Vectors vectors of Width lanes, lane l being
    // channel l % Channels of block first + l / Channels: their filtered samples in frame
    // order, then their envelopes, every lane taking the steps of the plain loop.
    template <int Channels, int Width, int Vectors>
    inline __attribute__((always_inline)) void measureGroup(
        const std::int16_t* samples, std::size_t first, std::size_t blocks, double* out)
    {
        using V = typename Lanes<Width>::Value;
        using M = typename Lanes<Width>::Mask;
        constexpr int kLanes = Width * Vectors;
        static_assert(kLanes % Channels == 0);
        constexpr int kSamples = kLanes * kBlock;
        const std::int16_t* s = samples + first * kBlock * Channels;
        double x[kSamples];
        for (int c = 0; c < Channels; ++c)
            x[c] = emphasised(s[c], first == 0 ? std::int16_t(0) : s[c - Channels]);
        for (int i = Channels; i < kSamples; ++i)
            x[i] = emphasised(s[i], s[i - Channels]);

        const V weight = V {} + PointFinder::oprec;
        const V keep = V {} + PointFinder::nprec;
        V hi[Vectors] = {};
        V lo[Vectors] = {};
        for (int i = 0; i < kBlock; ++i) {
            for (int v = 0; v < Vectors; ++v) {
                V value;
                for (int w = 0; w < Width; ++w) {
                    const int l = v * Width + w;
                    value[w] = x[((l / Channels) * kBlock + i) * Channels + l % Channels];
                }
                const V weighted = weight * value;
                const V up = weighted + keep * hi[v];
                const V down = weighted + keep * lo[v];
                const M rise = value > hi[v];
                const M fall = value < lo[v];
                hi[v] = (V)(((M)up & rise) | ((M)hi[v] & ~rise));
                lo[v] = (V)(((M)down & fall) | ((M)lo[v] & ~fall));
            }
        }
        for (int v = 0; v < Vectors; ++v) {
            for (int w = 0; w < Width; ++w) {
                const int l = v * Width + w;
                out[(l % Channels) * blocks + first + l / Channels] = hi[v][w] - lo[v][w];
            }
        }
    }

    // Blocks [begin, end): whole groups, then the rest one block at a time.
    template <int Channels, int Width>
    inline __attribute__((always_inline)) void measurePart(const std::int16_t* samples,
        std::size_t begin, std::size_t end, std::size_t blocks, double* out)
    {
        // Narrow vectors stop at four of them, which is what the registers hold.
        constexpr int kVectors = kLanesPerGroup / Width < 4 ? kLanesPerGroup / Width : 4;
        constexpr std::size_t kGroup = Width * kVectors / Channels;
        std::size_t k = begin;
        for (; k + kGroup <= end; k += kGroup)
            measureGroup<Channels, Width, kVectors>(samples, k, blocks, out);
        for (; k < end; ++k)
            measureGroup<Channels, 1, Channels>(samples, k, blocks, out);
    }

    using PartFn = void (*)(const std::int16_t*, std::size_t, std::size_t, std::size_t, double*);

    // One build of the loop for each width of vector unit a processor may have.
    template <int Channels>
    void measurePart2(const std::int16_t* samples, std::size_t begin, std::size_t end,
        std::size_t blocks, double* out)
    {
        measurePart<Channels, 2>(samples, begin, end, blocks, out);
    }
#if defined(__x86_64__)
    template <int Channels>
    __attribute__((target("avx2"))) void measurePart4(const std::int16_t* samples,
        std::size_t begin, std::size_t end, std::size_t blocks, double* out)
    {
        measurePart<Channels, 4>(samples, begin, end, blocks, out);
    }
    template <int Channels>
    __attribute__((target("avx512f"))) void measurePart8(const std::int16_t* samples,
        std::size_t begin, std::size_t end, std::size_t blocks, double* out)
    {
        measurePart<Channels, 8>(samples, begin, end, blocks, out);
    }
#endif

    // The build for vectors of this many lanes, or null when the processor lacks them.
    template <int Channels> PartFn partOfWidth(int width)
    {
#if defined(__x86_64__)
        if (width == 8)
            return __builtin_cpu_supports("avx512f") ? measurePart8<Channels> : nullptr;
        if (width == 4)
            return __builtin_cpu_supports("avx2") ? measurePart4<Channels> : nullptr;
#endif
        return width == 2 ? measurePart2<Channels> : nullptr;
    }

    int widestWidth()
    {
        for (const int width : { 8, 4 }) {
            if (partOfWidth<1>(width))
                return width;
        }
        return 2;
    }
} // namespace

std::vector<int> blockRangeWidths()
{
    std::vector<int> widths;
    for (const int width : { 2, 4, 8 }) {
        if (partOfWidth<1>(width))
            widths.push_back(width);
    }
    return widths;
}

void measureBlockRanges(
    const std::int16_t* samples, int channels, std::size_t blocks, double* out, ThreadPool& pool)
{
    static const int widest = widestWidth();
    measureBlockRanges(samples, channels, blocks, out, pool, widest);
}

void measureBlockRanges(const std::int16_t* samples, int channels, std::size_t blocks, double* out,
    ThreadPool& pool, int width)
{
    const PartFn part = channels == 2 ? partOfWidth<2>(width) : partOfWidth<1>(width);
    if (!part)
        throw std::invalid_argument("no vector build of that width on this processor");
    // Parts start on an edge of the widest group, so that each part but the last measures
    // whole groups.
    constexpr std::size_t kEdge = kLanesPerGroup;
    const std::size_t groups = (blocks + kEdge - 1) / kEdge;
    const std::size_t least = kLeastFramesPerPart / kBlock / kEdge;
    pool.forEach(groups, pool.grainFor(groups, least), [&](std::size_t begin, std::size_t end) {
        part(samples, begin * kEdge, std::min(blocks, end * kEdge), blocks, out);
    });
}

} // namespace sw
