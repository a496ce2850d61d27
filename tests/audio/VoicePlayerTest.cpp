// The voices a MIDI keyboard plays: the kit taken from the loop region, notes, velocity,
// note-off, many voices at once, and a kit changed while notes sound.
#include "audio/VoicePlayer.h"
#include "audio/VoiceKit.h"
#include "document/KeyMapping.h"
#include "document/SampleDocument.h"
#include "document/SegmentReader.h"
#include "support/WaveBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace sw::test {
namespace {

    constexpr std::uint32_t kRate = 44100;

    void noteOn(VoicePlayer& p, int key, int velocity = 127)
    {
        const std::uint8_t m[]
            = { 0x90, static_cast<std::uint8_t>(key), static_cast<std::uint8_t>(velocity) };
        p.receive(m, sizeof m);
    }

    void noteOff(VoicePlayer& p, int key, bool asZeroVelocity = false)
    {
        // A note-on of velocity 0 is a note-off too.
        const std::uint8_t m[] = { static_cast<std::uint8_t>(asZeroVelocity ? 0x91 : 0x80),
            static_cast<std::uint8_t>(key), static_cast<std::uint8_t>(asZeroVelocity ? 0 : 64) };
        p.receive(m, sizeof m);
    }

    // Slice k of `frames` frames holds (k + 1) * 1000 + i % 100 at frame i; keys 48.. play it.
    std::unique_ptr<VoiceKit> numberedKit(
        int slices, std::size_t frames, std::uint16_t channels = 1)
    {
        auto kit = std::make_unique<VoiceKit>();
        kit->channels = channels;
        kit->sampleRate = kRate;
        kit->sliceOfKey.fill(-1);
        for (int k = 0; k < slices; ++k) {
            std::vector<std::int16_t> s;
            for (std::size_t i = 0; i < frames; ++i) {
                for (int c = 0; c < channels; ++c)
                    s.push_back(static_cast<std::int16_t>((k + 1) * 1000 + i % 100 + c * 50));
            }
            kit->slices.push_back(std::move(s));
            kit->sliceOfKey[48 + k] = k;
        }
        return kit;
    }

    std::vector<float> mixFloat(VoicePlayer& p, unsigned frames, unsigned channels = 1)
    {
        std::vector<float> out(frames * channels, 0.0f);
        p.mix(out.data(), frames, channels);
        return out;
    }

    TEST(VoiceKit, TakesTheRegionsSegmentsOnTheKeysOfTheMapping)
    {
        SampleDocument doc;
        doc.format = WaveFormat::pcm16(1, kRate);
        const auto samples = testSignal(1000, 1);
        doc.buffer.resize(2000);
        std::memcpy(doc.buffer.data(), samples.data(), 2000);
        doc.documentPresent = true;
        for (const std::uint32_t p : { 400u, 1000u, 1600u })
            doc.points.append(SlicePoint { p, 1000, 1, 0, 1, 0 });
        doc.points.setBoundaries(doc.dataLength());
        doc.setSliderPosition(65535);
        // The region from the first point: three segments.
        doc.leftLocator = 400;
        doc.rightLocator = 2000;
        KeyMapping keys;
        keys.setSmoothEndPoints(false);
        keys.setInterval(2);
        const auto kit = VoiceKit::fromRegion(doc, keys);
        ASSERT_EQ(kit->channels, 1);
        ASSERT_EQ(kit->slices.size(), 3u);
        EXPECT_EQ(kit->slices[0],
            std::vector<std::int16_t>(samples.begin() + 200, samples.begin() + 500));
        EXPECT_EQ(kit->slices[1],
            std::vector<std::int16_t>(samples.begin() + 500, samples.begin() + 800));
        // The last segment stops one sample short of the region end, as its file does.
        EXPECT_EQ(kit->slices[2].size(), 199u);
        // Interval 2 from 48: notes 48, 51, 54, each with the key beside it on either side.
        for (int key = 0; key < 128; ++key) {
            const int want = key >= 47 && key <= 55 ? (key - 47) / 3 : -1;
            EXPECT_EQ(kit->sliceOfKey[key], want) << key;
        }
        EXPECT_EQ(kit->lowestKey(), 47);
        EXPECT_EQ(kit->highestKey(), 55);

        // With end smoothing the slices are what a bank holds: longer, fading out.
        keys.setSmoothEndPoints(true);
        const auto smooth = VoiceKit::fromRegion(doc, keys);
        EXPECT_EQ(smooth->slices[0].size(), SegmentReader::outputLengthFor(600, true, 30) / 2);
    }

