/*
 * Scales the in-scope samples so that their peak reaches the chosen percentage of full scale,
 * first taking out their mean when dcCentre is set. Mean and peak are measured over the whole
 * scope before any block is changed, so one gain and one offset serve every block.
 */
#include "process/TNormThread.h"

#include "util/Rounding.h"

#include <cmath>

namespace sw {

TNormThread::TNormThread(
    ProcessContext& context, std::unique_ptr<CopyFile> copy, NormaliseOptions options)
    : ProcessWorker(context, std::move(copy))
    , m_options(options)
{
}

std::int16_t TNormThread::scale(long double gain, long double offset, std::int16_t sample)
{
    long double v = gain * (sample - offset);
    // A value of exactly 32768 passes this test and is caught by the limit in the return line.
    if (std::isfinite(v) && std::fabs(v) > 32768.0L)
        v = v > 0 ? 32767.0L : -32768.0L;
    const std::int32_t t = truncChecked(static_cast<double>(std::trunc(v)));
    return static_cast<std::int16_t>(t > 32767 ? 32767 : t);
}

void TNormThread::process()
{
    const std::uint32_t length = m_doc.dataLength();
    copyData(0, length);

    const std::int16_t* s = m_doc.buffer.samples();
    const std::uint32_t count = length / 2;
    long double offset = 0.0L;
    if (m_options.dcCentre) {
        long double sum = 0.0L;
        std::uint32_t n = 0;
        for (std::uint32_t i = m_scope.first; i < count; i += m_scope.stride, ++n)
            sum += s[i];
        offset = sum / n;
    }
    long double peak = -1000000.0L;
    for (std::uint32_t i = m_scope.first; i < count; i += m_scope.stride)
        peak = std::fmax(peak, std::fabs(s[i] - offset));
    // At 50 percent a peak of 8000 gives a gain of about 2.048 and ends near 16383.
    const long double gain = (m_options.percentage / 100.0L) * (32767.0L / peak);

    transformBlocks([&](std::int16_t* p, std::uint32_t n, std::uint32_t stride) {
        for (std::uint32_t k = 0; k < n; ++k)
            p[k * stride] = scale(gain, offset, p[k * stride]);
    });
}

} // namespace sw
