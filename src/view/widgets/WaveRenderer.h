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
// point lines, icons and the stereo divider) and the two bar strips. It only reads the
// document: the active points are the document's own. The trace is recomputed only on a
// rebuild; every other redraw starts again from the cached wave image, shading the part outside
// the loop region as it copies. Sizes are given in the box's logical pixels; the images hold
// pixelRatio device pixels each, and the trace is worked out per device column.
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
        int verticalZoom = 1; // the trace's scale around its zero line, clipped at its lane
        double pixelRatio = 1.0; // device pixels per logical pixel of the boxes
    };

    void setRebuild() { m_rebuild = true; }
    bool rebuildPending() const { return m_rebuild; }

    // The sample data changed in place: the block summary is made again at the next rebuild.
    void dataChanged() { m_summary.clear(); }

    // Makes the block summary of the document's data now, so the first rebuild is quick. May
    // run on a worker while the document is busy: drawing does not touch the summary then.
    void summarise(const SampleDocument& doc);

    // Redraws the waveform after a change of the document: the trace is built again only
    // when the sample, its format or the view changed; a change of points alone composes
    // them over the cached wave image.
    void refresh(
        const SampleDocument& doc, DocumentChange changes, QSize box, const Options& options);

    // Rebuilds the wave image when the rebuild flag is set, else starts from it, then
    // composes the points. While the document is busy nothing is redrawn.
    void redrawWaveform(const SampleDocument& doc, QSize box, const Options& options);

    // Draws points, icons and the divider over the wave image.
    void composePoints(const SampleDocument& doc, const Options& options);
    // A point moved within the columns x0 .. x1: only they are composed again; the rest of
    // the composed image stays as it is.
    void recomposeColumns(const SampleDocument& doc, const Options& options, int x0, int x1);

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

    // How often the wave image with its trace was built.
    std::uint64_t traceBuilds() const { return m_traceBuilds; }

private:
    void rebuildWave(const SampleDocument& doc, const Options& options);
    void drawTrace(const SampleDocument& doc, int channel, QColor colour, int verticalZoom);
    // The wave image over the composed one in the device columns [x0, x1), shaded outside
    // the loop region.
    void copyWave(const SampleDocument& doc, const Options& options, int x0, int x1);
    void composeWithin(const SampleDocument& doc, const Options& options, int x0, int x1);

    QImage m_wave;
    QImage m_composed;
    QImage m_bars;
    QImage m_strip;
    WaveSummary m_summary;
    QSize m_box;
    double m_ratio = 1.0;
    int m_verticalZoom = 1;
    bool m_rebuild = true;
    std::uint64_t m_traceBuilds = 0;
};

// 0x00BBGGRR to a Qt colour.
QColor toQColor(std::uint32_t bgr);

// The device pixels [x0, x1) x [y0, y1) of an RGB32 image mixed half and half with the colour
// (0x00BBGGRR), as the waveform shows what lies outside the loop region.
void shadeOutsideLoop(QImage& image, int x0, int x1, int y0, int y1, std::uint32_t bgr);

} // namespace sw
