#include "document/BlockRangesAvx2.h"

#include "document/BlockRanges.h"
#include "document/EmphasisBits.h"
#include "document/PointFinder.h"

#if defined(__x86_64__)
#include <immintrin.h>

#include <bit>

// Sixteen lanes step through their blocks frame by frame. The raw samples are first turned
// lane by lane, eight frames at a time, so that each step reads its lanes with plain loads
// and takes the sample before each from the step before; the filter and both envelopes then
// run on registers, with no filtered sample stored.

#define SW_AVX2 __attribute__((target("avx2,fma")))

namespace sw {

namespace {
    constexpr int kBlock = PointFinder::FindSize;
    constexpr int kLanes = 16;
    constexpr int kVectors = kLanes / 4;
    // Frames turned at a time, and the frames of a block left after the whole turns.
    constexpr int kTurn = 8;
    constexpr int kWholeTurns = kBlock / kTurn * kTurn;

    using LaneRows = std::int16_t[kTurn][kLanes];

    // Frames [from, from + 8) of the group's blocks, lane by lane: to[i][l].
    template <int Channels>
    SW_AVX2 inline __attribute__((always_inline)) void turnEight(
        const std::int16_t* group, int from, LaneRows& to)
    {
        if constexpr (Channels == 2) {
            // Eight blocks of eight 32-bit frames: one 8 x 8 transpose.
            __m256i r[8];
            for (int b = 0; b < 8; ++b)
                r[b] = _mm256_loadu_si256(
                    reinterpret_cast<const __m256i*>(group + (b * kBlock + from) * 2));
            __m256i t[8];
            for (int p = 0; p < 4; ++p) {
                t[2 * p] = _mm256_unpacklo_epi32(r[2 * p], r[2 * p + 1]);
                t[2 * p + 1] = _mm256_unpackhi_epi32(r[2 * p], r[2 * p + 1]);
            }
            __m256i u[8];
            for (int h = 0; h < 2; ++h) {
                const __m256i* s = t + 4 * h;
                u[4 * h + 0] = _mm256_unpacklo_epi64(s[0], s[2]);
                u[4 * h + 1] = _mm256_unpackhi_epi64(s[0], s[2]);
                u[4 * h + 2] = _mm256_unpacklo_epi64(s[1], s[3]);
                u[4 * h + 3] = _mm256_unpackhi_epi64(s[1], s[3]);
            }
            for (int f = 0; f < 4; ++f) {
                _mm256_store_si256(reinterpret_cast<__m256i*>(to[f]),
                    _mm256_permute2x128_si256(u[f], u[4 + f], 0x20));
                _mm256_store_si256(reinterpret_cast<__m256i*>(to[f + 4]),
                    _mm256_permute2x128_si256(u[f], u[4 + f], 0x31));
            }
        } else {
            // Sixteen blocks of eight samples: blocks b and b + 8 share a register, and each
            // half takes an 8 x 8 transpose.
            __m256i r[8];
            for (int b = 0; b < 8; ++b) {
                const __m128i low
                    = _mm_loadu_si128(reinterpret_cast<const __m128i*>(group + b * kBlock + from));
                const __m128i high = _mm_loadu_si128(
                    reinterpret_cast<const __m128i*>(group + (b + 8) * kBlock + from));
                r[b] = _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
            }
            __m256i a[8];
            for (int p = 0; p < 4; ++p) {
                a[2 * p] = _mm256_unpacklo_epi16(r[2 * p], r[2 * p + 1]);
                a[2 * p + 1] = _mm256_unpackhi_epi16(r[2 * p], r[2 * p + 1]);
            }
            __m256i c[8];
            for (int h = 0; h < 2; ++h) {
                const __m256i* s = a + 4 * h;
                c[4 * h + 0] = _mm256_unpacklo_epi32(s[0], s[2]);
                c[4 * h + 1] = _mm256_unpackhi_epi32(s[0], s[2]);
                c[4 * h + 2] = _mm256_unpacklo_epi32(s[1], s[3]);
                c[4 * h + 3] = _mm256_unpackhi_epi32(s[1], s[3]);
            }
            for (int f = 0; f < 4; ++f) {
                _mm256_store_si256(
                    reinterpret_cast<__m256i*>(to[2 * f]), _mm256_unpacklo_epi64(c[f], c[4 + f]));
                _mm256_store_si256(reinterpret_cast<__m256i*>(to[2 * f + 1]),
                    _mm256_unpackhi_epi64(c[f], c[4 + f]));
            }
        }
    }

