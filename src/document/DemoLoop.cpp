/*
 * Synthesizes a drum loop and writes it out as an audio file. makeDemoLoop walks a grid of
 * sixteenth steps, and the drum functions add their sound to one shared pair of double buffers, so
 * overlapping hits sum before anything is clipped to 16 bits. One noise generator runs on through
 * all the hits, which makes the order of the drum calls part of the result. writeDemoLoop renders
 * the loop, then writes a header and the samples in the byte order of the chosen format.
 */
#include "document/DemoLoop.h"

#include "document/WaveHeaders.h"
#include "util/ByteOrder.h"
#include "util/Rounding.h"
#include "util/SafeFileWriter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sw {

namespace {

    constexpr int kStepsPerBar = 16;
    constexpr double kTwoPi = 2.0 * std::numbers::pi;

    // xorshift32: the same noise on every machine, so the demo never changes.
    class Noise {
    public:
        // The state divided by 2^31 lies between 0 and 2, so the result lies between -1 and 1. The
        // seed must not be zero, because xorshift turns zero into zero for ever.
        double next()
        {
            m_state ^= m_state << 13;
            m_state ^= m_state >> 17;
            m_state ^= m_state << 5;
            return static_cast<double>(m_state) / 2147483648.0 - 1.0;
        }

    private:
        std::uint32_t m_state = 0x2545F491u;
    };

    struct Voice {
        std::vector<double> left, right;
    };

    // A sine that drops from 155 Hz towards 45 Hz as it fades, with a noise click over the first 2
    // ms. The loop also stops at the end of the mix, so a late hit is cut short.
    void addKick(Voice& mix, std::size_t at, Noise& noise)
    {
        const auto frames = static_cast<std::size_t>(0.35 * DemoLoop::kRate);
        double phase = 0.0;
        for (std::size_t i = 0; i < frames && at + i < mix.left.size(); ++i) {
            const double t = static_cast<double>(i) / DemoLoop::kRate;
            const double freq = 45.0 + 110.0 * std::exp(-t / 0.03);
            // The phase is accumulated because the frequency changes with each sample; computing
            // it as frequency times t would bend the sweep.
            phase += kTwoPi * freq / DemoLoop::kRate;
            double v = 0.9 * std::sin(phase) * std::exp(-t / 0.12);
            if (t < 0.002)
                v += 0.3 * noise.next() * (1.0 - t / 0.002);
            mix.left[at + i] += v;
            mix.right[at + i] += v;
        }
    }

    // A 190 Hz tone under high-passed noise; the noise fades more slowly, so the rattle outlasts
    // the tone.
    void addSnare(Voice& mix, std::size_t at, Noise& noise)
    {
        const auto frames = static_cast<std::size_t>(0.25 * DemoLoop::kRate);
        double previous = 0.0;
        for (std::size_t i = 0; i < frames && at + i < mix.left.size(); ++i) {
            const double t = static_cast<double>(i) / DemoLoop::kRate;
            const double n = noise.next();
            const double bright = n - previous; // a crude high-pass keeps the rattle crisp
            previous = n;
            const double v = 0.35 * std::sin(kTwoPi * 190.0 * t) * std::exp(-t / 0.05)
                + 0.45 * bright * std::exp(-t / 0.07);
            mix.left[at + i] += v;
            mix.right[at + i] += v;
        }
    }

    // An open hat both decays more slowly and runs longer. The pan shifts gain between the sides:
    // -0.4 gives 1.4 on the left and 0.6 on the right.
    void addHat(Voice& mix, std::size_t at, Noise& noise, bool open, double pan)
    {
        const double decay = open ? 0.08 : 0.012;
        const auto frames = static_cast<std::size_t>((open ? 0.3 : 0.06) * DemoLoop::kRate);
        double p1 = 0.0, p2 = 0.0;
        for (std::size_t i = 0; i < frames && at + i < mix.left.size(); ++i) {
            const double t = static_cast<double>(i) / DemoLoop::kRate;
            const double n = noise.next();
            const double hp = n - 2.0 * p1 + p2; // second difference: mostly the top octaves
            p2 = p1;
            p1 = n;
            const double v = 0.12 * hp * std::exp(-t / decay);
            mix.left[at + i] += v * (1.0 - pan);
            mix.right[at + i] += v * (1.0 + pan);
        }
    }

