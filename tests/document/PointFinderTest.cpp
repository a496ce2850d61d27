#include "document/PointFinder.h"
#include "document/PointSearch.h"
#include "support/FinderFixtures.h"
#include "util/QueuedMainThread.h"

#include <gtest/gtest.h>

namespace sw {

namespace {
    using test::Signal;

    struct Expected {
        std::uint32_t position;
        std::int32_t level;
        std::uint8_t channel;
    };

    void expectPoints(const PointTable& t, const std::vector<Expected>& expected)
    {
        ASSERT_EQ(t.count(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const SlicePoint& p = t[i + 1];
            EXPECT_EQ(p.position, expected[i].position) << "point " << i + 1;
            EXPECT_EQ(p.level, expected[i].level) << "point " << i + 1;
            EXPECT_EQ(p.channel, expected[i].channel) << "point " << i + 1;
            EXPECT_EQ(p.enabled, 1) << "point " << i + 1;
            EXPECT_EQ(p.locked, 0) << "point " << i + 1;
        }
    }

    // Three hits of 2000 frames, alternating +A/-A, in 2 s of mono silence at 44100 Hz.
    Signal threeHits()
    {
        Signal s(1, 88200);
        s.hit(22050, 10000, 2000).hit(44100, 300, 2000).hit(66150, 1000, 2000);
        return s;
    }
} // namespace

// Every value below is worked out by hand from the phases (frames; bytes are twice that).
//
// Phase 1. Silence never detects (C' = 0.495 S' < S'). A hit detects in the block where it
// begins, five frames after the block's end: 22050 lies in block 108 (21935..22139) -> 22145;
// 44100 in block 216 -> 44285; 66150 in block 323 -> 66220. The reset to 65536 keeps the
// rest of each hit from detecting again (that would need a block range above 86380).
//
// Phase 2 (W 240, n 20, m 12). Point 1: start 21905, hit at +145. Windows 12..8 reach it
// (peak 10000, best 10000 at w 12); window 7 ends at +139: peak 0, offset 20 x 6 -> 22025.
// Point 2: start 44045, the hit at +55 has magnitude 300 <= 384, so window 12 (offset 220)
// ends the search -> 44265, inside the quiet hit. Point 3: start 65980, hit at +170, window
// 8 is the first silent one -> 65980 + 140 = 66120.
//
// Phase 3 (W 192, q 96; 3 points: refinements of points 1 and 2 only). Point 1: start
// 21833, frames 95 and 191 are silent -> E 0 at w 96 -> 21833 + 190 = 22023; walks in
// silence stay. Point 2: walks inside the hit stay (every window peaks at 300); start
// 44073, at w 96 both frames lie in the hit, E = 1 + 1 = 2 <= 3 -> 44073 + 190 = 44263.
// Point 3 is only walked: 66120.
//
// Phase 4 (W 300, h 150). Points 1 and 3 sit in silence: forward to the frame before the
// hit -> 22049 and 66149. Point 2: every frame of the 600 is 300, the walk goes forward to
// the window's end -> 44113 + 598 = 44711 (300 < 500).
//
// Phases 5 and 6. Point 1: frames 21849 .. 44510 swing 20000, the 500 frames before are
// silent -> round(20000 / 20001 x 65535) = 65532. Point 2: frames 44511.. swing 600, the
// frames 44011..44510 before it also 600 -> 0. Point 3: swing 2000 over silence -> 65502.
TEST(PointFinder, GoldenThreeHits)
{
    SampleDocument doc;
    loadSignal(doc, threeHits());
    const PointFinder finder(doc);

    PointTable t;
    finder.detectOnsets(t);
    ASSERT_EQ(t.count(), 3u);
    EXPECT_EQ(t[1].position, 22145u * 2);
    EXPECT_EQ(t[2].position, 44285u * 2);
    EXPECT_EQ(t[3].position, 66220u * 2);

    EXPECT_EQ(finder.quietSpot(22145 * 2), 22025u * 2);
    EXPECT_EQ(finder.quietSpot(44285 * 2), 44265u * 2);
    EXPECT_EQ(finder.quietSpot(66220 * 2), 66120u * 2);
    EXPECT_EQ(finder.fineSearch(22025 * 2), 22023u * 2);
    EXPECT_EQ(finder.fineSearch(44265 * 2), 44263u * 2);
    EXPECT_EQ(finder.walkPair(22023 * 2), 22023u * 2);
    EXPECT_EQ(finder.walkPair(44263 * 2), 44263u * 2);
    EXPECT_EQ(finder.snapToLowSample(22023 * 2), 22049u * 2);
    EXPECT_EQ(finder.snapToLowSample(44263 * 2), 44711u * 2);
    EXPECT_EQ(finder.snapToLowSample(66120 * 2), 66149u * 2);

    QueuedMainThread main;
    runPointSearch(doc, main);
    expectPoints(doc.points, { { 44098, 65532, 1 }, { 89422, 0, 1 }, { 132298, 65502, 1 } });
    EXPECT_EQ(doc.points[0].position, 0u);
    EXPECT_EQ(doc.points[0].enabled, 0);
    EXPECT_EQ(doc.points[4].position, doc.dataLength());
    EXPECT_EQ(doc.points[4].enabled, 0);
    EXPECT_FALSE(doc.findPending);
    EXPECT_FALSE(doc.busy);
}

// The walks, step by step: windows accepted 0, 1, 3, 6, 10 frames away while their peaks fall.
TEST(PointFinder, WalksAcceptFallingWindowsAtGrowingSteps)
{
    // A V around frame 100; the first and last 20 frames fall towards the data's ends.
    Signal s(1, 2000);
    for (int f = 0; f < 2000; ++f)
        s.samples[f] = static_cast<std::int16_t>(100 + 50 * std::abs(f - 100));
    for (int f = 0; f < 20; ++f) {
        s.samples[f] = static_cast<std::int16_t>(10 * f);
        s.samples[1999 - f] = static_cast<std::int16_t>(10 * f);
    }
    SampleDocument doc;
    loadSignal(doc, s);
    const PointFinder finder(doc);
    // Windows at 110 (peak 750), 109 (700), 107 (600), 104 (450), 100 (250); 95 (350) stops.
    EXPECT_EQ(finder.walk(110 * 2, -1), 100u * 2);
    // Windows at 90 (600), 91, 93, 96, 100 (250); 105 (500) stops.
    EXPECT_EQ(finder.walk(90 * 2, 1), 100u * 2);
    // Windows at 6, 5, 3, 0; the next one would begin before the data.
    EXPECT_EQ(finder.walk(6 * 2, -1), 0u);
    // Windows at 1990, 1991, 1993, 1996; that one holds the last frame, so the silence
    // past the end is never taken.
    EXPECT_EQ(finder.walk(1990 * 2, 1), 1996u * 2);
}

struct EdgeCase {
    const char* name;
    std::uint16_t channels;
    std::uint32_t rate;
    std::size_t frames;
    std::vector<std::size_t> hits; // start frames of hits of 1500 frames
    std::int16_t amplitude;
    ChannelMode mode;
    std::vector<Expected> points; // the points after the search
};

class PointFinderEdge : public ::testing::TestWithParam<EdgeCase> { };

TEST_P(PointFinderEdge, FindsTheseHandWorkedPoints)
{
    const EdgeCase& c = GetParam();
    Signal s(c.channels, c.frames);
    for (const std::size_t h : c.hits)
        s.hit(h, c.amplitude, 1500);
    SampleDocument doc;
    loadSignal(doc, s, c.rate);
    doc.channelMode = c.mode;
    QueuedMainThread main;
    runPointSearch(doc, main);
    expectPoints(doc.points, c.points);
    EXPECT_EQ(doc.points[doc.points.count() + 1].position, doc.dataLength());
}

// Levels: a hit of 8000 swings 16000 over silence: round(16000 / 16001 x 65535) = 65531;
// one of 20000: 65533.
INSTANTIATE_TEST_SUITE_P(Cases, PointFinderEdge,
    ::testing::Values(
        // No range ever rises in silence.
        EdgeCase { "silence", 1, 44100, 44100, {}, 8000, ChannelMode::Linked, {} },
        // Too short: data length div 205 below 3 leaves no block.
        EdgeCase { "tooShort", 1, 44100, 307, {}, 8000, ChannelMode::Linked, {} },
        // One hit after a second: block 216 -> 44285, then back to the frame before it.
        EdgeCase { "singleHit", 1, 44100, 66150, { 44100 }, 8000, ChannelMode::Linked,
            { { 44099 * 2, 65531, 1 } } },
        // A loud hit at frame 20 is detected at 210 (a softer one would not beat the start
        // values). Phase 2's window starts at -30; window 2 (frames -29..9) is the first
        // silent one: -30 + 20 -> 0, not below. The fine search: -192 + 190 -> 0 again; the
        // snap walks forward to frame 19.
        EdgeCase { "hitAtTheStart", 1, 44100, 22050, { 20 }, 20000, ChannelMode::Linked,
            { { 19 * 2, 65533, 1 } } },
        // At 22050 Hz the windows halve (phase 2: 120 frames of windows of 10) while
        // FindSize stays 205: the hit at 22050 is detected at 205 x 108 + 5.
        EdgeCase { "halfRate", 1, 22050, 44100, { 22050 }, 8000, ChannelMode::Linked,
            { { 22049 * 2, 65531, 1 } } },
        // Split stereo: pass 1 (right, mark 1, +2) fills the table first, pass 2 (left,
        // mark 2) after it; sorted they pair up at each hit.
        EdgeCase { "splitStereo", 2, 44100, 66150, { 22050, 44100 }, 8000, ChannelMode::Split,
            { { 22049 * 4, 65531, 2 }, { 22049 * 4 + 2, 65531, 1 }, { 44099 * 4, 65531, 2 },
                { 44099 * 4 + 2, 65531, 1 } } },
        // Linked stereo: the merge keeps the first of each pair, frame-aligned, mark 1.
        EdgeCase { "linkedStereo", 2, 44100, 66150, { 22050, 44100 }, 8000, ChannelMode::Linked,
            { { 22049 * 4, 65531, 1 }, { 44099 * 4, 65531, 1 } } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PointFinder, LengthsScaleWithTheRateButFindSizeDoesNot)
{
    SampleDocument doc;
    loadSignal(doc, Signal(1, 1000), 22050);
    const PointFinder half(doc);
    EXPECT_EQ(half.scaled(240), 120);
    EXPECT_EQ(half.scaled(20), 10);
    EXPECT_EQ(half.scaled(192), 96);
    EXPECT_EQ(half.scaled(300), 150);
    loadSignal(doc, Signal(1, 1000), 48000);
    EXPECT_EQ(PointFinder(doc).scaled(240), 261); // 261.22
    loadSignal(doc, Signal(1, 1000), 32000);
    EXPECT_EQ(PointFinder(doc).scaled(20), 15); // 14.51
    EXPECT_EQ(PointFinder::FindSize, 205);
}

TEST(PointFinder, KeepPointsRefinesWithoutDetecting)
{
    SampleDocument doc;
    loadSignal(doc, threeHits());
    // Locked grid-like points, one where no onset would be found.
    for (const std::uint32_t frame : { 22300u, 30000u, 44500u })
        doc.points.append(SlicePoint { frame * 2, 32640, 1, 1, 1, 0 });
    doc.points.setBoundaries(doc.dataLength());
    doc.keepPoints = true;
    QueuedMainThread main;
    runPointSearch(doc, main);
    ASSERT_EQ(doc.points.count(), 3u);
    // Point 3 sits in the quiet hit: phase 2 stops at its first window (44260 + 220), the
    // walks stay, the snap runs to the end of its 600 frames: 44480 - 150 + 598.
    EXPECT_EQ(doc.points[3].position, 44928u * 2);
    for (std::uint32_t i = 1; i <= 3; ++i) {
        EXPECT_EQ(doc.points[i].locked, 1);
        EXPECT_NE(doc.points[i].level, 32640) << "levels are measured again";
    }
    EXPECT_FALSE(doc.keepPoints);
}

TEST(PointFinder, NoPointLeavesTheData)
{
    // Quiet frames up to the end: the snap walks forward over them but not into the
    // silence past the end, in mono and on either channel of stereo.
    for (const std::uint16_t channels : { 1, 2 }) {
        Signal s(channels, 5000);
        for (auto& v : s.samples)
            v = 100;
        s.hit(0, 9000, 4000);
        SampleDocument doc;
        loadSignal(doc, s);
        const PointFinder finder(doc);
        const std::uint32_t frame = 2 * channels;
        for (std::uint32_t offset = 0; offset < frame; offset += 2) {
            const std::uint32_t last = doc.dataLength() - frame + offset;
            EXPECT_EQ(finder.snapToLowSample(last - 50 * frame), last);
            EXPECT_EQ(finder.walk(last - 3 * frame, 1), last - 3 * frame);
        }
    }
}

TEST(PointFinder, DetectionStopsAt8192Points)
{
    // A loud block every fourth block detects each time: 8300 bursts.
    Signal s(1, 8300 * 4 * 205 + 2000);
    for (std::size_t b = 0; b < 8300; ++b)
        s.hit((4 * b + 3) * 205, 20000, 205);
    SampleDocument doc;
    loadSignal(doc, s);
    PointTable t;
    const PointFinder finder(doc);
    ASSERT_GT(finder.detectPass(1, 9000).size(), 8192u);
    finder.detectOnsets(t);
    EXPECT_EQ(t.count(), 8192u);
    EXPECT_TRUE(t.full());
}

TEST(PointSearch, TellsOfTheLimitWhicheverStepThinnedTheTableAfterwards)
{
    // Bursts every fourth block in both channels: each channel pass alone finds more than
    // the table holds. The linked merge then keeps about one point a waveform column, far
    // below the limit, yet points past the limit were never found.
    struct Case {
        const char* name;
        std::uint16_t channels;
        ChannelMode mode;
        std::size_t bursts;
        bool limit;
    };
    for (const Case c : {
             Case { "mono", 1, ChannelMode::Linked, 8300, true },
             Case { "stereo linked", 2, ChannelMode::Linked, 8300, true },
             Case { "stereo split", 2, ChannelMode::Split, 8300, true },
             Case { "stereo linked, few points", 2, ChannelMode::Linked, 100, false },
         }) {
        Signal s(c.channels, c.bursts * 4 * 205 + 2000);
        for (std::size_t b = 0; b < c.bursts; ++b)
            s.hit((4 * b + 3) * 205, 20000, 205);
        SampleDocument doc;
        loadSignal(doc, s);
        doc.channelMode = c.mode;
        QueuedMainThread main;
        runPointSearch(doc, main);
        if (c.mode == ChannelMode::Linked && c.channels == 2) {
            EXPECT_LT(doc.points.count(), PointTable::kMaxPoints) << c.name;
        }
        EXPECT_EQ(doc.points.limitReached(), c.limit) << c.name;

        // A fresh load starts without the warning.
        loadSignal(doc, Signal(c.channels, 1000));
        EXPECT_FALSE(doc.points.limitReached()) << c.name;
    }
}

TEST(PointFinder, SliderChoosesAmongTheFoundPointsWithoutANewSearch)
{
    SampleDocument doc;
    loadSignal(doc, threeHits());
    QueuedMainThread main;
    runPointSearch(doc, main);
    doc.notify(DocumentChange::Points);
    EXPECT_EQ(doc.boundaries.count(), 0u) << "threshold 65536 after a load";
    doc.setSliderPosition(65534 - 65510); // threshold 65510: only 65532 passes
    EXPECT_EQ(doc.boundaries.count(), 1u);
    doc.setSliderPosition(65535); // threshold -1: levels of 0 and more
    EXPECT_EQ(doc.boundaries.count(), 3u);
    EXPECT_FALSE(doc.findPending);
}

TEST(PointFinder, WorkerWithoutFindPendingOnlyShowsAndRestoresTheStatus)
{
    SampleDocument doc;
    loadSignal(doc, threeHits());
    doc.findPending = false;
    std::vector<std::string> shown;
    std::string status = "16 Bit / 44100 hz mono";
    FinderHooks hooks;
    hooks.statusText = [&] { return status; };
    hooks.setStatusText = [&](const std::string& s) { shown.push_back(status = s); };
    bool finished = false;
    hooks.finished = [&] { finished = true; };
    QueuedMainThread main;
    runPointSearch(doc, main, hooks);
    EXPECT_EQ(doc.points.count(), 0u);
    EXPECT_EQ(shown, (std::vector<std::string> { "Cutting...", "16 Bit / 44100 hz mono" }));
    EXPECT_TRUE(finished);
    EXPECT_FALSE(doc.busy);
    EXPECT_FALSE(PointSearch::running());
}

} // namespace sw

namespace sw {

// Phase 3 as written: refinement k, then a backward and a forward walk of every point.
void refineAndWalkAsWritten(const PointFinder& finder, PointTable& t)
{
    const std::uint32_t rounds = PointFinder::refinementRounds(t.count());
    for (std::uint32_t k = 1; k <= rounds; ++k) {
        t[k].position = finder.fineSearch(t[k].position);
        for (std::uint32_t j = 1; j <= t.count(); ++j)
            t[j].position = finder.walk(t[j].position, -1);
        for (std::uint32_t j = 1; j <= t.count(); ++j)
            t[j].position = finder.walk(t[j].position, 1);
    }
}

TEST(PointFinder, FastPhaseThreeEqualsThePhaseAsWritten)
{
    for (const std::uint16_t channels : { 1, 2 }) {
        for (const std::uint32_t seed : { 1u, 2u, 3u }) {
            SampleDocument doc;
            loadSignal(doc, test::drumLoop(channels, 44100 * 6, 2205 + 700 * seed, seed));
            const PointFinder finder(doc);
            PointTable fast;
            finder.detectOnsets(fast);
            ASSERT_GT(fast.count(), 50u);
            for (std::uint32_t j = 1; j <= fast.count(); ++j)
                fast[j].position = finder.quietSpot(fast[j].position);
            PointTable literal = fast;
            finder.refineAndWalk(fast);
            refineAndWalkAsWritten(finder, literal);
            for (std::uint32_t j = 1; j <= fast.count(); ++j)
                ASSERT_EQ(fast[j].position, literal[j].position) << "point " << j;
        }
    }
}

TEST(PointFinder, ChannelPassesSideBySideFillTheTableAsOneAfterTheOther)
{
    SampleDocument doc;
    loadSignal(doc, test::drumLoop(2, 44100 * 10, 3000));
    const PointFinder finder(doc);
    PointTable t;
    finder.detectOnsets(t);
    std::vector<std::uint32_t> serial = finder.detectPass(1, 8192);
    const auto left = finder.detectPass(2, 8192 - static_cast<std::uint32_t>(serial.size()));
    serial.insert(serial.end(), left.begin(), left.end());
    ASSERT_EQ(t.count(), serial.size());
    for (std::uint32_t j = 1; j <= t.count(); ++j) {
        EXPECT_EQ(t[j].position, serial[j - 1]);
        EXPECT_EQ(t[j].channel, t[j].position % 4 == 2 ? 1 : 2);
    }
}

} // namespace sw
