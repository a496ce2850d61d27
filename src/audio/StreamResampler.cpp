/*
 * Wraps a libsamplerate converter that is fed from a small input block and may stop partway
 * through it. convert() advances the block position and the output count, from which the frames
 * heard and the release of held buffers are worked out.
 */
#include "audio/StreamResampler.h"

#include <samplerate.h>

#include <algorithm>
#include <stdexcept>

namespace sw {

StreamResampler::StreamResampler(unsigned channels, std::uint32_t inRate, std::uint32_t outRate)
    : m_channels(channels)
    , m_inRate(inRate)
    , m_outRate(outRate)
    , m_block(std::size_t(kBlockFrames) * channels, 0.0f)
{
    int error = 0;
    m_state = src_new(SRC_SINC_BEST_QUALITY, static_cast<int>(channels), &error);
    if (!m_state || inRate == 0 || outRate == 0
        || !src_is_valid_ratio(double(outRate) / double(inRate)))
        throw std::runtime_error(src_strerror(error));
}

StreamResampler::~StreamResampler()
{
    src_delete(m_state);
}

bool StreamResampler::convert(float* out, unsigned frames, unsigned& generated)
{
    // Zeroing leaves end_of_input at 0, so the converter always expects more input.
    SRC_DATA data {};
    data.data_in = m_block.data() + std::size_t(m_blockUsed) * m_channels;
    data.input_frames = m_blockFrames - m_blockUsed;
    data.data_out = out;
    data.output_frames = frames;
    data.src_ratio = double(m_outRate) / double(m_inRate);
    if (src_process(m_state, &data) != 0)
        return false;
    m_blockUsed += static_cast<unsigned>(data.input_frames_used);
    generated = static_cast<unsigned>(data.output_frames_gen);
    m_streamOut += generated;
    // Taking input without giving output is progress too: the converter may need several blocks
    // before its first frame.
    return data.input_frames_used > 0 || generated > 0;
}

void StreamResampler::hold(WaveHeader* header, std::uint64_t streamEnd)
{
    // The queue never holds more buffers than this, so there is always room.
    m_held[(m_heldFirst + m_heldCount) % m_held.size()] = { header, streamEnd };
    ++m_heldCount;
}

std::uint64_t StreamResampler::sampleFramesHeard() const
{
    // Sample frames still inside the converter have not been heard; silence only follows
    // the last of them.
    const std::uint64_t heard = heardIndex();
    // With 1000 sample frames in, the last ending at index 1200 after 200 of silence, and 1100
    // heard, 100 are pending and 900 count as heard.
    const std::uint64_t pending = m_sampleEnd > heard ? m_sampleEnd - heard : 0;
    return m_sampleIn - std::min(pending, m_sampleIn);
}

void StreamResampler::reset()
{
    // Held buffers are not touched and keep stream ends counted from the old start.
    src_reset(m_state);
    m_blockFrames = m_blockUsed = 0;
    m_streamIn = m_streamOut = m_sampleIn = m_sampleEnd = 0;
}

} // namespace sw
