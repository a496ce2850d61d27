#include "document/TempoDetector.h"
#include "document/LinkedModeMerge.h"
#include "document/PointFinder.h"
#include "document/PointSearch.h"
#include "support/DocumentFixture.h"
#include "support/FinderFixtures.h"
#include "support/TempoLoops.h"
#include "util/QueuedMainThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <tuple>

namespace sw {

namespace {
    // The loop loaded with the finder's points, as the window has it after the load.
    void loadLoop(SampleDocument& doc, const test::TempoLoop& loop)
    {
        test::setUpDocument(doc, loop.samples, loop.channels);
        PointFinder(doc).search(doc.points, false);
        if (doc.stereo())
            mergeToLinkedPoints(doc, kDefaultWaveformWidth);
        doc.leftLocator = 0;
        doc.rightLocator = doc.dataLength();
    }

    TempoEstimate detect(const test::TempoLoopSpec& spec, const TempoRange& range = {})
    {
        SampleDocument doc;
        loadLoop(doc, test::makeTempoLoop(spec));
        return detectTempo(doc, range);
    }
} // namespace

using LoopAxes = std::tuple<double, int, bool, bool, std::uint16_t>;

test::TempoLoopSpec specOf(const LoopAxes& a)
{
    return { .bpm = std::get<0>(a),
        .bars = std::get<1>(a),
        .swing = std::get<2>(a),
        .pickup = std::get<3>(a),
        .channels = std::get<4>(a) };
}

class KnownTempoLoops : public ::testing::TestWithParam<LoopAxes> { };

TEST_P(KnownTempoLoops, GiveTheirTempoAndBars)
{
    const test::TempoLoopSpec spec = specOf(GetParam());
    const TempoEstimate e = detect(spec);
    EXPECT_NEAR(e.tempo, spec.bpm, 0.5);
    EXPECT_EQ(e.bars, spec.bars);
    EXPECT_EQ(e.beats, 0);
    EXPECT_GE(e.confidence, kConfidentTempo);
}

INSTANTIATE_TEST_SUITE_P(Table, KnownTempoLoops,
    ::testing::Combine(::testing::Values(70.0, 84.0, 96.5, 110.0, 126.0, 140.0, 163.0, 180.0),
        ::testing::Values(1, 2, 4), ::testing::Bool(), ::testing::Bool(),
        ::testing::Values<std::uint16_t>(1, 2)),
    [](const auto& info) { return specOf(info.param).name(); });

} // namespace sw

