// The looks the waveform has beyond its plain trace: the loop region shaded, the vertical zoom,
// and the drawing at a screen's device pixel ratio.
#include "RenderedDocument.h"
#include "document/ViewGeometry.h"
#include "util/Rounding.h"
#include "view/widgets/PointIcons.h"
#include "view/widgets/WaveRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace sw {

namespace {
    // Every channel of the shaded pixel lies halfway between the picture and the shade.
    bool isHalfway(QRgb shaded, QRgb picture, QRgb shade)
    {
        const auto near = [](int got, int a, int b) { return std::abs(2 * got - a - b) <= 2; };
        return near(qRed(shaded), qRed(picture), qRed(shade))
            && near(qGreen(shaded), qGreen(picture), qGreen(shade))
            && near(qBlue(shaded), qBlue(picture), qBlue(shade));
    }

    WaveRenderer::Options traced()
    {
        WaveRenderer::Options o;
        o.traceEnabled = true;
        o.showIcons = false;
        o.colours.loopShade = 0x00306090;
        return o;
    }

    // Loud noise under a slowly changing envelope: each column's extremes are its own, and with
    // dozens of frames a column neighbouring columns overlap, so the lines between them stay
    // inside each column's span.
    void fillNoise(SampleDocument& doc)
    {
        std::uint32_t seed = 12345;
        const std::uint32_t samples = doc.dataLength() / 2;
        for (std::uint32_t i = 0; i < samples; ++i) {
            seed = seed * 1664525u + 1013904223u;
            const double envelope = 20000 + 9000 * std::sin(i / 700.0);
            const double unit = double(seed >> 8) / double(1u << 24) * 2.0 - 1.0;
            doc.buffer.samples()[i] = std::int16_t(std::lround(unit * envelope));
        }
        doc.notify(DocumentChange::Sample);
    }
} // namespace

