/*
 * Checks the waveform picture and the bars by reading single pixels back from the images a
 * renderer has drawn. The tests build a small document, set the slider that decides which points
 * are active, draw into a 400 x 200 box and compare colours at columns worked out from byte
 * positions. Several tests concern the cached trace: a redraw reuses it until a rebuild is asked
 * for, while points are composed over it. There the picture of a fresh renderer serves as the
 * reference for one updated in steps.
 */
#include "view/widgets/WaveRenderer.h"
#include "RenderedDocument.h"
#include "document/ViewGeometry.h"
#include "edit/PointEdits.h"
#include "util/Rounding.h"
#include "view/BarLayout.h"
#include "view/widgets/PointIcons.h"

#include <gtest/gtest.h>

#include <cstring>

namespace sw {

namespace {
    // Only fully opaque icon pixels are compared, since elsewhere the background may show through.
    // x and y are the icon's top left corner, and x is also the column of the point's line.
    bool iconAt(const QImage& image, int x, int y, const QImage& icon)
    {
        // the icon's right part (the line covers its first column) must show its pixels
        for (int dy = 0; dy < icon.height(); ++dy) {
            for (int dx = 2; dx < icon.width(); ++dx) {
                const QColor c = icon.pixelColor(dx, dy);
                if (c.alpha() == 255 && image.pixel(x + dx, y + dy) != c.rgb())
                    return false;
            }
        }
        return true;
    }
} // namespace

TEST(WaveRenderer, NoDocumentShowsAFramedWorkspace)
{
    // A document with nothing loaded: the box then shows the workspace colour inside a black frame
    // one pixel wide, which is why (1, 1) already has the workspace colour.
    SampleDocument doc;
    WaveRenderer r;
    WaveRenderer::Options o;
    o.workspace = QColor(10, 20, 30);
    r.redrawWaveform(doc, kBox, o);
    const QImage& img = r.composedImage();
    ASSERT_EQ(img.size(), kBox);
    for (const QPoint corner : { QPoint(0, 0), QPoint(399, 199), QPoint(0, 100), QPoint(200, 0) })
        EXPECT_EQ(img.pixel(corner), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(200, 100), o.workspace.rgb());
    EXPECT_EQ(img.pixel(1, 1), o.workspace.rgb());
    // The segment bar takes the upper 9 of the 17 rows and the region bar the rows below, so row 4
    // samples the first and row 12 the second.
    r.drawBars(doc, 9, QSize(400, 17), QSize(400, 9), o);
    EXPECT_EQ(r.barsImage().pixel(200, 4), rgb(o.colours.bar)) << "empty segment bar";
    EXPECT_EQ(r.barsImage().pixel(200, 12), rgb(o.colours.regionBar)) << "empty region bar";
}

TEST(WaveRenderer, PointLinesStandAtTheColumnsOfTheActivePoints)
{
    SampleDocument doc;
    makeDocument(doc, 1, 10000);
    // positions in bytes; 20000 bytes over 400 pixels: 50 bytes a column
    addPoint(doc, 5000, 30000); // x 100
    // The level 100 lies above the threshold -1 of the last case but below 25534, so this point
    // appears only with the slider at its end.
    addPoint(doc, 10026, 100); // x round(200.52) = 201, a low level
    // The level -5 is below even the lowest threshold, -1, so only the lock can make this point
    // active.
    addPoint(doc, 15000, -5, 0, 1); // locked, disabled: always active, x 300
    addPoint(doc, 17000, 20000, 0); // disabled: never active
    WaveRenderer r;
    WaveRenderer::Options o;
    o.traceEnabled = true;

    const QRgb div = rgb(o.colours.divider);
    const struct {
        std::int32_t slider;
        std::vector<std::uint32_t> active;
    } cases[] = {
        { 0, { 15000 } }, // threshold 65534: only the locked point
        { 40000, { 5000, 15000 } }, // threshold 25534
        { 65535, { 5000, 10026, 15000 } }, // threshold -1
    };
    for (const auto& c : cases) {
        doc.setSliderPosition(c.slider);
        r.redrawWaveform(doc, kBox, o);
        // The count leaves out the two sentinels: entry 0 is the start of the sample and the
        // active points follow from entry 1, hence i + 1 below. The test stops on a wrong count,
        // as the loop would otherwise read entries that do not belong to points.
        ASSERT_EQ(doc.boundaries.count(), c.active.size()) << "slider " << c.slider;
        EXPECT_EQ(doc.boundaries[0].position, 0u);
        EXPECT_EQ(doc.boundaries.endSentinel().position, doc.dataLength());
        const QImage& img = r.composedImage();
        for (std::size_t i = 0; i < c.active.size(); ++i) {
            EXPECT_EQ(doc.boundaries[i + 1].position, c.active[i]);
            const int x = ViewGeometry::of(doc, kBox.width()).columnOf(c.active[i]);
            EXPECT_TRUE(columnHas(img, x, 1, kBox.height() - 16, div)) << "line at x " << x;
        }
        // The rows end above the icons, which start at height - 16, so icon pixels cannot be
        // mistaken for a line.
        EXPECT_EQ(countColumnsWith(img, 1, kBox.height() - 16, div), int(c.active.size()))
            << "no other point lines, slider " << c.slider;
    }
    EXPECT_EQ(ViewGeometry::of(doc, 400).columnOf(10026), 201);
}

TEST(WaveRenderer, IconsFollowTheirSwitches)
{
    SampleDocument doc;
    makeDocument(doc, 1, 10000, 0); // silence: only the zero line under the icons
    addPoint(doc, 5000, 30000); // active, unlocked: sample icon at x 100
    addPoint(doc, 10000, 0, 1, 1); // locked: lock icon at x 200
    addPoint(doc, 15000, 30000, 0); // disabled: disabled icon at x 300
    // The threshold becomes 65534 - 40000 = 25534. The first point passes it with 30000, the
    // second is active through its lock despite level 0, and the third is inactive but still has
    // an icon.
    doc.setSliderPosition(40000);
    const PointIcons& icons = PointIcons::instance();
    const int h = kBox.height();
    // The three low bits of mask stand for the three switches, so the eight rounds cover every
    // combination and show that no switch affects another's icon.
    for (int mask = 0; mask < 8; ++mask) {
        WaveRenderer r;
        WaveRenderer::Options o;
        o.showIcons = mask & 1;
        o.showLocks = mask & 2;
        o.showDisabled = mask & 4;
        r.redrawWaveform(doc, kBox, o);
        const QImage& img = r.composedImage();
        EXPECT_EQ(iconAt(img, 100, h - 16, icons.sample), o.showIcons) << mask;
        EXPECT_EQ(iconAt(img, 200, h - 16, icons.lock), o.showLocks) << mask;
        // The disabled icon starts one row lower than the other two.
        EXPECT_EQ(iconAt(img, 300, h - 15, icons.disabled), o.showDisabled) << mask;
    }
}

TEST(WaveRenderer, SplitModeDrawsEachChannelsPointsInItsHalf)
{
    SampleDocument doc;
    makeDocument(doc, 2, 10000, 0);
    doc.channelMode = ChannelMode::Split;
    addPoint(doc, 10000, 30000, 1, 0, 2); // left channel: upper half, x 100
    // 10000 stereo frames are 40000 bytes, 100 a column. Byte 30002 is the right sample of its
    // frame, and the two extra bytes do not change the column: 300.02 rounds to 300.
    addPoint(doc, 30002, 30000, 1, 0, 1); // right channel: lower half, x 300
    doc.setSliderPosition(40000);
    WaveRenderer r;
    WaveRenderer::Options o;
    r.redrawWaveform(doc, kBox, o);
    const QImage& img = r.composedImage();
    const QRgb div = rgb(o.colours.divider);
    const int h = kBox.height();
    EXPECT_TRUE(columnHas(img, 100, 1, h / 2, div));
    EXPECT_FALSE(columnHas(img, 100, h / 2 + 1, h / 2 + 20, div)) << "not in the lower half";
    // In split mode an upper point's icon stands at the foot of its own half, from row 84, and not
    // at the foot of the box.
    EXPECT_TRUE(iconAt(img, 100, h / 2 - 16, PointIcons::instance().sample))
        << "just above the middle";
    EXPECT_TRUE(columnHas(img, 300, h / 2 + 1, h - 16, div));
    EXPECT_FALSE(columnHas(img, 300, 1, 20, div)) << "not in the upper half";
    EXPECT_TRUE(iconAt(img, 300, h - 16, PointIcons::instance().sample)) << "at the bottom";
    EXPECT_EQ(img.pixel(200, h / 2), rgb(o.colours.line)) << "stereo divider";
}

TEST(WaveRenderer, PointsAtOrOutsideTheViewEdgesAreNotDrawn)
{
    SampleDocument doc;
    makeDocument(doc, 1, 10000, 0);
    addPoint(doc, 4000, 30000);
    addPoint(doc, 6000, 30000);
    addPoint(doc, 8000, 30000);
    addPoint(doc, 16000, 30000);
    // The outer two points lie exactly on the edges of this view. They stay in the boundary list
    // but get no line, so two lines are left for four boundaries.
    doc.view = VisibleRegion { 4000, 16000, 12000 };
    doc.setSliderPosition(40000);
    WaveRenderer r;
    WaveRenderer::Options o;
    o.showIcons = false;
    r.redrawWaveform(doc, kBox, o);
    EXPECT_EQ(doc.boundaries.count(), 4u) << "every active point is listed";
    const QRgb div = rgb(o.colours.divider);
    EXPECT_EQ(countColumnsWith(r.composedImage(), 1, kBox.height() - 1, div), 2);
    // 12000 bytes over 400 columns are 30 bytes a column, so 6000 lies 2000 / 30, about 67
    // columns, into the view.
    EXPECT_TRUE(
        columnHas(r.composedImage(), ViewGeometry::of(doc, 400).columnOf(6000), 1, 199, div));
}

TEST(WaveRenderer, TraceShowsColumnExtremesAndSilenceOnTheZeroLine)
{
    SampleDocument doc;
    makeDocument(doc, 1, 20000, 0);
    // a loud burst in the second half only
    for (std::uint32_t i = 10000; i < 20000; ++i)
        doc.buffer.samples()[i] = std::int16_t(i % 2 ? 20000 : -20000);
    // The samples alternate between the two extremes and a column covers 50 of them, so a burst
    // column spans the full height. The burst starts at column 200, which puts column 100 in the
    // silence and column 300 in the noise.
    WaveRenderer r;
    WaveRenderer::Options o;
    o.traceEnabled = true;
    r.redrawWaveform(doc, kBox, o);
    const QImage& img = r.composedImage();
    const QRgb wave = rgb(o.colours.wave);
    const int y0 = kBox.height() / 2;
    // silence: a flat line on the zero line, nothing above or below it
    EXPECT_EQ(img.pixel(100, y0 - 20), rgb(o.colours.background));
    // the burst spans from y0 - round(20000 kmax) to y0 + round(20000 kmin)
    const double h = kBox.height() - 1;
    // Upper and lower extremes have slightly different scales, 1 + 2 / height and 1 + 3 / height.
    // Here 20000 * 199 / 66190 is about 60.1 and 20000 * 199 / 66518 about 59.8; both round to 60,
    // giving rows 40 and 160.
    const int top = y0 - roundHalfEven(20000 * h / (65535.0 * (1 + 2.0 / kBox.height())));
    const int bottom = y0 - roundHalfEven(-20000 * h / (65535.0 * (1 + 3.0 / kBox.height())));
    EXPECT_TRUE(columnHas(img, 300, top, bottom, wave));
    EXPECT_EQ(img.pixel(300, top - 2), rgb(o.colours.background));
    EXPECT_EQ(img.pixel(300, bottom + 2), rgb(o.colours.background));

    o.traceEnabled = false; // a document that is not ready shows no trace
    // The wave image is cached, so a new one is asked for after the option has changed.
    r.setRebuild();
    r.redrawWaveform(doc, kBox, o);
    EXPECT_NE(r.composedImage().pixel(300, top + 3), wave);
}

TEST(WaveRenderer, UnselectedChannelIsGrey)
{
    SampleDocument doc;
    makeDocument(doc, 2, 20000, 15000);
    WaveRenderer r;
    WaveRenderer::Options o;
    o.traceEnabled = true;
    const int h = kBox.height();
    const struct {
        // Channel 1 is the upper one here, whereas the points of the upper half carry channel 2 in
        // split mode. The two numberings must not be mixed up.
        int first, last;
        std::uint32_t upper, lower;
    } cases[] = {
        { 1, 2, o.colours.wave, o.colours.wave },
        { 1, 1, o.colours.wave, o.colours.disabled },
        { 2, 2, o.colours.disabled, o.colours.wave },
    };
    for (const auto& c : cases) {
        doc.firstChannel = c.first;
        doc.lastChannel = c.last;
        r.setRebuild();
        r.redrawWaveform(doc, kBox, o);
        // The zero lines are at rows 50 and 151. Five rows above them is well inside the trace, as
        // 15000 reaches about 23 rows up in a half of 100.
        EXPECT_EQ(r.composedImage().pixel(200, h / 4 - 5), rgb(c.upper));
        EXPECT_EQ(r.composedImage().pixel(200, 3 * (h / 4) + 1 - 5), rgb(c.lower));
    }
}

TEST(WaveRenderer, CachedWaveImageIsReusedUntilARebuild)
{
    SampleDocument doc;
    makeDocument(doc, 1, 10000, 8000);
    WaveRenderer r;
    WaveRenderer::Options o;
    o.traceEnabled = true;
    r.redrawWaveform(doc, kBox, o);
    // QImage shares its pixels until one side writes, so this copy keeps the old picture when the
    // renderer draws again.
    const QImage before = r.waveImage();
    EXPECT_FALSE(r.rebuildPending());
    std::memset(doc.buffer.data(), 0, doc.dataLength()); // changed behind the renderer's back
    r.redrawWaveform(doc, kBox, o);
    EXPECT_EQ(r.waveImage(), before) << "no rebuild without the flag";
    // Redrawing does not notice changed samples by itself. The new data is announced and a rebuild
    // requested before the next redraw.
    r.dataChanged();
    r.setRebuild();
    r.redrawWaveform(doc, kBox, o);
    EXPECT_NE(r.waveImage(), before);
}

// The trace is drawn again only for what changes it; points alone are composed over the
// cached wave image. Either way the picture is the one a fresh renderer draws, also after the
// samples changed in place.
TEST(WaveRenderer, RefreshBuildsTheTraceOnlyForTheSampleItsFormatOrTheView)
{
    const struct {
        const char* name;
        DocumentChange changes;
        bool traceBuilt;
    } cases[] = {
        { "points", DocumentChange::Points, false },
        { "selection", DocumentChange::Selection | DocumentChange::Modified, false },
        { "sample", DocumentChange::Sample | DocumentChange::Points, true },
        { "format", DocumentChange::Format, true },
        { "view", DocumentChange::View, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SampleDocument doc;
        makeDocument(doc, 1, 10000, 8000);
        addPoint(doc, 5000, 30000);
        doc.setSliderPosition(65535);
        WaveRenderer r;
        WaveRenderer::Options o;
        o.traceEnabled = true;
        r.redrawWaveform(doc, kBox, o);
        const std::uint64_t builds = r.traceBuilds();
        // The samples may change only when the change set says so. In the other cases the cached
        // trace would be out of date, and the fresh renderer below would draw a different picture.
        if (touches(c.changes, DocumentChange::Sample))
            std::memset(doc.buffer.data(), 0, doc.dataLength());
        // Index 1 is the added point, as entry 0 is the start sentinel. The move from column 100
        // to 240 happens in every case, so the picture has to change even where the trace is kept.
        PointEdits::move(doc, 1, 12000);
        r.refresh(doc, c.changes, kBox, o);
        EXPECT_EQ(r.traceBuilds(), builds + (c.traceBuilt ? 1 : 0));
        WaveRenderer full;
        full.redrawWaveform(doc, kBox, o);
        EXPECT_TRUE(r.composedImage() == full.composedImage());
    }
}

TEST(WaveRenderer, BusyDocumentKeepsTheLastPicture)
{
    SampleDocument doc;
    makeDocument(doc, 1, 10000, 8000);
    addPoint(doc, 5000, 30000);
    doc.setSliderPosition(40000);
    WaveRenderer r;
    WaveRenderer::Options o;
    r.redrawWaveform(doc, kBox, o);
    const QImage before = r.composedImage();
    doc.busy = true;
    // With the slider at 0 the threshold is 65534, which the level 30000 does not reach. A redraw
    // that listed the points again would drop the only one, so the count of 1 shows that the list
    // was not touched.
    doc.threshold = SampleDocument::thresholdFor(0); // behind the document's back
    r.setRebuild();
    r.redrawWaveform(doc, kBox, o);
    EXPECT_EQ(r.composedImage(), before);
    EXPECT_EQ(doc.boundaries.count(), 1u) << "the list is left as it is";
}

TEST(BarLayout, HeightsForTheTwoSwitches)
{
    // The region bar adds 8 rows below the segment bar: 9 + 8 = 17 with both on, 1 + 8 = 9 with
    // the region alone. With both off the strip is 0 high although the segment bar still reports
    // 1.
    const struct {
        bool selection, region;
        int segmentBar, strip;
    } table[] = { { false, false, 1, 0 }, { true, false, 9, 9 }, { false, true, 1, 9 },
        { true, true, 9, 17 } };
    for (const auto& t : table) {
        const BarLayout b = BarLayout::forSwitches(t.selection, t.region);
        EXPECT_EQ(b.segmentBarHeight, t.segmentBar);
        EXPECT_EQ(b.stripHeight, t.strip);
    }
}

TEST(WaveRenderer, BarsShowTheClippedSelectionAndTheVisibleRegion)
{
    SampleDocument doc;
    makeDocument(doc, 1, 40000, 0);
    doc.view = VisibleRegion { 20000, 60000, 40000 }; // the middle half
    // A column of the view is 100 bytes. Cut at the view's start, 20000, the selection covers
    // columns 0 to 200, so 198 is still filled and 250 is plain bar.
    doc.selection = SelectedSegment { 10000, 40000, 0, false }; // starts before the view
    WaveRenderer r;
    WaveRenderer::Options o;
    r.drawBars(doc, 9, QSize(400, 17), QSize(400, 9), o);
    const QImage& bars = r.barsImage();
    const QRgb seg = rgb(o.colours.segment);
    EXPECT_EQ(bars.pixel(0, 4), qRgb(0, 0, 0)) << "outline at the clipped start";
    EXPECT_EQ(bars.pixel(1, 4), seg);
    EXPECT_EQ(bars.pixel(100, 4), seg);
    EXPECT_EQ(bars.pixel(198, 4), seg);
    EXPECT_EQ(bars.pixel(250, 4), rgb(o.colours.bar));
    // region bar: the view covers 20000..60000 of 80000 bytes, columns 100..300
    EXPECT_EQ(bars.pixel(50, 12), rgb(o.colours.regionBar));
    // The region bar stands for the whole sample, 200 bytes a column, and not for the view as the
    // segment bar does.
    EXPECT_EQ(bars.pixel(200, 12), rgb(o.colours.regionSegment));
    EXPECT_EQ(bars.pixel(350, 12), rgb(o.colours.regionBar));

    // a split stereo selection in the upper half goes to the strip
    makeDocument(doc, 2, 20000, 0);
    doc.channelMode = ChannelMode::Split;
    doc.selection = SelectedSegment { 0, 40000, 0, true };
    r.drawBars(doc, 9, QSize(400, 17), QSize(400, 9), o);
    EXPECT_EQ(r.stripImage().pixel(100, 4), seg);
    // The bars image must not show the segment as well; in split mode it would then appear for
    // both channels.
    EXPECT_EQ(r.barsImage().pixel(100, 4), rgb(o.colours.bar));
}

// A drag step composes only the columns of the moved point; the picture is the one a full
// compose gives, in mono and split stereo, with locked and disabled icons around it.
TEST(WaveRenderer, RecomposedColumnsMatchAFullCompose)
{
    for (const std::uint16_t channels : { 1, 2 }) {
        SCOPED_TRACE(channels);
        SampleDocument doc;
        makeDocument(doc, channels, 4000);
        doc.channelMode = channels == 2 ? ChannelMode::Split : ChannelMode::Linked;
        const std::uint32_t frame = channels * 2u;
        // With 10 frames a column the points stand at columns 100, 103, 104 and 300. The
        // neighbours are this close so that their icons overlap the columns composed again.
        addPoint(doc, 1000 * frame, 100, 1, 1);
        addPoint(doc, 1030 * frame, 100, 0, 0, 2); // disabled, next to the moved one
        addPoint(doc, 1040 * frame, 100, 1, 0, channels == 2 ? 2 : 1);
        addPoint(doc, 3000 * frame, 100);
        doc.setSliderPosition(65535);
        WaveRenderer::Options options;
        options.traceEnabled = true;
        WaveRenderer dragged;
        dragged.redrawWaveform(doc, kBox, options);

        const int from = ViewGeometry::of(doc, kBox.width()).columnOf(doc.points[3].position);
        // 1100 still lies between the neighbours at 1040 and 3000, so the points stay in order and
        // index 3 goes on naming the moved one. Written directly, the new position has to be
        // announced by notify before anything is composed.
        doc.points[3].position = 1100 * frame;
        doc.notify(DocumentChange::Points);
        const int to = ViewGeometry::of(doc, kBox.width()).columnOf(doc.points[3].position);
        // The range must cover both the old and the new place: from one column left of the old
        // line, 103, to past the icon that starts at the new line, 110 + 17 = 127. This order of
        // the two ends holds because the point moves to the right.
        dragged.recomposeColumns(doc, options, from - 1, to + 17);

        WaveRenderer full;
        full.redrawWaveform(doc, kBox, options);
        EXPECT_TRUE(dragged.composedImage() == full.composedImage());
        // Three of the four added points are active; the disabled one has an icon but no boundary.
        EXPECT_EQ(doc.boundaries.count(), 3u);
    }
}

} // namespace sw
