// Zoom, scroll, the bars and the locators in the window, driven by real mouse and wheel
// events: the view, the zoom readout, the zoom items, the locators and the tempo after each.
#include "WindowFixture.h"
#include "app/TempoControls.h"
#include "document/Tempo.h"
#include "document/ViewGeometry.h"
#include "editor/LocatorControls.h"
#include "editor/TimeDisplay.h"
#include "editor/WaveArea.h"
#include "editor/WindowTransport.h"
#include "editor/ZoomCommands.h"
#include "view/widgets/TimeRuler.h"
#include "view/widgets/WaveBox.h"

#include <QLabel>
#include <QMouseEvent>
#include <QSlider>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>

namespace sw {

namespace {
    class WaveNavigationTest : public WindowFixture {
    protected:
        void TearDown() override
        {
            // QTest remembers pressed buttons across tests; none may be left down.
            if (mainWindow) {
                QTest::mouseRelease(box(), Qt::LeftButton);
                QTest::mouseRelease(box(), Qt::RightButton);
            }
        }

        // The demo loop with its hits found and active.
        void openDemo(std::uint16_t channels)
        {
            open(demo("demo.wav", channels));
            child<QSlider>("sensitivitySlider")->setValue(40000);
            settle();
            ASSERT_GT(doc().boundaries.count(), 4u);
        }

        SampleDocument& doc() { return window().document(); }
        WaveBox* box() { return window().waveBox(); }
        WaveBox* bars() { return window().waveArea().barsBox(); }
        ViewGeometry view() { return ViewGeometry::of(doc(), box()->width()); }
        QString readout() { return window().statusText(3); }
        bool enabled(const char* id) { return act(id)->isEnabled(); }

        // A right button-down on the waveform sets the zoom centre without editing anything.
        void pressAt(int x)
        {
            QTest::mouseClick(box(), Qt::RightButton, {}, QPoint(x, box()->height() / 2));
        }
        void zoomInAt(int x)
        {
            pressAt(x);
            trigger("view-zoom-in");
        }

