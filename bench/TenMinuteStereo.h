#pragma once

#include "document/SampleDocument.h"

#include <cmath>
#include <cstdint>

namespace bench {

inline constexpr std::uint32_t kTenMinuteFrames = 10u * 60u * 44100u;

// A ten-minute 44.1 kHz stereo document of decaying noise hits, one every hitSpacing frames,
// shown whole and without points; made once per program and kept.
inline sw::SampleDocument* makeTenMinuteStereo(std::uint32_t hitSpacing, double decayFrames)
{
    auto* d = new sw::SampleDocument;
    d->format = sw::WaveFormat::pcm16(2, 44100);
    d->buffer.resize(kTenMinuteFrames * 4u);
    std::int16_t* s = d->buffer.samples();
    std::uint32_t noise = 1;
    for (std::uint32_t f = 0; f < kTenMinuteFrames; ++f) {
        noise = noise * 1664525u + 1013904223u;
        const double decay = std::exp(-double(f % hitSpacing) / decayFrames);
        s[2 * f] = std::int16_t(int(noise >> 17) % 30000 * decay);
        s[2 * f + 1] = std::int16_t(int(noise >> 16) % 30000 * decay);
    }
    d->view = sw::VisibleRegion { 0, d->dataLength(), d->dataLength() };
    d->rightLocator = d->dataLength(); // the loop region over everything, as a load leaves it
    d->points.setBoundaries(d->dataLength());
    d->documentPresent = true;
    return d;
}

} // namespace bench
