// Each tool's gesture on a document alone, without the window: what a press, a move and a
// release change in the document and what they ask the window to do.
#include "document/UndoRecord.h"
#include "edit/PointEdits.h"
#include "editor/MouseTools.h"
#include "editor/PlayFromHereGesture.h"
#include "editor/PointDragGesture.h"
#include "support/DocumentFixture.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>

namespace sw::test {
namespace {

    // A mono sample of 10000 frames in a box of 1000 columns: 20 bytes a column, points
    // at the columns 200, 400, 600 and 800.
    class GestureTable : public ::testing::Test {
    protected:
        static constexpr int kWidth = 1000;
        static constexpr int kHeight = 200;

        // Tests also call this at the start of a case to restore the document. It leaves undo and
        // atCurrentLength alone, so they set those themselves.
        void SetUp() override
        {
            setUpDocument(doc, std::vector<std::int16_t>(10000, 1000), 1);
            addPoints(doc, { 4000, 8000, 12000, 16000 });
            // All 20000 bytes are in view, so a column is worth 20 bytes: column 300 is byte 6000.
            doc.view = VisibleRegion { 0, doc.dataLength(), doc.dataLength() };
        }

        static const MouseTool& tool(const std::string& id)
        {
            for (const MouseTool& t : mouseTools())
                if (t.id == id)
                    return t;
            // A misspelt id ends the test with its name instead of running some other tool.
            throw std::invalid_argument(id);
        }

        // Takes a byte position, not a column, and needs an exact match. Slots count from 1 to
        // count() inclusive, and the result is empty when no point lies there.
        std::optional<PointHits::Hit> hitAt(std::uint32_t position) const
        {
            for (std::uint32_t i = 1; i <= doc.points.count(); ++i)
                if (doc.points[i].position == position)
                    return PointHits::Hit { i, position };
            return std::nullopt;
        }

        ToolPointer pointer(int x, Qt::MouseButton button = Qt::LeftButton, int y = kHeight / 2)
        {
            ToolPointer p;
            // Both positions start out equal; a test that drags out of the box sets raw on its own
            // afterwards. No icon is marked as hit here either, so tests name the one they mean.
            p.at = p.raw = QPoint(x, y);
            p.button = button;
            p.box = PointHits::Box { kWidth, kHeight, doc.view };
            return p;
        }

        struct Click {
            GestureOutcome pressed;
            GestureOutcome released;
        };
        // A press and a release at one place with the tool.
        Click click(const char* id, const ToolPointer& p)
        {
            // Each click makes a new gesture from the pointer of its press, so nothing carries
            // over from an earlier case.
            const auto gesture
                = tool(id).gesture(GestureStart { doc, undo, tool(id), p, atCurrentLength });
            Click c;
            c.pressed = gesture->pressed(p);
            c.released = gesture->release(p);
            return c;
        }

        SampleDocument doc;
        UndoRecord undo { false };
        // Read when click() starts the gesture, so a test must set it before the click.
        bool atCurrentLength = false;
    };

    // Nothing asked of the window beyond the fields a case names.
    void expectQuiet(const GestureOutcome& o, const std::string& name)
    {
        // The refresh is not among these checks; callers compare it where it matters.
        EXPECT_FALSE(o.command) << name;
        EXPECT_FALSE(o.saveColumn) << name;
        EXPECT_FALSE(o.chosenSegment) << name;
        EXPECT_FALSE(o.playFrom) << name;
        EXPECT_FALSE(o.dragOut) << name;
        EXPECT_FALSE(o.warning) << name;
    }

    TEST_F(GestureTable, SelectChoosesTheSegmentUnderTheLeftPress)
    {
        const struct {
            const char* name;
            int x;
            Qt::MouseButton button;
            bool withFile;
            // Left empty when no segment may be chosen. Otherwise these are bytes: column 300 is
            // 6000 and falls into 4000-8000, and column 900 is 18000, in the last segment, which
            // ends at the data length.
            std::optional<std::uint32_t> start, end;
        } cases[] = {
            { "second segment", 300, Qt::LeftButton, true, 4000, 8000 },
            { "first segment", 100, Qt::LeftButton, true, 0, 4000 },
            { "last segment", 900, Qt::LeftButton, true, 16000, 20000 },
            { "right button", 300, Qt::RightButton, true, {}, {} },
            { "no file", 300, Qt::LeftButton, false, {}, {} },
        };
        for (const auto& c : cases) {
            // A document without a file name gives the select tool nothing to choose, even with
            // the left button.
            doc.fileName = c.withFile ? "/music/loop.wav" : "";
            const Click done = click("tool-select", pointer(c.x, c.button));
            // Fatal, because the optional is dereferenced right after.
            ASSERT_EQ(done.pressed.chosenSegment.has_value(), c.start.has_value()) << c.name;
            if (c.start) {
                EXPECT_EQ(done.pressed.chosenSegment->start, *c.start) << c.name;
                EXPECT_EQ(done.pressed.chosenSegment->end, *c.end) << c.name;
            }
            expectQuiet(done.released, c.name);
            EXPECT_EQ(done.released.refresh, DocumentChange::None) << c.name;
            EXPECT_EQ(
                pointPositions(doc), (std::vector<std::uint32_t> { 4000, 8000, 12000, 16000 }))
                << c.name;
        }
    }

