#pragma once

#include "app/WindowServices.h"

#include "document/GridCut.h"
#include "document/PointChangeHooks.h"

#include <QObject>

class QLabel;
class QSlider;

namespace sw {

class TempoControls;
class WaveArea;
class WindowToolbars;

// Which slices are active and where they come from: the sensitivity slider with its
// percentage and dialog, Re-cut, the grid cuts, and the point search that a load or a
// change of the sample starts.
class SliceControls final : public QObject {
    Q_OBJECT
public:
    SliceControls(const WindowServices& services, WindowToolbars& toolbars, WaveArea& area,
        TempoControls& tempo);

    // The slider moved: the threshold and the active slices follow it, and the position is the
    // last used one.
    void onSensitivityChanged();
    // Back to no slices shown: the slider at 0 without moving the threshold.
    void resetSlider();
    // The slider and the threshold at a position, without a redraw (a load's start).
    void showSliderAt(int position);
    // A newly opened sample's start: the slider where the Preferences say (0, the last used,
    // or a value); at 0 no slice is active until the user moves it.
    void showNewSampleSensitivity();
    void setEnabled(bool enabled);

    // One search at a time; the window is busy while it runs.
    void startPointSearch();
    bool searchRunning() const { return m_searchRunning; }
    // What a change of points does afterwards: undo, locators, a new search.
    PointChangeHooks pointChangeHooks();

signals:
    // A point search has ended and its points are shown.
    void searchFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onRecut();
    void onCutToGrid(GridDivision division);
    void showSensitivityDialog();
    void searchEnded();

    WindowServices m_services;
    WaveArea& m_area;
    TempoControls& m_tempo;
    QSlider* m_slider = nullptr;
    QLabel* m_percentLabel = nullptr;
    bool m_searchRunning = false;
};

} // namespace sw
