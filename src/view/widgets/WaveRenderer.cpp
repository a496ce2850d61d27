/*
 * Renders the waveform box and its two bars into off-screen images. The wave image holds
 * background, zero lines and traces, and is rebuilt only when flagged or when size, ratio or
 * vertical zoom changes. Each redraw copies it into the composed image, shades what lies outside
 * the locators and draws the points on top. Because the wave image never receives shading or
 * points, a range of columns can be restored from it and composed again without a new trace.
 * Layout is in logical pixels; toDevice converts wherever pixels are written directly.
 */
#include "view/widgets/WaveRenderer.h"

#include "document/ViewGeometry.h"
#include "util/Rounding.h"
#include "view/VerticalZoom.h"
#include "view/widgets/PointIcons.h"

#include <QPainter>
#include <QPoint>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace sw {

// The lowest byte is red: 0x000080FF gives red 255, green 128, blue 0.
QColor toQColor(std::uint32_t bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

// Half the picture, half the shade colour: what lies outside the loop stays readable.
void shadeOutsideLoop(QImage& image, int x0, int x1, int y0, int y1, std::uint32_t bgr)
{
    // The mask clears each channel's lowest bit so that the shift cannot push it into the
    // neighbouring channel. Two halves add up to at most 127 + 127 = 254, so the sum below never
    // carries either.
    const QRgb half = (toQColor(bgr).rgb() & 0xFEFEFEu) >> 1;
    // The bounds are device pixels with exclusive ends. An empty or reversed range shades nothing,
    // which copyWave relies on when a locator lies at or beyond an edge.
    x0 = std::max(x0, 0);
    x1 = std::min(x1, image.width());
    y0 = std::max(y0, 0);
    y1 = std::min(y1, image.height());
    for (int y = y0; y < y1; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = x0; x < x1; ++x)
            line[x] = 0xFF000000u | (((line[x] & 0xFEFEFEu) >> 1) + half);
    }
}

namespace {
    // A rectangle with a black one-pixel outline filled with the colour; the right and
    // bottom edges are exclusive.
    void frameRect(QPainter& p, int x0, int y0, int x1, int y1, QColor fill)
    {
        const int w = x1 - x0;
        const int h = y1 - y0;
        if (w <= 0 || h <= 0)
            return;
        // The outline is what the smaller inner fill leaves uncovered, so a rectangle two pixels
        // wide or high stays black throughout.
        p.fillRect(x0, y0, w, h, Qt::black);
        if (w > 2 && h > 2)
            p.fillRect(x0 + 1, y0 + 1, w - 2, h - 2, fill);
    }

    // The device pixel of a logical coordinate.
    int toDevice(double x, double ratio)
    {
        // Adjacent spans must convert their common edge through this same rounding, or gaps would
        // open between them. At ratio 1.5, column 3 starts at device pixel 5.
        return int(std::lround(x * ratio));
    }

    // An image of the box's logical size holding ratio device pixels a pixel.
    void resizeImage(QImage& image, QSize box, double ratio)
    {
        box = box.expandedTo(QSize(1, 1));
        const QSize size(
            std::max(1, toDevice(box.width(), ratio)), std::max(1, toDevice(box.height(), ratio)));
        // An image that already fits keeps its old pixels, and a new one starts undefined, so
        // callers have to paint all of it.
        if (image.size() != size || image.devicePixelRatio() != ratio) {
            image = QImage(size, QImage::Format_RGB32);
            image.setDevicePixelRatio(ratio);
        }
    }

    // The result is used as a divisor of the box height: 1 leads to the foot of the box, 2 to its
    // middle. Any other channel value, 0 included, counts as 1, so the division is always defined.
    int iconMark(std::uint8_t channel)
    {
        return channel == 2 ? 2 : 1;
    }