    std::int16_t toSample(double v)
    {
        // The factor 0.7 leaves headroom for overlapping hits: 1.0 becomes 22937, and only sums
        // beyond about 1.43 are clipped.
        const double scaled = std::clamp(0.7 * v, -1.0, 1.0) * 32767.0;
        return static_cast<std::int16_t>(roundHalfEven(scaled));
    }

} // namespace

DemoLoop makeDemoLoop(std::uint16_t channels)
{
    DemoLoop demo;
    demo.channels = channels == 1 ? 1 : 2;
    // This is 5512.5 frames, not a whole number. Each start is therefore computed from the step
    // number, not by adding rounded steps: step 1 starts at 5512 and step 2 at 11025, without
    // drift.
    const double stepFrames = DemoLoop::kRate * 60.0 / DemoLoop::kTempo / 4.0; // one 16th
    const auto totalSteps = static_cast<std::size_t>(kStepsPerBar * DemoLoop::kBars);
    const auto frames
        = static_cast<std::size_t>(std::lround(stepFrames * static_cast<double>(totalSteps)));

    Voice mix { std::vector<double>(frames, 0.0), std::vector<double>(frames, 0.0) };
    Noise noise;
    for (std::size_t step = 0; step < totalSteps; ++step) {
        const int s = static_cast<int>(step % kStepsPerBar);
        const bool secondBar = step >= static_cast<std::size_t>(kStepsPerBar);
        const auto at
            = static_cast<std::size_t>(std::floor(stepFrames * static_cast<double>(step)));
        const bool kick = s == 0 || s == 6 || s == 8 || (secondBar ? s == 11 : s == 10);
        const bool snare = s == 4 || s == 12;
        const bool hat = s % 2 == 0;
        if (kick)
            addKick(mix, at, noise);
        if (snare)
            addSnare(mix, at, noise);
        if (hat)
            addHat(mix, at, noise, secondBar && s == 14, (s % 4 == 0) ? -0.4 : 0.4);
        // Drums that share a step give one entry, so the list holds distinct start frames.
        if (kick || snare || hat)
            demo.hitFrames.push_back(static_cast<std::uint32_t>(at));
    }

    demo.samples.reserve(frames * demo.channels);
    for (std::size_t i = 0; i < frames; ++i) {
        if (demo.channels == 1) {
            demo.samples.push_back(toSample(0.5 * (mix.left[i] + mix.right[i])));
        } else {
            demo.samples.push_back(toSample(mix.left[i]));
            demo.samples.push_back(toSample(mix.right[i]));
        }
    }
    return demo;
}

void writeDemoLoop(const std::string& path, std::uint16_t channels)
{
    const DemoLoop demo = makeDemoLoop(channels);
    const auto bytes = static_cast<std::uint32_t>(demo.samples.size() * 2);
    const bool aiff = path.size() >= 4 && path.compare(path.size() - 4, 4, ".aif") == 0;
    SafeFileWriter out(path);
    if (aiff) {
        const auto header = aiffHeader(demo.channels, DemoLoop::kRate, 16, bytes);
        out.write(header.data(), header.size());
        // AIFF samples are big-endian, so the words are swapped in a copy and the rendered loop
        // stays as it is.
        std::vector<std::int16_t> swapped(demo.samples);
        swapWords(reinterpret_cast<std::uint8_t*>(swapped.data()), bytes);
        out.write(swapped.data(), bytes);
    } else {
        const auto header = wavHeader(demo.channels, DemoLoop::kRate, 16, bytes);
        out.write(header.data(), header.size());
        out.write(demo.samples.data(), bytes);
    }
    out.commit();
}

} // namespace sw
