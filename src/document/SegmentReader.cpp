#include "document/SegmentReader.h"

#include "util/ByteOrder.h"
#include "util/Rounding.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace sw {

namespace {
    int clampLevel(int level)
    {
        return std::clamp(level, 0, SegmentReader::kMaxSmoothingLevel);
    }

    // Adding 1.5 x 2^52 rounds a double below 2^51 in magnitude to an integer, halves to even,
    // and leaves the integer in the low bits of the sum; no product of a sample and a gain
    // comes near that bound.
    constexpr double kRoundingShift = 6755399441055744.0;

    // Rounds down to 4 bytes, one stereo frame or two mono samples, so that tail and fade never
    // split a frame: 230 becomes 228.
    std::uint32_t wholeUnits(std::int32_t bytes)
    {
        return 4u * static_cast<std::uint32_t>(bytes / 4);
    }
} // namespace

std::uint32_t SegmentReader::tailZoneLength(std::uint32_t length)
{
    return wholeUnits(roundHalfEven(length * 0.23));
}

std::uint32_t SegmentReader::fadeLength(std::uint32_t length, int level)
{
    // n * (s + 23) is exact, so the one division gives the correctly rounded quotient.
    return wholeUnits(
        roundHalfEven(static_cast<double>(length) * (clampLevel(level) + 23) / 100.0));
}

// At level 27 a span of 1000 bytes has a tail zone of 228 and a fade of 500, giving 1000 - 228 +
// 500 = 1272 bytes.
std::uint32_t SegmentReader::outputLengthFor(std::uint32_t length, bool smoothingOn, int level)
{
    if (!smoothingOn || clampLevel(level) == 0)
        return length;
    return length - tailZoneLength(length) + fadeLength(length, level);
}

std::int16_t SegmentReader::sourceSample(std::int64_t sampleIndex) const
{
    const std::int64_t byte
        = m_active.start + 2 * static_cast<std::int64_t>(m_active.sourceStep) * sampleIndex;
    if (byte < 0 || byte + 2 > static_cast<std::int64_t>(m_source.size()))
        return 0;
    std::uint16_t v = readLE16(m_source.data() + byte);
    // Peak search and gain need the true sample value, not one with its bytes reversed.
    if (m_active.invertSwap)
        v = swap16(v);
    return static_cast<std::int16_t>(v);
}

template <typename Fetch>
void SegmentReader::layOut(std::uint64_t first, std::uint64_t count, Fetch fetch)
{
    // Where each sample comes from and its step into the fade (negative: none), channel by
    // channel and stretch by stretch, in each of which the source runs straight forward or
    // back.
    const int channels = m_active.outputChannels;
    for (int c = 0; c < channels; ++c) {
        const std::uint64_t j0 = static_cast<std::uint64_t>(c - int(first % channels) + channels)
            % static_cast<std::uint64_t>(channels);
        if (j0 >= count)
            continue;
        const auto frame0 = static_cast<std::int64_t>((first + j0) / channels);
        const auto frameEnd = frame0 + static_cast<std::int64_t>((count - 1 - j0) / channels) + 1;
        const std::int64_t tailStart = m_tailStartFrame;
        const bool early = c == m_earlyChannel;
        std::int64_t f = frame0;
        const auto run
            = [&](std::int64_t end, std::int64_t base, std::int64_t direction, bool fading) {
                  end = std::min(end, frameEnd);
                  for (; f < end; ++f) {
                      const std::size_t j = j0 + static_cast<std::size_t>(f - frame0) * channels;
                      m_values[j] = fetch((base + direction * f) * channels + c);
                      m_steps[j] = fading ? static_cast<double>((f - tailStart) * channels) : -1.0;
                  }
              };
        if (!m_smoothed) {
            run(frameEnd, 0, 1, false);
            continue;
        }
        // The stretches: forward, between the peaks, the common tail. The early channel runs
        // backwards from the earlier peak through both tail phases.
        const std::int64_t earlyBase = 2 * m_forwardFrames - 1;
        run(m_forwardFrames, 0, 1, false);
        run(tailStart, early ? earlyBase : 0, early ? -1 : 1, false);
        run(frameEnd, early ? earlyBase : 2 * tailStart - 1, -1, true);
    }
}

