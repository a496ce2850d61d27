/*
 * Runs chains of processing steps on two fixtures, one with the one-step undo record and one with
 * the full history, and expects the same final document. The history fixture is then undone to the
 * start and redone to the end, with its state compared to a snapshot after each move.
 */
#include "document/UndoRecord.h"
#include "process/ProcessCommands.h"
#include "process/ProcessFixture.h"
#include "support/DocumentState.h"
#include "support/WaveBuilder.h"

#include <functional>
#include <string>
#include <vector>

namespace sw {

using State = test::DocumentState;
using test::ProcessFixture;

namespace {
    // Quiet frames first, for Strip Silence to remove.
    void setUp(ProcessFixture& f)
    {
        // 800 zero samples in stereo are 400 frames, or 1600 bytes, so the byte offsets of the
        // points below all lie beyond the quiet part.
        std::vector<std::int16_t> samples(800, 0);
        const auto signal = test::testSignal(6000, 2, 3);
        samples.insert(samples.end(), signal.begin(), signal.end());
        test::setUpDocument(f.doc, samples, 2);
        test::addPoints(f.doc, { 4000, 9600, 16000 });
    }

    using Step = std::function<void(ProcessFixture&)>;

    // A range edit recorded as the segment commands do, so that the processing after it
    // finds more than one step in the undo file.
    const Step kRangeEdit = [](ProcessFixture& f) {
        // The range is recorded before it is overwritten, since undo needs the old bytes. It
        // covers bytes 8000 to 11999 and so includes the point at 9600.
        f.doc.beginEdit();
        f.undo.recordRange(f.doc, UndoKind::SegmentSilenced, 8000, 4000);
        std::fill_n(f.doc.buffer.data() + 8000, 4000, std::uint8_t(7));
        f.doc.markModified();
        f.doc.notify(DocumentChange::Sample);
    };
    // A failed ASSERT inside a step leaves only that lambda; the test itself goes on with the next
    // step.
    const Step kInvert
        = [](ProcessFixture& f) { ASSERT_TRUE(f.run([](auto& c) { return startInvert(c); })); };
    const Step kNormalise = [](ProcessFixture& f) {
        ASSERT_TRUE(f.run([](auto& c) { return startNormalise(c, { 50, true }); }));
    };
    const Step kStripSilence = [](ProcessFixture& f) {
        ASSERT_TRUE(f.run([](auto& c) { return startStripSilence(c, { 20, 10 }); }));
    };
    const Step kToMono = [](ProcessFixture& f) {
        ASSERT_TRUE(
            f.run([](auto& c) { return startConvertChannels(c, ChannelConversion::Merge); }));
    };
    const Step kRandomise = [](ProcessFixture& f) {
        ASSERT_TRUE(f.run([](auto& c) { return startRandomise(c, { true, 3 }); }));
    };
    // The rate change is called directly, with no completion to wait for.
    const Step kRate = [](ProcessFixture& f) { adjustSampleRate(f.context, 32000); };
} // namespace

TEST(UndoHistoryProcessing, StepsUndoToTheOriginalAndRedoLikeTheOneStepRecord)
{
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        { "strip silence reads its copy after earlier steps",
            { kRangeEdit, kInvert, kRangeEdit, kStripSilence } },
        { "every processing", { kNormalise, kRandomise, kRate, kRangeEdit, kToMono, kInvert } },
        { "rate and channels", { kRate, kToMono, kRangeEdit, kStripSilence, kRate } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The one-step record rewrites its file for every step: what each step must give.
        ProcessFixture reference;
        setUp(reference);
        for (const Step& step : c.steps)
            step(reference);

        ProcessFixture f;
        f.undo.setMode(UndoMode::History);
        setUp(f);
        // states[i] is the document before step i and states[i + 1] after it: four steps give five
        // states, and undoing step 3 must bring back states[3].
        std::vector<State> states { State::of(f.doc) };
        for (const Step& step : c.steps) {
            step(f);
            states.push_back(State::of(f.doc));
        }
        EXPECT_TRUE(states.back() == State::of(reference.doc));

        for (std::size_t i = c.steps.size(); i-- > 0;) {
            f.undo.undo(f.doc, f.host);
            EXPECT_TRUE(State::of(f.doc) == states[i]) << "undo of step " << i;
            // A rate step changes the format, so undo must bring the playback rate back along with
            // it.
            EXPECT_EQ(f.doc.playbackRate, f.doc.format.sampleRate);
        }
        // Once every step is undone the history is used up and the document counts as unmodified
        // again.
        EXPECT_FALSE(f.undo.canUndo());
        EXPECT_FALSE(f.doc.modified);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            f.undo.redo(f.doc, f.host);
            EXPECT_TRUE(State::of(f.doc) == states[i + 1]) << "redo of step " << i;
        }
        EXPECT_TRUE(f.prompt.empty());
    }
}

} // namespace sw
