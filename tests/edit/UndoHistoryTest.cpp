/*
 * Checks the undo history by comparing whole document states before and after each step. A History
 * joins a stereo document with the record, host and prompt the edits need, and each NamedEdit
 * constant pairs one edit with the caption the history must then show. The tests run these
 * constants in order, keep a State after each one, and walk back and forth with undo and redo to
 * match every position against its kept State. Segment and clipboard commands are handed the
 * record, while point edits and in-place processing have to be recorded by the lambda that makes
 * them.
 */
#include "document/UndoRecord.h"
#include "edit/ClipboardCommands.h"
#include "edit/ClipboardImage.h"
#include "edit/Crop.h"
#include "edit/PointEdits.h"
#include "edit/SegmentEdits.h"
#include "support/DocumentFixture.h"
#include "support/DocumentState.h"
#include "support/WaveBuilder.h"
#include "util/RecordingPrompt.h"
#include "util/TempFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace sw {

using test::setUpDocument;
using State = test::DocumentState;

namespace {

    // Sizes go to the encoder in bytes, so the sample count is doubled: 900 stereo frames are 1800
    // samples and 3600 bytes, with a byte rate of 22050 * 2 * 2 = 88200.
    std::vector<std::uint8_t> clip(std::uint16_t channels, std::uint32_t frames, int seed)
    {
        const auto samples = test::testSignal(frames, channels, seed);
        return encodeClipboardImage(channels, 22050, 22050 * channels * 2,
            reinterpret_cast<const std::uint8_t*>(samples.data()),
            static_cast<std::uint32_t>(samples.size() * 2));
    }

    struct History {
        History()
        {
            // 6200 stereo frames of 16 bits make 24800 bytes. Points are byte positions too, so
            // the three added next cut the sample into 0-4000, 4000-9600, 9600-16000 and
            // 16000-24800.
            setUpDocument(doc, test::testSignal(6200, 2, 3), 2);
            test::addPoints(doc, { 4000, 9600, 16000 });
        }

        // The qualifier is needed because this member hides the free function of the same name.
        Segment segmentAt(double p) { return sw::segmentAt(doc, p, 1); }

        // A whole-sample step as processing records it: the snapshot, then the data changed
        // in place.
        template <typename Change> void process(Change change)
        {
            doc.beginEdit();
            // Must come before the change, which overwrites the buffer: a snapshot taken
            // afterwards would hold the new samples, and undo would give back nothing old.
            undo.doUndo(doc);
            change(doc);
            doc.markModified();
            // Points are announced with the samples because a change may also re-cut them, as
            // kToMono does.
            doc.notify(DocumentChange::Sample | DocumentChange::Points);
        }

        SampleDocument doc;
        UndoRecord undo;
        test::RecordingHost host;
        RecordingPrompt prompt;
    };

    using Edit = std::function<void(History&)>;

    // The caption must equal the text the history shows after "&Undo " and "&Redo ". Different
    // edits may share one: the full paste and the crop both read "Replace sample".
    struct NamedEdit {
        const char* caption;
        Edit run;
    };