// Outside L..R every pixel inside the frame is the plain picture mixed half and half with the
// shade colour; inside it and on the frame nothing changes, and the point lines over the
// shade keep their colour. At every zoom, mono, linked and split stereo.
TEST(WaveRendererLooks, OutsideTheLoopRegionIsShadedHalfAndHalf)
{
    const struct {
        const char* name;
        std::uint16_t channels;
        bool split;
        std::uint32_t viewStart, viewEnd, left, right, point;
    } cases[] = {
        { "mono, whole sample", 1, false, 0, 20000, 4000, 12000, 2000 },
        { "linked stereo, zoomed, L before the view", 2, false, 8000, 24000, 4000, 16000, 20000 },
        { "split stereo, R on the right channel", 2, true, 0, 40000, 10000, 30002, 36000 },
        { "view inside the region", 1, false, 8000, 12000, 0, 20000, 10000 },
        { "view past the region", 2, false, 30000, 40000, 0, 20000, 36000 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SampleDocument doc;
        makeDocument(doc, c.channels, c.channels == 1 ? 10000 : 10000, 9000);
        doc.channelMode = c.split ? ChannelMode::Split : ChannelMode::Linked;
        addPoint(doc, c.point, 30000, 1, 0, 1);
        doc.setSliderPosition(65535);
        doc.view = VisibleRegion { c.viewStart, c.viewEnd, c.viewEnd - c.viewStart };
        const WaveRenderer::Options o = traced();
        WaveRenderer plain;
        plain.redrawWaveform(doc, kBox, o);
        doc.leftLocator = c.left;
        doc.rightLocator = c.right;
        WaveRenderer shaded;
        shaded.redrawWaveform(doc, kBox, o);

        const QImage& got = shaded.composedImage();
        const QImage& want = plain.composedImage();
        const ViewGeometry view = ViewGeometry::of(doc, kBox.width());
        const int from = std::clamp(view.columnOf(c.left), 0, kBox.width());
        const int to = std::clamp(view.columnOf(c.right), 0, kBox.width());
        const int pointColumn = view.columnOf(c.point);
        const QRgb shade = rgb(o.colours.loopShade);
        int shadedColumns = 0;
        for (int x = 0; x < kBox.width(); ++x) {
            const bool outside = x >= 1 && x < kBox.width() - 1 && (x < from || x >= to);
            shadedColumns += outside ? 1 : 0;
            for (int y = 0; y < kBox.height(); ++y) {
                const bool frame = y == 0 || y == kBox.height() - 1;
                const bool divider = c.channels == 2 && y == kBox.height() / 2;
                if (!outside || frame || divider
                    || (x == pointColumn && got.pixel(x, y) == want.pixel(x, y)))
                    ASSERT_EQ(got.pixel(x, y), want.pixel(x, y)) << x << ", " << y;
                else
                    ASSERT_TRUE(isHalfway(got.pixel(x, y), want.pixel(x, y), shade))
                        << x << ", " << y;
            }
        }
        if (pointColumn < from || pointColumn >= to) {
            EXPECT_TRUE(columnHas(
                got, pointColumn, kBox.height() / 2 + 1, kBox.height() - 2, rgb(o.colours.divider)))
                << "the point line keeps its colour outside the region";
        }
        EXPECT_EQ(shadedColumns,
            std::max(0, std::min(from, kBox.width() - 1) - 1)
                + std::max(0, kBox.width() - 1 - std::max(to, 1)));
    }
}

// A locator move only composes the picture again, and a point drag composing a few columns
// keeps the shade: both give the picture a fresh renderer draws.
TEST(WaveRendererLooks, TheShadeFollowsTheLocatorsWithoutRebuildingTheTrace)
{
    SampleDocument doc;
    makeDocument(doc, 1, 10000, 9000);
    addPoint(doc, 3000, 30000);
    doc.setSliderPosition(65535);
    const WaveRenderer::Options o = traced();
    WaveRenderer r;
    r.redrawWaveform(doc, kBox, o);
    const std::uint64_t builds = r.traceBuilds();

    doc.leftLocator = 6000;
    doc.rightLocator = 14000;
    r.refresh(doc, DocumentChange::Selection, kBox, o);
    EXPECT_EQ(r.traceBuilds(), builds);
    WaveRenderer fresh;
    fresh.redrawWaveform(doc, kBox, o);
    EXPECT_TRUE(r.composedImage() == fresh.composedImage());

    const ViewGeometry view = ViewGeometry::of(doc, kBox.width());
    const int before = view.columnOf(doc.points[1].position);
    doc.points[1].position = 2000;
    doc.notify(DocumentChange::Points);
    r.recomposeColumns(doc, o, view.columnOf(2000) - 1, before + PointIcons::kSize + 2);
    WaveRenderer full;
    full.redrawWaveform(doc, kBox, o);
    EXPECT_TRUE(r.composedImage() == full.composedImage());
}

// The trace of a quiet sample grows by the factor around its zero line; a loud one is clipped
// at its lane (the box, or its channel's half), and the point lines stay as they were.
TEST(WaveRendererLooks, VerticalZoomScalesTheTraceAndClipsItAtItsLane)
{
    const int h = kBox.height();
    const struct {
        std::uint16_t channels;
        int zoom;
        std::int16_t amplitude;
    } cases[] = {
        { 1, 1, 400 },
        { 1, 8, 400 },
        { 1, 64, 400 },
        { 1, 64, 20000 },
        { 2, 4, 1000 },
        { 2, 64, 20000 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(
            testing::Message() << c.channels << " channels, x" << c.zoom << ", " << c.amplitude);
        SampleDocument doc;
        makeDocument(doc, c.channels, 10000, c.amplitude);
        doc.firstChannel = doc.lastChannel = 1; // the lower channel grey, to tell them apart
        const std::uint32_t point = c.channels == 1 ? 15000 : 30000; // column 300
        addPoint(doc, point, 30000);
        doc.setSliderPosition(65535);
        WaveRenderer::Options o = traced();
        o.verticalZoom = c.zoom;
        WaveRenderer r;
        r.redrawWaveform(doc, kBox, o);
        const QImage& img = r.composedImage();
        const QRgb wave = rgb(o.colours.wave);
        const bool stereo = c.channels == 2;
        const int y0 = stereo ? h / 4 : h / 2;
        const double span = (stereo ? h / 2 : h - 1) * double(c.zoom);
        const int laneTop = 1;
        const int laneBottom = stereo ? h / 2 - 1 : h - 2;
        const auto clip
            = [&](int y) { return c.zoom > 1 ? std::clamp(y, laneTop, laneBottom) : y; };
        const int top = clip(y0 - roundHalfEven(c.amplitude * span / (65535.0 * (1 + 2.0 / h))));
        const int bottom
            = clip(y0 - roundHalfEven(-c.amplitude * span / (65535.0 * (1 + 3.0 / h))));
        const int x = 100;
        EXPECT_TRUE(columnHas(img, x, top, bottom + 1, wave)) << top << " .. " << bottom;
        if (top > laneTop) {
            EXPECT_NE(img.pixel(x, top - 1), wave);
        }
        if (bottom < laneBottom) {
            EXPECT_NE(img.pixel(x, bottom + 1), wave);
        }
        if (stereo) {
            for (int y = h / 2; y < h; ++y)
                ASSERT_NE(img.pixel(x, y), wave) << "the upper channel stays in its half, " << y;
            for (int y = 0; y < h / 2; ++y)
                ASSERT_NE(img.pixel(x, y), rgb(o.colours.disabled)) << "and the lower, " << y;
        }
        EXPECT_TRUE(columnHas(img, 300, 1, h / 2, rgb(o.colours.divider)));
        EXPECT_TRUE(columnHas(img, 300, h / 2 + 1, h - 16, rgb(o.colours.divider)));
    }
}

// At a ratio of 2 (and 1.5) the picture holds that many device pixels a pixel, and every device
// column of the trace shows the exact extremes of its own part of the sample: the logical
// columns d / ratio .. (d + 1) / ratio of the box's W - 2.
TEST(WaveRendererLooks, EveryDeviceColumnIsTheExactExtremesOfItsSpan)
{
    for (const double ratio : { 2.0, 1.5 }) {
        for (const std::uint16_t channels : { 1, 2 }) {
            SCOPED_TRACE(testing::Message() << "ratio " << ratio << ", " << channels);
            SampleDocument doc;
            makeDocument(doc, channels, 64000);
            fillNoise(doc);
            const std::uint32_t frame = 2u * channels;
            doc.view = VisibleRegion { 1000 * frame, 61000 * frame, 60000 * frame };
            WaveRenderer::Options o = traced();
            o.pixelRatio = ratio;
            WaveRenderer r;
            r.redrawWaveform(doc, kBox, o);
            const QImage& img = r.composedImage();
            const int w = kBox.width();
            const int h = kBox.height();
            ASSERT_EQ(img.size(), QSize(std::lround(w * ratio), std::lround(h * ratio)));
            EXPECT_EQ(img.devicePixelRatio(), ratio);

            const int columns = w - 2;
            const auto frameAt = [&](int d) {
                const double t = d / ratio - 2.0;
                return std::uint32_t(
                           roundHalfEven64(doc.view.start + t * double(doc.view.length) / columns))
                    / frame;
            };
            for (int c = 0; c < channels; ++c) {
                const int logicalY0 = channels == 1 ? h / 2 : c == 0 ? h / 4 : 3 * (h / 4) + 1;
                const int y0 = int(std::floor(logicalY0 * ratio));
                const double span = (channels == 1 ? h - 1 : h / 2) * ratio;
                const int rowFrom = channels == 1 || c == 0 ? 0 : img.height() / 2 + 1;
                const int rowTo = channels == 1 || c == 1 ? img.height() : img.height() / 2 - 1;
                // from the second logical column on, the first shows the first sample, to the
                // last but one device column: the line leaves out its own last point
                for (int d = std::lround(3 * ratio); d < std::lround((w - 1) * ratio) - 1; ++d) {
                    std::int16_t lo = 32767;
                    std::int16_t hi = -32768;
                    for (std::uint32_t f = frameAt(d); f < frameAt(d + 1); ++f) {
                        lo = std::min(lo, doc.buffer.samples()[f * channels + c]);
                        hi = std::max(hi, doc.buffer.samples()[f * channels + c]);
                    }
                    ASSERT_LE(lo, hi) << "every device column covers frames, " << d;
                    int first = -1;
                    int last = -1;
                    int painted = 0;
                    for (int y = rowFrom; y < rowTo; ++y) {
                        if (img.pixel(d, y) == rgb(o.colours.wave)) {
                            first = first < 0 ? y : first;
                            last = y;
                            ++painted;
                        }
                    }
                    ASSERT_EQ(painted, last - first + 1) << "no gap in device column " << d;
                    ASSERT_EQ(first, y0 - roundHalfEven(hi * span / (65535.0 * (1 + 2.0 / h))))
                        << "top of device column " << d;
                    ASSERT_EQ(last, y0 - roundHalfEven(lo * span / (65535.0 * (1 + 3.0 / h))))
                        << "foot of device column " << d;
                }
            }
        }
    }
}

// Point lines, icons and the bars are drawn at the device pixel ratio too: a line a logical
// pixel wide is two device pixels at 2, the icons are drawn at 30 x 30, not enlarged.
TEST(WaveRendererLooks, PointsIconsAndBarsDrawAtTheDeviceRatio)
{
    SampleDocument doc;
    makeDocument(doc, 1, 10000, 0);
    addPoint(doc, 10000, 30000); // x 200
    doc.setSliderPosition(65535);
    WaveRenderer::Options o;
    o.pixelRatio = 2.0;
    WaveRenderer r;
    r.redrawWaveform(doc, kBox, o);
    const QImage& img = r.composedImage();
    const int h = kBox.height();
    const QRgb divider = rgb(o.colours.divider);
    EXPECT_TRUE(columnHas(img, 400, 2, 2 * (h - 17), divider));
    EXPECT_TRUE(columnHas(img, 401, 2, 2 * (h - 17), divider));
    EXPECT_FALSE(columnHas(img, 402, 2, 2 * (h - 17), divider));
    EXPECT_FALSE(columnHas(img, 399, 2, 2 * (h - 17), divider));

    const QImage& icon = PointIcons::forRatio(2.0).sample;
    ASSERT_EQ(icon.size(), QSize(30, 30));
    const QImage small = PointIcons::forRatio(1.0).sample.scaled(30, 30);
    EXPECT_NE(icon.convertToFormat(small.format()), small) << "drawn, not enlarged";
    for (int dy = 0; dy < icon.height(); ++dy) {
        for (int dx = 4; dx < icon.width(); ++dx) {
            const QColor c = icon.pixelColor(dx, dy);
            if (c.alpha() == 255) {
                ASSERT_EQ(img.pixel(400 + dx, 2 * (h - 16) + dy), c.rgb()) << dx << ", " << dy;
            }
        }
    }

    doc.view = VisibleRegion { 5000, 15000, 10000 };
    r.drawBars(doc, 9, QSize(400, 17), QSize(400, 9), o);
    const QImage& bars = r.barsImage();
    ASSERT_EQ(bars.size(), QSize(800, 34));
    EXPECT_EQ(bars.devicePixelRatio(), 2.0);
    // the region segment stands for bytes 5000 .. 15000 of 20000: columns 100 .. 300
    EXPECT_EQ(bars.pixel(199, 24), rgb(o.colours.regionBar));
    EXPECT_EQ(bars.pixel(200, 24), qRgb(0, 0, 0)) << "its outline, a logical pixel wide";
    EXPECT_EQ(bars.pixel(201, 24), qRgb(0, 0, 0));
    EXPECT_EQ(bars.pixel(202, 24), rgb(o.colours.regionSegment));
}

} // namespace sw
