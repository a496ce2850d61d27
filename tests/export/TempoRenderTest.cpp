// The loop at another tempo: slices at scaled positions, their fades, the length, the file.
#include "support/ExportFixture.h"

#include "document/Tempo.h"
#include "export/TempoRender.h"
#include "support/ScratchDir.h"
#include "util/Rounding.h"
#include "util/TempFile.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace sw::test {
namespace {

    // Two seconds at 44100 Hz hold one bar at 120 BPM; the hits fall on the quarters and on
    // one sixteenth, so that the slices differ in length.
    constexpr std::uint32_t kFrames = 88200;
    const std::vector<std::uint32_t> kHitFrames { 22050, 33075, 44100, 66150 };

    std::vector<std::uint32_t> bytePositions(const std::vector<std::uint32_t>& frames, int channels)
    {
        std::vector<std::uint32_t> out;
        for (const std::uint32_t f : frames)
            out.push_back(f * 2u * static_cast<std::uint32_t>(channels));
        return out;
    }

    void makeLoop(SampleDocument& doc, std::uint16_t channels)
    {
        makeDocument(doc, channels, kFrames, bytePositions(kHitFrames, channels));
        doc.bars = 1;
        doc.beats = 0;
        UpdateTempo(doc);
        ASSERT_DOUBLE_EQ(doc.tempo, 120.0);
    }

    std::int16_t sourceSample(const SampleDocument& doc, std::int64_t frame, int channel)
    {
        return doc.buffer.samples()[frame * doc.format.channels + channel];
    }

    std::int16_t faded(std::int16_t value, std::uint32_t fromEnd, std::uint32_t fade)
    {
        return static_cast<std::int16_t>(roundHalfEven(value * (double(fromEnd - 1) / fade)));
    }

    // What a silent-gap rendering must hold, slice by slice, for slices starting at `starts`
    // (frames, the first at 0) in a region of `frames`: the slice's samples from its scaled
    // start, the last fade frames of a cut or shortened slice going down to 0, then silence.
    void expectSilentGapRendering(const TempoRendering& r, const SampleDocument& doc,
        const std::vector<std::int64_t>& starts, std::int64_t frames, int sourceChannel,
        int outChannel)
    {
        const std::uint32_t fade = TempoRender::fadeFrames(r.sampleRate);
        for (std::size_t k = 0; k < starts.size(); ++k) {
            const bool last = k + 1 == starts.size();
            const std::int64_t length = (last ? frames : starts[k + 1]) - starts[k];
            const std::int64_t at = roundHalfEven64(starts[k] * r.ratio);
            const std::int64_t next = last ? r.frames : roundHalfEven64(starts[k + 1] * r.ratio);
            const std::int64_t room = next - at;
            const std::int64_t take = std::min(length, room);
            const std::uint32_t f = room == length ? 0 : std::min<std::uint32_t>(fade, take);
            for (std::int64_t i = 0; i < room; ++i) {
                const std::int16_t got = r.pcm.samples()[(at + i) * r.channels + outChannel];
                std::int16_t want = 0;
                if (i < take) {
                    want = sourceSample(doc, starts[k] + i, sourceChannel);
                    const auto fromEnd = static_cast<std::uint32_t>(take - i);
                    if (fromEnd <= f)
                        want = faded(want, fromEnd, f);
                }
                ASSERT_EQ(got, want)
                    << "slice " << k << " frame " << i << " channel " << outChannel;
            }
        }
    }

    std::vector<std::int64_t> sliceStarts(const std::vector<std::uint32_t>& hits)
    {
        std::vector<std::int64_t> starts { 0 };
        starts.insert(starts.end(), hits.begin(), hits.end());
        return starts;
    }

