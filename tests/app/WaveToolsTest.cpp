// The mouse tools and keys on the real window: each tool on a mono, a linked stereo and a
// split stereo sample (upper and lower half), checked in the point table, the BoundaryList,
// the undo record, the enabled commands, the status bar and what the output was asked to
// play.
#include "editor/WaveTools.h"
#include "WaveToolsFixture.h"
#include "edit/PointEdits.h"
#include "editor/WaveArea.h"
#include "editor/WindowTransport.h"
#include "view/PointHits.h"
#include "view/widgets/WaveBox.h"

#include <QClipboard>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSlider>
#include <QStatusBar>

#include <cstring>

namespace sw {

namespace {
    // Each scenario is a static function that takes the fixture by reference, so a ToolCase can
    // hold it and run it in one mode after another. The functions are public because the
    // instantiation below names them from outside the class. The undo mode is set in the
    // constructor, since SetUp calls chooseUndoMode() before it makes the window.
    class WaveToolsTest : public WaveToolsFixture {
    public:
        // The point tools' cases undo with the one-step toggle.
        WaveToolsTest() { undoMode = UndoMode::Toggle; }

        // The tools, each on the sample of the test's mode.
        static void select(WaveToolsTest& t)
        {
            // 30 % lies between the points at 20 and 40 %. The scenario chooses no tool first, so
            // it works with the one a new window starts with.
            t.click(t.inside(30));
            SampleDocument& d = t.doc();
            ASSERT_TRUE(d.selection.selected());
            EXPECT_EQ(d.selection.start, t.at(20));
            EXPECT_EQ(d.selection.end, t.at(40));
            EXPECT_EQ(d.selection.upperHalf, t.mode.split && t.mode.upper);
            EXPECT_TRUE(t.act("play-selected")->isEnabled());
            EXPECT_TRUE(t.act("play-selected")->isChecked());
            EXPECT_TRUE(t.act("file-save-selected-segment")->isEnabled());
            // Playback gets whole frames even in split mode. In SplitLower at(20) is 70562, on the
            // right sample, and frameStart brings it back to 70560.
            EXPECT_EQ(t.output.lastPlay(), t.bytes(t.frameStart(t.at(20)), t.frameStart(t.at(40))));
            // The played bytes still hold both channels, so this value decides which one is heard:
            // 2 for the upper half, 1 for the lower, 3 for mono and linked stereo.
            EXPECT_EQ(t.window().transport().waveOutput().channelMode(),
                t.mode.split ? (t.mode.upper ? 2 : 1) : 3);
            EXPECT_FALSE(t.window().undoRecord().available()) << "a selection is no edit";
        }

        static void dragPoint(WaveToolsTest& t)
        {
            // Taken before the drag. In the split modes it holds the other channel's point at 50
            // %, just where the drag ends; in the other modes it is empty.
            const std::vector<std::uint32_t> other = t.positions(t.mode.mark() == 2 ? 1 : 2);
            t.drag(t.icon(40), QPoint(t.column(50), t.iconY()));
            SampleDocument& d = t.doc();
            // The table is in order of position and 50 % is still short of the point at 60 %, so
            // the dragged point stays second in its channel.
            const std::uint32_t moved = t.positions(t.mode.mark())[1];
            // A mouse position is no finer than a column, so two of about 900 are allowed: 392
            // bytes in the mono sample of 176400.
            EXPECT_NEAR(
                double(moved), t.doc().dataLength() * 0.5, t.doc().dataLength() / 900.0 * 2);
            // A stereo frame has 4 bytes, so the remainder is 0 in the upper half and 2 in the
            // lower. Any other value would put the point off its channel's sample.
            EXPECT_EQ(moved % (t.mode.channels * 2u), t.mode.lane()) << "on its channel's sample";
            EXPECT_EQ(t.positions(t.mode.mark() == 2 ? 1 : 2), other) << "the other channel stays";
            EXPECT_EQ(d.points[t.slotAt(moved)].channel, t.mode.mark());
            EXPECT_EQ(t.window().undoRecord().kind(), UndoKind::PointMoved);
            EXPECT_FALSE(d.modified);
            EXPECT_EQ(t.window().windowTitle(), "loop.wav - Slicewright");
            // the BoundaryList follows
            bool listed = false;
            // The list counts from 1, so the loop runs up to and including count().
            for (std::uint32_t i = 1; i <= d.boundaries.count(); ++i)
                listed = listed || d.boundaries[i].position == moved;
            EXPECT_TRUE(listed);
            // With the one-step toggle the same command goes back and forth: the first trigger
            // restores 40 %, the second brings the move back.
            t.trigger("edit-undo");
            EXPECT_EQ(t.positions(t.mode.mark()),
                (std::vector<std::uint32_t> { t.at(20), t.at(40), t.at(60), t.at(80) }));
            EXPECT_EQ(t.act("edit-undo")->text(), "&Redo");
            t.trigger("edit-undo");
            EXPECT_EQ(t.positions(t.mode.mark())[1], moved);
        }