    // Out of the box past the drag distance, once per press; inside the box, or short of the
    // distance, the press stays a click.
    TEST_F(GestureTable, SelectDraggedOutOfTheBoxOffersThePressedSegment)
    {
        // Added to the system's own distance, so the far cases pass it whatever it is set to.
        const int far = QApplication::startDragDistance() + 40;
        const struct {
            const char* name;
            // Where the mouse really is, which may be outside the box.
            QPoint to;
            Qt::KeyboardModifiers modifiers;
            Qt::KeyboardModifiers pressModifiers;
            Qt::MouseButton button;
            bool offered;
            bool region;
        } cases[] = {
            { "above the box", QPoint(300, -far), {}, {}, Qt::LeftButton, true, false },
            { "left of the box", QPoint(-far, 100), {}, {}, Qt::LeftButton, true, false },
            { "with Ctrl, the region", QPoint(300, kHeight + far), Qt::ControlModifier, {},
                Qt::LeftButton, true, true },
            { "Ctrl pressed, the region", QPoint(300, -far), {}, Qt::ControlModifier,
                Qt::LeftButton, true, true },
            { "inside the box", QPoint(300 + far, 100), {}, {}, Qt::LeftButton, false, false },
            { "just outside, short of the distance", QPoint(300, -1), {}, {}, Qt::LeftButton, false,
                false },
            { "the right button", QPoint(300, -far), {}, {}, Qt::RightButton, false, false },
        };
        for (const auto& c : cases) {
            // Pressed at height 5, close to the top edge, so that the move to -1 leaves the box
            // but covers only 6 pixels.
            ToolPointer press = pointer(300, c.button, 5);
            press.modifiers = c.pressModifiers;
            const auto gesture
                = tool("tool-select")
                      .gesture(GestureStart { doc, undo, tool("tool-select"), press, false });
            gesture->pressed(press);
            // The position inside the box is clamped while raw keeps the real one: for the case to
            // the left, x becomes 1 here and stays negative in raw. The gesture needs raw to
            // notice that the mouse has left.
            ToolPointer moved = pointer(std::clamp(c.to.x(), 1, kWidth - 1), Qt::NoButton);
            moved.raw = c.to;
            moved.modifiers = c.modifiers;
            const GestureOutcome first = gesture->move(moved);
            ASSERT_EQ(first.dragOut.has_value(), c.offered) << c.name;
            if (c.offered) {
                EXPECT_EQ(first.dragOut->start, 4000u) << c.name << ": the pressed segment";
                EXPECT_EQ(first.dragOut->end, 8000u) << c.name;
                // Ctrl asks for the region whether it was held at the press or at the move.
                EXPECT_EQ(first.dragOutRegion, c.region) << c.name;
                // The same move again must offer nothing, or one drag would start over and over.
                EXPECT_FALSE(gesture->move(moved).dragOut) << c.name << ": offered once";
            }
        }
    }

    TEST_F(GestureTable, AddPutsAPointWhereTheLeftButtonIsReleased)
    {
        const struct {
            const char* name;
            int x;
            Qt::MouseButton button;
            bool atCurrentLength;
            // The level the new point must have, or empty when no point may appear.
            std::optional<std::int32_t> level;
        } cases[] = {
            { "left", 500, Qt::LeftButton, false, PointEdits::kAddedLevel },
            { "at the current length", 500, Qt::LeftButton, true, 0 },
            { "right", 500, Qt::RightButton, false, {} },
        };
        for (const auto& c : cases) {
            // The point added by the previous case would otherwise still be at 10000 and be found
            // again.
            SetUp();
            undo.reset();
            atCurrentLength = c.atCurrentLength;
            doc.threshold = -10;
            const Click done = click("tool-add", pointer(c.x, c.button));
            expectQuiet(done.released, c.name);
            // Column 500 times 20 bytes, between the points at 8000 and 12000.
            const auto added = hitAt(10000);
            ASSERT_EQ(added.has_value(), c.level.has_value()) << c.name;
            EXPECT_EQ(
                done.released.refresh, c.level ? DocumentChange::Points : DocumentChange::None)
                << c.name;
            // A click that adds nothing must not leave an undo step behind.
            EXPECT_EQ(undo.available(), c.level.has_value()) << c.name;
            if (c.level) {
                EXPECT_EQ(doc.points[added->index].level, *c.level) << c.name;
            }
        }
    }