    TEST(TempoRender, SlicesStartAtTheirScaledPlacesWithFadesAndTheExactLength)
    {
        struct Case {
            std::uint16_t channels;
            double tempo;
            std::uint32_t frames; // region frames x 120 / tempo
        };
        const Case cases[] = {
            { 1, 100.0, 105840 }, // slower: gaps after every slice
            { 2, 100.0, 105840 },
            { 1, 150.0, 70560 }, // faster: every slice cut at the next one's start
            { 2, 140.0, 75600 }, { 2, 120.0, 88200 }, // the same tempo
            { 1, 97.0, 109113 }, // 109113.40...: rounded
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.channels << " channels at " << c.tempo);
            SampleDocument doc;
            makeLoop(doc, c.channels);
            const TempoRendering r = TempoRender::render(doc, c.tempo, GapFill::Silence);
            EXPECT_EQ(r.channels, c.channels);
            EXPECT_EQ(r.sampleRate, 44100u);
            EXPECT_DOUBLE_EQ(r.ratio, 120.0 / c.tempo);
            ASSERT_EQ(r.frames, c.frames);
            ASSERT_EQ(r.pcm.length(), c.frames * 2u * c.channels);
            for (int ch = 0; ch < c.channels; ++ch)
                expectSilentGapRendering(r, doc, sliceStarts(kHitFrames), kFrames, ch, ch);
        }
    }

    TEST(TempoRender, TheSlicesLandOnTheScaledBeats)
    {
        SampleDocument doc;
        makeLoop(doc, 1);
        const TempoRendering r = TempoRender::render(doc, 100.0, GapFill::Silence);
        const std::int16_t* out = r.pcm.samples();
        // 22050 x 1.2 and so on: each hit's first sample where the new tempo puts it, with
        // silence just before it.
        const std::pair<std::uint32_t, std::uint32_t> hits[]
            = { { 0, 0 }, { 22050, 26460 }, { 33075, 39690 }, { 44100, 52920 }, { 66150, 79380 } };
        for (const auto& [from, to] : hits) {
            EXPECT_EQ(out[to], sourceSample(doc, from, 0)) << to;
            if (to > 0) {
                EXPECT_EQ(out[to - 1], 0) << to;
            }
        }
        // The same tempo gives the region back unchanged: nothing faded.
        const TempoRendering same = TempoRender::render(doc, 120.0, GapFill::Silence);
        for (std::uint32_t i = 0; i < kFrames; ++i)
            ASSERT_EQ(same.pcm.samples()[i], sourceSample(doc, i, 0)) << i;
    }

    TEST(TempoRender, AFasterCutEndsInAFadeToSilenceBeforeTheNextSlice)
    {
        SampleDocument doc;
        makeLoop(doc, 2);
        const TempoRendering r = TempoRender::render(doc, 150.0, GapFill::Silence);
        const std::uint32_t fade = TempoRender::fadeFrames(44100);
        EXPECT_EQ(fade, 132u); // 3 ms
        // The first slice (22050 frames) gets 17640: its last frame is silent, the fade
        // falls in equal steps over the 132 frames before it, the next slice begins at once.
        const std::uint32_t next = 17640;
        for (int ch = 0; ch < 2; ++ch) {
            EXPECT_EQ(r.pcm.samples()[(next - 1) * 2 + ch], 0);
            const std::int16_t before = sourceSample(doc, next - fade - 1, ch);
            EXPECT_EQ(r.pcm.samples()[(next - fade - 1) * 2 + ch], before);
            EXPECT_EQ(r.pcm.samples()[(next - fade) * 2 + ch],
                faded(sourceSample(doc, next - fade, ch), fade, fade));
            EXPECT_EQ(r.pcm.samples()[next * 2 + ch], sourceSample(doc, 22050, ch));
        }
    }

    TEST(TempoRender, HeldDecayFillsTheGapAndFadesToNothing)
    {
        SampleDocument doc;
        makeLoop(doc, 1);
        const TempoRendering held = TempoRender::render(doc, 90.0, GapFill::HeldDecay);
        const TempoRendering silent = TempoRender::render(doc, 90.0, GapFill::Silence);
        ASSERT_EQ(held.frames, silent.frames);
        const std::vector<std::int64_t> starts = sliceStarts(kHitFrames);
        const double ratio = 120.0 / 90.0;
        for (std::size_t k = 0; k < starts.size(); ++k) {
            SCOPED_TRACE(testing::Message() << "slice " << k);
            const bool last = k + 1 == starts.size();
            const std::int64_t length = (last ? kFrames : starts[k + 1]) - starts[k];
            const std::int64_t at = roundHalfEven64(starts[k] * ratio);
            const std::int64_t next = last ? held.frames : roundHalfEven64(starts[k + 1] * ratio);
            // Before the smoother's tail zone (the last 23 %) the slice is its own samples.
            const std::int64_t untouched = length - SegmentReader::tailZoneLength(length * 2) / 2;
            for (std::int64_t i = 0; i < untouched; ++i)
                ASSERT_EQ(held.pcm.samples()[at + i], sourceSample(doc, starts[k] + i, 0)) << i;
            // A third more room: the held end reaches well into the gap that the silent
            // rendering leaves empty, and is silent again before the next slice.
            std::int64_t sounding = 0;
            for (std::int64_t i = length; i < next - at; ++i) {
                EXPECT_EQ(silent.pcm.samples()[at + i], 0);
                sounding += held.pcm.samples()[at + i] != 0;
            }
            EXPECT_GT(sounding, (next - at - length) / 2);
            EXPECT_LE(std::abs(held.pcm.samples()[next - 1]), 1);
        }
    }

    TEST(TempoRender, SplitChannelsMoveTheirOwnSlices)
    {
        SampleDocument doc;
        // Left points carry mark 2, right points mark 1.
        const std::vector<std::uint32_t> left { 22050, 44100 };
        const std::vector<std::uint32_t> right { 33075, 66150 };
        makeDocument(doc, 2, kFrames,
            { left[0] * 4, right[0] * 4 + 2, left[1] * 4, right[1] * 4 + 2 }, { 2, 1, 2, 1 });
        doc.channelMode = ChannelMode::Split;
        doc.notify(DocumentChange::Points);
        doc.bars = 1;
        UpdateTempo(doc);
        const auto listBefore = doc.boundaries.count();

        const TempoRendering both = TempoRender::render(doc, 100.0, GapFill::Silence);
        ASSERT_EQ(both.channels, 2);
        expectSilentGapRendering(both, doc, sliceStarts(left), kFrames, 0, 0);
        expectSilentGapRendering(both, doc, sliceStarts(right), kFrames, 1, 1);
        EXPECT_EQ(doc.boundaries.count(), listBefore);
        EXPECT_EQ(doc.leftLocator, 0u);

        doc.firstChannel = doc.lastChannel = 2;
        const TempoRendering rightOnly = TempoRender::render(doc, 100.0, GapFill::Silence);
        ASSERT_EQ(rightOnly.channels, 1);
        expectSilentGapRendering(rightOnly, doc, sliceStarts(right), kFrames, 1, 0);
    }

    TEST(TempoRender, ALoopRegionInsideTheSampleIsRenderedFromItsLeftLocator)
    {
        SampleDocument doc;
        makeLoop(doc, 2);
        // The second half, one half bar: the hits at 44100 (the left locator) and 66150.
        doc.leftLocator = 44100 * 4;
        doc.rightLocator = kFrames * 4;
        doc.bars = 0;
        doc.beats = 2;
        UpdateTempo(doc);
        ASSERT_DOUBLE_EQ(doc.tempo, 120.0);
        const TempoRendering r = TempoRender::render(doc, 80.0, GapFill::Silence);
        EXPECT_EQ(r.frames, 66150u);
        EXPECT_EQ(r.pcm.samples()[0], sourceSample(doc, 44100, 0));
        EXPECT_EQ(r.pcm.samples()[33075 * 2 + 1], sourceSample(doc, 66150, 1));
    }

    TEST(TempoRender, RefusesWhatCannotBeRendered)
    {
        struct Case {
            const char* what;
            std::int32_t bars;
            std::uint32_t right; // frames
            double tempo;
            const char* message;
        };
        const Case cases[] = {
            { "no bars or beats", 0, kFrames, 100.0, "The loop has no tempo" },
            { "an empty region", 1, 0, 100.0, "The loop has no tempo" },
            { "a tempo of zero", 1, kFrames, 0.0, "The tempo must be from 1 to 10000 BPM." },
            { "a tempo too fast", 1, kFrames, 20000.0, "The tempo must be from 1 to 10000 BPM." },
        };
        for (const Case& c : cases) {
            SampleDocument doc;
            makeLoop(doc, 1);
            doc.bars = c.bars;
            doc.rightLocator = c.right * 2;
            UpdateTempo(doc);
            try {
                TempoRender::render(doc, c.tempo, GapFill::Silence);
                ADD_FAILURE() << c.what << " was rendered";
            } catch (const TempoRenderError& e) {
                EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u)
                    << c.what << ": " << e.what();
            }
        }
    }

    TEST(TempoRender, TheFileHoldsTheRepeatedPassesGaplessly)
    {
        SampleDocument doc;
        makeLoop(doc, 2);
        const TempoRendering r = TempoRender::render(doc, 110.0, GapFill::Silence);
        // A pass of several megabytes, written in parts, and not a whole number of them.
        const TempoRendering large = [] {
            TempoRendering l;
            l.channels = 2;
            l.sampleRate = 44100;
            l.frames = 654321;
            l.pcm.resize(l.frames * 4u);
            for (std::uint32_t i = 0; i < l.frames * 2u; ++i)
                l.pcm.samples()[i] = static_cast<std::int16_t>(i * 7919u);
            return l;
        }();
        ScratchDir dir;
        for (const TempoRendering* rendering : { &r, &large }) {
            for (const std::string name : { "loop.wav", "loop.aif" }) {
                const std::string path = dir.file(name);
                TempoRender::write(path, *rendering, 3);
                const ReadBack back = readBack(path);
                const std::size_t bytes = rendering->pcm.length();
                EXPECT_EQ(back.format.channels, 2);
                EXPECT_EQ(back.format.sampleRate, 44100u);
                ASSERT_EQ(back.data.size(), bytes * 3u) << name;
                for (int pass = 0; pass < 3; ++pass) {
                    ASSERT_EQ(
                        std::memcmp(back.data.data() + pass * bytes, rendering->pcm.data(), bytes),
                        0)
                        << name << " pass " << pass << " of " << rendering->frames << " frames";
                }
            }
        }
        // A folder that does not exist: the error, and nothing left behind.
        EXPECT_THROW(TempoRender::write(dir.file("none/loop.wav"), r, 1), FileError);
    }

} // namespace
} // namespace sw::test