    TEST(VoiceKit, SplitChannelsMakeStereoSlicesOfTheirOwnSegments)
    {
        SampleDocument doc;
        doc.format = WaveFormat::pcm16(2, kRate);
        const auto samples = testSignal(1000, 2);
        doc.buffer.resize(4000);
        std::memcpy(doc.buffer.data(), samples.data(), 4000);
        doc.documentPresent = true;
        doc.points.append(SlicePoint { 1200, 1000, 1, 0, 2, 0 }); // left, frame 300
        doc.points.append(SlicePoint { 2002, 1000, 1, 0, 1, 0 }); // right, frame 500
        doc.points.setBoundaries(doc.dataLength());
        doc.setSliderPosition(65535);
        doc.channelMode = ChannelMode::Split;
        doc.firstChannel = 1;
        doc.lastChannel = 2;
        doc.notify(DocumentChange::Points);
        doc.leftLocator = 0;
        doc.rightLocator = 4000;
        KeyMapping keys;
        keys.setSmoothEndPoints(false);
        const auto kit = VoiceKit::fromRegion(doc, keys);
        ASSERT_EQ(kit->channels, 2);
        ASSERT_EQ(kit->slices.size(), 2u);
        // Slice 0: left frames 0..299 beside right frames 0..499; the shorter side is padded.
        ASSERT_EQ(kit->slices[0].size(), 500u * 2);
        EXPECT_EQ(kit->slices[0][299 * 2], samples[299 * 2]);
        EXPECT_EQ(kit->slices[0][300 * 2], 0);
        EXPECT_EQ(kit->slices[0][499 * 2 + 1], samples[499 * 2 + 1]);
        EXPECT_EQ(kit->slices[1][0], samples[300 * 2]);
        EXPECT_EQ(kit->slices[1][1], samples[500 * 2 + 1]);
        EXPECT_EQ(doc.boundaries.count(), 2u);
    }

    TEST(VoicePlayer, ANoteOnPlaysItsSliceFromTheNextPeriodAtItsVelocity)
    {
        VoicePlayer p;
        p.setKit(numberedKit(4, 300));
        EXPECT_EQ(mixFloat(p, 64), std::vector<float>(64, 0.0f));
        noteOn(p, 50);
        noteOn(p, 40); // no slice on this key
        const auto out = mixFloat(p, 400);
        EXPECT_EQ(p.activeVoices(), 0);
        for (std::size_t i = 0; i < 400; ++i) {
            const float want = i < 300 ? (3000 + i % 100) / 32768.0f : 0.0f;
            ASSERT_EQ(out[i], want) << i;
        }
        // Velocity 64 of 127; the mono slice on both sides of a stereo output.
        noteOn(p, 48, 64);
        const auto stereo = mixFloat(p, 2, 2);
        EXPECT_FLOAT_EQ(stereo[0], 1000 / 32768.0f * 64 / 127);
        EXPECT_FLOAT_EQ(stereo[1], stereo[0]);
    }

    TEST(VoicePlayer, AnOutputAtTwiceTheRateStepsHalfAFrameAtATime)
    {
        VoicePlayer p;
        auto kit = numberedKit(1, 10);
        kit->sampleRate = 22050;
        p.setKit(std::move(kit));
        noteOn(p, 48);
        std::vector<float> out(24, 0.0f);
        ASSERT_TRUE(p.mix(out.data(), 24, 1, 44100));
        for (int i = 0; i < 10; ++i) {
            EXPECT_FLOAT_EQ(out[2 * i] * 32768, 1000 + i) << i;
            // Half way to the next frame; after the last one, half way to silence.
            EXPECT_FLOAT_EQ(out[2 * i + 1] * 32768, i < 9 ? 1000.5f + i : 1009 / 2.0f) << i;
        }
        EXPECT_EQ(out[20], 0.0f);
    }

    TEST(VoicePlayer, NoteOffFadesTheVoiceOutOnlyWhenAskedTo)
    {
        const unsigned release = static_cast<unsigned>(VoicePlayer::kReleaseSeconds * kRate);
        for (const bool stops : { false, true }) {
            for (const bool zeroVelocity : { false, true }) {
                SCOPED_TRACE(testing::Message() << stops << zeroVelocity);
                VoicePlayer p;
                p.setKit(numberedKit(1, 4000));
                p.setNoteOffStops(stops);
                noteOn(p, 48);
                mixFloat(p, 100);
                noteOff(p, 48, zeroVelocity);
                const auto out = mixFloat(p, 1000);
                if (!stops) {
                    EXPECT_FLOAT_EQ(out[999], (1000 + 1099 % 100) / 32768.0f);
                    continue;
                }
                // Falling steadily from the first frame, silent after the release time.
                EXPECT_LT(out[0], (1000 + 100) / 32768.0f);
                for (unsigned i = 1; i + 1 < release; ++i)
                    ASSERT_LT(
                        out[i] / (1000 + (100 + i) % 100), out[i - 1] / (1000 + (99 + i) % 100))
                        << i;
                for (unsigned i = release + 1; i < 1000; ++i)
                    ASSERT_EQ(out[i], 0.0f) << i;
                EXPECT_EQ(p.activeVoices(), 0);
            }
        }
    }

