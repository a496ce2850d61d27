// Every kind of change leaves the active points as a fresh build makes them and tells the
// observer once, with no window around the document.
#include "document/GridCut.h"
#include "document/PointSearch.h"
#include "document/Recut.h"
#include "document/UndoRecord.h"
#include "edit/Crop.h"
#include "edit/PointEdits.h"
#include "edit/SegmentEdits.h"
#include "support/DocumentFixture.h"
#include "support/ScratchDir.h"
#include "support/WaveBuilder.h"
#include "util/QueuedMainThread.h"
#include "util/RecordingPrompt.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <vector>

namespace sw {

namespace {
    // Keeps the notices in a list instead of merging their flags, so that a change told twice
    // shows up as two entries.
    class RecordingObserver : public DocumentObserver {
    public:
        void documentChanged(DocumentChange changes) override { notices.push_back(changes); }
        std::vector<DocumentChange> notices;
    };

    using Entry = std::tuple<std::uint32_t, std::int32_t, int, int, int>;

    // Runs from slot 0 to count + 1, so the entries at both ends are compared as well as the
    // active points. An end left at an old data length would show up here.
    std::vector<Entry> entries(const BoundaryList& list)
    {
        std::vector<Entry> out;
        for (std::uint32_t i = 0; i <= list.count() + 1; ++i)
            out.emplace_back(
                list[i].position, list[i].level, list[i].enabled, list[i].locked, list[i].channel);
        return out;
    }

    // What the active points must be: without a document none, whatever the table holds.
    std::vector<Entry> freshBuild(const SampleDocument& doc)
    {
        // Builds a separate list from the table, the threshold and the data length, so the result
        // owes nothing to what the document's own list held before.
        BoundaryList list;
        list.build(
            doc.documentPresent ? doc.points : PointTable {}, doc.threshold, doc.dataLength());
        return entries(list);
    }

    // The state one case works on. Each test makes its own, so points, undo steps and files do not
    // carry over.
    struct Bench {
        SampleDocument doc;
        UndoRecord undo { true, UndoMode::Toggle };
        test::RecordingHost host;
        RecordingPrompt prompt;
        QueuedMainThread mainThread;
        test::ScratchDir scratch;
    };

    // One row of the table: the change to make and the exact flags its single notice must carry.
    struct NoticeCase {
        const char* name;
        std::function<void(Bench&)> change;
        DocumentChange expected;
        // An undo case makes its undo step here, before the observer listens.
        std::function<void(Bench&)> before = {};
    };

    constexpr DocumentChange kPoints = DocumentChange::Points;
    // Undoing a point edit also reports Modified, which the edit itself does not.
    constexpr DocumentChange kPointUndo = DocumentChange::Points | DocumentChange::Modified;

    // Four points of which a threshold of 500 keeps two active; a fifth is disabled.
    void prepare(Bench& b)
    {
        // 8000 mono samples give 16000 bytes, so the positions below all lie inside the data.
        test::setUpDocument(b.doc, test::testSignal(8000, 1), 1);
        // The fields start with position, level, enabled and locked. Levels 1000 and 5000 pass the
        // threshold of 500, 100 and 300 do not, and the 9000 at position 12000 is disabled, so
        // 2000 and 6000 are active.
        b.doc.points.append(SlicePoint { 2000, 1000, 1, 0, 1, 0 });
        b.doc.points.append(SlicePoint { 4000, 100, 1, 0, 1, 0 });
        b.doc.points.append(SlicePoint { 6000, 5000, 1, 1, 1, 0 });
        b.doc.points.append(SlicePoint { 9000, 300, 1, 0, 1, 0 });
        b.doc.points.append(SlicePoint { 12000, 9000, 0, 0, 1, 0 });
        // The points above went straight into the table, so its end entry is set once the last one
        // is in.
        b.doc.points.setBoundaries(b.doc.dataLength());
        b.doc.setThreshold(500);
        // The locators give the crop cases a region smaller than the sample, with points inside
        // and outside it.
        b.doc.leftLocator = 3000;
        b.doc.rightLocator = 10000;
    }

    // Has the signature of a change, so the undo cases can name it directly in the table.
    void undo(Bench& b)
    {
        b.undo.undo(b.doc, b.host);
    }

