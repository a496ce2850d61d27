/*
 * Checks which byte ranges and settings a segment send hands to the sampler driver, with no MIDI
 * involved. A test builds a document in memory and runs the sequence on a worker; the recording
 * driver notes each sample and resumes the sequence at once, until the finish callback ends the
 * wait on the main thread. The sequence keeps references to the document, driver, abort flag and
 * main thread, so they have to live until that callback. The sequencer must be set before the
 * launch, as the driver calls it from within sendSample.
 */
#include "document/SampleDocument.h"
#include "sampler/SegmentSendSequence.h"
#include "sampler/SendSequencer.h"
#include "util/QueuedMainThread.h"

#include <gtest/gtest.h>

namespace sw {

namespace {
    // Records what the sequence asks for and is done with every sample at once.
    class RecordingDriver final : public SamplerDriver {
    public:
        void setSequencer(SendSequencer* s) override { sequencer = s; }
        // The abort flag is set before resume(), so the sequence finds it when it goes on to the
        // next segment. With abortAfter at -1 the comparison never holds, as at least one sample
        // has been counted by then, and abortFlag is not touched.
        void sendSample(const SendSampleArgs& a) override
        {
            sent.push_back(a);
            if (abortAfter == static_cast<int>(sent.size()))
                abortFlag->store(true);
            sequencer->resume();
        }
        SendSequencer* sequencer = nullptr;
        std::vector<SendSampleArgs> sent;
        int abortAfter = -1;
        std::atomic<bool>* abortFlag = nullptr;
    };

    struct Point {
        std::uint32_t position;
        std::uint8_t channel = 1;
    };

    // Positions, locators and length are bytes, not frames: a stereo frame takes 4 of them. Split
    // mode makes the two channels be cut separately, linked mode cuts them together.
    std::unique_ptr<SampleDocument> document(int channels, std::uint32_t length,
        const std::vector<Point>& points, std::uint32_t left, std::uint32_t right,
        bool split = false)
    {
        auto doc = std::make_unique<SampleDocument>();
        SampleDocument& d = *doc;
        d.format = WaveFormat::pcm16(static_cast<std::uint16_t>(channels), 44100);
        d.buffer.resize(length);
        d.fileName = "/loops/amen.break.wav";
        d.documentPresent = true;
        d.channelMode = split ? ChannelMode::Split : ChannelMode::Linked;
        for (const Point& p : points)
            d.points.append(SlicePoint { p.position, 0, 1, 1, p.channel, 0 });
        d.points.setBoundaries(length);
        d.notify(DocumentChange::Points);
        d.leftLocator = left;
        d.rightLocator = right;
        return doc;
    }

    // Start in the document in bytes, but length in bytes per channel, which is why stereo lengths
    // below are half the distance between two cuts.
    struct Span {
        std::uint32_t start;
        std::uint32_t length;
        bool operator==(const Span&) const = default;
    };

    struct Outcome {
        std::vector<Span> spans;
        std::vector<SendSampleArgs> args;
        bool finished = false;
    };