    // The lambdas return void because the ASSERT macros require it. A failed assertion leaves just
    // the lambda, so the calling test still goes on.
    const NamedEdit kReverse { "Reverse segment",
        [](History& h) { ASSERT_TRUE(reverseSegment(h.doc, h.undo, h.host, h.segmentAt(5000))); } };
    const NamedEdit kSilence { "Silence segment", [](History& h) {
                                  ASSERT_TRUE(
                                      silenceSegment(h.doc, h.undo, h.host, h.segmentAt(12000)));
                              } };
    const NamedEdit kPasteInto { "Paste into segment", [](History& h) {
                                    const auto block = clip(2, 900, 9);
                                    ASSERT_TRUE(pasteIntoSegment(h.doc, h.undo, h.host,
                                        h.segmentAt(100), block.data(), block.size()));
                                } };
    const NamedEdit kPasteAllMono { "Replace sample", [](History& h) {
                                       // 7000 mono frames are 14000 bytes, so this clip differs
                                       // from a fresh document in channel count and in length.
                                       const auto block = clip(1, 7000, 5);
                                       ASSERT_TRUE(pasteAll(h.doc, h.undo, h.host, h.prompt,
                                           block.data(), block.size(), PasteMode::KeepPoints));
                                   } };
    const NamedEdit kCrop { "Replace sample", [](History& h) {
                               const std::uint32_t length = h.doc.dataLength();
                               // Dividing by 4 and multiplying again rounds down to a whole stereo
                               // frame. A length of 15500 gives 1937 and then 1936 on the left,
                               // 11625 and then 11624 on the right.
                               h.doc.leftLocator = length / 8 / 4 * 4;
                               h.doc.rightLocator = length * 3 / 4 / 4 * 4;
                               ASSERT_TRUE(cropToRegion(h.doc, h.undo, h.host));
                           } };
    const NamedEdit kMovePoint { "Move point", [](History& h) {
                                    // The old position is read before the move, which overwrites
                                    // it, and the record needs it to go back. The slot is the one
                                    // the move returns, not an assumed 1.
                                    const std::uint32_t from = h.doc.points[1].position;
                                    const std::uint32_t slot = PointEdits::move(h.doc, 1, 2000);
                                    h.undo.recordPointMoved(slot, from);
                                } };
    const NamedEdit kAddPoint { "Add point",
        [](History& h) {
            const SlicePoint added { 1200, PointEdits::kAddedLevel, 1, 1, 1, 0 };
            // The result of the add is dereferenced at once, so this edit needs an add that
            // succeeds.
            h.undo.recordPointAdded(*PointEdits::add(h.doc, added), 1200);
        } };
    const NamedEdit kDisablePoint { "Disable point", [](History& h) {
                                       // The toggle reports which way the flag went, and the
                                       // record builds its step from that. The caption holds only
                                       // when point 2 is enabled beforehand.
                                       const UndoKind kind = PointEdits::toggleEnabled(h.doc, 2);
                                       h.undo.recordPointFlag(kind, 2);
                                   } };
    const NamedEdit kRecut { "Change points", [](History& h) {
                                // The table is recorded before it is emptied, otherwise there
                                // would be no points left to bring back.
                                h.undo.recordPoints(h.doc);
                                h.doc.points.setCount(0);
                                h.doc.points.setBoundaries(h.doc.dataLength());
                                h.doc.notify(DocumentChange::Points);
                            } };
    const NamedEdit kInvert { "Processing", [](History& h) {
                                 h.process([](SampleDocument& d) {
                                     std::int16_t* p = d.buffer.samples();
                                     // The complement maps v to -v - 1, so 5 becomes -6 and even
                                     // -32768 fits, as 32767. No value maps to itself, so each run
                                     // changes the data, and a second run restores it. Halving the
                                     // byte length counts samples for mono and stereo alike.
                                     for (std::uint32_t i = 0; i < d.dataLength() / 2; ++i)
                                         p[i] = static_cast<std::int16_t>(~p[i]);
                                 });
                             } };
    // Keeps the left channel: a shorter sample of another format, its points found anew.
    const NamedEdit kToMono { "Processing", [](History& h) {
                                 h.process([](SampleDocument& d) {
                                     std::int16_t* p = d.buffer.samples();
                                     // Needs a stereo document, where a frame has 4 bytes: 24800
                                     // bytes are 6200 frames, which leave 12400 bytes of mono.
                                     const std::uint32_t frames = d.dataLength() / 4;
                                     // Works in place because the write index f never passes the
                                     // read index 2 * f.
                                     for (std::uint32_t f = 0; f < frames; ++f)
                                         p[f] = p[2 * f];
                                     // Shrinking follows the copy, which still reads the upper
                                     // half, and precedes setBoundaries, which needs the new
                                     // length.
                                     d.buffer.resize(frames * 2);
                                     d.format = WaveFormat::pcm16(1, d.format.sampleRate);
                                     d.points.setCount(0);
                                     d.points.setBoundaries(d.dataLength());
                                 });
                             } };
} // namespace