        void wheel(QWidget* target, QPoint angle, Qt::KeyboardModifiers modifiers = {},
            QPoint at = { 10, 5 })
        {
            QWheelEvent event(QPointF(at), QPointF(target->mapToGlobal(at)), QPoint(), angle,
                Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
            QApplication::sendEvent(target, &event);
        }

        // The column of boundary i on the region bar or in the waveform.
        std::uint32_t boundary(std::uint32_t i) { return doc().boundaries[i].position; }

        QPushButton* locator(bool left)
        {
            LocatorControls& l = window().waveArea().locators();
            return left ? l.leftButton() : l.rightButton();
        }
        // Drags a locator button so that its locator edge stands at waveform column x.
        void dragLocator(bool left, int x)
        {
            QPushButton* b = locator(left);
            const QPoint grab(b->width() / 2, b->height() / 2);
            QTest::mousePress(b, Qt::LeftButton, {}, grab);
            const int boxLeft = box()->x();
            const int targetLeft = left ? boxLeft + x : boxLeft + x - b->width();
            // the button moves under the mouse: aim in the frame's coordinates each time
            for (const int step : { (b->x() + targetLeft) / 2, targetLeft }) {
                const QPoint inFrame(step + grab.x(), b->y() + grab.y());
                QTest::mouseMove(b, b->mapFromParent(inFrame));
            }
            QTest::mouseRelease(b, Qt::LeftButton, {},
                b->mapFromParent(QPoint(targetLeft + grab.x(), b->y() + grab.y())));
        }
    };
} // namespace

// The context menu's zoom items centre on the last button-down and say the factor; Zoom In
// stops at 512 with its item disabled; Zoom Out and the toolbar's 1:1 bring it back.
TEST_F(WaveNavigationTest, ZoomItemsFollowTheLastClickUpTo512)
{
    openDemo(1);
    EXPECT_EQ(readout(), "x1.0");
    EXPECT_TRUE(enabled("view-zoom-in"));
    const int x = box()->width() / 3;
    const std::int64_t under = view().positionAt(x);
    zoomInAt(x);
    EXPECT_EQ(readout(), "x 2.0");
    EXPECT_NEAR(view().zoomFactor(), 2.0, 0.001);
    // The byte under the click is now in the middle of the view.
    EXPECT_NEAR(view().columnOf(double(under)), box()->width() / 2, 1);
    int steps = 1;
    while (enabled("view-zoom-in") && steps < 20) {
        zoomInAt(box()->width() / 2);
        ++steps;
    }
    EXPECT_EQ(steps, 9);
    EXPECT_EQ(readout(), "x512.0");
    EXPECT_LE(view().zoomFactor(), 512.0);
    EXPECT_TRUE(enabled("view-zoom-out"));

    trigger("view-zoom-out");
    EXPECT_EQ(readout(), "x256.0");
    EXPECT_TRUE(enabled("view-zoom-in"));
    QTest::mouseClick(child<QToolButton>("view-zoom-1-1-button"), Qt::LeftButton);
    EXPECT_EQ(readout(), "x1.0");
    EXPECT_EQ(doc().view.start, 0u);
    EXPECT_EQ(doc().view.end, doc().dataLength());
    EXPECT_TRUE(prompt.empty());
}

TEST_F(WaveNavigationTest, ZoomItemsNeedADocument)
{
    window();
    for (const char* id :
        { "view-zoom-in", "view-zoom-out", "view-zoom-1-1", "view-zoom-to-segment" })
        EXPECT_FALSE(enabled(id)) << id;
    openDemo(2);
    for (const char* id :
        { "view-zoom-in", "view-zoom-out", "view-zoom-1-1", "view-zoom-to-segment" })
        EXPECT_TRUE(enabled(id)) << id;
    zoomInAt(100);
    trigger("file-close");
    EXPECT_FALSE(enabled("view-zoom-in"));
    EXPECT_EQ(readout(), "x1.0");
}

struct ZoomEdgeCase {
    const char* name;
    std::uint16_t channels;
    double pressAt; // fraction of the box width
    int zoomIns;
    double viewFraction; // a view of this fraction of the sample before, 0 for none
    bool zoomOut;
    double factor;
    const char* readout;
    int edge; // -1: the view starts at 0, 1: it ends at the end, 0: neither checked
};

// The edges of the sample, Zoom Out rounding 3 to 2, and frame alignment in stereo.
TEST_F(WaveNavigationTest, ZoomEdgeCases)
{
    const ZoomEdgeCase cases[] = {
        { "atTheStart", 1, 0.0, 1, 0, false, 2.0, "x 2.0", -1 },
        { "atTheEnd", 1, 1.0, 2, 0, false, 4.0, "x 4.0", 1 },
        { "stereoAtTheEnd", 2, 1.0, 3, 0, false, 8.0, "x 8.0", 1 },
        { "stereoOddColumn", 2, 0.3137, 5, 0, false, 32.0, "x32.0", 0 },
        { "threeToTwo", 1, 0.5, 0, 1.0 / 3, true, 2.0, "x2.0", 0 },
        { "fiveToTwo", 2, 0.5, 0, 1.0 / 5, true, 2.0, "x2.0", 0 },
        { "twoToWhole", 2, 0.7, 1, 0, true, 1.0, "x1.0", -1 },
    };
    for (const ZoomEdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        openDemo(c.channels);
        const int x = int(c.pressAt * box()->width());
        if (c.viewFraction > 0) {
            const auto d = std::int64_t(doc().dataLength());
            const auto len = std::int64_t(d * c.viewFraction) & ~3;
            window().zoom().showView(view().withRegion(d / 2 - len / 2, d / 2 - len / 2 + len));
        }
        for (int i = 0; i < c.zoomIns; ++i)
            zoomInAt(x);
        if (c.zoomOut) {
            pressAt(x);
            trigger("view-zoom-out");
        }
        EXPECT_NEAR(view().zoomFactor(), c.factor, 0.002 * c.factor);
        EXPECT_EQ(readout(), c.readout);
        EXPECT_LE(doc().view.end, doc().dataLength());
        EXPECT_EQ(doc().view.length, doc().view.end - doc().view.start);
        if (c.channels == 2) {
            EXPECT_EQ(doc().view.start % 4, 0u);
        }
        if (c.edge < 0) {
            EXPECT_EQ(doc().view.start, 0u);
        }
        if (c.edge > 0) {
            EXPECT_EQ(doc().view.end, doc().dataLength());
        }
        trigger("file-close");
    }
}

// The wheel scrolls wherever it turns over the window, except over the controls whose own
// wheel means something; sideways and Ctrl+wheel too.
TEST_F(WaveNavigationTest, WheelScrollsAndCtrlWheelZooms)
{
    openDemo(2);
    zoomInAt(box()->width() / 4);
    zoomInAt(box()->width() / 2);
    const VisibleRegion before = doc().view;
    const std::int64_t unit = before.length / box()->width();
    wheel(box(), { 0, 120 });
    EXPECT_EQ(doc().view.start, before.start + (unit * 120 - unit * 120 % 4));
    EXPECT_EQ(doc().view.length, before.length);
    wheel(child<QToolBar>("fileToolbar"), { 0, -120 });
    EXPECT_EQ(doc().view.start, before.start);
    // A sideways swipe to the right moves on as the wheel turned forward does.
    wheel(bars(), { -120, 0 });
    EXPECT_EQ(doc().view.start, before.start + (unit * 120 - unit * 120 % 4));
    wheel(box(), { 0, -120 });
    QSlider* slider = child<QSlider>("sensitivitySlider");
    wheel(slider, { 0, 120 });
    EXPECT_EQ(doc().view.start, before.start) << "the slider keeps its wheel";

    // Scrolled far past the end, the view stays flush with it.
    for (int i = 0; i < 20; ++i)
        wheel(box(), { 0, 1200 });
    EXPECT_EQ(doc().view.end, doc().dataLength());
    EXPECT_EQ(doc().view.length, before.length);

    // Ctrl+wheel zooms around the mouse: half notches add up to one step; the byte under the
    // mouse stays under it.
    const QPoint at(box()->width() / 3, 20);
    const double factor = view().zoomFactor();
    const std::int64_t under = view().positionAt(at.x());
    wheel(box(), { 0, 60 }, Qt::ControlModifier, at);
    EXPECT_NEAR(view().zoomFactor(), factor, 0.01);
    wheel(box(), { 0, 60 }, Qt::ControlModifier, at);
    EXPECT_NEAR(view().zoomFactor(), 2 * factor, 0.01 * factor);
    EXPECT_EQ(readout(), "x 8.0");
    EXPECT_NEAR(view().columnOf(double(under)), at.x(), 1);
    wheel(box(), { 0, -240 }, Qt::ControlModifier, at);
    EXPECT_NEAR(view().zoomFactor(), factor / 2, 0.01 * factor);
}

// On a long sample a still pointer keeps its frame through Ctrl+wheel steps in and out, and
// the zoom goes on past 512 to a frame a column, with Zoom In and the readout following.
TEST_F(WaveNavigationTest, CtrlWheelKeepsTheFrameUnderAStillPointerDownToAFrameAColumn)
{
    open(writeWav("long.wav", 2, 30 * 44100));
    const QPoint at(box()->width() * 2 / 7, 20);
    const std::int64_t frame = view().exactPositionAt(at.x()) / 4;
    const auto frameUnder = [&] { return std::int64_t(view().exactPositionAt(at.x())) / 4; };
    int steps = 0;
    while (enabled("view-zoom-in") && steps < 20) {
        wheel(box(), { 0, 120 }, Qt::ControlModifier, at);
        ++steps;
        ASSERT_EQ(frameUnder(), frame) << "in, step " << steps;
    }
    EXPECT_GT(steps, 9) << "no deeper than 512";
    EXPECT_EQ(doc().view.length, std::uint32_t(box()->width()) * 4) << "a frame a column";
    EXPECT_GT(view().zoomFactor(), 512.0);
    EXPECT_EQ(readout().toStdString(), ViewZoom::wholeFactorText(view().maxZoom()));
    // the limit holds, and the steps back keep the frame too
    wheel(box(), { 0, 120 }, Qt::ControlModifier, at);
    EXPECT_EQ(doc().view.length, std::uint32_t(box()->width()) * 4);
    for (int i = 1; i <= 4; ++i) {
        wheel(box(), { 0, -120 }, Qt::ControlModifier, at);
        ASSERT_EQ(frameUnder(), frame) << "out, step " << i;
    }
    EXPECT_TRUE(enabled("view-zoom-in"));
}

// Zoom To Segment has a segment to show only once a point exists.
TEST_F(WaveNavigationTest, ZoomToSegmentNeedsAPoint)
{
    EXPECT_FALSE(enabled("view-zoom-to-segment"));
    open(writeWav("plain.wav", 1, 44100));
    doc().points.setCount(0);
    doc().points.setBoundaries(doc().dataLength());
    doc().notify(DocumentChange::Points);
    window().model().announce(DocumentChange::Points);
    EXPECT_FALSE(enabled("view-zoom-to-segment"));
    doc().points.append(SlicePoint { 44100, 1000, 1, 1, 1, 0 });
    doc().points.setBoundaries(doc().dataLength());
    doc().notify(DocumentChange::Points);
    window().model().announce(DocumentChange::Points);
    EXPECT_TRUE(enabled("view-zoom-to-segment"));
}

// Left click on the segment bar zooms to the segment under it, right click goes back to 1:1;
// the strip above a split stereo waveform does the same for the upper channel.
TEST_F(WaveNavigationTest, SegmentBarAndStripClicksZoom)
{
    openDemo(1);
    const std::uint32_t k = 2;
    const int x = (view().columnOf(boundary(k)) + view().columnOf(boundary(k + 1))) / 2;
    QTest::mouseClick(bars(), Qt::LeftButton, {}, QPoint(x, 3));
    EXPECT_EQ(doc().view.start, boundary(k) & ~3u);
    EXPECT_EQ(doc().view.end, boundary(k + 1) & ~3u);
    EXPECT_EQ(readout().toStdString(), ViewZoom::factorText(view().zoomFactor()));
    QTest::mouseClick(bars(), Qt::RightButton, {}, QPoint(x, 3));
    EXPECT_EQ(readout(), "x1.0");
    EXPECT_EQ(doc().view.length, doc().dataLength());

    trigger("file-close");
    openDemo(2);
    trigger("channel-split");
    settle();
    child<QSlider>("sensitivitySlider")->setValue(40000);
    settle();
    WaveBox* strip = window().waveArea().strip();
    ASSERT_TRUE(strip->isVisible());
    // The upper channel's segments start on left-channel samples (4k), as the strip's click
    // chooses; the lower channel's on 4k + 2.
    const double p = view().exactPositionAt(box()->width() / 2);
    QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(box()->width() / 2, 4));
    EXPECT_LT(doc().view.start, p);
    EXPECT_GT(doc().view.end, p - 4);
    EXPECT_GT(view().zoomFactor(), 1.0);
    QTest::mouseClick(strip, Qt::RightButton, {}, QPoint(10, 4));
    EXPECT_EQ(readout(), "x1.0");
}

// The region bar pages, drags and stretches the view, and stays inside the sample.
TEST_F(WaveNavigationTest, RegionBarPagesDragsAndStretches)
{
    openDemo(2);
    zoomInAt(box()->width() / 2);
    zoomInAt(box()->width() / 2);
    const int y = bars()->height() - 3;
    const VisibleRegion quarter = doc().view;
    const int left = view().regionColumnOf(quarter.start);
    const int right = view().regionColumnOf(quarter.end);

    QTest::mouseClick(bars(), Qt::LeftButton, {}, QPoint(right + 20, y));
    EXPECT_EQ(doc().view.start, (quarter.start + quarter.length) & ~3u);
    for (int i = 0; i < 3; ++i) // 5/8, 3/8, 1/8, then past the start
        QTest::mouseClick(bars(), Qt::LeftButton, {}, QPoint(5, y));
    EXPECT_EQ(doc().view.start, 0u) << "paged to the start";
    EXPECT_EQ(doc().view.length, quarter.length);

    // Dragged by 100 columns of the whole sample.
    window().zoom().showView(view().withRegion(quarter.start, quarter.end));
    QTest::mousePress(bars(), Qt::LeftButton, {}, QPoint(left + 10, y));
    QTest::mouseMove(bars(), QPoint(left + 60, y));
    QTest::mouseMove(bars(), QPoint(left + 110, y));
    QTest::mouseRelease(bars(), Qt::LeftButton, {}, QPoint(left + 110, y));
    EXPECT_NEAR(view().regionColumnOf(doc().view.start), left + 100, 4);
    EXPECT_EQ(doc().view.length, quarter.length);
    EXPECT_EQ(doc().view.start % 4, 0u);
    // Past the end it stays flush with the end, at its length.
    QTest::mousePress(bars(), Qt::LeftButton, {}, QPoint(left + 110, y));
    QTest::mouseMove(bars(), QPoint(bars()->width() + 300, y));
    QTest::mouseRelease(bars(), Qt::LeftButton, {}, QPoint(bars()->width() + 300, y));
    EXPECT_EQ(doc().view.end, doc().dataLength());
    EXPECT_EQ(doc().view.length, quarter.length);

    // Stretched from the right half: the left edge stays, the factor is told as it changes.
    window().zoom().showView(view().withRegion(quarter.start, quarter.end));
    QTest::mousePress(bars(), Qt::RightButton, {}, QPoint(right - 2, y));
    QTest::mouseMove(bars(), QPoint(right + (right - left), y));
    EXPECT_EQ(doc().view.start, quarter.start);
    EXPECT_NEAR(view().zoomFactor(), 2.0, 0.02);
    EXPECT_EQ(readout(), "x 2.0");
    // Down to a single column the view keeps at least a frame.
    QTest::mouseMove(bars(), QPoint(left, y));
    QTest::mouseRelease(bars(), Qt::RightButton, {}, QPoint(left, y));
    EXPECT_GE(doc().view.length, 4u);
    EXPECT_EQ(doc().view.start, quarter.start);
}

// A dragged locator snaps to the nearest boundary on release; the tempo follows; the buttons
// hide while their locators are out of view.
TEST_F(WaveNavigationTest, LocatorsDragSnapAndSetTheTempo)
{
    openDemo(1);
    doc().bars = 1;
    window().model().announce(DocumentChange::Tempo);
    const std::uint32_t count = doc().boundaries.count();
    ASSERT_GE(count, 4u);
    // A few columns past boundary 2 snaps back to it; past the middle of segment 3, onward.
    dragLocator(true, view().columnOf(boundary(2)) + 3);
    EXPECT_EQ(doc().leftLocator, boundary(2));
    EXPECT_EQ(locator(true)->x(), box()->x() + view().columnOf(boundary(2)));
    const int pastMiddle
        = (view().columnOf(boundary(count - 1)) + 3 * view().columnOf(boundary(count))) / 4;
    dragLocator(false, pastMiddle);
    EXPECT_EQ(doc().rightLocator, boundary(count));
    const std::int64_t region = std::int64_t(doc().rightLocator) - doc().leftLocator;
    EXPECT_EQ(child<QLabel>("tempoLabel")->text().toStdString(),
        tempoLabel(tempoOf(region, 2, doc().format.sampleRate, 1, 0)));
    // "L" dropped right of "R" lands on the last boundary before it.
    dragLocator(true, box()->width() - 2);
    EXPECT_EQ(doc().leftLocator, boundary(count - 1));
    EXPECT_LT(doc().leftLocator, doc().rightLocator);

    // Zoomed into the middle of segment 1 neither locator is in view.
    dragLocator(true, 0);
    EXPECT_EQ(doc().leftLocator, 0u);
    window().zoom().showView(view().withRegion(boundary(1) + 40, boundary(2) - 40));
    EXPECT_FALSE(locator(true)->isVisible());
    EXPECT_FALSE(locator(false)->isVisible());
    trigger("view-zoom-1-1");
    EXPECT_TRUE(locator(true)->isVisible());
    EXPECT_TRUE(locator(false)->isVisible());
    EXPECT_TRUE(prompt.empty());
}

// Ctrl with a click below the bars puts "L" (left button) or "R" (right button) there.
TEST_F(WaveNavigationTest, CtrlClickBelowTheBarsSetsALocator)
{
    openDemo(1);
    QWidget* frame = child<QWidget>("waveArea");
    const int y = locator(true)->y() + 4;
    const int x3 = view().columnOf(boundary(3)) + 1;
    QTest::mouseClick(frame, Qt::LeftButton, Qt::ControlModifier, QPoint(box()->x() + x3, y));
    EXPECT_EQ(doc().leftLocator, boundary(3));
    const int x5 = view().columnOf(boundary(5)) - 1;
    QTest::mouseClick(frame, Qt::RightButton, Qt::ControlModifier, QPoint(box()->x() + x5, y));
    EXPECT_EQ(doc().rightLocator, boundary(5));
    // Without Ctrl a click there does nothing.
    QTest::mouseClick(frame, Qt::LeftButton, {}, QPoint(box()->x() + 2, y));
    EXPECT_EQ(doc().leftLocator, boundary(3));
}

// Zooming and scrolling while the loop plays keeps the cursor on its sample and the timer
// running; a locator moved while it plays restarts the loop on the new region.
TEST_F(WaveNavigationTest, WhileTheLoopPlays)
{
    openDemo(2);
    trigger("play-loop");
    const Transport& transport = window().transport().transport();
    ASSERT_TRUE(QTest::qWaitFor([&] { return box()->cursorColumn() > 0; }, 3000));
    const int x = box()->cursorColumn();
    const std::int64_t sample = view().positionAt(x);
    pressAt(x);
    trigger("view-zoom-in");
    EXPECT_NEAR(box()->cursorColumn(), view().columnOf(double(sample)), 1);
    EXPECT_TRUE(transport.timerRunning());
    EXPECT_TRUE(transport.looping());

    trigger("view-zoom-1-1");
    const int count = int(doc().boundaries.count());
    dragLocator(false, view().columnOf(boundary(count - 1)));
    EXPECT_EQ(doc().rightLocator, boundary(count - 1));
    EXPECT_TRUE(transport.looping());
    EXPECT_TRUE(window().transport().waveOutput().isPlaying());
    EXPECT_EQ(transport.loopRangeEnd(), std::int32_t(boundary(count - 1) & ~3u));
    trigger("play-stop");
}

} // namespace sw

