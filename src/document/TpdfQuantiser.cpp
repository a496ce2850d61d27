/*
 * Turns 24-bit samples into 16-bit ones by adding table dither and rounding. A table of triangular
 * dither is built and shuffled once and shared by all quantisers, while each object holds its own
 * generator state. Both converting calls and skip() go through stream(), which draws random start
 * places and hands out runs of the table, so they advance the state alike. The run itself is done
 * by a function chosen once for the processor.
 */
#include "document/TpdfQuantiser.h"

#include <algorithm>
#include <utility>

namespace sw {

namespace {
    constexpr std::uint32_t kSeed = 0x9E3779B9u;

    // The state must not be zero: shifts and exclusive-ors of zero give zero, and the sequence
    // would stay there. A non-zero state never reaches zero.
    std::uint32_t xorshift(std::uint32_t& state)
    {
        std::uint32_t x = state;
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return state = x;
    }

    // One run of samples against the dither from the table. Rounding in half steps of 1/512
    // keeps the whole error free of offset.
    template <typename Read>
    inline __attribute__((always_inline)) void ditherRun(
        Read read, const std::int16_t* dither, std::int16_t* out, std::size_t n)
    {
        for (std::size_t j = 0; j < n; ++j) {
            // The sample is doubled to match the table's half steps, so one output step is 512. A
            // sample of 128, half a step, gives (256 + 0 + 255) >> 9 = 0 without dither and 513 >>
            // 9 = 1 with a dither of 2. The doubling must fit 32 bits, as it does for 24-bit
            // input.
            std::int32_t v = (2 * read(j) + dither[j] + 255) >> 9;
            v = v < -32768 ? -32768 : v;
            v = v > 32767 ? 32767 : v;
            out[j] = static_cast<std::int16_t>(v);
        }
    }

    // The 24-bit sample of three bytes, the high byte at `hi`, sign-extended.
    template <int Hi>
    inline __attribute__((always_inline)) std::int32_t unpacked(const std::uint8_t* in)
    {
        constexpr int Lo = 2 - Hi;
        const std::uint32_t v
            = std::uint32_t(in[Hi]) << 24 | std::uint32_t(in[1]) << 16 | std::uint32_t(in[Lo]) << 8;
        // The bytes sit in the top 24 bits, so the shift down copies the sign: FF FF FF becomes
        // FFFFFF00 and then -1.
        return static_cast<std::int32_t>(v) >> 8;
    }

    template <int Hi>
    inline __attribute__((always_inline)) void packedRun(
        const std::uint8_t* in, const std::int16_t* dither, std::int16_t* out, std::size_t n)
    {
        ditherRun([in](std::size_t j) { return unpacked<Hi>(in + 3 * j); }, dither, out, n);
    }

    inline __attribute__((always_inline)) void wideRun(
        const std::int32_t* in, const std::int16_t* dither, std::int16_t* out, std::size_t n)
    {
        ditherRun([in](std::size_t j) { return in[j]; }, dither, out, n);
    }

    // Builds for the baseline processor and, where it has them, 256-bit integer vectors.
    struct Runs {
        void (*wide)(const std::int32_t*, const std::int16_t*, std::int16_t*, std::size_t);
        void (*little)(const std::uint8_t*, const std::int16_t*, std::int16_t*, std::size_t);
        void (*big)(const std::uint8_t*, const std::int16_t*, std::int16_t*, std::size_t);
    };

    void wideBase(const std::int32_t* in, const std::int16_t* d, std::int16_t* out, std::size_t n)
    {
        wideRun(in, d, out, n);
    }
    void littleBase(const std::uint8_t* in, const std::int16_t* d, std::int16_t* out, std::size_t n)
    {
        packedRun<2>(in, d, out, n);
    }
    void bigBase(const std::uint8_t* in, const std::int16_t* d, std::int16_t* out, std::size_t n)
    {
        packedRun<0>(in, d, out, n);
    }
#if defined(__x86_64__)
    // The shared loop is forced inline here so that it is compiled with this function's
    // instruction set.
    __attribute__((target("avx2"))) void wideAvx2(
        const std::int32_t* in, const std::int16_t* d, std::int16_t* out, std::size_t n)
    {
        wideRun(in, d, out, n);
    }
    __attribute__((target("avx2"))) void littleAvx2(
        const std::uint8_t* in, const std::int16_t* d, std::int16_t* out, std::size_t n)
    {
        packedRun<2>(in, d, out, n);
    }
    __attribute__((target("avx2"))) void bigAvx2(
        const std::uint8_t* in, const std::int16_t* d, std::int16_t* out, std::size_t n)
    {
        packedRun<0>(in, d, out, n);
    }
#endif

    const Runs& runs()
    {
        static const Runs chosen = [] {
#if defined(__x86_64__)
            if (__builtin_cpu_supports("avx2"))
                return Runs { wideAvx2, littleAvx2, bigAvx2 };
#endif
            return Runs { wideBase, littleBase, bigBase };
        }();
        return chosen;
    }
} // namespace

struct TpdfQuantiser::Shuffled {
    Table table {};
    std::uint32_t state = kSeed; // where the sequence stands once the table is shuffled
};

const TpdfQuantiser::Shuffled& TpdfQuantiser::shuffled()
{
    static const Shuffled made = [] {
        Shuffled s;
        std::size_t k = 0;
        for (int a = 0; a < 256; ++a) {
            for (int b = 0; b < 256; ++b)
                s.table[k++] = static_cast<std::int16_t>(2 * (a - b)); // in half steps of 1/512
        }
        // Swapping each place with one at or below it keeps every value in the table exactly once,
        // so the distribution survives the shuffle.
        for (std::size_t i = kTableSize - 1; i > 0; --i)
            std::swap(s.table[i], s.table[xorshift(s.state) % (i + 1)]);
        return s;
    }();
    return made;
}

TpdfQuantiser::TpdfQuantiser()
    : m_table(&shuffled().table)
    , m_state(shuffled().state)
{
}

std::uint32_t TpdfQuantiser::next()
{
    return xorshift(m_state);
}

template <typename Run> void TpdfQuantiser::stream(std::size_t count, Run run)
{
    std::size_t i = 0;
    while (i < count) {
        // A run stops at the table's end and a new start is drawn: 1000 samples from place 65000
        // take 536, then 464 from elsewhere.
        const std::size_t start = next() % kTableSize;
        const std::size_t n = std::min(count - i, kTableSize - start);
        run(i, m_table->data() + start, n);
        i += n;
    }
}

void TpdfQuantiser::operator()(const std::int32_t* in, std::int16_t* out, std::size_t count)
{
    const auto wide = runs().wide;
    stream(count, [&](std::size_t i, const std::int16_t* dither, std::size_t n) {
        wide(in + i, dither, out + i, n);
    });
}

void TpdfQuantiser::packed(
    const std::uint8_t* in, bool bigEndian, std::int16_t* out, std::size_t count)
{
    const auto run = bigEndian ? runs().big : runs().little;
    stream(count, [&](std::size_t i, const std::int16_t* dither, std::size_t n) {
        run(in + 3 * i, dither, out + i, n);
    });
}

// Two calls of 1000 draw at least two starts where one of 2000 may draw one, so skip with the same
// call lengths as the conversion.
void TpdfQuantiser::skip(std::size_t count)
{
    stream(count, [](std::size_t, const std::int16_t*, std::size_t) {});
}

} // namespace sw
