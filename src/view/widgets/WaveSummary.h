#pragma once

#include <cstdint>
#include <vector>

namespace sw {

// Minimum and maximum of every block of frames per channel, so that a column of a zoomed-out
// waveform costs a few blocks instead of a scan of its whole span. Spans that do not start
// or end on a block edge scan the raw samples there, so every result is exact.
class WaveSummary {
public:
    static constexpr std::uint32_t kBlockFrames = 256;

    struct Extremes {
        std::int16_t min = 32767;
        std::int16_t max = -32768;
        bool empty() const { return min > max; }
    };

    void build(const std::int16_t* samples, std::uint32_t frames, int channels);
    void clear();
    bool covers(const std::int16_t* samples, std::uint32_t frames, int channels) const
    {
        return m_samples == samples && m_frames == frames && m_channels == channels;
    }

    // Extremes of channel ch (0-based) over frames [first, last), clipped to the data.
    Extremes range(std::uint32_t first, std::uint32_t last, int ch) const;

private:
    Extremes scan(std::uint32_t first, std::uint32_t last, int ch) const;

    const std::int16_t* m_samples = nullptr;
    std::uint32_t m_frames = 0;
    int m_channels = 0;
    std::vector<Extremes> m_blocks; // block b of channel c at b * channels + c
};

} // namespace sw