    TEST_F(GestureTable, AddToAFullTableWarnsAndAddsNothing)
    {
        // Filled until the table itself reports full, so the test does not depend on its capacity.
        // The points may share a position, since only their number counts here.
        while (!doc.points.full())
            doc.points.append(SlicePoint { 2, 1000, 1, 0, 1, 0 });
        const std::uint32_t count = doc.points.count();
        const Click done = click("tool-add", pointer(500));
        // Must be fatal, because building a string from a null pointer is undefined.
        ASSERT_NE(done.released.warning, nullptr);
        EXPECT_EQ(std::string(done.released.warning), kPointLimitMessage);
        EXPECT_EQ(doc.points.count(), count);
        EXPECT_FALSE(undo.available());
    }

    // The enable and lock tools act on the icon under the release; away from an icon their
    // press chooses and plays the segment.
    TEST_F(GestureTable, EnableAndLockFlipThePointUnderTheirIcon)
    {
        // Which hit the pointer carries into the gesture. Nothing leaves all three empty.
        enum Over { Nothing, Icon, LockIcon, DisabledIcon };
        const struct {
            const char* name;
            const char* tool;
            Over over;
            // A locked point is unlocked only through its lock icon. Its ordinary icon leaves it
            // locked and records no step, while the press on the lock icon also chooses the
            // segment.
            bool lockedBefore;
            Qt::MouseButton button;
            int enabled, locked; // of the point at 8000 afterwards
            bool chooses;
        } cases[] = {
            { "enable on its icon", "tool-enable", Icon, false, Qt::LeftButton, 0, 0, false },
            { "enable on a disabled icon", "tool-enable", DisabledIcon, false, Qt::LeftButton, 0, 0,
                false },
            { "enable right", "tool-enable", Icon, false, Qt::RightButton, 1, 0, false },
            { "enable away", "tool-enable", Nothing, false, Qt::LeftButton, 1, 0, true },
            { "lock on its icon", "tool-lock", Icon, false, Qt::LeftButton, 1, 1, false },
            { "lock on a locked point's icon", "tool-lock", Icon, true, Qt::LeftButton, 1, 1,
                false },
            { "lock on the lock icon", "tool-lock", LockIcon, true, Qt::LeftButton, 1, 0, true },
            { "lock away", "tool-lock", Nothing, false, Qt::LeftButton, 1, 0, true },
        };
        for (const auto& c : cases) {
            SetUp();
            undo.reset();
            const std::uint32_t slot = hitAt(8000)->index;
            doc.points[slot].locked = c.lockedBefore ? 1 : 0;
            // The place is the same in all cases, 5 columns right of the point at column 400. What
            // differs is the hit set below, and that is what the tools go by.
            ToolPointer p = pointer(405, c.button, kHeight - 5);
            if (c.over == Icon)
                p.overPoint = hitAt(8000);
            if (c.over == LockIcon)
                p.overLocked = hitAt(8000);
            if (c.over == DisabledIcon)
                p.overDisabled = hitAt(8000);
            const Click done = click(c.tool, p);
            EXPECT_EQ(doc.points[slot].enabled, c.enabled) << c.name;
            EXPECT_EQ(doc.points[slot].locked != 0, c.locked != 0) << c.name;
            // The points start enabled, so a 0 afterwards is a change, and the lock is compared
            // with its state before. A locked point hit on its ordinary icon goes from 1 to 1, so
            // neither an undo step nor a refresh may follow.
            const bool changed = c.enabled == 0 || (c.locked != 0) != c.lockedBefore;
            EXPECT_EQ(undo.available(), changed) << c.name;
            EXPECT_EQ(
                done.released.refresh, changed ? DocumentChange::Points : DocumentChange::None)
                << c.name;
            EXPECT_EQ(done.pressed.chosenSegment.has_value(), c.chooses) << c.name;
        }
    }

