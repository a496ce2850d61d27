#include "document/TempoDetector.h"
#include "document/LinkedModeMerge.h"
#include "document/PointFinder.h"
#include "support/DocumentFixture.h"
#include "support/TempoLoops.h"

#include <gtest/gtest.h>

#include <cmath>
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
