/*
 * Exercises an undo record that holds one step and swaps it with the document, so that repeated
 * calls to undo alternate between the old and the edited state. The tests first record the state
 * or the point edit, then call undo and compare samples, points, format and captions. Whole
 * samples are saved through a temporary file, while single point edits also work without one. The
 * later tests cover recording switched off, a file that cannot be created, written or read back,
 * and the reset on close.
 */
#include "document/UndoRecord.h"

#include "support/DocumentFixture.h"
#include "support/ScratchDir.h"
#include "support/WaveBuilder.h"
#include "util/TempFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace sw {

using test::RecordingHost;
using test::samplesOf;
using test::setUpDocument;

namespace {
    // A whole-sample change as a processing command makes it: the data and the points
    // change, here also the channel count.
    void convertToStereo(SampleDocument& doc)
    {
        // A copy, because the buffer it comes from is resized and overwritten below.
        std::vector<std::int16_t> mono = samplesOf(doc);
        std::vector<std::int16_t> stereo;
        for (const std::int16_t s : mono) {
            stereo.push_back(s);
            stereo.push_back(s);
        }
        doc.format = WaveFormat::pcm16(2, doc.format.sampleRate);
        // The size is in bytes, two for each 16-bit sample.
        doc.buffer.resize(static_cast<std::uint32_t>(stereo.size() * 2));
        std::memcpy(doc.buffer.data(), stereo.data(), stereo.size() * 2);
        doc.points.setCount(0);
        // Has to follow the resize: the end boundary is set from the data length, which has just
        // doubled.
        doc.points.setBoundaries(doc.dataLength());
        doc.markModified();
    }
} // namespace

TEST(UndoRecord, TheUndoFileHasItsPrefixAndNoNameInTheFolder)
{
    UndoRecord undo { true, UndoMode::Toggle };
    ASSERT_NE(undo.file(), nullptr);
    const std::string path = undo.file()->path();
    // Searching backwards from index 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(fileNamePart(path).rfind("QZT", 0), 0u);
    struct stat st { };
    // The record still knows a path, but nothing can be found under it, although the file itself
    // is in use.
    EXPECT_NE(::stat(path.c_str(), &st), 0);
    EXPECT_TRUE(undo.recording());
    EXPECT_FALSE(undo.available());
}

TEST(UndoRecord, WholeSampleUndoRestoresDataPointsAndFormatAndRedoes)
{
    SampleDocument doc;
    setUpDocument(doc, test::testSignal(3000, 1), 1);
    test::addPoints(doc, { 1000, 3000 });
    const auto before = samplesOf(doc);
    UndoRecord undo { true, UndoMode::Toggle };
    RecordingHost host;

    doc.beginEdit();
    // Despite its name, doUndo saves the current state for a later undo, so it has to run before
    // the sample is changed.
    undo.doUndo(doc);
    EXPECT_EQ(undo.kind(), UndoKind::WholeSample);
    convertToStereo(doc);
    const auto edited = samplesOf(doc);
    EXPECT_EQ(doc.title(), "loop.wav* - Slicewright");

    undo.undo(doc, host);
    EXPECT_EQ(samplesOf(doc), before);
    EXPECT_EQ(doc.format.channels, 1);
    EXPECT_EQ(doc.playbackChannels, 1);
    EXPECT_EQ(test::pointPositions(doc), (std::vector<std::uint32_t> { 1000, 3000 }));
    EXPECT_EQ(doc.undoCaption, "&Redo");
    // The star goes away with the edit and returns on redo, so the modified state is swapped
    // together with the data.
    EXPECT_EQ(doc.title(), "loop.wav - Slicewright");
    EXPECT_EQ(doc.rightLocator, doc.dataLength());
    EXPECT_GE(host.formatChanges, 1);

    undo.undo(doc, host);
    EXPECT_EQ(samplesOf(doc), edited);
    EXPECT_EQ(doc.format.channels, 2);
    EXPECT_EQ(doc.points.count(), 0u);
    EXPECT_EQ(doc.channelMode, ChannelMode::Linked);
    EXPECT_EQ(doc.undoCaption, "&Undo");
    EXPECT_EQ(doc.title(), "loop.wav* - Slicewright");

    // A third call proves that the redo saved the original again and did not use up the record.
    undo.undo(doc, host);
    EXPECT_EQ(samplesOf(doc), before);
    EXPECT_EQ(doc.title(), "loop.wav - Slicewright");
}

