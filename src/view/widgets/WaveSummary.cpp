#include "view/widgets/WaveSummary.h"

#include <algorithm>

namespace sw {

void WaveSummary::build(const std::int16_t* samples, std::uint32_t frames, int channels)
{
    m_samples = samples;
    m_frames = frames;
    m_channels = channels;
    const std::uint32_t blocks = frames / kBlockFrames;
    m_blocks.assign(std::size_t(blocks) * channels, Extremes {});
    for (std::uint32_t b = 0; b < blocks; ++b) {
        for (int c = 0; c < channels; ++c)
            m_blocks[std::size_t(b) * channels + c]
                = scan(b * kBlockFrames, (b + 1) * kBlockFrames, c);
    }
}

void WaveSummary::clear()
{
    m_samples = nullptr;
    m_frames = 0;
    m_channels = 0;
    m_blocks.clear();
}

WaveSummary::Extremes WaveSummary::scan(std::uint32_t first, std::uint32_t last, int ch) const
{
    std::int16_t lo = 32767;
    std::int16_t hi = -32768;
    const std::int16_t* p = m_samples + std::size_t(first) * m_channels + ch;
    for (std::uint32_t f = first; f < last; ++f, p += m_channels) {
        lo = std::min(lo, *p);
        hi = std::max(hi, *p);
    }
    return Extremes { lo, hi };
}

WaveSummary::Extremes WaveSummary::range(std::uint32_t first, std::uint32_t last, int ch) const
{
    last = std::min(last, m_frames);
    if (first >= last)
        return Extremes {};
    const std::uint32_t firstBlock = (first + kBlockFrames - 1) / kBlockFrames;
    const std::uint32_t lastBlock = last / kBlockFrames;
    if (firstBlock >= lastBlock)
        return scan(first, last, ch);
    Extremes e = scan(first, firstBlock * kBlockFrames, ch);
    for (std::uint32_t b = firstBlock; b < lastBlock; ++b) {
        const Extremes& x = m_blocks[std::size_t(b) * m_channels + ch];
        e.min = std::min(e.min, x.min);
        e.max = std::max(e.max, x.max);
    }
    const Extremes tail = scan(lastBlock * kBlockFrames, last, ch);
    e.min = std::min(e.min, tail.min);
    e.max = std::max(e.max, tail.max);
    return e;
}

} // namespace sw