    // The filter and the two envelopes of the sixteen lanes, four to a register.
    struct LaneState {
        __m256d previous[kVectors];
        __m256d hi[kVectors];
        __m256d lo[kVectors];
        __m256i peakHigh;
        __m256i peakLow;

        // Steps through rows [0, count) of consecutive frames.
        template <bool Peaks>
        SW_AVX2 inline __attribute__((always_inline)) void steps(const LaneRows& rows, int count)
        {
            // The shift carries 2^15 more, so that the low 16 bits of the rounded sum are those
            // of the wrapped value plus 2^15: one blend with the exponent's bits then makes
            // the double 2^52 + 2^15 + v.
            constexpr double kOffsetShift = emphasis::kShift + 32768.0;
            const __m256i shiftBits = _mm256_set1_epi64x(std::bit_cast<std::int64_t>(kOffsetShift));
            const __m256d shift = _mm256_set1_pd(kOffsetShift);
            const __m256d factor = _mm256_set1_pd(PointFinder::kPreEmphasis);
            const __m256i exponent = _mm256_set1_epi64x(0x4330000000000000);
            const __m256d biased = _mm256_set1_pd(emphasis::kBiased);
            const __m256d weight = _mm256_set1_pd(PointFinder::oprec);
            const __m256d keep = _mm256_set1_pd(PointFinder::nprec);
            for (int i = 0; i < count; ++i) {
                if constexpr (Peaks) {
                    const __m256i all
                        = _mm256_load_si256(reinterpret_cast<const __m256i*>(rows[i]));
                    peakHigh = _mm256_max_epi16(peakHigh, all);
                    peakLow = _mm256_min_epi16(peakLow, all);
                }
                for (int v = 0; v < kVectors; ++v) {
                    const __m256d shifted = _mm256_castsi256_pd(
                        _mm256_add_epi64(_mm256_cvtepi16_epi64(_mm_loadl_epi64(
                                             reinterpret_cast<const __m128i*>(rows[i] + 4 * v))),
                            shiftBits));
                    const __m256d sum = _mm256_sub_pd(shifted, _mm256_mul_pd(factor, previous[v]));
                    previous[v] = _mm256_sub_pd(shifted, shift);
                    const __m256d x = _mm256_sub_pd(_mm256_castsi256_pd(_mm256_blend_epi16(
                                                        _mm256_castpd_si256(sum), exponent, 0xEE)),
                        biased);
                    // keep is one half, so keep * hi is exact, and one fused step rounds as
                    // the product and the sum did.
                    const __m256d weighted = _mm256_mul_pd(weight, x);
                    const __m256d up = _mm256_fmadd_pd(keep, hi[v], weighted);
                    const __m256d down = _mm256_fmadd_pd(keep, lo[v], weighted);
                    hi[v] = _mm256_blendv_pd(hi[v], up, _mm256_cmp_pd(x, hi[v], _CMP_GT_OQ));
                    lo[v] = _mm256_blendv_pd(lo[v], down, _mm256_cmp_pd(x, lo[v], _CMP_LT_OQ));
                }
            }
        }
    };

