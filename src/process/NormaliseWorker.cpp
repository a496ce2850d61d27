/*
 * Normalises the in-scope samples in two passes. The first finds their sum and extremes, from
 * which the offset and gain follow; the second replaces each sample through a table of scaled
 * values. The table is complete before the first sample is written, so a gain that cannot be used
 * fails with the data unchanged.
 */
#include "process/NormaliseWorker.h"

#include "util/Rounding.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace sw {

namespace {
    struct Extremes {
        std::int64_t sum = 0;
        // The limits start reversed so that the first sample replaces both. With no samples they
        // stay reversed, and the table loop in process() does not run.
        std::int16_t lowest = 32767;
        std::int16_t highest = -32768;
    };

    // A fixed stride lets the compiler vectorise the pass.
    template <std::uint32_t Stride> Extremes extremes(const std::int16_t* s, std::uint32_t n)
    {
        Extremes e;
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::int16_t v = s[i * Stride];
            e.sum += v;
            e.lowest = std::min(e.lowest, v);
            e.highest = std::max(e.highest, v);
        }
        return e;
    }
} // namespace

NormaliseWorker::NormaliseWorker(
    ProcessContext& context, std::unique_ptr<CopyFile> copy, NormaliseOptions options)
    : ProcessWorker(context, std::move(copy))
    , m_options(options)
{
}

std::int16_t NormaliseWorker::scale(long double gain, long double offset, std::int16_t sample)
{
    long double v = gain * (sample - offset);
    // Only finite values are clipped here; an infinite or undefined one must reach truncChecked(),
    // which raises the error. Exactly 32768 also passes, and the return line lowers it to 32767.
    if (std::isfinite(v) && std::fabs(v) > 32768.0L)
        v = v > 0 ? 32767.0L : -32768.0L;
    const std::int32_t t = truncChecked(static_cast<double>(std::trunc(v)));
    return static_cast<std::int16_t>(t > 32767 ? 32767 : t);
}

void NormaliseWorker::process()
{
    const std::uint32_t length = m_doc.dataLength();
    copyData(0, length);

    // Integer sums and extremes are exact, so they give the same offset and peak as an
    // extended-precision pass over every sample.
    const std::uint32_t count = length / 2;
    // Rounds up to count a last partial stride: 5 samples from index 0 with stride 2 give (5 + 1)
    // / 2 = 3. The comparison keeps the unsigned subtraction from wrapping.
    const std::uint32_t n
        = count > m_scope.first ? (count - m_scope.first + m_scope.stride - 1) / m_scope.stride : 0;
    const Extremes e = m_scope.all() ? extremes<1>(m_doc.buffer.samples(), n)
                                     : extremes<2>(m_doc.buffer.samples() + m_scope.first, n);
    const std::int64_t sum = e.sum;
    const std::int16_t lowest = e.lowest;
    const std::int16_t highest = e.highest;
    const long double offset = m_options.dcCentre ? static_cast<long double>(sum) / n : 0.0L;
    long double peak = -1000000.0L;
    if (n > 0)
        peak = std::fmax(std::fabs(highest - offset), std::fabs(lowest - offset));
    // At 50 percent a peak of 16383.5 gives 0.5 * 2 = 1, so the samples keep their size.
    const long double gain = (m_options.percentage / 100.0L) * (32767.0L / peak);

    // Every value the data holds, scaled once; an infinite gain fails on the first.
    std::vector<std::int16_t> table(65536);
    // The counter is wider than a sample because a 16-bit one could never pass a highest value of
    // 32767. Adding 32768 maps -32768 to index 0.
    for (std::int32_t v = lowest; v <= highest; ++v)
        table[v + 32768] = scale(gain, offset, static_cast<std::int16_t>(v));
    // Without samples the table loop checks nothing, so this call does: with centring on, the
    // offset is 0 / 0 and the call fails.
    if (n == 0)
        scale(gain, offset, 0);
    transformBlocks([&](std::int16_t* p, std::uint32_t k, std::uint32_t stride) {
        for (std::uint32_t i = 0; i < k; ++i)
            p[i * stride] = table[p[i * stride] + 32768];
    });
}

} // namespace sw
