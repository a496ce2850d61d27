#include "view/widgets/WaveRenderer.h"

#include "document/ViewGeometry.h"
#include "util/Rounding.h"
#include "view/widgets/PointIcons.h"

#include <QPainter>
#include <QPoint>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace sw {

QColor toQColor(std::uint32_t bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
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
        p.fillRect(x0, y0, w, h, Qt::black);
        if (w > 2 && h > 2)
            p.fillRect(x0 + 1, y0 + 1, w - 2, h - 2, fill);
    }

    void resizeImage(QImage& image, QSize size)
    {
        if (image.size() != size)
            image = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    }

    int iconMark(std::uint8_t channel)
    {
        return channel == 2 ? 2 : 1;
    }

    // Draws the polyline as GDI's LineTo does: each segment leaves out its end point.
    void drawPolyline(QImage& image, const std::vector<QPoint>& path, QRgb colour)
    {
        const int w = image.width();
        const int h = image.height();
        uchar* bits = image.bits();
        const qsizetype stride = image.bytesPerLine();
        const auto plot = [&](int x, int y) {
            if (x >= 0 && x < w && y >= 0 && y < h)
                reinterpret_cast<QRgb*>(bits + y * stride)[x] = colour;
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
                for (; y != y1; y += sy)
                    plot(x, y);
                continue;
            }
            int err = dx + dy;
            while (x != x1 || y != y1) {
                plot(x, y);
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
    }
} // namespace

void WaveRenderer::showLoading(QSize box, const Options& options)
{
    resizeImage(m_composed, box);
    QPainter p(&m_composed);
    const int w = m_composed.width();
    const int h = m_composed.height();
    frameRect(p, 0, 0, w, h, toQColor(options.colours.background));
    p.fillRect(1, h / 2, std::max(0, w - 2), 1, toQColor(options.colours.line));
    m_rebuild = true;
}

void WaveRenderer::refresh(
    const SampleDocument& doc, DocumentChange changes, QSize box, const Options& options)
{
    if (touches(changes, DocumentChange::Sample))
        dataChanged();
    if (touches(changes, DocumentChange::Sample | DocumentChange::Format | DocumentChange::View))
        setRebuild();
    redrawWaveform(doc, box, options);
}

void WaveRenderer::redrawWaveform(const SampleDocument& doc, QSize box, const Options& options)
{
    if (doc.busy)
        return;
    if (m_rebuild || m_wave.size() != box || m_composed.size() != box) {
        resizeImage(m_wave, box);
        resizeImage(m_composed, box);
        rebuildWave(doc, options);
    } else {
        m_composed = m_wave.copy();
    }
    composePoints(doc, options);
}

void WaveRenderer::rebuildWave(const SampleDocument& doc, const Options& options)
{
    const int w = m_composed.width();
    const int h = m_composed.height();
    ++m_traceBuilds;
    {
        QPainter p(&m_composed);
        frameRect(p, 0, 0, w, h,
            doc.documentPresent ? toQColor(options.colours.background) : options.workspace);
        if (!doc.documentPresent)
            return;
        const QColor line = toQColor(options.colours.line);
        if (doc.stereo()) {
            p.fillRect(1, h / 4, std::max(0, w - 2), 1, line);
            p.fillRect(1, 3 * (h / 4) + 1, std::max(0, w - 2), 1, line);
        } else {
            p.fillRect(1, h / 2, std::max(0, w - 2), 1, line);
        }
    }
    if (options.traceEnabled && doc.dataLength() > 0 && doc.view.length > 0) {
        const int channels = doc.stereo() ? 2 : 1;
        summarise(doc);
        const bool both = doc.firstChannel != doc.lastChannel;
        for (int c = 1; c <= channels; ++c) {
            const bool active = channels == 1 || both || doc.firstChannel == c;
            drawTrace(doc, c, toQColor(active ? options.colours.wave : options.colours.disabled));
        }
    }
    m_rebuild = false;
    m_wave = m_composed.copy();
}

void WaveRenderer::summarise(const SampleDocument& doc)
{
    const int channels = doc.stereo() ? 2 : 1;
    const std::uint32_t frames = doc.dataLength() / (2u * channels);
    if (!m_summary.covers(doc.buffer.samples(), frames, channels))
        m_summary.build(doc.buffer.samples(), frames, channels);
}

