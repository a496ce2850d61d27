#pragma once

#include <cstdint>

namespace sw {

// The most sample data the reader takes from a file (the document's lengths are signed
// 32-bit), and so the most any written WAV or AIFF file may hold.
inline constexpr std::uint32_t kMaxWaveDataLength = 0x7FFFFFFF;

// The first 16 bytes of a WAV 'fmt ' chunk; AIFF files are described the same way.
struct WaveFormat {
    std::uint16_t formatTag = 1; // 1 = PCM
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint32_t avgBytesPerSec = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;

    // The rates a file may declare; anything else is a damaged header.
    static constexpr std::uint32_t kMinRate = 1;
    static constexpr std::uint32_t kMaxRate = 1'000'000;

    bool isPcm16() const { return formatTag == 1 && bitsPerSample == 16; }
    bool rateInRange() const { return sampleRate >= kMinRate && sampleRate <= kMaxRate; }
    bool stereo() const { return channels == 2; }
    std::uint32_t bytesPerSample() const { return bitsPerSample / 8u; }

    static WaveFormat pcm16(std::uint16_t channels, std::uint32_t rate)
    {
        return WaveFormat { 1, channels, rate, rate * channels * 2u,
            static_cast<std::uint16_t>(channels * 2), 16 };
    }
};

} // namespace sw
