#include "document/BlockRanges.h"

#include "document/PointFinder.h"
#include "util/ThreadPool.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace sw {

namespace {
    constexpr int kBlock = PointFinder::FindSize;
    // Lanes stepped together: enough independent envelopes to hide the latency of one
    // envelope step, few enough that they stay in registers and their filtered samples in
    // the first-level cache.
    constexpr int kLanesPerGroup = 16;
    // The least frames a part of the pool's work holds: a few hundred kilobytes of samples.
    constexpr std::size_t kLeastFramesPerPart = std::size_t(1) << 17;

    // Adding 1.5 x 2^52 to a double below 2^51 in magnitude leaves no fraction bits, so the
    // addition itself rounds halves to even, and the low bits of the sum are the rounded
    // value in two's complement.
    constexpr double kShift = 6755399441055744.0;
    // The bits of 2^52 + 2^15: XOR-ed with the low 16 bits of such a sum they make the double
    // 2^52 + 2^15 + v, v being those bits read as a signed 16-bit value.
    constexpr std::int64_t kBiasedBits = 0x4330000000008000;
    constexpr double kBiased = 4503599627403264.0;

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
        const double sum = (v - PointFinder::kPreEmphasis * previous) + kShift;
        return std::bit_cast<double>((std::bit_cast<std::int64_t>(sum) & 0xFFFF) ^ kBiasedBits)
            - kBiased;
    }

#if defined(__x86_64__)
    // Four samples as doubles plus 1.5 x 2^52, by adding to the bits.
    __attribute__((target("avx2"), always_inline)) inline __m256d widenShifted(
        const std::int16_t* at, __m256i shiftBits)
    {
        const __m256i v
            = _mm256_cvtepi16_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at)));
        return _mm256_castsi256_pd(_mm256_add_epi64(v, shiftBits));
    }

    // emphasised() of `count` samples (a multiple of four) from s into x, four at a time:
    // each sample is widened once and takes on 1.5 x 2^52 through its bits, and the one
    // before it comes from the vector before. Before the data (atStart) is silence.
    template <int Channels>
    __attribute__((target("avx2"))) void emphasiseAvx2(
        const std::int16_t* s, int count, bool atStart, double* x)
    {
        const __m256i shiftBits = _mm256_set1_epi64x(std::bit_cast<std::int64_t>(kShift));
        const __m256d shift = _mm256_set1_pd(kShift);
        const __m256d factor = _mm256_set1_pd(PointFinder::kPreEmphasis);
        const __m256i low = _mm256_set1_epi64x(0xFFFF);
        const __m256i biasedBits = _mm256_set1_epi64x(kBiasedBits);
        const __m256d biased = _mm256_set1_pd(kBiased);
        __m256d before
            = atStart ? _mm256_setzero_pd() : _mm256_sub_pd(widenShifted(s - 4, shiftBits), shift);
        for (int i = 0; i < count; i += 4) {
            const __m256d shifted = widenShifted(s + i, shiftBits);
            const __m256d value = _mm256_sub_pd(shifted, shift);
            __m256d previous = _mm256_permute2f128_pd(before, value, 0x21);
            if constexpr (Channels == 1)
                previous = _mm256_shuffle_pd(previous, value, 0b0101);
            before = value;
            const __m256d sum = _mm256_sub_pd(shifted, _mm256_mul_pd(factor, previous));
            const __m256i bits
                = _mm256_xor_si256(_mm256_and_si256(_mm256_castpd_si256(sum), low), biasedBits);
            _mm256_storeu_pd(x + i, _mm256_sub_pd(_mm256_castsi256_pd(bits), biased));
        }
    }
#endif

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
#if defined(__x86_64__)
        if constexpr (Width >= 4 && kSamples % 4 == 0)
            emphasiseAvx2<Channels>(group, kSamples, first == 0, x);
        else
#endif
        {
            int i = 0;
            if (first == 0) {
                for (; i < Channels; ++i)
                    x[i] = emphasised(group[i], 0);
            }
            for (; i < kSamples; ++i)
                x[i] = emphasised(group[i], group[i - Channels]);
        }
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

    // One build of the loop for each width of vector unit a processor may have.
    template <int Channels>
    void measurePart2(const std::int16_t* samples, std::size_t begin, std::size_t end,
        std::size_t blocks, double* out, BlockPeaks* peaks)
    {
        measurePart<Channels, 2>(samples, begin, end, blocks, out, peaks);
    }
#if defined(__x86_64__)
    template <int Channels>
    __attribute__((target("avx2"))) void measurePart4(const std::int16_t* samples,
        std::size_t begin, std::size_t end, std::size_t blocks, double* out, BlockPeaks* peaks)
    {
        measurePart<Channels, 4>(samples, begin, end, blocks, out, peaks);
    }
    template <int Channels>
    __attribute__((target("avx512f"))) void measurePart8(const std::int16_t* samples,
        std::size_t begin, std::size_t end, std::size_t blocks, double* out, BlockPeaks* peaks)
    {
        measurePart<Channels, 8>(samples, begin, end, blocks, out, peaks);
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