namespace {
    // The gain of a sample `step` samples into a fade of `half` steps, 1 outside the fade
    // (negative step). It has no branch, so that the loops using it run in vectors.
    inline double fadeGain(double half, double step)
    {
        const double faded = (half - step) / half;
        const double fade = 0.0 < faded ? faded : 0.0; // std::max(0.0, faded), NaN giving 0
        return step < 0.0 ? 1.0 : fade;
    }
} // namespace

void SegmentReader::writeSamples(std::uint64_t first, std::uint64_t count, std::uint8_t* out)
{
    layOut(first, count, [this](std::int64_t index) { return sourceSample(index); });
    // A gain of one leaves a sample as it is. The rounding is that of roundHalfEven, the
    // integer-indefinite value (0 in 16 bits) included, for every product the gains give.
    const double half = m_tailHalf;
    for (std::uint64_t j = 0; j < count; ++j) {
        const double sum = m_values[j] * fadeGain(half, m_steps[j]) + kRoundingShift;
        const double rounded = sum - kRoundingShift;
        const auto low = static_cast<std::uint16_t>(std::bit_cast<std::uint64_t>(sum));
        m_rounded[j] = rounded >= -2147483648.0 && rounded < 2147483648.0 ? low : 0;
    }
    if (m_active.swapBytes) {
        for (std::uint64_t j = 0; j < count; ++j)
            writeLE16(out + 2 * j, swap16(m_rounded[j]));
    } else {
        for (std::uint64_t j = 0; j < count; ++j)
            writeLE16(out + 2 * j, m_rounded[j]);
    }
}

std::span<const double> SegmentReader::nextDeepBlock()
{
    const std::uint32_t count = std::min(m_block, remaining());
    if (count == 0)
        return {};
    const std::uint64_t first = m_delivered / 2;
    const std::uint64_t samples = blockSamples(count);
    const std::int64_t base = m_active.start / 2;
    const std::int64_t step = m_active.sourceStep;
    const auto size = static_cast<std::int64_t>(m_deep.size());
    m_delivered += count;
    // A block wholly before the smoothed tail and inside the source takes the samples as
    // they are, every gain being one.
    const std::uint64_t forwardSamples = m_smoothed
        ? static_cast<std::uint64_t>(m_forwardFrames) * m_active.outputChannels
        : UINT64_MAX;
    const std::int64_t firstIndex = base + step * static_cast<std::int64_t>(first);
    const std::int64_t lastIndex = firstIndex + step * static_cast<std::int64_t>(samples - 1);
    if (first + samples <= forwardSamples && firstIndex >= 0 && lastIndex < size) {
        const float* from = m_deep.data() + firstIndex;
        for (std::uint64_t j = 0; j < samples; ++j)
            m_values[j] = from[static_cast<std::int64_t>(j) * step];
        return { m_values.data(), static_cast<std::size_t>(samples) };
    }
    layOut(first, samples, [&](std::int64_t index) {
        const std::int64_t i = base + step * index;
        return i >= 0 && i < size ? static_cast<double>(m_deep[static_cast<std::size_t>(i)]) : 0.0;
    });
    const double half = m_tailHalf;
    for (std::uint64_t j = 0; j < samples; ++j)
        m_values[j] *= fadeGain(half, m_steps[j]);
    return { m_values.data(), static_cast<std::size_t>(samples) };
}

std::uint64_t SegmentReader::blockSamples(std::uint32_t count) const
{
    const std::uint64_t first = m_delivered / 2;
    return (static_cast<std::uint64_t>(m_delivered) + count + 1) / 2 - first;
}