    // The flags are compared as a whole, so a missing flag fails a case as surely as a surplus
    // one. Undoing a crop reports Format, which the crop itself does not.
    const NoticeCase kCases[] = {
        { "threshold", [](Bench& b) { b.doc.setSliderPosition(65534 - 150); }, kPoints },
        { "pointAdded",
            [](Bench& b) {
                PointEdits::add(b.doc, SlicePoint { 5000, PointEdits::kAddedLevel, 1, 1, 1, 0 });
            },
            kPoints },
        { "pointMoved", [](Bench& b) { PointEdits::move(b.doc, 1, 7000); }, kPoints },
        { "pointDisabled", [](Bench& b) { PointEdits::toggleEnabled(b.doc, 3); }, kPoints },
        { "pointEnabled", [](Bench& b) { PointEdits::toggleEnabled(b.doc, 5); }, kPoints },
        { "pointLocked", [](Bench& b) { PointEdits::toggleLocked(b.doc, 2); }, kPoints },
        { "lockAll", [](Bench& b) { PointEdits::lockAll(b.doc); }, kPoints },
        { "unlockAll", [](Bench& b) { PointEdits::unlockAll(b.doc); }, kPoints },
        { "pointRemovedByUndoingItsAdd", undo, kPointUndo,
            [](Bench& b) {
                // The step takes the slot that the add returned together with the position. With
                // that step ready, the undo under test removes the point again.
                b.undo.recordPointAdded(
                    *PointEdits::add(b.doc, SlicePoint { 5000, 100, 1, 0, 1, 0 }), 5000);
            } },
        { "pointMoveUndone", undo, kPointUndo,
            [](Bench& b) { b.undo.recordPointMoved(PointEdits::move(b.doc, 1, 7000), 2000); } },
        { "sampleCropped", [](Bench& b) { ASSERT_TRUE(cropToRegion(b.doc, b.undo, b.host)); },
            DocumentChange::Sample | DocumentChange::Points | DocumentChange::View
                | DocumentChange::Selection | DocumentChange::Modified },
        { "cropUndone", undo,
            DocumentChange::Sample | DocumentChange::Points | DocumentChange::Format
                | DocumentChange::View | DocumentChange::Selection | DocumentChange::Modified,
            [](Bench& b) { ASSERT_TRUE(cropToRegion(b.doc, b.undo, b.host)); } },
        { "segmentSilenced",
            [](Bench& b) {
                // Silencing keeps the length and the points, so neither Points nor View is
                // reported. The active points are still built anew, because the sample changed.
                ASSERT_TRUE(silenceSegment(b.doc, b.undo, b.host, Segment { 2000, 6000, 1, 1 }));
            },
            DocumentChange::Sample | DocumentChange::Modified },
        { "loaded",
            [](Bench& b) {
                // The file has two channels while the prepared document has one, so loading
                // replaces the format as well as the samples and points.
                const std::string path = b.scratch.path() + "/loop.wav";
                test::WavSpec spec;
                spec.samples = test::testSignal(3000, 2);
                test::writeBytes(path, test::buildWav(spec));
                loadDocument(b.doc, path, false, true);
            },
            DocumentChange::All },
        { "closed", [](Bench& b) { closeDocument(b.doc); }, DocumentChange::All },
        { "gridCut",
            [](Bench& b) {
                ASSERT_TRUE(cutToGrid(b.doc, GridDivision::Eighths, {}, b.prompt, {}));
            },
            kPoints },
        { "recut",
            [](Bench& b) {
                PointChangeHooks hooks;
                // The search runs inside the recut through this hook. Its point change and its
                // Busy change must still reach the observer as one notice.
                hooks.startFinder = [&b](SampleDocument& d) { runPointSearch(d, b.mainThread); };
                recut(b.doc, hooks);
            },
            DocumentChange::Points | DocumentChange::Busy },
        { "gridCutUndone", undo, kPointUndo,
            [](Bench& b) {
                PointChangeHooks hooks;
                // The grid cut makes its undo step only through this hook. Without it the undo
                // under test would have nothing to take back.
                hooks.recordPointUndo = [&b](SampleDocument& d) { b.undo.recordPoints(d); };
                ASSERT_TRUE(cutToGrid(b.doc, GridDivision::Sixteenths, {}, b.prompt, hooks));
            } },
    };

    class DocumentNotices : public ::testing::TestWithParam<NoticeCase> { };
} // namespace

// The order matters: the preparation and the case's own earlier step come first, then the observer
// is set and the build count read. Only the change under test is counted.
TEST_P(DocumentNotices, RebuildTheActivePointsOnceAndSayWhatChanged)
{
    const NoticeCase& c = GetParam();
    Bench b;
    prepare(b);
    if (c.before)
        c.before(b);
    RecordingObserver observer;
    b.doc.setObserver(&observer);
    const std::uint64_t builds = b.doc.boundaryBuilds();
    c.change(b);
    // Stops the test here on a wrong count, as the next line reads the first notice.
    ASSERT_EQ(observer.notices.size(), 1u);
    EXPECT_EQ(observer.notices[0], c.expected);
    // One build per change: none would leave old active points, and two would mean that the change
    // was announced in pieces.
    EXPECT_EQ(b.doc.boundaryBuilds(), builds + 1);
    EXPECT_EQ(entries(b.doc.boundaries), freshBuild(b.doc));
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(EachKindOfChange, DocumentNotices, ::testing::ValuesIn(kCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DocumentNotices, NoPointIsActiveWithoutADocument)
{
    Bench b;
    prepare(b);
    ASSERT_EQ(b.doc.boundaries.count(), 2u);
    // Set directly, which tells no one; the notice on the next line is what makes the list be
    // built again. The table still holds its five points.
    b.doc.documentPresent = false;
    b.doc.notify(DocumentChange::Points);
    EXPECT_EQ(b.doc.boundaries.count(), 0u);
    // The end entry stays at the data length even with no active point.
    EXPECT_EQ(b.doc.boundaries.endSentinel().position, b.doc.dataLength());
}

TEST(DocumentNotices, ChangesBesideThePointsAndTheSampleBuildNothing)
{
    Bench b;
    prepare(b);
    const std::uint64_t builds = b.doc.boundaryBuilds();
    // Combines the flags other than Sample and Points, the two that call for a build.
    b.doc.notify(DocumentChange::View | DocumentChange::Selection | DocumentChange::Tempo
        | DocumentChange::Format | DocumentChange::Busy | DocumentChange::Modified);
    EXPECT_EQ(b.doc.boundaryBuilds(), builds);
}

} // namespace sw
