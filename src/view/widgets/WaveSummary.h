#pragma once

#include "util/PageMemory.h"

#include <cstdint>
#include <vector>

namespace sw {

// Minimum and maximum of the frames per channel at two block sizes, so that a column of a
// zoomed-out waveform costs a few dozen blocks instead of a scan of its whole span. The ends
// of a span that do not fall on block edges use the smaller blocks and then the raw samples,
// so every result is exact. The summary is built in parts over the thread pool.
class WaveSummary {
public:
    static constexpr std::uint32_t kFineFrames = 16;
    static constexpr std::uint32_t kCoarseFrames = 256;
    static constexpr std::uint32_t kFinePerCoarse = kCoarseFrames / kFineFrames;

    struct Extremes {
        std::int16_t min = 32767;
        std::int16_t max = -32768;
        bool empty() const { return min > max; }
        void add(const Extremes& e)
        {
            min = e.min < min ? e.min : min;
            max = e.max > max ? e.max : max;
        }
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
    Extremes fine(std::uint32_t first, std::uint32_t last, int ch) const; // in fine blocks

    const std::int16_t* m_samples = nullptr;
    std::uint32_t m_frames = 0;
    int m_channels = 0;
    // Block b of channel c at b * channels + c. The fine blocks take an eighth of the data:
    // their storage lies in huge pages, filled by the threads that summarise.
    PageMemory m_fineStore;
    Extremes* m_fine = nullptr;
    std::vector<Extremes> m_coarse;
};

} // namespace sw