        static void add(WaveToolsTest& t)
        {
            // The line is checked before the click, while the mouse only hovers.
            t.chooseTool("tool-add");
            t.hover(t.inside(50));
            EXPECT_EQ(t.box()->hoverLine(), t.column(50));
            t.click(t.inside(50));
            SampleDocument& d = t.doc();
            const std::vector<std::uint32_t> mine = t.positions(t.mode.mark());
            ASSERT_EQ(mine.size(), 5u);
            // The worked channel now has 20, 40, the new point, 60 and 80 %, so index 2 is the new
            // one. positions() filters by channel, which keeps out the split modes' other point at
            // 50 %.
            const std::uint32_t added = mine[2];
            EXPECT_EQ(added % (t.mode.channels * 2u), t.mode.lane());
            const SlicePoint& p = d.points[t.slotAt(added)];
            EXPECT_EQ(p.level, 32640);
            EXPECT_EQ(p.enabled, 1);
            EXPECT_EQ(p.locked, 1);
            EXPECT_EQ(t.window().undoRecord().kind(), UndoKind::PointAdded);
            EXPECT_FALSE(d.selection.selected()) << "the add tool does not select";
            t.trigger("edit-undo");
            EXPECT_EQ(t.positions(t.mode.mark()).size(), 4u);
            t.trigger("edit-undo");
            EXPECT_EQ(t.positions(t.mode.mark())[2], added);
        }

        static void enable(WaveToolsTest& t)
        {
            t.chooseTool("tool-enable");
            // The slot can be kept through the whole scenario because switching a point on or off
            // moves nothing in the table.
            const std::uint32_t slot = t.slotAt(t.at(40));
            // Locked by hand, so that the check below sees the lock being cleared and not just
            // missing from the start.
            t.doc().points[slot].locked = 1;
            t.click(t.icon(40));
            EXPECT_EQ(t.doc().points[slot].enabled, 0);
            EXPECT_EQ(t.doc().points[slot].locked, 0) << "disabling unlocks";
            EXPECT_EQ(t.window().undoRecord().kind(), UndoKind::PointDisabled);
            EXPECT_FALSE(t.doc().selection.selected()) << "a click on a point selects nothing";
            // the disabled point's own icon enables it again
            t.click(t.icon(40));
            EXPECT_EQ(t.doc().points[slot].enabled, 1);
            EXPECT_EQ(t.window().undoRecord().kind(), UndoKind::PointEnabled);
            // away from the points it selects as the select tool does
            t.click(t.inside(70));
            EXPECT_EQ(t.doc().selection.start, t.at(60));
        }