namespace sw {

// The ruler above the waveform counts seconds, then bars once a tempo is known; the View
// switch hides it and is stored. The status bar tells the time under the mouse and of the
// playing cursor.
TEST_F(WaveNavigationTest, TimeRulerAndTimeReadouts)
{
    openDemo(1);
    const TimeRuler* ruler = child<TimeRuler>("timeRuler");
    ASSERT_TRUE(ruler->isVisible());
    EXPECT_LE(ruler->y() + ruler->height(), box()->y());
    ASSERT_FALSE(ruler->ticks().empty());
    EXPECT_EQ(QString::fromStdString(ruler->ticks().front().label).toDouble(), 0.0);
    EXPECT_TRUE(ruler->ticks().front().major);

    doc().bars = 2;
    window().model().announce(DocumentChange::Tempo);
    window().tempo().updateTempo();
    ASSERT_NEAR(doc().tempo, 120.0, 0.01);
    std::vector<std::string> labels;
    for (const RulerTick& t : ruler->ticks())
        if (t.major)
            labels.push_back(t.label);
    EXPECT_EQ(labels.front(), "1");
    EXPECT_NE(std::find(labels.begin(), labels.end(), "2"), labels.end());

    // The demo lasts four seconds: the middle of the box is two seconds in.
    QMouseEvent hover(QEvent::MouseMove, QPointF(box()->width() / 2.0, 20),
        box()->mapToGlobal(QPointF(box()->width() / 2.0, 20)), Qt::NoButton, Qt::NoButton, {});
    QApplication::sendEvent(box(), &hover);
    EXPECT_EQ(window().statusText(TimeDisplay::kMousePanel), "2.000 s");

    trigger("play-loop");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window().statusText(TimeDisplay::kCursorPanel).startsWith("Cursor "); },
        3000));
    trigger("play-stop");
    EXPECT_EQ(window().statusText(TimeDisplay::kCursorPanel), "");

    const int top = box()->y();
    trigger("view-time-ruler");
    EXPECT_FALSE(ruler->isVisible());
    EXPECT_LT(box()->y(), top) << "the waveform takes the ruler's place";
    window().close();
    EXPECT_EQ(store.readString(kConfigGroup, "ShowTimeRuler"), "false");
}

} // namespace sw