void SegmentReader::prepare()
{
    m_active = m_settings;
    m_active.outputChannels = m_active.outputChannels == 2 ? 2 : 1;
    m_active.sourceStep = m_active.sourceStep == 2 ? 2 : 1;
    m_active.smoothingLevel = clampLevel(m_active.smoothingLevel);
    m_source = m_active.useSourceB ? m_sourceB : m_sourceA;

    const std::uint32_t frameBytes = 2u * m_active.outputChannels;
    // Whole frames keep m_delivered on a frame boundary until the last block; a stereo block size
    // of 1023 becomes 1020.
    m_block = std::clamp(m_active.blockSize, frameBytes, kMaxBlockSize) / frameBytes * frameBytes;
    m_total = outputLength();
    m_delivered = 0;
    m_peak = {};
    m_earlyChannel = -1;

    const std::uint32_t n = m_active.length;
    m_smoothed = m_active.smoothingOn && m_active.smoothingLevel != 0;
    if (!m_smoothed)
        return;

    const std::uint32_t tail = tailZoneLength(n);
    const std::uint32_t fade = fadeLength(n, m_active.smoothingLevel);
    const std::uint64_t zoneStart = (n - tail) / 2;
    std::array<int, 2> loudest { -1, -1 };
    for (std::uint32_t j = 0; j < tail / 2; ++j) {
        const std::uint64_t index = zoneStart + j;
        const int channel = static_cast<int>(index % m_active.outputChannels);
        // Widened to int first, since the magnitude of -32768 does not fit in 16 bits.
        const int magnitude
            = std::abs(static_cast<int>(sourceSample(static_cast<std::int64_t>(index))));
        // Strictly greater, so the first of equally loud samples sets the peak.
        if (magnitude > loudest[channel]) {
            loudest[channel] = magnitude;
            m_peak[channel] = (2 * j) & ~3u;
        }
    }
    std::uint32_t early = m_peak[0];
    std::uint32_t late = m_peak[0];
    if (m_active.outputChannels == 2) {
        early = std::min(m_peak[0], m_peak[1]);
        late = std::max(m_peak[0], m_peak[1]);
        if (m_peak[0] != m_peak[1])
            m_earlyChannel = m_peak[0] < m_peak[1] ? 0 : 1;
    }
    // With n 1000, tail 228 and stereo peaks at 40 and 60, the forward part ends at frame (772 +
    // 40) / 4 = 203 and the common tail starts at frame 208.
    m_forwardFrames = (n - tail + early) / frameBytes;
    m_tailStartFrame = (n - tail + late) / frameBytes;
    // The fade left after the later peak, in samples: with a fade of 500 and late at 60 it is 220,
    // or 110 stereo frames, which ends the output at frame 318, exactly 1272 bytes.
    m_tailHalf = (fade - late) / 2.0;
}

std::span<const std::uint8_t> SegmentReader::nextBlock()
{
    const std::uint32_t count = std::min(m_block, remaining());
    if (count == 0)
        return {};
    const std::uint64_t first = m_delivered / 2;
    const std::uint64_t samples = blockSamples(count);
    std::uint8_t* out = m_out.data();

    // The unsmoothed stretch of a plain little-endian span is the source itself: a block
    // wholly inside it is handed out where it lies, the start of a mixed block copied.
    const std::uint64_t forwardSamples = m_smoothed
        ? static_cast<std::uint64_t>(m_forwardFrames) * m_active.outputChannels
        : UINT64_MAX;
    std::uint64_t i = 0;
    if (m_active.sourceStep == 1 && !m_active.swapBytes && !m_active.invertSwap
        && first < forwardSamples) {
        const std::uint64_t sourceByte = m_active.start + 2 * first;
        const std::uint64_t copy = std::min(samples, forwardSamples - first);
        if (sourceByte + 2 * copy <= m_source.size()) {
            if (copy == samples) {
                m_delivered += count;
                return { m_source.data() + sourceByte, count };
            }
            std::memcpy(out, m_source.data() + sourceByte, 2 * copy);
            i = copy;
        }
    }
    if (i < samples)
        writeSamples(first + i, samples - i, out + 2 * i);
    m_delivered += count;
    return { out, count };
}

} // namespace sw