        static void lock(WaveToolsTest& t)
        {
            t.chooseTool("tool-lock");
            const std::uint32_t slot = t.slotAt(t.at(60));
            t.click(t.icon(60));
            EXPECT_EQ(t.doc().points[slot].locked, 1);
            EXPECT_EQ(t.window().undoRecord().kind(), UndoKind::PointLocked);
            // locked points stay at every sensitivity
            t.doc().setSliderPosition(0);
            // The slider position was set on the document directly, so the change is announced
            // here before the window is used again.
            t.window().model().announce(DocumentChange::Points);
            // openIn gives its points the same level and leaves them unlocked, so at slider
            // position 0 the one locked above is what remains.
            ASSERT_EQ(t.doc().boundaries.count(), 1u);
            t.click(t.icon(60));
            EXPECT_EQ(t.doc().points[slot].locked, 0);
            EXPECT_EQ(t.doc().points[slot].enabled, 1);
            EXPECT_EQ(t.window().undoRecord().kind(), UndoKind::PointUnlocked);
            t.trigger("edit-undo");
            EXPECT_EQ(t.doc().points[slot].locked, 1);
        }

        static void zoom(WaveToolsTest& t)
        {
            t.chooseTool("tool-zoom");
            const std::uint32_t before = t.doc().view.length;
            const QPoint at = t.inside(30);
            // Worked out before the click, because zooming changes which position a column stands
            // for.
            const double centre = PointHits::positionAt(t.hitBox(), at.x());
            t.click(at);
            EXPECT_EQ(t.window().waveArea().lastPress(), at) << "the zoom centre";
            EXPECT_FALSE(t.doc().selection.selected());
            // The tolerance of 4 bytes is one stereo frame, as far as rounding to whole frames can
            // shift the length.
            EXPECT_NEAR(double(t.doc().view.length), before / 2.0, 4.0) << "on whole frames";
            // The centre may be off by a little more than one column. Half the length around 30 %
            // spans 5 to 55 %, so the start of the sample does not push the view aside.
            EXPECT_NEAR((t.doc().view.start + t.doc().view.end) / 2.0, centre, before / 800.0);
            // the right button zooms out again
            t.click(at, Qt::RightButton);
            EXPECT_EQ(t.doc().view.length, before);
        }

        static void silenceAndReverse(WaveToolsTest& t)
        {
            t.chooseTool("tool-silence-reverse");
            const std::uint32_t s = t.at(40);
            const std::uint32_t e = t.at(60);
            // For linked stereo channelSamples() picks the left samples, so there the comparisons
            // below cover the left channel.
            const std::vector<std::int16_t> original = t.channelSamples(s, e);
            // Reversing comes before silencing: once the segment is all zeros, a reversal could
            // not be told from no change.
            t.click(t.inside(50), Qt::RightButton);
            std::vector<std::int16_t> reversed(original.rbegin(), original.rend());
            EXPECT_EQ(t.channelSamples(s, e), reversed);
            EXPECT_EQ(t.window().undoRecord().kind(), UndoKind::SegmentReversed);
            // The left button silences the segment the right button has just reversed.
            t.click(t.inside(50));
            EXPECT_EQ(t.channelSamples(s, e), std::vector<std::int16_t>(original.size(), 0));
            EXPECT_EQ(t.window().undoRecord().kind(), UndoKind::SegmentSilenced);
            EXPECT_TRUE(t.doc().modified);
            EXPECT_EQ(t.window().windowTitle(), "loop.wav* - Slicewright");
            if (t.mode.split) {
                const std::uint32_t otherLane = t.mode.lane() == 0 ? 2 : 0;
                // The index moves from the worked sample to the other channel's sample in the same
                // frame, then one frame on. In SplitUpper that is (141120 + 2) / 2 + 2 = 70563, an
                // odd index and so a right sample.
                EXPECT_NE(t.doc().buffer.samples()[(s - t.mode.lane() + otherLane) / 2 + 2], 0)
                    << "the other channel keeps its sound";
            }
        }

