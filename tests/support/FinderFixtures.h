#pragma once

#include "document/SampleDocument.h"
#include "document/SampleLoader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace sw::test {

// Interleaved samples of a loop being built by a test.
struct Signal {
    std::uint16_t channels = 1;
    std::vector<std::int16_t> samples;

    Signal(std::uint16_t ch, std::size_t frames)
        : channels(ch)
        , samples(frames * ch, 0)
    {
    }
    std::size_t frames() const { return samples.size() / channels; }

    // A hit of constant magnitude alternating in sign from frame to frame: the simplest
    // sound whose every frame the phases can be worked out by hand for. channel: 0 = left
    // (or mono), 1 = right, -1 = both.
    Signal& hit(std::size_t start, std::int16_t amplitude, std::size_t length, int channel = -1)
    {
        for (std::size_t i = 0; i < length && start + i < frames(); ++i) {
            const auto v = static_cast<std::int16_t>(i % 2 == 0 ? amplitude : -amplitude);
            for (int c = 0; c < channels; ++c) {
                if (channel < 0 || channel == c)
                    samples[(start + i) * channels + c] = v;
            }
        }
        return *this;
    }
};

// Puts the samples into the document as a fresh load does (find pending, linked mode).
inline void loadSignal(SampleDocument& doc, const Signal& signal, std::uint32_t rate = 44100)
{
    closeDocument(doc);
    doc.fileName = "test.wav";
    doc.format = WaveFormat::pcm16(signal.channels, rate);
    const auto bytes = static_cast<std::uint32_t>(signal.samples.size() * 2);
    doc.buffer.resize(bytes);
    if (bytes != 0)
        std::memcpy(doc.buffer.data(), signal.samples.data(), bytes);
    doc.playbackRate = rate;
    doc.playbackChannels = static_cast<std::uint8_t>(signal.channels);
    resetLoadedState(doc, true);
}

// A drum-like loop: bursts of decaying noise of varied loudness on a low noise floor, one
// every `spacing` frames, different in each channel.
inline Signal drumLoop(
    std::uint16_t channels, std::size_t frames, std::size_t spacing, std::uint32_t seed = 1)
{
    Signal s(channels, frames);
    std::uint32_t x = seed * 2654435761u + 1u;
    const auto next = [&x] {
        x = x * 1664525u + 1013904223u;
        return static_cast<std::int32_t>(x >> 16) - 32768;
    };
    for (std::size_t f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c)
            s.samples[f * channels + c] = static_cast<std::int16_t>(next() / 512);
    }
    for (std::size_t start = spacing / 3; start < frames; start += spacing) {
        const double loud = 0.2 + 0.8 * ((next() + 32768) / 65536.0);
        const std::size_t jitter = static_cast<std::size_t>(next() + 32768) % (spacing / 4 + 1);
        for (std::size_t i = 0; i < spacing && start + jitter + i < frames; ++i) {
            const double env = loud * 30000.0 * std::exp(-double(i) / (spacing / 6.0));
            for (int c = 0; c < channels; ++c) {
                auto& v = s.samples[(start + jitter + i) * channels + c];
                v = static_cast<std::int16_t>(
                    std::clamp(v + env * (next() / 32768.0), -32768.0, 32767.0));
            }
        }
    }
    return s;
}

} // namespace sw::test
