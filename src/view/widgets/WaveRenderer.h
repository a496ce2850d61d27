#pragma once

#include "document/SampleDocument.h"
#include "view/WaveColours.h"
#include "view/widgets/WaveSummary.h"

#include <QColor>
#include <QImage>
#include <QSize>

namespace sw {

// Draws the sample display into off-screen images: the wave image (frame, background,
// zero lines and traces of the visible region), the composed image (the wave image plus
// point lines, icons and the stereo divider) and the two bar strips. Composing also
// rebuilds the document's BoundaryList. The trace is recomputed only on a rebuild; every
// other redraw starts again from the cached wave image.
class WaveRenderer {
public:
    struct Options {
        WaveColours colours;
        QColor workspace { 128, 128, 128 }; // the box without a document
        bool showIcons = true;
        bool showLocks = true;
        bool showDisabled = true;
        bool selectionBar = true;
        bool regionBar = true;
        bool traceEnabled = false; // the trace is drawn only while a document is ready
    };

    void setRebuild() { m_rebuild = true; }
    bool rebuildPending() const { return m_rebuild; }

    // The sample data changed in place: the block summary is made again at the next rebuild.
    void dataChanged() { m_summary.clear(); }

    // Makes the block summary of the document's data now, so the first rebuild is quick. May
    // run on a worker while the document is busy: drawing does not touch the summary then.
    void summarise(const SampleDocument& doc);

    // Rebuilds the wave image when the rebuild flag is set, else starts from it, then
    // composes the points. Returns true when the point table is full (the caller warns).
    // While the document is busy nothing is redrawn.
    bool redrawWaveform(SampleDocument& doc, QSize box, const Options& options);

    // Builds the BoundaryList and draws points, icons and the divider over the wave image.
    bool composePoints(SampleDocument& doc, const Options& options);
    // A point moved within the columns x0 .. x1: only they are composed again (the
    // BoundaryList is built in full); the rest of the composed image stays as it is.
    bool recomposeColumns(SampleDocument& doc, const Options& options, int x0, int x1);

    // The segment bar and region bar (width of the box, height of the strip) and the
    // selected-segment strip of the upper channel.
    void drawBars(const SampleDocument& doc, int segmentBarHeight, QSize bars, QSize strip,
        const Options& options);

    // The picture shown while a file loads: background and a centre line.
    void showLoading(QSize box, const Options& options);

    const QImage& waveImage() const { return m_wave; }
    const QImage& composedImage() const { return m_composed; }
    const QImage& barsImage() const { return m_bars; }
    const QImage& stripImage() const { return m_strip; }

    // Pixel column of a byte position in the visible region of a box W pixels wide.
    static int columnOf(std::uint32_t position, const VisibleRegion& view, int width);

private:
    void rebuildWave(const SampleDocument& doc, const Options& options);
    void drawTrace(const SampleDocument& doc, int channel, QColor colour);
    bool composeWithin(SampleDocument& doc, const Options& options, int x0, int x1);

    QImage m_wave;
    QImage m_composed;
    QImage m_bars;
    QImage m_strip;
    WaveSummary m_summary;
    bool m_rebuild = true;
};

// 0x00BBGGRR to a Qt colour.
QColor toQColor(std::uint32_t bgr);

} // namespace sw
