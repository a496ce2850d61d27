#pragma once

#include "audio/WaveOutDevice.h"

#include <array>
#include <cstdint>
#include <vector>

struct SRC_STATE_tag;

namespace sw {

// Converts the stream of an output that runs at another rate than the sample, inside the
// audio callback. It counts in frames of the input stream, so that the owner can keep
// reporting positions and finished buffers in the sample's own frames: the converter's
// output frame n is input frame n * inRate / outRate, and a buffer is handed back only when
// its last frame has come out.
//
// libsamplerate's best sinc converter: the whole audible band (97 % of it) at an error far
// below a 16-bit step, its output aligned with its input (no added delay, the look-ahead is
// taken from input already queued), and a fixed amount of work per frame with no allocation
// or block transforms in the audio thread. Everything is allocated when it is made.
class StreamResampler {
public:
    static constexpr unsigned kBlockFrames = 64;
    static constexpr std::size_t kMaxHeld = 32; // buffers queued at most

    // Throws std::runtime_error when the converter cannot be made.
    StreamResampler(unsigned channels, std::uint32_t inRate, std::uint32_t outRate);
    ~StreamResampler();
    StreamResampler(const StreamResampler&) = delete;
    StreamResampler& operator=(const StreamResampler&) = delete;

    // Audio thread: fills out with frames output frames (interleaved floats). pull(block,
    // frames, streamIndex) writes up to frames input frames and returns how many it wrote;
    // fewer means the queue ran dry. Returns the frames written; fewer when nothing is left
    // to play, in which case the converter waits, holding no sound, for the next input.
    template <typename Pull> unsigned render(float* out, unsigned frames, Pull&& pull);

    // A buffer whose last frame was pulled at this stream index waits until it is heard.
    void hold(WaveHeader* header, std::uint64_t streamEnd);
    // Hands the waiting buffers that have been heard (or, with all, every one) to complete.
    template <typename Complete> void release(bool all, Complete&& complete);

    // Frames of the sample that have come out since the last reset.
    std::uint64_t sampleFramesHeard() const;
    // Forgets the stream: the next input starts from silence at index 0.
    void reset();

private:
    // One call of the converter; false when it made no progress.
    bool convert(float* out, unsigned frames, unsigned& generated);
    std::uint64_t heardIndex() const { return m_streamOut * m_inRate / m_outRate; }

    SRC_STATE_tag* m_state = nullptr;
    unsigned m_channels;
    std::uint64_t m_inRate;
    std::uint64_t m_outRate;
    std::vector<float> m_block;
    unsigned m_blockFrames = 0; // frames in the block
    unsigned m_blockUsed = 0; // of which the converter has taken
    std::uint64_t m_streamIn = 0; // input frames given, silence included
    std::uint64_t m_streamOut = 0;
    std::uint64_t m_sampleIn = 0; // input frames that came from buffers
    std::uint64_t m_sampleEnd = 0; // stream index just after the last of them

    struct Held {
        WaveHeader* header = nullptr;
        std::uint64_t streamEnd = 0;
    };
    std::array<Held, kMaxHeld> m_held {};
    std::size_t m_heldFirst = 0;
    std::size_t m_heldCount = 0;
};

template <typename Pull> unsigned StreamResampler::render(float* out, unsigned frames, Pull&& pull)
{
    unsigned produced = 0;
    while (produced < frames) {
        if (m_blockUsed == m_blockFrames) {
            const unsigned got = pull(m_block.data(), kBlockFrames, m_streamIn);
            if (got == 0 && heardIndex() >= m_sampleEnd)
                break; // everything has been heard: wait without running on silence
            if (got > 0) {
                m_sampleIn += got;
                m_sampleEnd = m_streamIn + got;
            }
            for (std::size_t i = std::size_t(got) * m_channels; i < m_block.size(); ++i)
                m_block[i] = 0.0f;
            m_blockUsed = 0;
            m_blockFrames = kBlockFrames;
            m_streamIn += kBlockFrames;
        }
        unsigned generated = 0;
        if (!convert(out + std::size_t(produced) * m_channels, frames - produced, generated))
            break;
        produced += generated;
    }
    return produced;
}

template <typename Complete> void StreamResampler::release(bool all, Complete&& complete)
{
    const std::uint64_t heard = heardIndex();
    while (m_heldCount > 0 && (all || m_held[m_heldFirst].streamEnd <= heard)) {
        complete(m_held[m_heldFirst].header);
        m_heldFirst = (m_heldFirst + 1) % m_held.size();
        --m_heldCount;
    }
}

} // namespace sw