    TEST(VoicePlayer, ManyLoudVoicesSoundTogetherWithoutClipping)
    {
        VoicePlayer p;
        // Sixteen slices near full scale.
        auto kit = std::make_unique<VoiceKit>();
        kit->sampleRate = kRate;
        kit->sliceOfKey.fill(-1);
        for (int k = 0; k < 16; ++k) {
            std::vector<std::int16_t> s(2000);
            for (std::size_t i = 0; i < s.size(); ++i)
                s[i] = static_cast<std::int16_t>(30000 * std::sin(0.01 * (k + 1) * i));
            kit->slices.push_back(s);
            kit->sliceOfKey[60 + k] = k;
        }
        p.setKit(std::move(kit));
        for (int k = 0; k < 12; ++k)
            noteOn(p, 60 + k);
        std::vector<std::int16_t> out(1500 * 2, 0);
        ASSERT_TRUE(p.mix(out.data(), 1500, 2));
        EXPECT_EQ(p.activeVoices(), 12);
        // Twelve voices add up to far beyond full scale: the mix is the plain sum where that
        // stays below the knee and the limited sum elsewhere, never at the rail.
        int peak = 0;
        for (std::size_t f = 0; f < 1500; ++f) {
            float sum = 0.0f;
            for (int k = 0; k < 12; ++k)
                sum += static_cast<std::int16_t>(30000 * std::sin(0.01 * (k + 1) * f)) / 32768.0f;
            const int want = static_cast<int>(std::lrint(VoicePlayer::softLimit(sum) * 32768.0f));
            ASSERT_NEAR(out[f * 2], want, 1) << f;
            ASSERT_EQ(out[f * 2 + 1], out[f * 2]);
            if (std::fabs(sum) <= VoicePlayer::kLimitKnee) {
                ASSERT_NEAR(out[f * 2], std::lrint(sum * 32768.0f), 1) << f;
            }
            peak = std::max(peak, std::abs(int(out[f * 2])));
        }
        EXPECT_GT(peak, 30000);
        EXPECT_LT(peak, 32767);
        // The curve itself: unchanged below the knee, continuous, rising, below the ceiling.
        EXPECT_EQ(VoicePlayer::softLimit(0.5f), 0.5f);
        EXPECT_EQ(VoicePlayer::softLimit(-0.8f), -0.8f);
        float last = 0.0f;
        for (float x = 0.0f; x < 20.0f; x += 0.001f) {
            const float y = VoicePlayer::softLimit(x);
            ASSERT_GE(y, last);
            ASSERT_LT(y - last, 0.0011f);
            ASSERT_LE(y, VoicePlayer::kLimitCeiling);
            last = y;
        }
    }

    TEST(VoicePlayer, MoreNotesThanVoicesTakeOverTheOldest)
    {
        VoicePlayer p;
        p.setKit(numberedKit(20, 10000));
        for (int k = 0; k < 20; ++k) {
            noteOn(p, 48 + k, 1);
            mixFloat(p, 1);
        }
        EXPECT_EQ(p.activeVoices(), VoicePlayer::kVoices);
        // The newest note sounds (it took the oldest voice); controller 123 ends them all.
        const auto newest = mixFloat(p, 1);
        EXPECT_GT(newest[0], 0.0f);
        const std::uint8_t allOff[] = { 0xB0, 123, 0 };
        p.receive(allOff, sizeof allOff);
        mixFloat(p, 1000);
        EXPECT_EQ(p.activeVoices(), 0);
    }

    TEST(VoicePlayer, ANewKitEndsTheOldVoicesAndPlaysItsOwn)
    {
        VoicePlayer p;
        p.setKit(numberedKit(2, 5000));
        noteOn(p, 48);
        mixFloat(p, 10);
        EXPECT_EQ(p.activeVoices(), 1);
        p.setKit(numberedKit(3, 50, 2));
        EXPECT_EQ(mixFloat(p, 10), std::vector<float>(10, 0.0f));
        noteOn(p, 50);
        const auto out = mixFloat(p, 2, 2);
        EXPECT_FLOAT_EQ(out[0], 3000 / 32768.0f);
        EXPECT_FLOAT_EQ(out[1], 3050 / 32768.0f);
        // Replaced again before the audio thread came by, and once more: nothing leaks
        // (the sanitizer build checks).
        p.setKit(numberedKit(1, 10));
        p.setKit(nullptr);
        EXPECT_EQ(mixFloat(p, 4), std::vector<float>(4, 0.0f));
        noteOn(p, 48);
        EXPECT_EQ(mixFloat(p, 4), std::vector<float>(4, 0.0f));
        p.allNotesOff();
    }

} // namespace
} // namespace sw::test