    // Draws the polyline as GDI's LineTo does: each segment leaves out its end point.
    void drawPolyline(QImage& image, const std::vector<QPoint>& path, QRgb colour)
    {
        const int w = image.width();
        const int h = image.height();
        // bits() detaches a shared image, so the pointer is taken once, before any pixel is
        // written.
        uchar* bits = image.bits();
        const qsizetype stride = image.bytesPerLine();
        const auto plot = [&](int x, int y) {
            if (x >= 0 && x < w && y >= 0 && y < h)
                reinterpret_cast<QRgb*>(bits + y * stride)[x] = colour;
        };
        // rows a .. b of column x, both included, in either order
        const auto paint = [&](int x, int a, int b) {
            if (x < 0 || x >= w)
                return;
            // A run wholly above or below the image ends up with from greater than to, and the
            // loop writes nothing.
            const int from = std::max(0, std::min(a, b));
            const int to = std::min(h - 1, std::max(a, b));
            uchar* at = bits + from * stride + x * qsizetype(sizeof(QRgb));
            for (int row = from; row <= to; ++row, at += stride)
                *reinterpret_cast<QRgb*>(at) = colour;
        };
        // The runs of one column touch each other: gathered, each row is written once. Every
        // pixel has the one colour, so the order of writing does not matter.
        int runX = -1;
        int runTop = 0;
        int runBottom = -1;
        const auto run = [&](int x, int a, int b) {
            const int top = std::min(a, b);
            const int bottom = std::max(a, b);
            // Rows 10 to 20 followed by 21 to 30 in the same column grow into one run of 10 to 30.
            // A run starting at 22 would leave a gap, so the gathered one is painted first.
            if (x == runX && top <= runBottom + 1 && bottom >= runTop - 1) {
                runTop = std::min(runTop, top);
                runBottom = std::max(runBottom, bottom);
                return;
            }
            // The first call flushes the initial column -1, which paint rejects.
            paint(runX, runTop, runBottom);
            runX = x;
            runTop = top;
            runBottom = bottom;
        };
        for (std::size_t i = 1; i < path.size(); ++i) {
            int x = path[i - 1].x();
            int y = path[i - 1].y();
            const int x1 = path[i].x();
            const int y1 = path[i].y();
            const int dx = std::abs(x1 - x);
            const int dy = -std::abs(y1 - y);
            const int sx = x < x1 ? 1 : -1;
            const int sy = y < y1 ? 1 : -1;
            if (dx == 0) {
                // the trace's own column: a run straight down the image
                if (y != y1)
                    run(x, y, y1 - sy);
                continue;
            }
            if (dx == 1 && -dy >= 2) {
                // from one column to the next, as the steps below would draw it: the first
                // ceil((n - 2) / 2) + 1 rows in this column, the rest up to the end in the next
                const int n = -dy;
                // A fall of 5 rows gives k = 2: rows 0 to 2 stay in this column, rows 3 and 4 go
                // to the next, and row 5 is the end point left out.
                const int k = n / 2 - (n % 2 == 0 ? 1 : 0);
                run(x, y, y + k * sy);
                run(x1, y + (k + 1) * sy, y1 - sy);
                continue;
            }
            int err = dx + dy;
            while (x != x1 || y != y1) {
                plot(x, y);
                // Both tests use the error from before either axis moves, so one pass can step
                // diagonally; reading err again after the first update would change the path.
                const int e2 = 2 * err;
                if (e2 >= dy) {
                    err += dy;
                    x += sx;
                }
                if (e2 <= dx) {
                    err += dx;
                    y += sy;
                }
            }
        }
        // The last gathered run is still pending here; without this call the end of the trace
        // would be missing.
        paint(runX, runTop, runBottom);
    }
} // namespace

void WaveRenderer::showLoading(QSize box, const Options& options)
{
    m_box = box.expandedTo(QSize(1, 1));
    m_ratio = options.pixelRatio;
    resizeImage(m_composed, box, m_ratio);
    QPainter p(&m_composed);
    const int w = m_box.width();
    const int h = m_box.height();
    frameRect(p, 0, 0, w, h, toQColor(options.colours.background));
    p.fillRect(1, h / 2, std::max(0, w - 2), 1, toQColor(options.colours.line));
    // Size and ratio are already recorded above, so redrawWaveform might notice no difference and
    // reuse an outdated wave image; the flag forces the rebuild.
    m_rebuild = true;
}

