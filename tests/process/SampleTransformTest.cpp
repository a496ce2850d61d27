/*
 * Runs the commands that rewrite samples in place, normalise, invert and quantise, on small inputs
 * with exact results, then tests what the processing commands share: work in blocks, the copy
 * file, undo and failure. Commands that are expected to start go through ProcessFixture::run,
 * which waits for completion before the samples, prompts and statuses are examined. Where the
 * start itself may fail, the start function is called directly. After a failure the samples must
 * be what they were before.
 */
#include "process/NormaliseWorker.h"
#include "process/ProcessCommands.h"
#include "process/ProcessMessages.h"
#include "process/QuantiseWorker.h"

#include "process/ProcessFixture.h"
#include "support/ScratchDir.h"
#include "support/WaveBuilder.h"
#include "util/Rounding.h"

#include <cmath>

namespace sw {

using test::ProcessFixture;
using test::samplesOf;
using test::setUpDocument;

TEST(Normalise, ScalesThePeakToThePercentage)
{
    struct Case {
        const char* name;
        std::int32_t percentage;
        bool dc;
        std::vector<std::int16_t> before;
        std::vector<std::int16_t> after;
    };
    // The factor is 32767 / peak × percentage / 100, and results are truncated toward zero. In the
    // first case 32767 / 16000 is about 2.048, so -8000 gives -16383.5, stored as -16383. With dc
    // set the mean is subtracted first: the mean of 1000 leaves 0, 2000, -2000, 0. Truncation can
    // also cost the peak a step: 30000 times its factor comes out just under 32767 and is stored
    // as 32766.
    const Case cases[] = {
        { "example", 100, false, { -8000, 16000, 0, 4000 }, { -16383, 32767, 0, 8191 } },
        { "already full scale", 100, false, { -32767, 32767, 5, -1 }, { -32767, 32767, 5, -1 } },
        { "negative percentage inverts", -100, false, { -8000, 16000 }, { 16383, -32767 } },
        { "above 100 % clips", 200, false, { -8000, 16000, 4000 }, { -32767, 32767, 16383 } },
        { "dc centre", 100, true, { 1000, 3000, -1000, 1000 }, { 0, 32767, -32767, 0 } },
        { "extended precision truncates", 100, false, { 30000, 15000 }, { 32766, 16383 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProcessFixture f;
        setUpDocument(f.doc, c.before, 1);
        ASSERT_TRUE(f.run([&](ProcessContext& ctx) {
            return startNormalise(ctx, NormaliseOptions { c.percentage, c.dc });
        }));
        EXPECT_EQ(samplesOf(f.doc), c.after);
        EXPECT_TRUE(f.prompt.empty());
        EXPECT_EQ(f.doc.title(), "loop.wav* - Slicewright");
        EXPECT_FALSE(f.doc.busy);
        EXPECT_EQ(f.host.statuses.front(), kNormalisingStatus);
        // The progress text comes first and the format line last, so the status is back to normal
        // once the command has finished.
        EXPECT_EQ(f.host.statuses.back(), "16 Bit / 44100 hz mono");
        EXPECT_EQ(f.host.stops, 1);
        EXPECT_EQ(f.host.closes, 0) << "normalise keeps the wave output open";
    }
}

TEST(Normalise, DcCentreOfAnOffsetSine)
{
    ProcessFixture f;
    std::vector<std::int16_t> s;
    // 4410 samples hold ten full periods of 441, so the sine itself averages to zero and the mean
    // is the offset of 1000.
    for (int i = 0; i < 4410; ++i)
        s.push_back(
            static_cast<std::int16_t>(1000 + std::lround(8000 * std::sin(i * 2 * M_PI / 441))));
    setUpDocument(f.doc, s, 1);
    ASSERT_TRUE(f.run([](ProcessContext& ctx) { return startNormalise(ctx, {}); }));
    const auto after = samplesOf(f.doc);
    double sum = 0;
    for (const std::int16_t v : after)
        sum += v;
    EXPECT_NEAR(sum / after.size(), 0.0, 1.0);
    EXPECT_EQ(*std::max_element(after.begin(), after.end()), 32767);
    // The upper peak must reach full scale exactly; the lower one gets a few steps of room for
    // rounding in the input, the mean and the scaling.
    EXPECT_LE(*std::min_element(after.begin(), after.end()), -32760);
}

TEST(Normalise, OneSelectedChannelOfALinkedStereoSample)
{
    ProcessFixture f;
    setUpDocument(f.doc, { 100, 1000, -200, 4000, 300, -8000 }, 2);
    // The peak is looked for in the selected channel alone: 8000 gives a factor of about 4.096, so
    // 1000 becomes 4095. The left samples keep their values although the channels are linked.
    f.doc.firstChannel = f.doc.lastChannel = 2; // only the right channel ticked
    ASSERT_TRUE(f.run([](ProcessContext& ctx) { return startNormalise(ctx, { 100, false }); }));
    EXPECT_EQ(
        samplesOf(f.doc), (std::vector<std::int16_t> { 100, 4095, -200, 16383, 300, -32767 }));
}

TEST(Normalise, DigitalSilenceFailsAndStaysAsItWas)
{
    ProcessFixture f;
    setUpDocument(f.doc, std::vector<std::int16_t>(40000, 0), 1);
    // The start succeeds, so run returns true; the failure arises later, in the worker. A peak of
    // zero gives no finite factor, and scale throws on infinity instead of producing a sample.
    ASSERT_TRUE(f.run([](ProcessContext& ctx) { return startNormalise(ctx, {}); }));
    ASSERT_EQ(f.prompt.entries().size(), 1u);
    EXPECT_EQ(f.prompt.last().text, kProcessingErrorMessage);
    EXPECT_EQ(f.prompt.last().icon, UserPrompt::Icon::Error);
    EXPECT_EQ(samplesOf(f.doc), std::vector<std::int16_t>(40000, 0));
    EXPECT_FALSE(f.doc.busy);
    EXPECT_THROW(NormaliseWorker::scale(INFINITY, 0, 0), InvalidOperation);
}

TEST(Invert, ComplementsAndTwiceRestores)
{
    ProcessFixture f;
    const std::vector<std::int16_t> before { 0, 32767, -32768, 5, -5 };
    setUpDocument(f.doc, before, 1);
    ASSERT_TRUE(f.run([](ProcessContext& ctx) { return startInvert(ctx); }));
    // The complement is -x - 1, not -x. So -32768 becomes 32767 without overflow, and a second
    // pass restores each value exactly.
    EXPECT_EQ(samplesOf(f.doc), (std::vector<std::int16_t> { -1, -32768, 32767, -6, 4 }));
    EXPECT_EQ(f.host.stops, 1);
    // Unlike normalise, invert also closes the wave output.
    EXPECT_EQ(f.host.closes, 1);
    ASSERT_TRUE(f.run([](ProcessContext& ctx) { return startInvert(ctx); }));
    EXPECT_EQ(samplesOf(f.doc), before);
}

TEST(Quantise, KeepsTheSignificantBits)
{
    struct Case {
        int level;
        std::int16_t in;
        std::int16_t out;
    };
    // The level is the number of leading bits kept, so the step is 2^(16 - level): 4096 at level
    // 4, 256 at level 8. Values go to the multiple nearer zero: 1000 becomes 768 and -1000 becomes
    // -768. At level 1 only -32768 survives, and level 0 silences everything.
    const Case cases[] = { { 4, 4095, 0 }, { 4, 4096, 4096 }, { 4, -4095, 0 }, { 8, 1000, 768 },
        { 8, -1000, -768 }, { 1, 32767, 0 }, { 1, -32768, -32768 }, { 1, -1, 0 }, { 0, -32768, 0 },
        { 0, 32767, 0 } };
    for (const Case& c : cases)
        EXPECT_EQ(QuantiseWorker::quantise(c.level, c.in), c.out) << c.level << " " << c.in;

    ProcessFixture f;
    setUpDocument(f.doc, { 4095, 4096, -4095, 8191 }, 1);
    ASSERT_TRUE(f.run([](ProcessContext& ctx) { return startQuantise(ctx, 4); }));
    EXPECT_EQ(samplesOf(f.doc), (std::vector<std::int16_t> { 0, 4096, 0, 4096 }));
}

TEST(ProcessingFramework, LargeSamplesGoThroughEveryBlockAndUndoRedoes)
{
    ProcessFixture f;
    // 50001 frames are 200004 bytes: six full blocks and a tail of 3396, so a loop that drops or
    // repeats the last part is caught.
    const auto before = test::testSignal(50001, 2); // blocks of 32768 bytes and a short tail
    setUpDocument(f.doc, before, 2);
    test::addPoints(f.doc, { 4000, 80000 });
    ASSERT_TRUE(f.run([](ProcessContext& ctx) { return startInvert(ctx); }));
    const auto inverted = samplesOf(f.doc);
    // The complement is computed as int, so it is cast back to 16 bits before comparing.
    for (std::size_t i = 0; i < before.size(); ++i)
        ASSERT_EQ(inverted[i], static_cast<std::int16_t>(~before[i])) << i;
    EXPECT_EQ(f.undo.kind(), UndoKind::WholeSample);
    f.undo.undo(f.doc, f.host);
    EXPECT_EQ(samplesOf(f.doc), before);
    EXPECT_EQ(test::pointPositions(f.doc), (std::vector<std::uint32_t> { 4000, 80000 }));
    // Undo brings back the modified flag along with the samples and points, and redo sets it
    // again.
    EXPECT_FALSE(f.doc.modified);
    f.undo.undo(f.doc, f.host);
    EXPECT_EQ(samplesOf(f.doc), inverted);
    EXPECT_TRUE(f.doc.modified);
}

TEST(ProcessingFramework, WithUndoOffTheCopyFileIsAlwaysRemoved)
{
    test::ScratchDir dir;
    // Temporary files are directed to the scratch folder, where the count by prefix at the end
    // finds any that were left behind.
    test::ScopedTempFolder temp(dir.path());
    ProcessFixture f(false);
    setUpDocument(f.doc, test::testSignal(40000, 1), 1);
    ASSERT_TRUE(f.run([](ProcessContext& ctx) { return startInvert(ctx); }));
    ASSERT_TRUE(f.run([](ProcessContext& ctx) { return startStripSilence(ctx, {}); }));
    ASSERT_TRUE(f.run([](ProcessContext& ctx) { return startRandomise(ctx, {}); }));
    ASSERT_TRUE(f.run([](ProcessContext& ctx) {
        return startConvertChannels(ctx, ChannelConversion::MonoToStereo);
    }));
    // The conversion left the document in stereo, so it is set up afresh, this time with silence.
    // Normalise fails on that, which checks that the copy file also goes away on the error path.
    // The single prompt belongs to this run; the four before it raised none.
    setUpDocument(f.doc, std::vector<std::int16_t>(100, 0), 1);
    ASSERT_TRUE(f.run([](ProcessContext& ctx) { return startNormalise(ctx, {}); })); // fails
    EXPECT_EQ(f.prompt.entries().size(), 1u);
    EXPECT_EQ(test::filesWithPrefix(dir.path(), "QZRND"), 0);
    EXPECT_FALSE(f.undo.available());
}

TEST(ProcessingFramework, AMissingCopyFileChangesNothing)
{
    ProcessFixture f(false);
    setUpDocument(f.doc, { 1, 2, 3, 4 }, 1);
    test::ScopedTempFolder temp("/nonexistent-folder-for-processing");
    // The copy is made before any sample is changed, so a failure here leaves the data, the busy
    // flag and the modified flag untouched.
    EXPECT_FALSE(startInvert(f.context));
    ASSERT_EQ(f.prompt.entries().size(), 1u);
    EXPECT_EQ(f.prompt.last().text, kProcessingErrorMessage);
    EXPECT_EQ(samplesOf(f.doc), (std::vector<std::int16_t> { 1, 2, 3, 4 }));
    EXPECT_FALSE(f.doc.busy);
    EXPECT_FALSE(f.doc.modified);
}

TEST(ProcessingFramework, AFullDiskChangesNothing)
{
    // The copy of the old samples goes to the undo file or to a temporary file, depending on
    // recording; both ways must survive a failed write.
    for (const bool recording : { true, false }) {
        SCOPED_TRACE(recording ? "undo file" : "temporary copy file");
        ProcessFixture f(recording);
        const auto before = test::testSignal(30000, 2);
        setUpDocument(f.doc, before, 2);
        {
            // 30000 stereo frames are 120000 bytes, far over the limit of 8192, so writing the
            // copy breaks off partway. The inner braces end the limit before the results are
            // checked.
            test::ScopedFileSizeLimit limit(8192);
            // The failure may come at the start or later in the worker. Completion is waited for
            // only if the command started, since otherwise done would not be set.
            if (startInvert(f.context)) {
                EXPECT_TRUE(f.main.runUntil([&] { return f.done; }));
            }
        }
        ASSERT_EQ(f.prompt.entries().size(), 1u);
        EXPECT_EQ(f.prompt.last().text, kProcessingErrorMessage);
        EXPECT_EQ(samplesOf(f.doc), before);
        EXPECT_FALSE(f.undo.available());
    }
}

} // namespace sw
