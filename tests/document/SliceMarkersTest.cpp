#include "document/SliceMarkers.h"
#include "document/ConvertedLoad.h"
#include "document/SampleLoader.h"
#include "document/Tempo.h"
#include "support/MarkerBuilder.h"
#include "support/ScratchDir.h"
#include "support/WaveBuilder.h"

#include <gtest/gtest.h>

namespace sw {

namespace {
    namespace mk = test::markers;

    constexpr std::uint32_t kFrames = 20000;

    std::string wavWith(const test::ScratchDir& dir, std::uint16_t channels,
        std::vector<test::ExtraChunk> after, std::vector<test::ExtraChunk> before = {})
    {
        test::WavSpec spec;
        spec.channels = channels;
        spec.samples = test::testSignal(kFrames, channels);
        spec.chunksAfterData = std::move(after);
        spec.chunksBeforeData = std::move(before);
        const std::string path = dir.file("in.wav");
        test::writeBytes(path, test::buildWav(spec));
        return path;
    }

    std::string aiffWith(
        const test::ScratchDir& dir, std::uint16_t channels, const test::Bytes& mark)
    {
        test::AiffSpec spec;
        spec.channels = channels;
        spec.samples = test::testSignal(kFrames, channels);
        spec.extraChunks = { { "MARK", mark } };
        const std::string path = dir.file("in.aif");
        test::writeBytes(path, test::buildAiff(spec));
        return path;
    }

    struct Point {
        std::uint32_t position;
        std::uint8_t channel;
        bool operator==(const Point&) const = default;
    };

    std::ostream& operator<<(std::ostream& os, const Point& p)
    {
        return os << p.position << "/" << int(p.channel);
    }

    std::vector<Point> lockedPoints(const SampleDocument& doc)
    {
        std::vector<Point> out;
        for (std::uint32_t i = 1; i <= doc.points.count(); ++i) {
            if (doc.points[i].locked)
                out.push_back({ doc.points[i].position, doc.points[i].channel });
        }
        return out;
    }