void WaveRenderer::refresh(
    const SampleDocument& doc, DocumentChange changes, QSize box, const Options& options)
{
    // Invalidation comes before redrawWaveform because that returns at once while the document is
    // busy. Changes of other kinds, when nothing else is stale, cost only a copy and the points.
    if (touches(changes, DocumentChange::Sample))
        dataChanged();
    if (touches(changes, DocumentChange::Sample | DocumentChange::Format | DocumentChange::View))
        setRebuild();
    redrawWaveform(doc, box, options);
}

void WaveRenderer::redrawWaveform(const SampleDocument& doc, QSize box, const Options& options)
{
    // While the document is busy the images keep their last content, such as the picture from
    // showLoading.
    if (doc.busy)
        return;
    box = box.expandedTo(QSize(1, 1));
    // The two image sizes can differ because showLoading resizes only the composed image.
    if (m_rebuild || m_box != box || m_ratio != options.pixelRatio
        || m_verticalZoom != options.verticalZoom || m_wave.size() != m_composed.size()) {
        m_box = box;
        m_ratio = options.pixelRatio;
        m_verticalZoom = options.verticalZoom;
        resizeImage(m_wave, box, m_ratio);
        resizeImage(m_composed, box, m_ratio);
        rebuildWave(doc, options);
    }
    copyWave(doc, options, 0, m_composed.width());
    composePoints(doc, options);
}

void WaveRenderer::copyWave(const SampleDocument& doc, const Options& options, int x0, int x1)
{
    // x0 and x1 are device columns, x1 exclusive, at four bytes a pixel.
    const int bytes = (x1 - x0) * 4;
    if (bytes <= 0)
        return;
    if (bytes == m_wave.bytesPerLine()) {
        m_composed = m_wave.copy();
    } else {
        for (int y = 0; y < m_wave.height(); ++y)
            std::memcpy(m_composed.scanLine(y) + x0 * 4, m_wave.constScanLine(y) + x0 * 4, bytes);
    }
    if (!doc.documentPresent || doc.view.length == 0)
        return;
    const int w = m_box.width();
    const ViewGeometry view = ViewGeometry::of(doc, w);
    const auto device = [&](std::uint32_t position) {
        // Clamping puts a locator outside the view on the nearer edge, so that side is shaded
        // either not at all or right across.
        return toDevice(std::clamp(view.columnOf(position), 0, w), m_ratio);
    };
    // inside the frame only
    const int left = toDevice(1, m_ratio);
    const int right = toDevice(w - 1, m_ratio);
    const int top = toDevice(1, m_ratio);
    const int bottom = toDevice(m_box.height() - 1, m_ratio);
    const std::uint32_t colour = options.colours.loopShade;
    // Shading mixes into the pixels already there, so it must follow the fresh copy above, or they
    // would be mixed twice. In a box 200 wide at ratio 1, locators at columns 50 and 150 shade
    // columns 1 to 49 and 150 to 198.
    shadeOutsideLoop(m_composed, std::max(x0, left),
        std::min({ x1, right, device(doc.leftLocator) }), top, bottom, colour);
    shadeOutsideLoop(m_composed, std::max({ x0, left, device(doc.rightLocator) }),
        std::min(x1, right), top, bottom, colour);
}