TEST(UndoHistory, MixedSequencesUndoToTheOriginalAndRedoToTheEnd)
{
    struct Case {
        const char* name;
        std::vector<NamedEdit> edits;
    };
    // The first four lists let undo cross between range edits, point edits and whole-sample steps.
    // A repeated edit meets a document already changed, so the second kCrop works from another
    // length than the first.
    const Case cases[] = {
        { "range edits and points",
            { kReverse, kMovePoint, kSilence, kAddPoint, kPasteInto, kDisablePoint } },
        { "processing between range edits", { kReverse, kSilence, kInvert, kPasteInto, kInvert } },
        { "format changes", { kToMono, kReverse, kPasteAllMono, kAddPoint, kInvert } },
        { "crop and re-cut", { kMovePoint, kCrop, kRecut, kSilence, kAddPoint, kCrop } },
        { "every step a whole sample", { kInvert, kCrop, kToMono, kPasteAllMono, kCrop } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        History h;
        // states[i] is the document before edit i and states[i + 1] the one after it, so n edits
        // give n + 1 states.
        std::vector<State> states { State::of(h.doc) };
        for (const NamedEdit& e : c.edits) {
            e.run(h);
            states.push_back(State::of(h.doc));
            // A step that changed nothing would let the comparisons below pass without undo doing
            // any work.
            ASSERT_FALSE(states.back() == states[states.size() - 2]) << e.caption << " changed";
        }
        EXPECT_FALSE(h.undo.canRedo());
        // The index is unsigned, so test and decrement are one expression: five edits run from 4
        // down to 0, and the wrapped value is never used as an index.
        for (std::size_t i = c.edits.size(); i-- > 0;) {
            SCOPED_TRACE(std::string("undo ") + c.edits[i].caption);
            // Step i is the next to undo before the call and the next to redo after it, so both
            // texts carry its caption.
            EXPECT_EQ(h.undo.undoText(), std::string("&Undo ") + c.edits[i].caption);
            h.undo.undo(h.doc, h.host);
            EXPECT_TRUE(State::of(h.doc) == states[i]);
            EXPECT_EQ(h.undo.redoText(), std::string("&Redo ") + c.edits[i].caption);
        }
        EXPECT_FALSE(h.undo.canUndo());
        EXPECT_FALSE(h.doc.modified) << "back to the file as loaded";
        h.undo.undo(h.doc, h.host); // nothing more to undo
        EXPECT_TRUE(State::of(h.doc) == states[0]);

        for (std::size_t i = 0; i < c.edits.size(); ++i) {
            SCOPED_TRACE(std::string("redo ") + c.edits[i].caption);
            h.undo.redo(h.doc, h.host);
            EXPECT_TRUE(State::of(h.doc) == states[i + 1]);
        }
        EXPECT_FALSE(h.undo.canRedo());
        EXPECT_TRUE(h.doc.modified);
        // Of these edits, only the full paste is given the prompt; an empty record means it had
        // nothing to ask.
        EXPECT_TRUE(h.prompt.empty());
    }
}

TEST(UndoHistory, ANewEditAfterUndosDropsTheRedoSteps)
{
    History h;
    const State original = State::of(h.doc);
    // Taken before any edit, because kMovePoint later moves the start of this segment from 4000 to
    // 2000.
    const Segment reversedSegment = h.segmentAt(5000);
    kReverse.run(h);
    const State reversed = State::of(h.doc);
    kSilence.run(h);
    kInvert.run(h);
    h.undo.undo(h.doc, h.host);
    h.undo.undo(h.doc, h.host);
    ASSERT_TRUE(State::of(h.doc) == reversed);
    kMovePoint.run(h);
    EXPECT_FALSE(h.undo.canRedo());
    // The two undone steps, silence and invert, are gone; the reverse and the point move remain.
    EXPECT_EQ(h.undo.stepCount(), 2u);
    // The reverse covers 4000-9600, so 5600 bytes stay. The point move adds none, and the bytes of
    // the dropped steps no longer count.
    EXPECT_EQ(h.undo.storedBytes(), reversedSegment.end - reversedSegment.start)
        << "only the reverse's range is kept";
    h.undo.undo(h.doc, h.host);
    h.undo.undo(h.doc, h.host);
    EXPECT_TRUE(State::of(h.doc) == original);
}

TEST(UndoHistory, TheBudgetDropsTheOldestStepsAndKeepsTheNewest)
{
    struct Case {
        const char* name;
        std::uint64_t bytes;
        std::uint32_t steps;
        // Steps left out of the six recorded. With 36800 bytes the invert (24800), the reverse at
        // 5000 (6400) and the one at 20000 (5600) fill the budget exactly, and the next older 6400
        // do not fit.
        std::size_t kept;
    };
    // Reverses of segments of 6400, 6400, 6400, 5600 and 6400 bytes, then a whole sample of
    // 24800 bytes.
    const Case cases[] = {
        { "three steps", UndoRecord::kDefaultByteBudget, 3, 3 },
        { "the whole sample and two reverses", 24800 + 5600 + 6400, 200, 3 },
        { "a budget below the newest step keeps it alone", 100, 200, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        History h;
        h.undo.setBudget(c.bytes, c.steps);
        // The points set by History are replaced to get the segment sizes listed above.
        h.doc.points.setCount(0);
        test::addPoints(h.doc, { 6400, 12800, 19200 });
        std::vector<State> states { State::of(h.doc) };
        // The last position, 5000, falls into the first segment again, so five reverses touch four
        // segments.
        for (const double p : { 100.0, 7000.0, 13000.0, 20000.0, 5000.0 }) {
            ASSERT_TRUE(reverseSegment(h.doc, h.undo, h.host, h.segmentAt(p)));
            states.push_back(State::of(h.doc));
        }
        kInvert.run(h);
        states.push_back(State::of(h.doc));

        EXPECT_EQ(h.undo.stepCount(), c.kept);
        // The newest step stays even when it alone is over the budget, here 24800 bytes against
        // 100.
        EXPECT_TRUE(h.undo.storedBytes() <= c.bytes || c.kept == 1);
        for (std::size_t i = 0; i < c.kept; ++i)
            h.undo.undo(h.doc, h.host);
        EXPECT_FALSE(h.undo.canUndo());
        // Six steps give seven states. With three kept, undo can go back to index 7 - 1 - 3 = 3,
        // the state after the third reverse.
        EXPECT_TRUE(State::of(h.doc) == states[states.size() - 1 - c.kept])
            << "the newest steps are the ones kept";
        for (std::size_t i = 0; i < c.kept; ++i)
            h.undo.redo(h.doc, h.host);
        EXPECT_TRUE(State::of(h.doc) == states.back());
    }
}

TEST(UndoHistory, TheModifiedMarkFollowsTheSavedPosition)
{
    History h;
    kReverse.run(h);
    kMovePoint.run(h);
    kSilence.run(h);
    // No call tells the record about the save, so the cleared flag is all it has to go by at the
    // next undo.
    h.doc.modified = false; // saved here
    h.undo.undo(h.doc, h.host);
    EXPECT_TRUE(h.doc.modified);
    h.undo.undo(h.doc, h.host);
    EXPECT_TRUE(h.doc.modified) << "a point edit keeps the mark it had";
    // These replay the point move and the silence, which leads back to where the mark was cleared.
    h.undo.redo(h.doc, h.host);
    h.undo.redo(h.doc, h.host);
    EXPECT_FALSE(h.doc.modified) << "back at the saved data";
    h.undo.undo(h.doc, h.host);
    h.undo.undo(h.doc, h.host);
    h.undo.undo(h.doc, h.host);
    EXPECT_TRUE(h.doc.modified) << "the loaded data is not what was saved";
    // Recording here, at the loaded data, drops the three redo steps. The saved position lay
    // behind the last of them, so neither undo nor redo can reach it any more.
    kInvert.run(h);
    h.undo.undo(h.doc, h.host);
    EXPECT_TRUE(h.doc.modified) << "the saved position was dropped with the redo steps";
}

TEST(UndoHistory, ClearingAndUndoOffEmptyTheHistoryAndItsFile)
{
    const std::function<void(UndoRecord&)> clears[] = {
        [](UndoRecord& u) { u.reset(); },
        [](UndoRecord& u) { u.setRecordingEnabled(false); },
        [](UndoRecord& u) { u.setMode(UndoMode::Toggle); },
    };
    for (const auto& clear : clears) {
        History h;
        kReverse.run(h);
        kInvert.run(h);
        // Leaves one step on each side, so a clear has both an undo and a redo step to remove.
        h.undo.undo(h.doc, h.host);
        // Without bytes in the file at this point, the zero size checked after the clear would
        // prove nothing.
        ASSERT_GT(h.undo.file()->size(), 0u);
        clear(h.undo);
        EXPECT_FALSE(h.undo.canUndo());
        EXPECT_FALSE(h.undo.canRedo());
        EXPECT_EQ(h.undo.file()->size(), 0u);
        EXPECT_EQ(h.undo.storedBytes(), 0u);
    }
}

TEST(UndoHistory, AnUnreadableStepLeavesTheDocumentAndTheHistory)
{
    History h;
    kReverse.run(h);
    kInvert.run(h);
    const State inverted = State::of(h.doc);
    // The newest step is the invert with 24800 bytes. Only 10 of them remain, so reading it back
    // runs out of data.
    h.undo.file()->truncate(h.undo.newestFileOffset() + 10);
    EXPECT_THROW(h.undo.undo(h.doc, h.host), FileError);
    // The failed read must come before anything is altered: samples, step and caption are all as
    // they were.
    EXPECT_TRUE(State::of(h.doc) == inverted);
    EXPECT_TRUE(h.undo.canUndo());
    EXPECT_EQ(h.undo.undoText(), "&Undo Processing");
    // The flag has to be cleared when an exception leaves the undo too, since commands do not run
    // while the document is busy.
    EXPECT_FALSE(h.doc.busy);
}

} // namespace sw