    TEST_F(GestureTable, CommandToolsRunTheCommandOfTheirButton)
    {
        const struct {
            const char* tool;
            Qt::MouseButton button;
            const char* command;
        } cases[] = {
            { "tool-zoom", Qt::LeftButton, "view-zoom-in" },
            { "tool-zoom", Qt::RightButton, "view-zoom-out" },
            { "tool-silence-reverse", Qt::LeftButton, "segment-silence" },
            { "tool-silence-reverse", Qt::RightButton, "segment-reverse" },
            { "tool-copy-paste", Qt::LeftButton, "segment-copy" },
            { "tool-copy-paste", Qt::RightButton, "segment-paste" },
        };
        for (const auto& c : cases) {
            const Click done = click(c.tool, pointer(300, c.button));
            const std::string name = std::string(c.tool) + " " + c.command;
            // The press asks for nothing; the command is named at the release.
            expectQuiet(done.pressed, name);
            ASSERT_NE(done.released.command, nullptr) << name;
            EXPECT_EQ(std::string(done.released.command), c.command);
            EXPECT_EQ(done.released.refresh, DocumentChange::None) << name;
            // The gesture only names the command and leaves the document alone, so there is no
            // step to record, and the cases can share one document.
            EXPECT_FALSE(undo.available()) << name;
        }
    }

    TEST_F(GestureTable, SaveSegmentAuditionsLeftAndSavesRight)
    {
        const Click left = click("tool-save-segment", pointer(300, Qt::LeftButton));
        ASSERT_TRUE(left.pressed.chosenSegment);
        EXPECT_EQ(left.pressed.chosenSegment->start, 4000u);
        // The left button is done at the press: it chooses the segment under byte 6000, and its
        // release saves nothing.
        EXPECT_FALSE(left.released.saveColumn);

        const Click right = click("tool-save-segment", pointer(300, Qt::RightButton));
        EXPECT_FALSE(right.pressed.chosenSegment);
        ASSERT_TRUE(right.released.saveColumn);
        // The outcome holds the column itself, not byte 6000.
        EXPECT_EQ(*right.released.saveColumn, 300);
    }

    // A point follows the mouse past the drag distance; the release records the move once,
    // a cancel puts it back.
    TEST_F(GestureTable, APointDraggedFollowsTheMouseAndIsUndoneOrPutBack)
    {
        const int distance = QApplication::startDragDistance();
        const ToolPointer press = pointer(400, Qt::LeftButton, kHeight - 5);
        for (const bool cancelled : { false, true }) {
            SetUp();
            undo.reset();
            // Made directly from the hit and the press position instead of through a tool.
            PointDragGesture drag(doc, undo, *hitAt(8000), press.at);
            // One pixel under the distance is still a click. A last column of -1 means there is
            // nothing to repaint.
            EXPECT_EQ(
                drag.move(pointer(400 + distance - 1, Qt::NoButton, kHeight - 5)).lastColumn, -1)
                << "short of it";
            EXPECT_FALSE(drag.dragsPoint());
            // 50 columns away, which must be more than the drag distance. Column 450 is byte 9000.
            const GestureOutcome moved = drag.move(pointer(450, Qt::NoButton, kHeight - 5));
            EXPECT_TRUE(drag.dragsPoint());
            EXPECT_TRUE(hitAt(9000)) << "the point at column 450";
            // The range has to cover the old column as well as the new one, or the point would
            // stay drawn where it was.
            EXPECT_LE(moved.firstColumn, 400);
            EXPECT_GE(moved.lastColumn, 450);
            // A cancel has no pointer of its own, so it is given the box of the press.
            const GestureOutcome end = cancelled
                ? drag.cancel(press.box)
                : drag.release(pointer(450, Qt::LeftButton, kHeight - 5));
            // Both endings refresh the points: the drag has already moved one in the document, and
            // a cancel moves it back.
            EXPECT_EQ(end.refresh, DocumentChange::Points);
            EXPECT_EQ(hitAt(8000).has_value(), cancelled);
            // Only a finished drag leaves a step. A cancelled one ends with the point at 8000
            // again and nothing to undo.
            EXPECT_EQ(undo.available(), !cancelled);
        }
    }

    TEST_F(GestureTable, AltPlaysFromTheSampleUnderThePress)
    {
        // One column in from the left, one inside, and the last: bytes 20, 5000 and 19980. The
        // gesture is given no document, so the position comes from the box in the pointer.
        for (const int x : { 1, 250, 999 }) {
            PlayFromHereGesture gesture;
            const GestureOutcome o = gesture.pressed(pointer(x));
            ASSERT_TRUE(o.playFrom);
            EXPECT_EQ(*o.playFrom, std::uint32_t(x) * 20) << x;
            // Playback was asked for at the press; asking again here would start it twice.
            EXPECT_EQ(gesture.release(pointer(x)).playFrom, std::nullopt);
        }
    }

} // namespace
} // namespace sw::test