namespace sw {

struct WholeBarsCase {
    const char* name;
    double bpm;
    int bars;
    std::uint16_t channels;
};

class WholeBarLoops : public ::testing::TestWithParam<WholeBarsCase> { };

// A loop cut to whole bars takes its tempo from its length: only the bars are counted.
TEST_P(WholeBarLoops, TakeTheTempoOfTheirLength)
{
    const WholeBarsCase& c = GetParam();
    const test::TempoLoop loop
        = test::makeTempoLoop({ .bpm = c.bpm, .bars = c.bars, .channels = c.channels });
    SampleDocument doc;
    loadLoop(doc, loop);
    const TempoEstimate e = detectTempo(doc);
    const double seconds = static_cast<double>(loop.frames()) / test::TempoLoop::kRate;
    EXPECT_TRUE(e.wholeBeats);
    EXPECT_EQ(e.bars, c.bars);
    EXPECT_EQ(e.beats, 0);
    EXPECT_NEAR(e.tempo, 240.0 * c.bars / seconds, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, WholeBarLoops,
    ::testing::Values(WholeBarsCase { "oneBar", 97.3, 1, 1 },
        WholeBarsCase { "twoBarsStereo", 133.7, 2, 2 }, WholeBarsCase { "fourBars", 151.2, 4, 1 },
        WholeBarsCase { "slowTwoBars", 71.9, 2, 1 }),
    [](const auto& info) { return std::string(info.param.name); });

struct OctaveCase {
    const char* name;
    test::TempoLoopSpec spec;
    TempoRange range;
    double tempo;
    std::int32_t bars, beats;
};

class OctaveChoices : public ::testing::TestWithParam<OctaveCase> { };

// Double or half the played tempo fits the hits as well; the count a musician would give wins.
TEST_P(OctaveChoices, CountAsAMusicianWould)
{
    const OctaveCase& c = GetParam();
    const TempoEstimate e = detect(c.spec, c.range);
    EXPECT_NEAR(e.tempo, c.tempo, 0.5);
    EXPECT_EQ(e.bars, c.bars);
    EXPECT_EQ(e.beats, c.beats);
}

INSTANTIATE_TEST_SUITE_P(Cases, OctaveChoices,
    ::testing::Values(
        // Busy 16th hats over a slow backbeat: the beat is the kick and snare, not the 8ths.
        OctaveCase {
            "slowSixteenths", { .bpm = 74.0, .bars = 2, .sixteenthHats = true }, {}, 74.0, 2, 0 },
        // Kick and snare alone, fast: half the tempo would leave half a bar.
        OctaveCase {
            "fastBackbeat", { .bpm = 172.0, .bars = 1, .hatLevel = 0.0 }, {}, 172.0, 1, 0 },
        // Swung 8ths do not make a grid of their own at double tempo.
        OctaveCase { "swungSlow", { .bpm = 66.0, .bars = 2, .swing = true, .hatLevel = 0.5 }, {},
            66.0, 2, 0 },
        // A range above the played tempo gives its double and twice the bars.
        OctaveCase { "rangeAbove", { .bpm = 70.0, .bars = 1 }, { 100.0, 200.0 }, 140.0, 2, 0 },
        // A range below gives half, and a one-bar loop then holds two beats.
        OctaveCase { "rangeBelow", { .bpm = 180.0, .bars = 1 }, { 60.0, 100.0 }, 90.0, 0, 2 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TempoConfidence, IsLowWithoutABeat)
{
    test::Signal white(1, 4 * 44100);
    std::uint32_t x = 7;
    for (auto& v : white.samples) {
        x = x * 1664525u + 1013904223u;
        v = static_cast<std::int16_t>(static_cast<std::int32_t>(x) >> 17);
    }
    // Hits at no steady spacing: 90 to 700 ms apart.
    test::Signal scattered(1, 8 * 44100);
    for (std::size_t at = 2000; at < scattered.frames();) {
        x = x * 1664525u + 1013904223u;
        scattered.hit(at, static_cast<std::int16_t>(8000 + (x >> 20)), 1500);
        at += 4000 + (x >> 8) % 27000;
    }
    const struct {
        const char* name;
        test::Signal signal;
    } cases[] = {
        { "whiteNoise", white },
        { "scatteredHits", scattered },
        { "singleHit", test::Signal(1, 4 * 44100).hit(44100, 20000, 4000) },
        { "silence", test::Signal(1, 4 * 44100) },
    };
    for (const auto& c : cases) {
        SampleDocument doc;
        loadLoop(doc, test::TempoLoop { 1, c.signal.samples });
        const TempoEstimate e = detectTempo(doc);
        EXPECT_LT(e.confidence, kConfidentTempo) << c.name;
    }
}

// Only the hits inside the loop region count, timed from the left locator.
TEST(TempoRegion, IsTheLoopRegion)
{
    const test::TempoLoop inner = test::makeTempoLoop({ .bpm = 128.0, .bars = 2 });
    const test::TempoLoop outer = test::makeTempoLoop({ .bpm = 87.0, .bars = 2 });
    test::TempoLoop joined { 1, outer.samples };
    joined.samples.insert(joined.samples.end(), inner.samples.begin(), inner.samples.end());
    SampleDocument doc;
    loadLoop(doc, joined);
    doc.leftLocator = static_cast<std::uint32_t>(outer.samples.size() * 2);
    const TempoEstimate e = detectTempo(doc);
    EXPECT_TRUE(e.wholeBeats);
    EXPECT_NEAR(e.tempo, 128.0, 0.5);
    EXPECT_EQ(e.bars, 2);
}

// The hits may come in any order, two channels' points at one time among them: a short loop
// and a long one (whose passes run side by side) give the same estimate as in time order.
TEST(TempoHits, GiveOneEstimateInAnyOrder)
{
    const double bpm = 126.0;
    for (const int bars : { 2, 160 }) {
        std::vector<TempoOnset> inOrder;
        for (int beat = 0; beat < bars * 4; ++beat) {
            const double at = beat * 60.0 / bpm;
            const double level = beat % 2 == 0 ? 1.0 : 0.8;
            inOrder.push_back({ at, level });
            inOrder.push_back({ at, level * 0.9 }); // the other channel's point
            inOrder.push_back({ at + 30.0 / bpm, 0.3 });
        }
        const double seconds = bars * 4 * 60.0 / bpm;
        const TempoEstimate expected = estimateTempo(inOrder, seconds);
        EXPECT_NEAR(expected.tempo, bpm, 0.5) << bars;
        EXPECT_EQ(expected.bars, bars);

        std::vector<TempoOnset> reversed(inOrder.rbegin(), inOrder.rend());
        std::vector<TempoOnset> shuffled = inOrder;
        std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(bars));
        for (const auto& onsets : { reversed, shuffled }) {
            const TempoEstimate e = estimateTempo(onsets, seconds);
            EXPECT_EQ(e.tempo, expected.tempo) << bars;
            EXPECT_EQ(e.bars, expected.bars) << bars;
            EXPECT_EQ(e.beats, expected.beats) << bars;
            EXPECT_EQ(e.confidence, expected.confidence) << bars;
            EXPECT_EQ(e.wholeBeats, expected.wholeBeats) << bars;
        }
    }
}

} // namespace sw

namespace sw {

TEST(TempoOffer, TextNamesTheTempoAndLength)
{
    const struct {
        TempoEstimate estimate;
        const char* text;
    } cases[] = {
        { { .tempo = 126.04, .bars = 2 }, "\u2248 126.0 BPM, 2 bars \u2014 click to use" },
        { { .tempo = 90.0, .bars = 1, .beats = 2 },
            "\u2248 90.0 BPM, 1 bar 2 beats \u2014 click to use" },
        { { .tempo = 180.0, .beats = 1 }, "\u2248 180.0 BPM, 1 beat \u2014 click to use" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(tempoOfferText(c.estimate), c.text);
}

// Offered only while nothing is set and the beat is clear; taken as if typed.
TEST(TempoOffer, IsOfferedWhileUnsetAndTakenAsTyped)
{
    SampleDocument doc;
    loadLoop(doc, test::makeTempoLoop({ .bpm = 126.0, .bars = 2 }));
    const TempoEstimate clear = detectTempo(doc);
    doc.bars = doc.beats = 0;
    EXPECT_TRUE(offersTempo(doc, clear));
    TempoEstimate unsure = clear;
    unsure.confidence = kConfidentTempo - 0.01;
    EXPECT_FALSE(offersTempo(doc, unsure));

    EXPECT_EQ(useTempoEstimate(doc, clear), "126.00 BPM");
    EXPECT_EQ(doc.bars, 2);
    EXPECT_EQ(doc.beats, 0);
    EXPECT_FALSE(offersTempo(doc, clear)) << "bars are set now";
}

} // namespace sw

namespace sw {

// On a long linked stereo loop the merge keeps one point a waveform column, too few to hear
// the beat in; the search's hook hands over its points before that, and detection on them
// counts every bar.
TEST(TempoOfALongLoop, ComesFromThePointsBeforeTheMerge)
{
    const int bars = 150; // five minutes at 120 BPM
    const test::TempoLoop loop = test::makeTempoLoop({ .bpm = 120.0, .bars = bars, .channels = 2 });
    SampleDocument doc;
    test::setUpDocument(doc, loop.samples, loop.channels);
    doc.findPending = true;
    std::optional<PointTable> searched;
    FinderHooks hooks;
    hooks.searched = [&searched](const PointTable& points) { searched = points; };
    QueuedMainThread main;
    runPointSearch(doc, main, std::move(hooks));
    ASSERT_TRUE(searched);
    doc.leftLocator = 0;
    doc.rightLocator = doc.dataLength();
    ASSERT_LT(doc.points.count() * 4, searched->count()) << "the merge thinned the points";

    const TempoEstimate e = detectTempo(doc, *searched);
    EXPECT_NEAR(e.tempo, 120.0, 0.5);
    EXPECT_EQ(e.bars, bars);
    EXPECT_GE(e.confidence, kConfidentTempo);
}

} // namespace sw
