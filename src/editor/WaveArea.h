#pragma once

#include "editor/EditorServices.h"
#include "view/BarLayout.h"
#include "view/PointHits.h"
#include "view/widgets/WaveRenderer.h"

#include <QObject>
#include <QPoint>

#include <cstdint>

class QFrame;
class QMainWindow;
class QPainter;

namespace sw {

class LocatorControls;
class TimeDisplay;
class WaveBox;

// The middle of the window: the waveform, the selected-segment strip above it, the segment
// and region bars below it and the two locator buttons under them; their layout, their
// pictures and the view switches that change them.
class WaveArea final : public QObject {
    Q_OBJECT
public:
    // The view switches as they are stored.
    struct Switches {
        WaveColours colours;
        bool showIcons = true;
        bool showLocks = true;
        bool showDisabled = true;
        bool segmentBar = true;
        bool regionBar = true;
        bool timeRuler = false;
    };

    WaveArea(const EditorServices& services, QMainWindow& window);

    void applySwitches(const Switches& switches);

    // Places the boxes and the locator buttons for the frame's size, then redraws.
    void layout();
    // Redraws the waveform (starting a pending point search first) and the bars.
    void redraw();
    void drawBars();
    // A point moved within the columns x0 .. x1 of the waveform: only they are drawn again.
    void redrawColumns(int x0, int x1);
    // The picture of the sample changed: the next redraw builds it again.
    void setRebuild() { m_renderer.setRebuild(); }
    // The samples changed in place: their summary is out of date too.
    void sampleDataChanged();
    // The locators move to the segment starts nearest their buttons.
    void snapLocators();
    // "Loading..." across the waveform while a file is read.
    void showLoading();
    // A new document may warn about a full point table once again.
    void resetPointLimitWarning() { m_pointLimitShown = false; }
    // The trace's scale around its zero line, x1 .. x64, kept by the window for every file
    // it shows.
    int verticalZoom() const { return m_options.verticalZoom; }
    void setVerticalZoom(int factor);
    // Alt+wheel: a step of the vertical zoom a notch, however finely the wheel reports.
    void verticalWheel(int delta);
    // The selected-segment strip shows only for a stereo document.
    void showStrip(bool stereo);
    void setEnabled(bool enabled);

    WaveBox* waveBox() const { return m_waveBox; }
    WaveBox* barsBox() const { return m_barsBox; }
    WaveBox* strip() const { return m_strip; }
    // The panel that holds the boxes and the locator buttons.
    QFrame* frame() const { return m_frame; }
    // The waveform box and the part of the sample it shows, for the hit tests.
    PointHits::Box hitBox() const;
    // The colour of the point lines and the add tool's hover line.
    QColor dividerColour() const;
    LocatorControls& locators() { return *m_locators; }
    TimeDisplay& time() { return *m_time; }

    // The last button-down on the waveform, in its coordinates, and the zoom centre it gave
    // with the view of that moment; the bars and Ctrl+wheel set a centre of their own.
    QPoint lastPress() const { return m_lastPress; }
    void setLastPress(QPoint at);
    std::int64_t zoomCentre() const { return m_zoomCentre; }
    void setZoomCentre(std::int64_t centre) { m_zoomCentre = centre; }
    WaveRenderer& renderer() { return m_renderer; }
    const WaveRenderer& renderer() const { return m_renderer; }
    QColor workspace() const { return m_options.workspace; }
    const WaveRenderer::Options& options() const { return m_options; }

signals:
    // A view switch was turned; the stored switches follow.
    void switchesChanged(const Switches& switches);
    // The boxes were placed again for a new size.
    void laidOut();
    // A redraw found the points out of date: the search replaces them first, and its end
    // redraws.
    void pointSearchWanted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WaveRenderer::Options renderOptions() const;
    void toggleIcons(bool WaveRenderer::Options::*flag);
    void applyBarLayout();
    void paintWave(QPainter& painter);
    void paintBars(QPainter& painter);
    void paintStrip(QPainter& painter);
    bool drawingHeld() const;
    Switches switches() const;

    EditorServices m_services;
    QMainWindow& m_window;
    WaveRenderer m_renderer;
    WaveRenderer::Options m_options;
    BarLayout m_barLayout { 9, 17 };
    QFrame* m_frame = nullptr;
    WaveBox* m_waveBox = nullptr;
    WaveBox* m_barsBox = nullptr;
    WaveBox* m_strip = nullptr;
    LocatorControls* m_locators = nullptr;
    TimeDisplay* m_time = nullptr;
    QPoint m_lastPress;
    std::int64_t m_zoomCentre = 0;
    int m_verticalWheel = 0; // Alt+wheel delta not yet spent on a step
    bool m_redrawInProgress = false;
    bool m_pointLimitShown = false;
};

} // namespace sw