        static void copyAndPaste(WaveToolsTest& t)
        {
            t.chooseTool("tool-copy-paste");
            t.click(t.inside(30));
            const QMimeData* data = QGuiApplication::clipboard()->mimeData();
            ASSERT_TRUE(data && data->hasFormat("audio/wav"));
            const std::uint32_t channels = t.mode.split ? 1 : t.mode.channels;
            // Split mode copies one channel, half of the span. Mono and both split modes give 46 +
            // 35280 = 35326 bytes, linked stereo 46 + 70560 = 70606. The 46 is two more than the
            // 44 saveSegment counts for a file.
            EXPECT_EQ(std::uint32_t(data->data("audio/wav").size()),
                46 + (t.at(40) - t.at(20)) / (t.mode.split ? 2 : 1))
                << channels << " channel(s)";
            // pasted into the next segment, of the same length
            t.click(t.inside(50), Qt::RightButton);
            EXPECT_EQ(t.window().undoRecord().kind(), UndoKind::PastedIntoSegment);
            // Both segments are 17640 frames long, so the paste fills the target exactly and the
            // two can be compared sample by sample.
            EXPECT_EQ(t.channelSamples(t.at(40), t.at(60)), t.channelSamples(t.at(20), t.at(40)));
        }

        static void saveSegment(WaveToolsTest& t)
        {
            t.chooseTool("tool-save-segment");
            t.click(t.inside(70));
            EXPECT_EQ(t.doc().selection.start, t.at(60)) << "the left button auditions";
            EXPECT_EQ(t.output.lastPlay(), t.bytes(t.frameStart(t.at(60)), t.frameStart(t.at(80))));
            const std::string saved = t.dir.file("segment.wav");
            // The answer has to be queued before the right click, whose save uses it.
            t.files.answers.push_back(QString::fromStdString(saved));
            t.click(t.inside(30), Qt::RightButton);
            t.settle();
            const std::vector<std::uint8_t> file = test::readBytes(saved);
            const std::uint32_t span = t.at(40) - t.at(20);
            ASSERT_GT(file.size(), 44u);
            // As with the copy, a split sample saves one channel: 70560 / 2 bytes of samples after
            // the 44 of the header.
            EXPECT_EQ(file.size(), 44 + (t.mode.split ? span / 2 : span));
        }
    };

    // The name becomes the first half of the test's name, and run is the scenario, called with the
    // test object itself.
    struct ToolCase {
        const char* name;
        std::function<void(WaveToolsTest&)> run;
    };