TEST(UndoRecord, PointEditsSwapBackAndForth)
{
    // The index counts from 1, as entry 0 is the start boundary. For a move, position is the place
    // the point came from; for an addition, it is the place of the new point.
    struct Case {
        const char* name;
        UndoKind kind;
        std::uint32_t index;
        std::uint32_t position;
        std::vector<std::uint32_t> undone;
    };
    // The table holds 400, 800, 1200; each case is the state after the user's edit.
    const Case cases[] = {
        { "moved 800 to 1000", UndoKind::PointMoved, 2, 800, { 400, 800, 1200 } },
        { "added 800", UndoKind::PointAdded, 2, 800, { 400, 1200 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SampleDocument doc;
        setUpDocument(doc, test::testSignal(1000, 1), 1);
        // The table is built as the edit left it. In the moved case it holds 400, 1000, 1200, and
        // undoing entry 2 with the recorded 800 gives 400, 800, 1200.
        test::addPoints(doc, { 400, c.kind == UndoKind::PointMoved ? 1000u : 800u, 1200 });
        const auto edited = test::pointPositions(doc);
        UndoRecord undo { true, UndoMode::Toggle };
        RecordingHost host;
        if (c.kind == UndoKind::PointMoved)
            undo.recordPointMoved(c.index, c.position);
        else
            undo.recordPointAdded(c.index, c.position);
        undo.undo(doc, host);
        EXPECT_EQ(test::pointPositions(doc), c.undone);
        // The entry after the last point is the end boundary; it must still be at the data length
        // when removing a point shifts the entries.
        EXPECT_EQ(doc.points[doc.points.count() + 1].position, doc.dataLength());
        undo.undo(doc, host);
        EXPECT_EQ(test::pointPositions(doc), edited);
        undo.undo(doc, host);
        EXPECT_EQ(test::pointPositions(doc), c.undone);
    }
}

TEST(UndoRecord, FlagEditsAndTheUnlockedUndoOfADisable)
{
    SampleDocument doc;
    setUpDocument(doc, test::testSignal(1000, 1), 1);
    test::addPoints(doc, { 400 });
    doc.points[1].locked = 1;
    doc.points[1].enabled = 0; // the user disabled a locked point
    UndoRecord undo { true, UndoMode::Toggle };
    RecordingHost host;
    // The recorded kind names what the user did, so undoing it does the opposite and then turns
    // the kind round for the redo. The lock on the point must not block this.
    undo.recordPointFlag(UndoKind::PointDisabled, 1);
    undo.undo(doc, host);
    EXPECT_EQ(doc.points[1].enabled, 1);
    EXPECT_EQ(doc.points[1].locked, 1);
    EXPECT_EQ(undo.kind(), UndoKind::PointEnabled);
    undo.undo(doc, host);
    EXPECT_EQ(doc.points[1].enabled, 0);

    undo.recordPointFlag(UndoKind::PointLocked, 1);
    undo.undo(doc, host);
    EXPECT_EQ(doc.points[1].locked, 0);
    undo.undo(doc, host);
    EXPECT_EQ(doc.points[1].locked, 1);
    EXPECT_FALSE(doc.modified) << "point edits leave the title alone";
}

TEST(UndoRecord, PointTableChangesAndSampleRate)
{
    SampleDocument doc;
    setUpDocument(doc, test::testSignal(1000, 2), 2);
    test::addPoints(doc, { 400, 800 });
    UndoRecord undo { true, UndoMode::Toggle };
    RecordingHost host;
    // Taken before the table is emptied, because the record needs the old points.
    undo.recordPoints(doc);
    doc.points.setCount(0);
    doc.points.setBoundaries(doc.dataLength());
    undo.undo(doc, host);
    EXPECT_EQ(test::pointPositions(doc), (std::vector<std::uint32_t> { 400, 800 }));
    undo.undo(doc, host);
    EXPECT_EQ(doc.points.count(), 0u);

    doc.beginEdit();
    undo.recordSampleRate(doc);
    // Format and playback rate change together, so undo has to bring back both.
    doc.format.sampleRate = doc.playbackRate = 32000;
    doc.markModified();
    undo.undo(doc, host);
    EXPECT_EQ(doc.format.sampleRate, 44100u);
    EXPECT_EQ(doc.playbackRate, 44100u);
    undo.undo(doc, host);
    EXPECT_EQ(doc.format.sampleRate, 32000u);
    EXPECT_EQ(doc.playbackRate, 32000u);
}

TEST(UndoRecord, FindNewPointsRunsTheFinderAgainAfterUndo)
{
    SampleDocument doc;
    setUpDocument(doc, test::testSignal(1000, 1), 1);
    UndoRecord undo { true, UndoMode::Toggle };
    RecordingHost host;
    const auto before = samplesOf(doc);
    // Saves the old sample before the buffer is replaced. This kind restores the data and asks for
    // a new search instead of relying on the old points.
    undo.recordSampleReplaced(doc, UndoKind::SampleReplacedFindNew);
    doc.buffer.resize(400);
    std::memset(doc.buffer.data(), 7, 400);
    undo.undo(doc, host);
    EXPECT_EQ(samplesOf(doc), before);
    EXPECT_TRUE(doc.findPending);
    // Cleared by hand so that the check after the redo can tell a fresh request from the earlier
    // one.
    doc.findPending = false; // the search ran
    undo.undo(doc, host);
    // Filling 400 bytes with 7 gives 200 samples of 0x0707.
    EXPECT_EQ(samplesOf(doc), std::vector<std::int16_t>(200, 0x0707));
    EXPECT_TRUE(doc.findPending);
}

TEST(UndoRecord, RecordingOffForgetsSampleDataButKeepsPointEdits)
{
    SampleDocument doc;
    setUpDocument(doc, test::testSignal(1000, 1), 1);
    test::addPoints(doc, { 400 });
    UndoRecord undo { true, UndoMode::Toggle };
    RecordingHost host;
    undo.doUndo(doc);
    // Switching off drops the saved sample and empties the file, but the file object stays.
    undo.setRecordingEnabled(false);
    EXPECT_EQ(undo.kind(), UndoKind::None);
    EXPECT_FALSE(undo.available());
    EXPECT_EQ(undo.file()->size(), 0u);

    undo.doUndo(doc); // a processing run now records nothing
    doc.buffer.samples()[0] = 1234;
    // With nothing recorded this must do nothing; a restore would overwrite the 1234.
    undo.undo(doc, host);
    EXPECT_EQ(doc.buffer.samples()[0], 1234);

    doc.points[1].position = 600;
    undo.recordPointMoved(1, 400);
    undo.undo(doc, host);
    EXPECT_EQ(doc.points[1].position, 400u);
}

TEST(UndoRecord, WithoutAnUndoFileOnlyPointEditsAreRecorded)
{
    // Must be in place before the record is constructed, since that is when the file is created.
    // The folder does not exist, so creation fails and file() stays null.
    test::ScopedTempFolder missing("/nonexistent-folder-for-undo");
    UndoRecord undo { true, UndoMode::Toggle };
    EXPECT_EQ(undo.file(), nullptr);
    EXPECT_FALSE(undo.recording());
    // Recording cannot be switched on without a file to save to.
    undo.setRecordingEnabled(true);
    EXPECT_FALSE(undo.recording());

    SampleDocument doc;
    setUpDocument(doc, test::testSignal(1000, 1), 1);
    undo.doUndo(doc);
    EXPECT_FALSE(undo.available());
    undo.recordPointFlag(UndoKind::PointEnabled, 1);
    EXPECT_TRUE(undo.available());
}

TEST(UndoRecord, AFullDiskForgetsTheRecordAndLeavesTheDocument)
{
    SampleDocument doc;
    setUpDocument(doc, test::testSignal(20000, 2), 2);
    UndoRecord undo { true, UndoMode::Toggle };
    // Gives the record an earlier step, so the test also shows that a failed save does not leave
    // that older step behind.
    undo.recordPoints(doc);
    const auto before = samplesOf(doc);
    {
        // Even 20000 samples of two bytes exceed 4096, so the write fails partway. The inner scope
        // lifts the limit before the checks.
        test::ScopedFileSizeLimit limit(4096);
        EXPECT_THROW(undo.doUndo(doc), FileError);
    }
    EXPECT_EQ(undo.kind(), UndoKind::None);
    EXPECT_FALSE(undo.available());
    EXPECT_EQ(samplesOf(doc), before);
}

TEST(UndoRecord, AnUnreadableUndoFileLeavesTheDocumentAndTheRecord)
{
    SampleDocument doc;
    setUpDocument(doc, test::testSignal(1000, 1), 1);
    UndoRecord undo { true, UndoMode::Toggle };
    RecordingHost host;
    undo.doUndo(doc);
    convertToStereo(doc);
    const auto edited = samplesOf(doc);
    // 100 of the 2000 saved bytes remain. The read must fail before the document is altered, and
    // the record is kept as it was. The busy flag has to be cleared on the exception path too.
    undo.file()->truncate(100); // the saved sample is no longer all there
    EXPECT_THROW(undo.undo(doc, host), FileError);
    EXPECT_EQ(samplesOf(doc), edited);
    EXPECT_EQ(doc.format.channels, 2);
    EXPECT_EQ(undo.kind(), UndoKind::WholeSample);
    EXPECT_FALSE(doc.busy);
}

TEST(UndoRecord, ResetOnCloseDisablesUndo)
{
    SampleDocument doc;
    setUpDocument(doc, test::testSignal(1000, 1), 1);
    UndoRecord undo { true, UndoMode::Toggle };
    undo.doUndo(doc);
    // 1000 mono samples of two bytes each.
    EXPECT_EQ(undo.file()->size(), 2000u);
    undo.reset();
    EXPECT_FALSE(undo.available());
    EXPECT_EQ(undo.savedLength(), 0u);
    // The file is emptied but still open, so file() can be used after a reset.
    EXPECT_EQ(undo.file()->size(), 0u);
}

} // namespace sw