void WaveRenderer::rebuildWave(const SampleDocument& doc, const Options& options)
{
    const int w = m_box.width();
    const int h = m_box.height();
    ++m_traceBuilds;
    {
        // The inner block ends this painter before drawPolyline writes to the image memory
        // directly.
        QPainter p(&m_wave);
        frameRect(p, 0, 0, w, h,
            doc.documentPresent ? toQColor(options.colours.background) : options.workspace);
        // Leaving here keeps m_rebuild as it was, so a flag already raised still applies once a
        // document is present.
        if (!doc.documentPresent)
            return;
        const QColor line = toQColor(options.colours.line);
        if (doc.stereo()) {
            // drawTrace repeats these row formulas for its zero level, so both places have to
            // change together. A height of 100 gives rows 25 and 76.
            p.fillRect(1, h / 4, std::max(0, w - 2), 1, line);
            p.fillRect(1, 3 * (h / 4) + 1, std::max(0, w - 2), 1, line);
        } else {
            p.fillRect(1, h / 2, std::max(0, w - 2), 1, line);
        }
    }
    if (options.traceEnabled && doc.dataLength() > 0 && doc.view.length > 0) {
        const int channels = doc.stereo() ? 2 : 1;
        summarise(doc);
        // Differing first and last channels mean that both are selected. With both set to 2,
        // channel 1 is drawn in the disabled colour.
        const bool both = doc.firstChannel != doc.lastChannel;
        for (int c = 1; c <= channels; ++c) {
            const bool active = channels == 1 || both || doc.firstChannel == c;
            drawTrace(doc, c, toQColor(active ? options.colours.wave : options.colours.disabled),
                std::clamp(options.verticalZoom, VerticalZoom::kMin, VerticalZoom::kMax));
        }
    }
    m_rebuild = false;
}

void WaveRenderer::summarise(const SampleDocument& doc)
{
    const int channels = doc.stereo() ? 2 : 1;
    // Two bytes a sample: 4000 bytes of stereo are 1000 frames.
    const std::uint32_t frames = doc.dataLength() / (2u * channels);
    if (!m_summary.covers(doc.buffer.samples(), frames, channels))
        m_summary.build(doc.buffer.samples(), frames, channels);
}

// The trace is worked out per device column: column d of the device image covers the part
// of the sample that the logical columns d / ratio to (d + 1) / ratio stand for, so at a ratio
// of 1 it is the logical column itself and above that each device column shows its own span.
void WaveRenderer::drawTrace(
    const SampleDocument& doc, int channel, QColor colour, int verticalZoom)
{
    const int w = m_box.width();
    const int h = m_box.height();
    const double r = m_ratio;
    const bool stereo = doc.stereo();
    // Channel 1 is the upper trace here and channel 2 the lower, the reverse of the point marks,
    // where 2 stands for the upper half.
    const int logicalY0 = !stereo ? h / 2 : channel == 1 ? h / 4 : 3 * (h / 4) + 1;
    const int y0 = int(std::floor(logicalY0 * r));
    // The device rows that the full 16-bit range covers. A mono box 101 high at ratio 1 and zoom 1
    // spans 100 rows, so with k0 a sample of 32767 rises 50 rows above the zero line.
    const double span = (stereo ? h / 2 : h - 1) * r * verticalZoom;
    const double k0 = span / 65535.0;
    const double kmin = span / (65535.0 * (1.0 + 3.0 / h));
    const double kmax = span / (65535.0 * (1.0 + 2.0 / h));
    // zoomed, the trace is clipped at its lane: the inside of the box or the channel's half
    const int laneTop = toDevice(stereo && channel == 2 ? h / 2 + 1 : 1, r);
    const int laneBottom = toDevice(stereo && channel == 1 ? h / 2 : h - 1, r) - 1;
    const auto yOf = [&](int value, double k) {
        const int y = y0 - roundHalfEven(value * k);
        // Without zoom the value passes unclamped, and drawPolyline drops whatever falls outside
        // the image.
        return verticalZoom > 1 ? std::clamp(y, laneTop, laneBottom) : y;
    };
    const std::uint32_t blockAlign = stereo ? 4 : 2;
    const double start = doc.view.start;
    const double length = doc.view.length;
    const int columns = w - 2;
    if (columns < 2)
        return;

    // Samples are two bytes and interleaved in stereo: a view starting at byte 400 begins with
    // sample 200 for channel 1 and 201 for channel 2.
    const std::uint32_t firstSample = doc.view.start / 2 + (channel == 2 ? 1 : 0);
    const std::int16_t s0
        = firstSample < doc.dataLength() / 2 ? doc.buffer.samples()[firstSample] : 0;
    // logical columns 2 .. W - 2 carry the trace
    const int firstColumn = toDevice(2, r);
    const int endColumn = toDevice(w - 1, r);
    std::vector<QPoint> path;
    path.reserve(std::size_t(std::max(0, endColumn - firstColumn)) * 2 + 1);
    // The path starts one column early so that a line leads into the first trace column.
    path.emplace_back(firstColumn - 1, yOf(s0, k0));

    // These outlive the loop's passes: when the view holds fewer frames than columns, a column
    // without a frame of its own repeats the extremes before it.
    std::int16_t lo = s0;
    std::int16_t hi = s0;
    // the logical column offset of a device column's left edge from the first trace column
    const auto offsetOf = [&](int d) { return d / r - 2.0; };
    const auto frameAt = [&](double t) {
        // The byte position is rounded first and then cut down to a frame index. In stereo, with
        // start 0, length 4000 and 100 columns, t = 3 gives byte 120 and frame 30.
        return std::uint32_t(roundHalfEven64(start + t * length / columns)) / blockAlign;
    };
    std::uint32_t first = frameAt(offsetOf(firstColumn));
    for (int d = firstColumn; d < endColumn; ++d) {
        const std::uint32_t last = frameAt(offsetOf(d + 1));
        // the first logical column shows the first sample
        if (offsetOf(d) >= 1.0) {
            const WaveSummary::Extremes e = m_summary.range(first, last, channel - 1);
            if (!e.empty()) {
                lo = e.min;
                hi = e.max;
            }
        }
        // Each column begins at the frame where the previous one ended, so none is skipped between
        // them.
        first = last;
        if (lo == 0 && hi == 0) {
            // A silent column adds one point on the zero row, a column back. After a loud column
            // this draws the return to zero inside that column, and the next loud column is then
            // reached by a line two columns wide.
            path.emplace_back(d - 1, y0);
        } else {
            path.emplace_back(d, yOf(lo, kmin));
            path.emplace_back(d, yOf(hi, kmax));
        }
    }
    drawPolyline(m_wave, path, colour.rgb());
}

