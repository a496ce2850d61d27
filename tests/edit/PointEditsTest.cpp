// The point edits of the mouse tools: where a point lands, its place in the table, the
// flag changes, Lock All and Unlock All, and their undo steps.
#include "edit/PointEdits.h"
#include "document/UndoRecord.h"
#include "support/DocumentFixture.h"

#include <gtest/gtest.h>

namespace sw {

// One placement: p is a byte position that may have a fraction or lie outside the data, and
// expected is the byte offset of the sample it must land on. The mark picks the channel in split
// mode, 2 for left and 1 for right.
struct PlaceCase {
    const char* name;
    std::uint16_t channels;
    bool split;
    double p;
    std::uint8_t mark;
    std::uint32_t expected;
};

class PointPlace : public ::testing::TestWithParam<PlaceCase> { };

TEST_P(PointPlace, LandsOnItsChannelsSample)
{
    const PlaceCase& c = GetParam();
    SampleDocument doc;
    // 4000 samples are 8000 bytes with one channel or two, so the end is the same in all cases.
    test::setUpDocument(doc, std::vector<std::int16_t>(4000), c.channels);
    doc.channelMode = c.split ? ChannelMode::Split : ChannelMode::Linked;
    EXPECT_EQ(PointEdits::placeFor(doc, c.p, c.mark), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Modes, PointPlace,
    ::testing::Values(PlaceCase { "MonoRoundsToASample", 1, false, 1001.2, 1, 1002 },
        PlaceCase { "MonoHalfToEven", 1, false, 1001.0, 1, 1000 },
        PlaceCase { "LinkedOnAFrame", 2, false, 1006.9, 1, 1004 },
        PlaceCase { "SplitLeftOnTheFramesFirstSample", 2, true, 1006.9, 2, 1004 },
        PlaceCase { "SplitRightOnTheFramesSecondSample", 2, true, 1006.9, 1, 1006 },
        PlaceCase { "NothingBeforeTheStart", 1, false, -30.0, 1, 0 },
        PlaceCase { "RightChannelInsideTheData", 2, true, 8000.0, 1, 7998 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PointEdits, AMovedPointKeepsTheTableInOrderAndGoesBeforeAnEqualOne)
{
    SampleDocument doc;
    test::setUpDocument(doc, std::vector<std::int16_t>(4000), 1);
    test::addPoints(doc, { 1000, 2000, 3000, 4000 });
    // Slots count from 1, and the result is the slot after the move. With 1000 taken out, 3500
    // goes behind 2000 and 3000, into slot 3.
    EXPECT_EQ(PointEdits::move(doc, 1, 3500), 3u);
    EXPECT_EQ(test::pointPositions(doc), (std::vector<std::uint32_t> { 2000, 3000, 3500, 4000 }));
    // dropped on another point: just before it, both there
    EXPECT_EQ(PointEdits::move(doc, 3, 2000), 1u);
    EXPECT_EQ(test::pointPositions(doc), (std::vector<std::uint32_t> { 2000, 2000, 3000, 4000 }));
    EXPECT_EQ(doc.points.count(), 4u);
    // With four points, slot 5 is the entry after the last one, and the moves must leave it at the
    // end of the data.
    EXPECT_EQ(doc.points[5].position, doc.dataLength()) << "the end boundary follows the table";
}

TEST(PointEdits, AnAddedPointGoesAfterItsEqualsAndStopsAtTheLimit)
{
    SampleDocument doc;
    test::setUpDocument(doc, std::vector<std::int16_t>(4000), 1);
    test::addPoints(doc, { 1000, 2000 });
    const SlicePoint added { 2000, PointEdits::kAddedLevel, 1, 1, 1, 0 };
    // An equal position puts a new point behind the one already there, in slot 3. A moved point
    // goes in front instead.
    EXPECT_EQ(PointEdits::add(doc, added), 3u);
    EXPECT_EQ(PointEdits::add(doc, SlicePoint { 10, 5, 1, 1, 1, 0 }), 1u);
    EXPECT_EQ(test::pointPositions(doc), (std::vector<std::uint32_t> { 10, 1000, 2000, 2000 }));
    // The point added at 2000 has gone from slot 3 to slot 4, because the one at 10 was put in
    // before it.
    EXPECT_EQ(doc.points[4].locked, 1);
    EXPECT_EQ(doc.points[4].level, 32640);

    while (!doc.points.full())
        doc.points.append(SlicePoint { 7000, 0, 1, 0, 1, 0 });
    // With the table full, the add returns an empty result and changes nothing, so callers must
    // check it before using the slot.
    EXPECT_FALSE(PointEdits::add(doc, added));
    EXPECT_EQ(doc.points.count(), PointTable::kMaxPoints);
}

// The toggles need only the table, so no sample is set up. Each returns the kind of undo step that
// fits the state it has just set.
TEST(PointEdits, FlagsFollowTheTools)
{
    SampleDocument doc;
    PointTable& table = doc.points;
    table.append(SlicePoint { 100, 0, 1, 1, 1, 0 });
    // disabling a locked point unlocks it; enabling leaves the lock alone
    EXPECT_EQ(PointEdits::toggleEnabled(doc, 1), UndoKind::PointDisabled);
    EXPECT_EQ(table[1].enabled, 0);
    EXPECT_EQ(table[1].locked, 0);
    EXPECT_EQ(PointEdits::toggleEnabled(doc, 1), UndoKind::PointEnabled);
    EXPECT_EQ(table[1].enabled, 1);
    EXPECT_EQ(table[1].locked, 0);
    // locking and unlocking both enable
    table[1].enabled = 0;
    EXPECT_EQ(PointEdits::toggleLocked(doc, 1), UndoKind::PointLocked);
    EXPECT_EQ(table[1].locked, 1);
    EXPECT_EQ(table[1].enabled, 1);
    // Cleared by hand once more, so that the enabling seen below can come only from the unlock.
    table[1].enabled = 0;
    EXPECT_EQ(PointEdits::toggleLocked(doc, 1), UndoKind::PointUnlocked);
    EXPECT_EQ(table[1].locked, 0);
    EXPECT_EQ(table[1].enabled, 1);
}

// Lock All goes by position and not by slot: a point too weak to be active is locked if an active
// one shares its place. Unlock All looks at neither position nor state.
TEST(PointEdits, LockAllLocksWhatIsActiveAndUnlockAllEverything)
{
    SampleDocument doc;
    test::setUpDocument(doc, std::vector<std::int16_t>(4000), 2);
    doc.channelMode = ChannelMode::Split;
    test::addPoints(doc, { 1000 }, 2);
    doc.points.append(SlicePoint { 1000, -50, 1, 0, 1, 0 }); // same place, below the threshold
    doc.points.append(SlicePoint { 3000, -50, 1, 0, 1, 0 }); // inactive elsewhere
    doc.points.append(SlicePoint { 5000, 900, 0, 0, 1, 0 }); // disabled
    PointEdits::lockAll(doc);
    EXPECT_EQ(doc.points[1].locked, 1);
    EXPECT_EQ(doc.points[2].locked, 1) << "at the position of an active point";
    EXPECT_EQ(doc.points[3].locked, 0);
    EXPECT_EQ(doc.points[4].locked, 0);
    PointEdits::unlockAll(doc);
    for (std::uint32_t i = 1; i <= doc.points.count(); ++i)
        EXPECT_EQ(doc.points[i].locked, 0);
}

TEST(PointEdits, MoveAndAddAreOneUndoStepEach)
{
    SampleDocument doc;
    test::setUpDocument(doc, std::vector<std::int16_t>(4000), 1);
    test::addPoints(doc, { 1000, 2000, 3000 });
    UndoRecord undo { true, UndoMode::Toggle };
    test::RecordingHost host;

    // Moving 1000 to 2500 changes the slot from 1 to 2. The step needs the new slot and the old
    // position, as that is where the undo finds the point and where it puts it back.
    const std::uint32_t slot = PointEdits::move(doc, 1, 2500);
    undo.recordPointMoved(slot, 1000);
    undo.undo(doc, host);
    EXPECT_EQ(test::pointPositions(doc), (std::vector<std::uint32_t> { 1000, 2000, 3000 }));
    undo.undo(doc, host);
    EXPECT_EQ(test::pointPositions(doc), (std::vector<std::uint32_t> { 2000, 2500, 3000 }));

    const SlicePoint added { 1500, PointEdits::kAddedLevel, 1, 1, 1, 0 };
    // This step takes the place of the move's step. Undoing it removes 1500 but leaves the moved
    // point at 2500.
    undo.recordPointAdded(*PointEdits::add(doc, added), 1500);
    undo.undo(doc, host);
    EXPECT_EQ(test::pointPositions(doc), (std::vector<std::uint32_t> { 2000, 2500, 3000 }));
    undo.undo(doc, host);
    EXPECT_EQ(test::pointPositions(doc), (std::vector<std::uint32_t> { 1500, 2000, 2500, 3000 }));
    // The position alone would not be enough for a redo; the level must come back with it.
    EXPECT_EQ(doc.points[1].level, PointEdits::kAddedLevel) << "the redo brings the same point";
    EXPECT_FALSE(doc.modified) << "point edits leave the sample unmodified";
}

} // namespace sw