    // The 16 / Channels blocks from `first`.
    template <int Channels, bool Peaks>
    SW_AVX2 void measureGroup(const std::int16_t* samples, std::size_t first, std::size_t blocks,
        double* out, BlockPeaks* peaks)
    {
        const std::int16_t* group = samples + first * kBlock * Channels;
        alignas(32) LaneRows rows;
        // Each lane's filter starts from the last sample of the block before (silence before
        // the data).
        for (int l = 0; l < kLanes; ++l) {
            const std::size_t block = first + l / Channels;
            rows[0][l] = block == 0 ? 0 : samples[(block * kBlock - 1) * Channels + l % Channels];
        }
        LaneState state;
        for (int v = 0; v < kVectors; ++v) {
            state.previous[v] = _mm256_cvtepi32_pd(_mm_cvtepi16_epi32(
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rows[0] + 4 * v))));
            state.hi[v] = state.lo[v] = _mm256_setzero_pd();
        }
        state.peakHigh = _mm256_set1_epi16(INT16_MIN);
        state.peakLow = _mm256_set1_epi16(INT16_MAX);
        // The blocks are read side by side, which the processor does not foresee: the next
        // group comes into the cache while this one is measured.
        const char* next = reinterpret_cast<const char*>(group + kLanes * kBlock);
        constexpr int kGroupLines = (kLanes * kBlock * 2 + 63) / 64;
        constexpr int kTurns = kBlock / kTurn;
        constexpr int kLinesPerTurn = (kGroupLines + kTurns - 1) / kTurns;
        for (int from = 0; from < kWholeTurns; from += kTurn) {
            for (int line = 0; line < kLinesPerTurn; ++line)
                _mm_prefetch(next + (from / kTurn * kLinesPerTurn + line) * 64, _MM_HINT_T0);
            turnEight<Channels>(group, from, rows);
            state.steps<Peaks>(rows, kTurn);
        }
        constexpr int kRest = kBlock - kWholeTurns;
        for (int i = 0; i < kRest; ++i) {
            for (int l = 0; l < kLanes; ++l)
                rows[i][l]
                    = group[((l / Channels) * kBlock + kWholeTurns + i) * Channels + l % Channels];
        }
        state.steps<Peaks>(rows, kRest);

        alignas(32) double range[kLanes];
        for (int v = 0; v < kVectors; ++v)
            _mm256_store_pd(range + 4 * v, _mm256_sub_pd(state.hi[v], state.lo[v]));
        for (int l = 0; l < kLanes; ++l)
            out[(l % Channels) * blocks + first + l / Channels] = range[l];
        if constexpr (Peaks) {
            alignas(32) std::int16_t high[kLanes];
            alignas(32) std::int16_t low[kLanes];
            _mm256_store_si256(reinterpret_cast<__m256i*>(high), state.peakHigh);
            _mm256_store_si256(reinterpret_cast<__m256i*>(low), state.peakLow);
            for (int l = 0; l < kLanes; ++l) {
                const std::size_t at = (l % Channels) * blocks + first + l / Channels;
                peaks->high[at] = high[l];
                peaks->low[at] = low[l];
            }
        }
    }

    template <int Channels, bool Peaks>
    SW_AVX2 std::size_t measureGroups(const std::int16_t* samples, std::size_t begin,
        std::size_t end, std::size_t blocks, double* out, BlockPeaks* peaks)
    {
        constexpr std::size_t kGroup = kLanes / Channels;
        std::size_t k = begin;
        for (; k + kGroup <= end; k += kGroup)
            measureGroup<Channels, Peaks>(samples, k, blocks, out, peaks);
        return k;
    }
} // namespace

std::size_t measureBlockRangesAvx2(const std::int16_t* samples, int channels, std::size_t begin,
    std::size_t end, std::size_t blocks, double* out, BlockPeaks* peaks)
{
    if (channels == 2) {
        return peaks ? measureGroups<2, true>(samples, begin, end, blocks, out, peaks)
                     : measureGroups<2, false>(samples, begin, end, blocks, out, peaks);
    }
    return peaks ? measureGroups<1, true>(samples, begin, end, blocks, out, peaks)
                 : measureGroups<1, false>(samples, begin, end, blocks, out, peaks);
}

} // namespace sw

#endif