    // Runs one sequence to its end and returns what the driver recorded. The sequence belongs to
    // the worker once launched, so the driver gets its raw pointer before the move.
    Outcome run(SampleDocument& doc, SegmentSendSequence::Options o, int abortAfter = -1)
    {
        QueuedMainThread main;
        RecordingDriver driver;
        std::atomic<bool> abort { false };
        driver.abortAfter = abortAfter;
        driver.abortFlag = &abort;
        Outcome r;
        auto seq = std::make_unique<SegmentSendSequence>(
            main, doc, driver, o, abort, [&] { r.finished = true; });
        driver.setSequencer(seq.get());
        Worker::launch(std::move(seq));
        EXPECT_TRUE(main.runUntil([&] { return r.finished; }));
        for (const SendSampleArgs& a : driver.sent)
            r.spans.push_back({ a.start, a.length });
        r.args = driver.sent;
        return r;
    }
} // namespace

TEST(SendSequence, SegmentsOfTheLoopRegion)
{
    struct Case {
        const char* what;
        std::unique_ptr<SampleDocument> doc;
        SegmentSendSequence::Options options;
        std::vector<Span> spans;
    };
    // Position 10 and offset -3 make 7 the first sample number.
    const SegmentSendSequence::Options segments { false, 'L', 10, -3 };
    std::vector<Case> cases;
    cases.push_back({ "mono", document(1, 50000, { { 10000 }, { 30000 } }, 0, 40000), segments,
        { { 0, 10000 }, { 10000, 20000 }, { 30000, 10000 } } });
    cases.push_back(
        { "mono, no points", document(1, 50000, {}, 0, 40000), segments, { { 0, 40000 } } });
    // The locators 6 and 40002 fall inside a frame and move down to 4 and 40000. The first segment
    // is then (20000 - 4) / 2 = 9998 bytes per channel.
    cases.push_back({ "linked", document(2, 50000, { { 20000 } }, 6, 40002), segments,
        { { 4, 9998 }, { 20000, 10000 } } });
    // The right channel starts 2 bytes into the frame. The point at 10000 makes no cut here, the
    // one at 20002 does: (20002 - 2) / 2 = 10000, then (40000 - 20002) / 2 = 9999.
    cases.push_back(
        { "split, right", document(2, 50000, { { 10000, 2 }, { 20002, 1 } }, 0, 40000, true),
            { false, 'R', 10, -3 }, { { 2, 10000 }, { 20002, 9999 } } });
    // In region mode the point at 20000 is ignored and one sample covers the range, 40000 / 2
    // bytes per channel.
    cases.push_back({ "region, linked", document(2, 50000, { { 20000 } }, 0, 40000),
        { true, 'L', 10, -3 }, { { 0, 20000 } } });
    cases.push_back({ "region, split L", document(2, 50000, {}, 0, 40000, true),
        { true, 'L', 10, -3 }, { { 0, 19998 } } });
    cases.push_back({ "region, split R", document(2, 50000, {}, 0, 40000, true),
        { true, 'R', 10, -3 }, { { 2, 19994 } } });
    // The length must come out as 0 here and not wrap round to a huge unsigned number.
    cases.push_back({ "region shorter than a frame", document(2, 50000, {}, 0, 6, true),
        { true, 'L', 10, -3 }, { { 0, 0 } } });
    for (Case& c : cases) {
        SampleDocument& doc = *c.doc;
        // Noted before the run because the sequence works on the document itself; afterwards
        // locators, boundaries and channel range must be as they were.
        const std::uint32_t left = doc.leftLocator, right = doc.rightLocator;
        const std::uint32_t count = doc.boundaries.count();
        const Outcome r = run(doc, c.options);
        EXPECT_EQ(r.spans, c.spans) << c.what;
        for (std::size_t i = 0; i < r.args.size(); ++i) {
            EXPECT_EQ(r.args[i].sampleNumber, 7 + i) << c.what;
            EXPECT_EQ(r.args[i].displayNumber, static_cast<std::int32_t>(i + 1)) << c.what;
            EXPECT_EQ(r.args[i].singleSample, c.options.regionMode);
            EXPECT_FALSE(r.args[i].chained);
        }
        EXPECT_EQ(doc.leftLocator, left) << c.what;
        EXPECT_EQ(doc.rightLocator, right) << c.what;
        EXPECT_EQ(doc.boundaries.count(), count) << c.what;
        EXPECT_EQ(doc.firstChannel, 1);
        EXPECT_EQ(doc.lastChannel, 2);
    }
}

TEST(SendSequence, LinkedStereoSendsBothChannelsAsOneSample)
{
    auto doc = document(2, 50000, {}, 0, 40000);
    const Outcome r = run(*doc, { true, 'L', 0, 0 });
    ASSERT_EQ(r.args.size(), 1u);
    EXPECT_TRUE(r.args[0].linked);
    EXPECT_EQ(r.args[0].sentChannels, 2);
    EXPECT_EQ(r.args[0].channels, 2);
    // The name is the file name without its directory, cut at the first dot and not at the last.
    EXPECT_EQ(r.args[0].name, "amen");
}

TEST(SendSequence, AnAbortSendsNoFurtherSample)
{
    // Four points make five segments of 8000 bytes, so four are still outstanding when the flag is
    // set during the first.
    auto doc = document(1, 50000, { { 8000 }, { 16000 }, { 24000 }, { 32000 } }, 0, 40000);
    const Outcome r = run(*doc, { false, 'L', 0, 0 }, 1);
    EXPECT_EQ(r.spans.size(), 1u);
    // An abort must still reach the finish callback, or whoever waits for the sequence would never
    // go on.
    EXPECT_TRUE(r.finished);
}

} // namespace sw
