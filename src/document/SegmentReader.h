#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace sw {

// The segment reader: the one path by which PCM leaves the document for files and
// samplers. It streams one span of a source (a segment, the region or the whole sample) in
// blocks, picks one channel out of stereo data, converts the byte order, and can replace
// the end of the span with a smoothed tail: the span is cut at its loudest sample near the
// end and continues with a mirrored copy of the material before that point, faded
// linearly to silence, so that a sliced hit decays instead of stopping abruptly.
//
// Use: set the sources and the settings, call prepare(), then call nextBlock() until
// outputLength() bytes have been delivered. One instance serves every caller in turn (the
// one active worker); it holds everything it needs and allocates nothing per block.
//
// All lengths and offsets are bytes. When one channel is taken from a stereo source
// (outputChannels 1, sourceStep 2) length, the tail zone and the fade are output bytes and
// the source span is twice as long. Source samples outside the source read as silence.
class SegmentReader {
public:
    static constexpr std::uint32_t kMaxBlockSize = 2048;
    static constexpr int kMaxSmoothingLevel = 60;

    struct Settings {
        // Offset of the span in the source; for one channel of a stereo source the first
        // sample of that channel (frame start for left, frame start + 2 for right).
        std::uint32_t start = 0;
        // Output bytes before smoothing.
        std::uint32_t length = 0;
        // 2: stereo frames are passed through; 1: single samples.
        int outputChannels = 1;
        // 1: every 16-bit sample of the source is used; 2: every second one.
        int sourceStep = 1;
        // Big-endian output.
        bool swapBytes = false;
        // Inverts the meaning of swapBytes: a sample is byte-swapped when exactly one of
        // the two is set. The source is then taken as big-endian for the smoothing.
        bool invertSwap = false;
        // End smoothing is applied when it is on and the level (0..60) is not 0.
        bool smoothingOn = false;
        int smoothingLevel = 0;
        // Largest block nextBlock() produces, at most kMaxBlockSize; rounded down to whole
        // output frames (at least one).
        std::uint32_t blockSize = kMaxBlockSize;
        // Read from source B instead of source A.
        bool useSourceB = false;
    };

    void setSourceA(std::span<const std::uint8_t> source) { m_sourceA = source; }
    void setSourceB(std::span<const std::uint8_t> source) { m_sourceB = source; }
    // The same samples as the source at a deeper resolution (integer or float values, one
    // per 16-bit sample of the source, in its order) for nextDeepBlock(); the span's layout,
    // its peaks included, still comes from the 16-bit source.
    void setDeepSource(std::span<const float> samples) { m_deep = samples; }

    // The settings for the next prepare().
    Settings& settings() { return m_settings; }
    const Settings& settings() const { return m_settings; }

    // Bytes the current settings produce: n - T + F with smoothing applied, otherwise n.
    std::uint32_t outputLength() const
    {
        return outputLengthFor(
            m_settings.length, m_settings.smoothingOn, m_settings.smoothingLevel);
    }

    // The same for any length; the writers' headers and length tables use it.
    static std::uint32_t outputLengthFor(std::uint32_t length, bool smoothingOn, int level);

    // Tail zone T and fade length F of a span of the given output bytes.
    static std::uint32_t tailZoneLength(std::uint32_t length);
    static std::uint32_t fadeLength(std::uint32_t length, int level);

    // Computes the tail zone, the fade and the peak offsets (reading the tail zone of the
    // source) and rewinds to the start of the span. Call once per span, after the settings.
    void prepare();

    // The next min(block size, remaining) bytes of the output; empty once everything has
    // been delivered. The bytes stay valid until the next call and may lie in the source.
    std::span<const std::uint8_t> nextBlock();

    // The samples of the next block that nextBlock() would give, read from the deep source
    // with the same gains and left unrounded, so that the caller rounds them at its own
    // resolution. Valid until the next call.
    std::span<const double> nextDeepBlock();

    // Output bytes not yet delivered since prepare().
    std::uint32_t remaining() const { return m_total - m_delivered; }

    // Peak offset of an output channel (0 left or mono, 1 right) from the start of the tail
    // zone, in output bytes; 0 without smoothing.
    std::uint32_t peakOffset(int channel) const { return m_peak[channel & 1]; }

private:
    std::int16_t sourceSample(std::int64_t sampleIndex) const;
    // Output samples from `first` on, as bytes of the output.
    void writeSamples(std::uint64_t first, std::uint64_t count, std::uint8_t* out);
    // Puts the source value of each output sample from `first` on (fetched by its sample
    // index in the source) in m_values and its step into the fade in m_steps.
    template <typename Fetch> void layOut(std::uint64_t first, std::uint64_t count, Fetch fetch);
    // Samples of the next block and where it starts.
    std::uint64_t blockSamples(std::uint32_t count) const;

    std::span<const std::uint8_t> m_sourceA;
    std::span<const std::uint8_t> m_sourceB;
    std::span<const float> m_deep;
    Settings m_settings;

    // Fixed when prepared.
    std::span<const std::uint8_t> m_source;
    Settings m_active;
    std::uint32_t m_total = 0;
    std::uint32_t m_delivered = 0;
    std::uint32_t m_block = kMaxBlockSize;
    std::array<std::uint32_t, 2> m_peak {};
    // In output frames: end of the forward part (the earlier peak), start of the common
    // tail (the later peak); the early channel, -1 when the peaks coincide or in mono.
    std::int64_t m_forwardFrames = 0;
    std::int64_t m_tailStartFrame = 0;
    int m_earlyChannel = -1;
    double m_tailHalf = 0.0; // M_late / 2
    bool m_smoothed = false;

    std::array<std::uint8_t, kMaxBlockSize + 4> m_out {};
    // A block's source samples, their steps into the fade, and the faded samples.
    std::array<double, kMaxBlockSize / 2 + 2> m_values {};
    std::array<double, kMaxBlockSize / 2 + 2> m_steps {};
    std::array<std::uint16_t, kMaxBlockSize / 2 + 2> m_rounded {};
};

} // namespace sw