void WaveRenderer::composePoints(const SampleDocument& doc, const Options& options)
{
    composeWithin(doc, options, 0, m_box.width() - 1);
}

void WaveRenderer::recomposeColumns(
    const SampleDocument& doc, const Options& options, int x0, int x1)
{
    if (doc.busy)
        return;
    // With a stale wave image there is nothing valid to restore columns from, so the whole box is
    // redrawn at its recorded size.
    if (m_rebuild || m_wave.size() != m_composed.size() || m_ratio != options.pixelRatio
        || m_verticalZoom != options.verticalZoom) {
        redrawWaveform(doc, m_box, options);
        return;
    }
    x0 = std::max(0, x0);
    x1 = std::min(m_box.width() - 1, x1);
    if (x1 < x0) {
        composeWithin(doc, options, 0, -1);
        return;
    }
    // x1 is inclusive, so the copy ends at the left edge of the column after it. At ratio 1.5,
    // columns 2 to 3 restore device pixels 3 to 5.
    copyWave(doc, options, toDevice(x0, m_ratio),
        std::min(m_composed.width(), toDevice(x1 + 1, m_ratio)));
    composeWithin(doc, options, x0, x1);
}

// Draws what falls into the columns x0 .. x1 over an image that holds the wave image there.
void WaveRenderer::composeWithin(const SampleDocument& doc, const Options& options, int x0, int x1)
{
    if (doc.busy)
        return;
    const int w = m_box.width();
    const int h = m_box.height();
    const ViewGeometry view = ViewGeometry::of(doc, w);
    const PointIcons& icons = PointIcons::forRatio(m_ratio);
    // a point's line and icon span its column and the icon's width
    const auto touches = [&](int x) { return x + PointIcons::kSize >= x0 && x <= x1; };
    QPainter p(&m_composed);
    // Columns outside the range were not restored, and the icons' soft edges would blend into them
    // a second time without this clip.
    p.setClipRect(x0, 0, std::max(0, x1 - x0 + 1), h);
    const QColor divider = toQColor(options.colours.divider);

    const PointTable& table = doc.points;
    // Disabled points go first, so the lines and icons of the boundaries cover them where they
    // overlap.
    if (doc.documentPresent && options.showDisabled) {
        for (std::uint32_t i = 1; i <= table.count(); ++i) {
            const SlicePoint& point = table[i];
            if (point.enabled != 0 || point.isActive(doc.threshold))
                continue;
            const int x = view.columnOf(point.position);
            if (touches(x))
                p.drawImage(x, h / iconMark(point.channel) - 15, icons.disabled);
        }
    }

    const BoundaryList& list = doc.boundaries;
    const bool split = doc.splitMode();
    for (std::uint32_t i = 1; i <= list.count(); ++i) {
        const SlicePoint& point = list[i];
        // A boundary exactly on either edge of the view is left out too.
        if (point.position <= doc.view.start || point.position >= doc.view.end)
            continue;
        const int x = view.columnOf(point.position);
        if (!touches(x))
            continue;
        const int m = iconMark(point.channel);
        // A locked point with lock icons turned off shows no icon at all, not the ordinary one. In
        // a box 100 high, icons fill rows 84 to 98 for mark 1 and 34 to 48 for mark 2.
        if (point.locked && options.showLocks)
            p.drawImage(x, h / m - 16, icons.lock);
        else if (!point.locked && options.showIcons)
            p.drawImage(x, h / m - 16, icons.sample);
        if (!split)
            p.fillRect(x, 1, 1, h - 2, divider);
        else if (m == 2)
            p.fillRect(x, 1, 1, h / 2, divider);
        else
            p.fillRect(x, h / 2, 1, h - 1 - h / 2, divider);
    }
    // Drawn last because the point lines cross or touch this row.
    if (doc.stereo() && doc.documentPresent)
        p.fillRect(1, h / 2, std::max(0, w - 2), 1, toQColor(options.colours.line));
}