    // Deriving from WaveToolsTest lets the test pass itself to a scenario and brings the toggle
    // undo mode along.
    class EveryTool : public WaveToolsTest,
                      public ::testing::WithParamInterface<std::tuple<ToolCase, Mode>> { };
} // namespace

TEST_P(EveryTool, DoesWhatItShould)
{
    openIn(std::get<1>(GetParam()));
    // Checked after opening, so that a message found at the end can only come from the scenario.
    ASSERT_TRUE(prompt.empty());
    std::get<0>(GetParam()).run(*this);
    // A failed ASSERT in a scenario leaves just that function, so this check still runs. The text
    // after << is evaluated only on failure, so last() is not called on an empty list.
    EXPECT_TRUE(prompt.empty()) << prompt.last().text;
}

// Nine tools in four modes make 36 tests. A new tool needs one more ToolCase, and a new entry in
// kModes is taken up by itself.
INSTANTIATE_TEST_SUITE_P(Tools, EveryTool,
    ::testing::Combine(
        ::testing::Values(ToolCase { "Select", WaveToolsTest::select },
            ToolCase { "DragPoint", WaveToolsTest::dragPoint },
            ToolCase { "Add", WaveToolsTest::add }, ToolCase { "Enable", WaveToolsTest::enable },
            ToolCase { "Lock", WaveToolsTest::lock }, ToolCase { "Zoom", WaveToolsTest::zoom },
            ToolCase { "SilenceReverse", WaveToolsTest::silenceAndReverse },
            ToolCase { "CopyPaste", WaveToolsTest::copyAndPaste },
            ToolCase { "SaveSegment", WaveToolsTest::saveSegment }),
        ::testing::ValuesIn(kModes)),
    [](const auto& info) {
        // Joins the two names, as in "DragPointSplitUpper". The results must be unique and made of
        // letters, digits or underscores, or googletest rejects them.
        return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });

// Tests of single situations, each opening the mode it needs. Unlike WaveToolsTest it leaves the
// undo mode as the fixture has it.
class WaveToolsWindow : public WaveToolsFixture {
protected:
    void key(int k, Qt::KeyboardModifiers m = {}, QWidget* to = nullptr)
    {
        // An explicit target wins, then the widget with the focus, then the window, since
        // focusWidget() is null when nothing has the focus.
        QTest::keyClick(to                    ? to
                : QApplication::focusWidget() ? QApplication::focusWidget()
                                              : &window(),
            Qt::Key(k), m);
    }
    void activate()
    {
        // Qt matches a window's shortcuts only while that window is active, so tests that send
        // keys call this first.
        window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    }
};

TEST_F(WaveToolsWindow, TheReadoutFollowsTheMouseAndGoesWhenItLeaves)
{
    openIn(kModes[1]);
    QLabel* readout = child<QLabel>("statusPanel2");
    const QPoint over(column(30), midY());
    hover(over);
    const double p = PointHits::positionAt(hitBox(), over.x());
    // Positions are in bytes and a linked stereo frame has 4, so dividing by 4 shows frames. Over
    // an icon the readout gives the point's own frame instead, 35280 for 40 %.
    EXPECT_EQ(readout->text(), QString("s: %1").arg(std::llround(p) / 4));
    hover(icon(40));
    EXPECT_EQ(readout->text(), QString("p: %1").arg(frame(40)));
    EXPECT_EQ(box()->cursor().shape(), Qt::SplitHCursor);
    hover(over);
    EXPECT_EQ(box()->cursor().shape(), Qt::ArrowCursor) << "the tool's cursor comes back";

    trigger("tool-add");
    hover(over);
    EXPECT_EQ(box()->hoverLine(), over.x());
    // the panel around the boxes: the line and the readout go
    QFrame* frame = child<QFrame>("waveArea");
    // Sent straight to the panel, because hover() addresses the box and cannot show the mouse
    // outside it.
    QMouseEvent outside(QEvent::MouseMove, QPointF(1, 1), frame->mapToGlobal(QPointF(1, 1)),
        Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(frame, &outside);
    // A hover line of -1 means that none is drawn.
    EXPECT_EQ(box()->hoverLine(), -1);
    EXPECT_EQ(readout->text(), "");
}

TEST_F(WaveToolsWindow, AClickOnAnIconWithoutAMoveChangesNothingAndEscCancelsADrag)
{
    openIn(kModes[0]);
    const std::vector<std::uint32_t> before = positions(1);
    click(icon(40));
    EXPECT_EQ(positions(1), before);
    EXPECT_FALSE(window().undoRecord().available());
    EXPECT_FALSE(doc().selection.selected()) << "a press on an icon selects nothing";

    // a wobble below the drag distance is still a click
    press(icon(40));
    moveTo(icon(40) + QPoint(1, 0));
    release(icon(40) + QPoint(1, 0));
    EXPECT_EQ(positions(1), before);

    press(icon(40));
    // Two moves, so that the point is seen to follow a drag already under way and not just to
    // start one.
    moveTo(QPoint(column(45), iconY()));
    moveTo(QPoint(column(50), iconY()));
    EXPECT_NE(positions(1), before) << "the point follows the mouse";
    QTest::keyClick(box(), Qt::Key_Escape);
    EXPECT_EQ(positions(1), before);
    // Esc does not lift the button. The release is still needed, as TearDown fails a test that
    // leaves one down, and it must not bring the cancelled move back.
    release(QPoint(column(50), iconY()));
    EXPECT_EQ(positions(1), before) << "the release after Esc does nothing";
    EXPECT_FALSE(window().undoRecord().available());
}

// Each step of a drag moves the point once and builds the active points once; painting the
// step builds nothing.
TEST_F(WaveToolsWindow, EachDragStepBuildsTheActivePointsOnce)
{
    openIn(kModes[0]);
    press(icon(40));
    // The steps stay between the neighbours at 20 and 60 %, and each is wide enough to reach a new
    // column.
    for (const int percent : { 43, 46, 49, 52 }) {
        const std::uint64_t builds = doc().boundaryBuilds();
        moveTo(QPoint(column(percent), iconY()));
        // repaint() paints at once and processEvents() runs what was put off, so a build caused by
        // painting would show in the count.
        box()->repaint();
        QApplication::processEvents();
        EXPECT_EQ(doc().boundaryBuilds(), builds + 1) << percent;
    }
    release(QPoint(column(52), iconY()));
}

TEST_F(WaveToolsWindow, ShiftClickZoomsAndItsReleaseDoesNothingElse)
{
    openIn(kModes[0]);
    const QPoint at = inside(30);
    const std::uint32_t before = doc().view.length;
    // release() sends no modifier, so the release looks like that of a plain click; the window has
    // to remember that the press was a zoom.
    press(at, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(window().waveArea().lastPress(), at);
    EXPECT_NEAR(double(doc().view.length), before / 2.0, 4.0);
    release(at);
    EXPECT_FALSE(doc().selection.selected());
    trigger("tool-add");
    // After the first zoom the view spans about 5 to 55 %, so 50 % is still in sight, and inside()
    // reads the column from the new view.
    press(inside(50), Qt::LeftButton, Qt::ShiftModifier);
    release(inside(50));
    EXPECT_EQ(positions(1).size(), 4u) << "no point added by the zoom click";
}

TEST_F(WaveToolsWindow, AddedPointsFollowAddAtCurrentLengthAndTheLimit)
{
    openIn(kModes[0]);
    act("edit-add-at-current-length")->setChecked(true);
    doc().setSliderPosition(30000);
    trigger("tool-add");
    click(inside(50));
    const std::uint32_t slot = slotAt(positions(1)[2]);
    // With the option on, the new point's level follows the current threshold, in place of the
    // fixed 32640 the add scenario expects.
    EXPECT_EQ(doc().points[slot].level, doc().threshold + 10);
    EXPECT_TRUE(prompt.empty());

    // The fillers are disabled and lie at 90 %, past the last point, so the table stays in order
    // without a sort and 70 % is still a free place to click.
    while (!doc().points.full())
        doc().points.append(SlicePoint { at(90), 0, 0, 0, 1, 0 });
    doc().points.setBoundaries(doc().dataLength());
    // Emptied so that the message found next belongs to the click on the full table.
    prompt.clear();
    click(inside(70));
    ASSERT_FALSE(prompt.empty());
    EXPECT_EQ(prompt.last().text, kPointLimitMessage);
    EXPECT_EQ(doc().points.count(), PointTable::kMaxPoints);
}

TEST_F(WaveToolsWindow, LockAllAndUnlockAllFromTheirKeys)
{
    openIn(kModes[2]);
    activate();
    EXPECT_TRUE(act("edit-lock-all")->isEnabled());
    // In SplitUpper the first entry is the worked channel's point at 20 %. The four others get
    // locked, the other channel's point at 50 % among them, so the command covers both channels.
    doc().points[1].level = -100; // below the threshold: stays unlocked
    window().model().announce(DocumentChange::Points);
    key(Qt::Key_L, Qt::ControlModifier, &window());
    std::vector<int> locks;
    for (std::uint32_t i = 1; i <= doc().points.count(); ++i)
        locks.push_back(doc().points[i].locked);
    EXPECT_EQ(locks, (std::vector<int> { 0, 1, 1, 1, 1 }));
    key(Qt::Key_U, Qt::ControlModifier, &window());
    for (std::uint32_t i = 1; i <= doc().points.count(); ++i)
        EXPECT_EQ(doc().points[i].locked, 0);
    EXPECT_FALSE(window().undoRecord().available()) << "neither is an undo step";
    trigger("file-close");
    EXPECT_FALSE(act("edit-lock-all")->isEnabled());
}

TEST_F(WaveToolsWindow, DigitKeysChooseTheToolsWhateverHasTheFocus)
{
    openIn(kModes[0]);
    activate();
    // A slider handles keys of its own, which makes it a telling place for the focus.
    child<QSlider>("sensitivitySlider")->setFocus();
    // Key n belongs to entry n - 1. Key 6 has no tool here, so its entry is null and the loop
    // skips it.
    const char* tools[] = { "tool-select", "tool-add", "tool-enable", "tool-lock", "tool-zoom",
        nullptr, "tool-silence-reverse", "tool-copy-paste", "tool-save-segment" };
    // Counts down because the select tool is the one a window starts with: key 1 comes last, when
    // another tool is checked and its effect can be seen.
    for (int n = 9; n >= 1; --n) {
        if (!tools[n - 1])
            continue;
        key(Qt::Key_0 + n);
        EXPECT_TRUE(act(tools[n - 1])->isChecked()) << n;
    }
    // key 2 draws the add tool's line at once where the mouse is
    hover(inside(30));
    // hover() only sends an event, while this moves the test's pointer. Whether the box then
    // counts as under the mouse depends on the platform, hence the condition below.
    QTest::mouseMove(box(), inside(30));
    key(Qt::Key_2);
    if (box()->underMouse()) {
        EXPECT_EQ(box()->hoverLine(), inside(30).x());
    }

    // a text field being edited keeps its keys
    auto* field = new QLineEdit(window().statusBar());
    field->show();
    field->setFocus();
    // The add tool is still chosen from key 2. Had the field lost this key, the select tool would
    // be checked and the text empty.
    key(Qt::Key_1, {}, field);
    EXPECT_TRUE(act("tool-add")->isChecked());
    EXPECT_EQ(field->text(), "1");
    delete field;

    // and nothing happens without a document
    trigger("file-close");
    key(Qt::Key_4, {}, &window());
    EXPECT_TRUE(act("tool-add")->isChecked());
}

TEST_F(WaveToolsWindow, PlusAndMinusStepThroughTheRegionAndWrap)
{
    openIn(kModes[3]);
    activate();
    // The locators are set to whole frames, while the lower half's points stand 2 bytes into
    // theirs: 70562 becomes 70560.
    doc().leftLocator = at(20) & ~3u;
    doc().rightLocator = at(80) & ~3u;
    click(inside(30)); // 20 .. 40 %, the right channel
    const std::uint32_t f = doc().format.blockAlign;
    // Dividing by the frame size compares frames and drops the 2 bytes of the lower channel: 70562
    // / 4 and 70560 / 4 are both 17640.
    const auto expectSelected = [&](int from, int to) {
        EXPECT_EQ(doc().selection.start / f, at(from) / f);
        EXPECT_EQ(doc().selection.end / f, at(to) / f);
        EXPECT_EQ(output.lastPlay(),
            bytes(frameStart(doc().selection.start), frameStart(doc().selection.end)));
        EXPECT_FALSE(doc().selection.upperHalf);
    };
    // The steps go by the worked channel's points, so the other channel's point at 50 % is no
    // stop. The = and _ keys act as + and -.
    key(Qt::Key_Plus, {}, &window());
    expectSelected(40, 60);
    key(Qt::Key_Equal, {}, &window());
    expectSelected(60, 80);
    key(Qt::Key_Plus, {}, &window());
    expectSelected(20, 40); // wrapped to the first of the region
    key(Qt::Key_Minus, {}, &window());
    expectSelected(60, 80); // and back to the last
    key(Qt::Key_Underscore, {}, &window());
    expectSelected(40, 60);

    // Enter plays the selection again
    const int plays = output.plays();
    // Replaying gives the same bytes as before, so only the number of plays can show that Enter
    // did something.
    key(Qt::Key_Return, {}, &window());
    EXPECT_EQ(output.plays(), plays + 1);
    expectSelected(40, 60);
}

TEST_F(WaveToolsWindow, SpaceAuditionsTheSegmentUnderTheMouse)
{
    openIn(kModes[1]);
    activate();
    click(inside(30));
    hover(inside(70));
    key(Qt::Key_Space, {}, &window());
    EXPECT_EQ(output.lastPlay(), bytes(at(60), at(80)));
    EXPECT_EQ(doc().selection.start, at(20)) << "the selection stays";
    EXPECT_FALSE(act("play-selected")->isChecked());
    EXPECT_EQ(window().transport().waveOutput().channelMode(), 3);

    // with the add tool from the mouse to the next point
    trigger("tool-add");
    hover(inside(70));
    key(Qt::Key_Space, {}, &window());
    // The start is the mouse position cut down to a whole stereo frame, not the point at 60 % as
    // with the select tool.
    const auto from = std::uint32_t(PointHits::positionAt(hitBox(), inside(70).x())) & ~3u;
    EXPECT_EQ(output.lastPlay(), bytes(from, at(80)));
}

TEST_F(WaveToolsWindow, TheChannelChoiceIsHeardAtOnce)
{
    openIn(kModes[1]);
    activate();
    // A loop keeps sounding, so the switches below act on a running playback.
    trigger("play-loop");
    ASSERT_EQ(window().transport().waveOutput().channelMode(), 3);
    key(Qt::Key_2, Qt::ControlModifier, &window()); // right off
    EXPECT_EQ(window().transport().waveOutput().channelMode(), 2);
    key(Qt::Key_1, Qt::ControlModifier, &window()); // left off too: refused
    EXPECT_EQ(window().transport().waveOutput().channelMode(), 2);
    key(Qt::Key_2, Qt::ControlModifier, &window());
    EXPECT_EQ(window().transport().waveOutput().channelMode(), 3);
    trigger("play-stop");
}

TEST_F(WaveToolsWindow, TheContextMenuHoldsItsItemsInOrder)
{
    openIn(kModes[0]);
    QMenu* menu = child<QMenu>("waveContextMenu");
    QStringList items;
    // Separators become "-" and submenus get a ">" after their title, so one list comparison
    // checks kind, text and order.
    for (QAction* a : menu->actions())
        items << (a->isSeparator() ? "-" : a->menu() ? a->menu()->title() + ">" : a->text());
    EXPECT_EQ(items,
        (QStringList { "Play Sample", "Save Segment", "-", "Zoom In", "Zoom Out", "Zoom (1:1)",
            "Zoom To Segment", "-", "Tools>", "Edit>", "-", "Add At Current Length" }));
    // actions() also lists hidden items, so the entry appears in the list above although the menu
    // does not show it.
    EXPECT_FALSE(act("segment-play-sample")->isVisible());
    // "Play Sample" selects the segment from the mouse on without playing it
    hover(inside(30));
    const int plays = output.plays();
    trigger("segment-play-sample");
    // The mouse is at 30 %, inside 20 to 40 %, but the selection starts at the next point after it
    // and so runs from 40 to 60 %.
    EXPECT_EQ(doc().selection.start, at(40));
    EXPECT_EQ(doc().selection.end, at(60));
    EXPECT_TRUE(act("play-selected")->isEnabled());
    EXPECT_TRUE(act("file-save-selected-segment")->isEnabled());
    EXPECT_EQ(output.plays(), plays);
}

} // namespace sw