void WaveRenderer::drawTrace(const SampleDocument& doc, int channel, QColor colour)
{
    const int w = m_composed.width();
    const int h = m_composed.height();
    const bool stereo = doc.stereo();
    const int y0 = !stereo ? h / 2 : channel == 1 ? h / 4 : 3 * (h / 4) + 1;
    const double span = stereo ? h / 2 : h - 1;
    const double k0 = span / 65535.0;
    const double kmin = span / (65535.0 * (1.0 + 3.0 / h));
    const double kmax = span / (65535.0 * (1.0 + 2.0 / h));
    const std::uint32_t blockAlign = stereo ? 4 : 2;
    const double start = doc.view.start;
    const double length = doc.view.length;
    const int columns = w - 2;
    if (columns < 2)
        return;

    const std::uint32_t firstSample = doc.view.start / 2 + (channel == 2 ? 1 : 0);
    const std::int16_t s0
        = firstSample < doc.dataLength() / 2 ? doc.buffer.samples()[firstSample] : 0;
    std::vector<QPoint> path;
    path.reserve(std::size_t(w) * 2 + 1);
    path.emplace_back(1, y0 - roundHalfEven(s0 * k0));

    std::int16_t lo = s0;
    std::int16_t hi = s0;
    const auto frameAt = [&](int j) {
        return std::uint32_t(roundHalfEven64(start + j * length / columns)) / blockAlign;
    };
    std::uint32_t first = frameAt(0);
    for (int j = 1; j <= w - 3; ++j) {
        const std::uint32_t last = frameAt(j);
        if (j > 1) {
            const WaveSummary::Extremes e = m_summary.range(first, last, channel - 1);
            if (!e.empty()) {
                lo = e.min;
                hi = e.max;
            }
        }
        first = last;
        if (lo == 0 && hi == 0) {
            path.emplace_back(j, y0);
        } else {
            path.emplace_back(j + 1, y0 - roundHalfEven(lo * kmin));
            path.emplace_back(j + 1, y0 - roundHalfEven(hi * kmax));
        }
    }
    drawPolyline(m_composed, path, colour.rgb());
}

void WaveRenderer::composePoints(const SampleDocument& doc, const Options& options)
{
    composeWithin(doc, options, 0, m_composed.width() - 1);
}

void WaveRenderer::recomposeColumns(
    const SampleDocument& doc, const Options& options, int x0, int x1)
{
    if (doc.busy)
        return;
    if (m_rebuild || m_wave.size() != m_composed.size()) {
        redrawWaveform(doc, m_composed.size(), options);
        return;
    }
    x0 = std::max(0, x0);
    x1 = std::min(m_composed.width() - 1, x1);
    if (x1 < x0) {
        composeWithin(doc, options, 0, -1);
        return;
    }
    const int bytes = (x1 - x0 + 1) * 4;
    for (int y = 0; y < m_wave.height(); ++y)
        std::memcpy(m_composed.scanLine(y) + x0 * 4, m_wave.constScanLine(y) + x0 * 4, bytes);
    composeWithin(doc, options, x0, x1);
}

// Draws what falls into the columns x0 .. x1 over an image that holds the wave image there.
void WaveRenderer::composeWithin(const SampleDocument& doc, const Options& options, int x0, int x1)
{
    if (doc.busy)
        return;
    const int w = m_composed.width();
    const int h = m_composed.height();
    const ViewGeometry view = ViewGeometry::of(doc, w);
    const PointIcons& icons = PointIcons::instance();
    // a point's line and icon span its column and the icon's width
    const auto touches = [&](int x) { return x + PointIcons::kSize >= x0 && x <= x1; };
    QPainter p(&m_composed);
    p.setClipRect(x0, 0, std::max(0, x1 - x0 + 1), h);
    const QColor divider = toQColor(options.colours.divider);

    const PointTable& table = doc.points;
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
        if (point.position <= doc.view.start || point.position >= doc.view.end)
            continue;
        const int x = view.columnOf(point.position);
        if (!touches(x))
            continue;
        const int m = iconMark(point.channel);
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
    if (doc.stereo() && doc.documentPresent)
        p.fillRect(1, h / 2, std::max(0, w - 2), 1, toQColor(options.colours.line));
}

void WaveRenderer::drawBars(const SampleDocument& doc, int segmentBarHeight, QSize bars,
    QSize strip, const Options& options)
{
    if (doc.busy && !m_bars.isNull())
        return;
    resizeImage(m_bars, bars);
    resizeImage(m_strip, strip);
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
            const std::uint32_t from = std::max(doc.selection.start, view.start);
            const std::uint32_t to = std::min(doc.selection.end, view.end);
            QPainter& target = doc.splitMode() && doc.selection.upperHalf ? ps : pb;
            frameRect(target, columns.columnOf(from), 0, columns.columnOf(to), hs,
                toQColor(options.colours.segment));
        }
    }
    if (options.regionBar) {
        frameRect(pb, 0, hs - 1, wb, bars.height(), toQColor(options.colours.regionBar));
        if (doc.documentPresent && doc.dataLength() > 0) {
            frameRect(pb, columns.regionColumnOf(view.start), hs - 1,
                columns.regionColumnOf(view.end), bars.height(),
                toQColor(options.colours.regionSegment));
        }
    }
}

} // namespace sw