    std::vector<std::uint32_t> boundaryPositions(const SampleDocument& doc)
    {
        std::vector<std::uint32_t> out;
        for (std::uint32_t i = 1; i <= doc.boundaries.count(); ++i)
            out.push_back(doc.boundaries[i].position);
        return out;
    }
} // namespace

// Markers out of order, repeated, at the first frame and past the end, in the places real
// files put them, become one locked, active point each, in order.
TEST(SliceMarkers, MarkersOfTheFileBecomeLockedPoints)
{
    const std::vector<std::uint32_t> messy { 9000, 300, 300, 0, 25000, 1200, kFrames };
    struct Case {
        const char* name;
        std::uint16_t channels;
        bool aiff;
        bool cueBeforeData;
        bool split;
        std::vector<Point> expected;
    } cases[] = {
        { "WAV mono, cue after the data", 1, false, false, false,
            { { 600, 1 }, { 2400, 1 }, { 18000, 1 } } },
        { "WAV stereo, cue before the data", 2, false, true, false,
            { { 1200, 1 }, { 4800, 1 }, { 36000, 1 } } },
        { "AIFF stereo", 2, true, false, false, { { 1200, 1 }, { 4800, 1 }, { 36000, 1 } } },
        { "AIFF mono", 1, true, false, false, { { 600, 1 }, { 2400, 1 }, { 18000, 1 } } },
        // Split mode: the left channel's points carry mark 2, the right one's mark 1 on the
        // right sample of the frame.
        { "WAV split stereo", 2, false, false, true,
            { { 1200, 2 }, { 1202, 1 }, { 4800, 2 }, { 4802, 1 }, { 36000, 2 }, { 36002, 1 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScratchDir dir;
        const test::ExtraChunk cue { "cue ", mk::cue(messy) };
        const std::string path = c.aiff ? aiffWith(dir, c.channels, mk::mark(messy))
            : c.cueBeforeData           ? wavWith(dir, c.channels, {}, { cue })
                                        : wavWith(dir, c.channels, { cue });
        SampleDocument doc;
        loadDocument(doc, path, false, true);
        EXPECT_EQ(doc.metadata.markers, messy);
        EXPECT_EQ(doc.metadata.frames, kFrames);
        // The first frame and three more: 0, 300, 1200, 9000.
        EXPECT_EQ(sliceMarkerNote(doc.metadata), "4 slice markers in this file");
        if (c.split)
            doc.channelMode = ChannelMode::Split;
        EXPECT_TRUE(useSliceMarkers(doc));
        EXPECT_EQ(lockedPoints(doc), c.expected);
        EXPECT_EQ(doc.points.count(), c.expected.size());
        EXPECT_EQ(doc.boundaries.count(), c.expected.size());
        EXPECT_TRUE(doc.metadata.markersInUse);
        EXPECT_FALSE(doc.findPending);
    }
}

// The found points stay with their levels, inactive until Unlock All and the slider; a found
// point on a marker is that marker.
TEST(SliceMarkers, FoundPointsKeepTheirLevels)
{
    test::ScratchDir dir;
    SampleDocument doc;
    loadDocument(doc, wavWith(dir, 1, { { "cue ", mk::cue({ 100, 400 }) } }), false, true);
    doc.points.append(SlicePoint { 300, 3000, 1, 0, 1, 0 });
    doc.points.append(SlicePoint { 800, 5000, 1, 1, 1, 0 }); // the marker at frame 400
    doc.points.append(SlicePoint { 1600, 7000, 1, 0, 1, 0 });
    doc.points.setBoundaries(doc.dataLength());
    useSliceMarkers(doc);

    ASSERT_EQ(doc.points.count(), 4u);
    const std::vector<std::int32_t> levels { 0, 3000, 5000, 7000 };
    const std::vector<std::uint32_t> positions { 200, 300, 800, 1600 };
    for (std::uint32_t i = 1; i <= 4; ++i) {
        EXPECT_EQ(doc.points[i].position, positions[i - 1]) << i;
        EXPECT_EQ(doc.points[i].level, levels[i - 1]) << i;
    }
    EXPECT_EQ(boundaryPositions(doc), (std::vector<std::uint32_t> { 200, 800 }));
    // Unlock All and the slider bring the found points back; the markers keep their levels.
    for (std::uint32_t i = 1; i <= doc.points.count(); ++i)
        doc.points[i].locked = 0;
    doc.setSliderPosition(65534 - 4000);
    EXPECT_EQ(boundaryPositions(doc), (std::vector<std::uint32_t> { 800, 1600 }));
}

// A table's worth of markers is taken; one more is refused with the point-limit message and
// leaves the points as they were.
TEST(SliceMarkers, MoreMarkersThanTheTableHoldsAreRefused)
{
    for (const std::uint32_t count : { PointTable::kMaxPoints, PointTable::kMaxPoints + 1 }) {
        SCOPED_TRACE(count);
        std::vector<std::uint32_t> frames;
        for (std::uint32_t i = 1; i <= count; ++i)
            frames.push_back(i * 2);
        test::ScratchDir dir;
        SampleDocument doc;
        loadDocument(doc, wavWith(dir, 1, { { "cue ", mk::cue(frames) } }), false, true);
        doc.points.append(SlicePoint { 1000, 3000, 1, 0, 1, 0 });
        doc.points.setBoundaries(doc.dataLength());
        if (count <= PointTable::kMaxPoints) {
            useSliceMarkers(doc);
            EXPECT_EQ(lockedPoints(doc).size(), count);
            EXPECT_EQ(doc.boundaries.count(), count);
        } else {
            try {
                useSliceMarkers(doc);
                FAIL() << "no refusal";
            } catch (const MarkerLimitError& e) {
                EXPECT_STREQ(e.what(), kPointLimitMessage);
            }
            EXPECT_EQ(doc.points.count(), 1u);
            EXPECT_EQ(doc.points[1].position, 1000u);
            EXPECT_FALSE(doc.metadata.markersInUse);
        }
    }
}

// Chunks that claim more than they hold give what they hold, and never stop the load.
TEST(SliceMarkers, DamagedMarkerChunksGiveWhatTheyHold)
{
    test::Bytes shortCue = mk::cue({ 10, 20, 30 });
    shortCue[0] = 200; // claims 200 points
    test::Bytes shortMark = mk::mark({ 10, 20 });
    shortMark[1] = 90;
    test::Bytes cutMark = mk::mark({ 10, 20 });
    cutMark.resize(cutMark.size() - 3);
    struct Case {
        const char* name;
        bool aiff;
        test::Bytes data;
        std::vector<std::uint32_t> expected;
    } cases[] = {
        { "cue count past its chunk", false, shortCue, { 10, 20, 30 } },
        { "cue shorter than its count", false, { 1, 0 }, {} },
        { "MARK count past its chunk", true, shortMark, { 10, 20 } },
        { "MARK cut inside a name", true, cutMark, { 10, 20 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScratchDir dir;
        const std::string path
            = c.aiff ? aiffWith(dir, 1, c.data) : wavWith(dir, 1, { { "cue ", c.data } });
        SampleDocument doc;
        loadDocument(doc, path, false, true);
        EXPECT_EQ(doc.metadata.markers, c.expected);
        EXPECT_TRUE(doc.documentPresent);
    }
}

// The window's load thread reads the data alone; the markers come with it, and go with Close.
TEST(SliceMarkers, TheDataReadBringsTheMarkersAndCloseDropsThem)
{
    test::ScratchDir dir;
    SampleDocument doc;
    readSampleData(doc, wavWith(dir, 2, { { "cue ", mk::cue({ 700 }) } }));
    EXPECT_EQ(doc.metadata.markers, std::vector<std::uint32_t> { 700 });
    EXPECT_EQ(doc.metadata.frames, kFrames);
    closeDocument(doc);
    EXPECT_FALSE(doc.metadata.hasMarkers());
    EXPECT_EQ(sliceMarkerNote(doc.metadata), "");
    EXPECT_TRUE(doc.metadata.chunks.empty());
    // A file without markers leaves the points alone.
    loadDocument(doc, wavWith(dir, 2, {}), false, true);
    doc.points.append(SlicePoint { 4000, 3000, 1, 1, 1, 0 });
    doc.points.setBoundaries(doc.dataLength());
    doc.notify(DocumentChange::Points);
    EXPECT_FALSE(useSliceMarkers(doc));
    EXPECT_EQ(lockedPoints(doc), (std::vector<Point> { { 4000, 1 } }));
    EXPECT_EQ(doc.boundaries.count(), 1u);
}

// A copy converted from a file the reader refuses keeps that file's markers.
TEST(SliceMarkers, ConvertedCopiesKeepTheSourcesMarkers)
{
    test::ScratchDir dir;
    test::WavSpec spec;
    spec.channels = 2;
    spec.bits = 24;
    spec.rawData = test::Bytes(kFrames * 6, 0x11);
    spec.chunksAfterData = { { "cue ", mk::cue({ 5000, 100 }) }, { "acid", mk::acid(8, 0) } };
    const std::string path = dir.file("deep.wav");
    test::writeBytes(path, test::buildWav(spec));
    SampleDocument doc;
    loadConvertedDocument(doc, path, true);
    ASSERT_EQ(doc.dataLength(), kFrames * 4);
    EXPECT_EQ(doc.metadata.markers, (std::vector<std::uint32_t> { 5000, 100 }));
    EXPECT_EQ(doc.metadata.acidBeats, 8u);
    useSliceMarkers(doc);
    EXPECT_EQ(lockedPoints(doc), (std::vector<Point> { { 400, 1 }, { 20000, 1 } }));
}

// The acid chunk's beats become bars of four and the beats left over, and so the tempo of the
// loop region.
TEST(SliceMarkers, AcidBeatsGiveBarsBeatsAndTempo)
{
    struct Case {
        std::uint32_t beats;
        bool used;
        std::int32_t bars;
        std::int32_t leftOver;
    } cases[] = {
        { 16, true, 4, 0 }, { 10, true, 2, 2 }, { 3, true, 0, 3 },
        { 0, false, 1, 0 }, // no beats: the bars of the load stay
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.beats);
        test::ScratchDir dir;
        SampleDocument doc;
        loadDocument(doc, wavWith(dir, 2, { { "acid", mk::acid(c.beats, 128.0f) } }), false, true);
        EXPECT_EQ(doc.metadata.acidBeats, c.beats);
        EXPECT_EQ(useAcidBeats(doc), c.used);
        EXPECT_EQ(doc.bars, c.bars);
        EXPECT_EQ(doc.beats, c.leftOver);
        if (c.used) {
            EXPECT_DOUBLE_EQ(doc.tempo, tempoOf(kFrames * 4, 4, 44100, c.bars, c.leftOver));
        }
    }
}

} // namespace sw
