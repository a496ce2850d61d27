/*
 * Renders a drum pattern into interleaved 16-bit samples. makeTempoLoop turns beats into frame
 * positions and has each hit added to a floating-point mix, which is scaled and clipped only once
 * all hits are in. The noise starts from a fixed seed, so repeated calls with the same spec repeat
 * the same sound.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace sw::test {

// A drum loop at a known tempo, synthesized: kick on 1 and 3, snare on 2 and 4, hi-hats on
// every 8th (or 16th), 16-bit at 44100 Hz.
struct TempoLoopSpec {
    double bpm = 120.0;
    int bars = 1;
    bool swing = false; // the off-beat 8ths two thirds into the beat
    bool pickup = false; // a snare an 8th before the first bar, where the loop starts
    // Must be 1 or 2: the mix renders any other count as mono, while the result would still carry
    // this number.
    std::uint16_t channels = 1;
    bool sixteenthHats = false;
    double hatLevel = 0.3;

    std::string name() const
    {
        // Tenths of a BPM avoid a decimal point: 87.5 with the other defaults gives
        // "875d1barStraightMono". hatLevel is left out, so specs differing only there share a
        // name.
        std::string n = std::to_string(static_cast<int>(bpm * 10)) + "d" + std::to_string(bars)
            + "bar" + (swing ? "Swing" : "Straight") + (pickup ? "Pickup" : "")
            + (channels == 2 ? "Stereo" : "Mono") + (sixteenthHats ? "Sixteenths" : "");
        return n;
    }
};

struct TempoLoop {
    static constexpr std::uint32_t kRate = 44100;
    std::uint16_t channels = 1;
    std::vector<std::int16_t> samples;
    std::size_t frames() const { return samples.size() / channels; }
};

namespace detail {
    // Hits may overlap and are summed without a limit until samples() clips them. An empty m_right
    // marks mono.
    class Mix {
    public:
        Mix(std::size_t frames, std::uint16_t channels)
            : m_left(frames, 0.0)
            , m_right(channels == 2 ? frames : 0, 0.0)
        {
        }

        void kick(std::size_t at, double level)
        {
            double phase = 0.0;
            for (std::size_t i = 0; i < 11025; ++i) {
                const double t = static_cast<double>(i) / TempoLoop::kRate;
                // The pitch falls from 160 Hz towards 50 Hz. Summing the phase frame by frame
                // keeps the wave continuous while the frequency changes.
                phase += 2.0 * M_PI * (50.0 + 110.0 * std::exp(-t / 0.03)) / TempoLoop::kRate;
                add(at + i, level * std::exp(-t / 0.09) * std::sin(phase), 1.0, 1.0);
            }
        }

        void snare(std::size_t at, double level)
        {
            for (std::size_t i = 0; i < 8820; ++i) {
                const double t = static_cast<double>(i) / TempoLoop::kRate;
                const double v = noise() * std::exp(-t / 0.05)
                    + 0.4 * std::sin(2.0 * M_PI * 185.0 * t) * std::exp(-t / 0.04);
                add(at + i, level * v, 1.0, 0.9);
            }
        }

        void hat(std::size_t at, double level)
        {
            double last = 0.0;
            for (std::size_t i = 0; i < 2646; ++i) {
                const double t = static_cast<double>(i) / TempoLoop::kRate;
                const double n = noise();
                // The difference of neighbouring noise values favours high frequencies; the 0.5
                // brings it back within -1 to 1.
                add(at + i, level * 0.5 * (n - last) * std::exp(-t / 0.012), 0.7, 1.2);
                last = n;
            }
        }

        std::vector<std::int16_t> samples() const
        {
            const std::size_t channels = m_right.empty() ? 1 : 2;
            std::vector<std::int16_t> out(m_left.size() * channels);
            for (std::size_t f = 0; f < m_left.size(); ++f) {
                out[f * channels] = clip(m_left[f]);
                if (channels == 2)
                    out[f * 2 + 1] = clip(m_right[f]);
            }
            return out;
        }

    private:
        static std::int16_t clip(double v)
        {
            // Clamping comes before the cast, so loud overlaps flatten at full scale instead of
            // wrapping round.
            return static_cast<std::int16_t>(
                std::lround(std::clamp(v * 32767.0, -32768.0, 32767.0)));
        }

        double noise()
        {
            // Unsigned overflow is intended; reading the result as signed and dividing by 2^31
            // gives values from -1 up to just below 1.
            m_seed = m_seed * 1664525u + 1013904223u;
            return static_cast<double>(static_cast<std::int32_t>(m_seed)) / 2147483648.0;
        }

        void add(std::size_t frame, double v, double left, double right)
        {
            // A hit that rings past the end is cut there, not carried round to the start.
            if (frame >= m_left.size())
                return;
            if (m_right.empty()) {
                m_left[frame] += v;
                return;
            }
            m_left[frame] += v * left;
            m_right[frame] += v * right;
        }

        std::vector<double> m_left;
        std::vector<double> m_right;
        // Snares and hats draw from this one sequence, so adding, removing or reordering them
        // changes the noise of every later one.
        std::uint32_t m_seed = 12345;
    };
} // namespace detail

// The loop region is the whole loop: the pickup (when there is one) and the bars.
inline TempoLoop makeTempoLoop(const TempoLoopSpec& spec)
{
    // At 120 BPM a beat is 22050 frames, so one bar is 88200, or 99225 with a pickup.
    const double beatFrames = 60.0 / spec.bpm * TempoLoop::kRate;
    const double start = spec.pickup ? beatFrames / 2.0 : 0.0;
    const auto frames = static_cast<std::size_t>(std::lround(start + spec.bars * 4 * beatFrames));
    detail::Mix mix(frames, spec.channels);
    // Beat 0 is the first downbeat, after any pickup. Rounding each position from the start keeps
    // errors from adding up over the bars.
    const auto at = [&](double beats) {
        return static_cast<std::size_t>(std::lround(start + beats * beatFrames));
    };
    if (spec.pickup)
        mix.snare(0, 0.5);
    const int perBeat = spec.sixteenthHats ? 4 : 2;
    for (int beat = 0; beat < spec.bars * 4; ++beat) {
        if (beat % 2 == 0)
            mix.kick(at(beat), 0.8);
        else
            mix.snare(at(beat), 0.6);
        for (int k = 0; k < perBeat; ++k) {
            double offset = static_cast<double>(k) / perBeat;
            // Swing moves only 8th hats: at 120 BPM the off-beat falls 14700 frames into the beat
            // instead of 11025. With 16ths it changes nothing.
            if (spec.swing && perBeat == 2 && k == 1)
                offset = 2.0 / 3.0;
            mix.hat(at(beat + offset), spec.hatLevel);
        }
    }
    TempoLoop loop;
    loop.channels = spec.channels;
    loop.samples = mix.samples();
    return loop;
}

} // namespace sw::test