void WaveRenderer::drawBars(const SampleDocument& doc, int segmentBarHeight, QSize bars,
    QSize strip, const Options& options)
{
    // A busy document leaves the bars as they were, but the first call still goes through so that
    // the images exist.
    if (doc.busy && !m_bars.isNull())
        return;
    resizeImage(m_bars, bars, options.pixelRatio);
    resizeImage(m_strip, strip, options.pixelRatio);
    // Clears what a previous call left, since resizeImage keeps the pixels of an image that
    // already fits.
    m_bars.fill(options.workspace);
    m_strip.fill(options.workspace);
    const int wb = bars.width();
    const int hs = segmentBarHeight;
    QPainter pb(&m_bars);
    QPainter ps(&m_strip);
    const VisibleRegion& view = doc.view;
    const ViewGeometry columns = ViewGeometry::of(doc, wb);
    if (options.selectionBar) {
        frameRect(pb, 0, 0, wb, hs, toQColor(options.colours.bar));
        frameRect(ps, 0, 0, wb, hs, toQColor(options.colours.bar));
        if (doc.documentPresent && doc.selection.selected() && view.length > 0) {
            // The selection is cut to the view. One wholly outside leaves from beyond to, and
            // frameRect draws nothing for a negative width.
            const std::uint32_t from = std::max(doc.selection.start, view.start);
            const std::uint32_t to = std::min(doc.selection.end, view.end);
            QPainter& target = doc.splitMode() && doc.selection.upperHalf ? ps : pb;
            frameRect(target, columns.columnOf(from), 0, columns.columnOf(to), hs,
                toQColor(options.colours.segment));
        }
    }
    if (options.regionBar) {
        // Starting on the segment bar's last row makes the two bars share one outline row.
        frameRect(pb, 0, hs - 1, wb, bars.height(), toQColor(options.colours.regionBar));
        if (doc.documentPresent && doc.dataLength() > 0) {
            // regionColumnOf places positions within the whole sample, unlike columnOf above,
            // which places them within the view.
            frameRect(pb, columns.regionColumnOf(view.start), hs - 1,
                columns.regionColumnOf(view.end), bars.height(),
                toQColor(options.colours.regionSegment));
        }
    }
}

} // namespace sw
