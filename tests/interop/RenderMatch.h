#pragma once

#include "support/WaveBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace sw::test {

// How well a render reproduces a signal: the normalized correlation over windows of 2048
// samples, each aligned on its own within 128 samples of the best overall lag (within
// maxLag), energy-weighted. Notes start on the synthesizer's 64-sample blocks and on whole
// ticks (about 46 samples at 120 BPM), so each hit may sit a little off. Both signals are
// low-passed by a 4-sample moving average first: FluidSynth's voice filter, open at its
// default cutoff, still takes off part of the top octave.
inline double windowedCorrelation(
    const std::vector<double>& original, const std::vector<double>& render, std::size_t maxLag)
{
    auto lowPass = [](const std::vector<double>& x) {
        std::vector<double> y(x.size());
        double sum = 0;
        for (std::size_t i = 0; i < x.size(); ++i) {
            sum += x[i] - (i >= 4 ? x[i - 4] : 0.0);
            y[i] = sum;
        }
        return y;
    };
    const std::vector<double> a = lowPass(original);
    const std::vector<double> b = lowPass(render);
    auto dot = [&](std::size_t from, long at, std::size_t n, double* energy) {
        double d = 0, e = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double y = b[static_cast<std::size_t>(at) + i];
            d += a[from + i] * y;
            e += y * y;
        }
        if (energy)
            *energy = e;
        return d;
    };
    const std::size_t probe = std::min<std::size_t>(a.size(), 20000);
    long lag = 0;
    double best = -1e300;
    for (std::size_t l = 0; l <= maxLag && l + probe <= b.size(); ++l) {
        const double d = dot(0, static_cast<long>(l), probe, nullptr);
        if (d > best) {
            best = d;
            lag = static_cast<long>(l);
        }
    }
    constexpr std::size_t kWindow = 2048;
    constexpr long kLocal = 128;
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t w = 0; w + kWindow <= a.size(); w += kWindow) {
        double bestDot = -1e300, bestEnergy = 0;
        for (long d = -kLocal; d <= kLocal; ++d) {
            const long at = static_cast<long>(w) + lag + d;
            if (at < 0 || static_cast<std::size_t>(at) + kWindow > b.size())
                continue;
            double e = 0;
            const double p = dot(w, at, kWindow, &e);
            if (p > bestDot) {
                bestDot = p;
                bestEnergy = e;
            }
        }
        for (std::size_t i = 0; i < kWindow; ++i)
            aa += a[w + i] * a[w + i];
        ab += bestDot;
        bb += bestEnergy;
    }
    return ab / std::sqrt(aa * bb);
}

inline std::vector<double> channelOf(const test::Bytes& pcm, int channels, int channel)
{
    std::vector<double> out;
    for (std::size_t i = 2 * channel; i + 1 < pcm.size(); i += 2 * channels)
        out.push_back(static_cast<std::int16_t>(pcm[i] | pcm[i + 1] << 8));
    return out;
}

} // namespace sw::test
