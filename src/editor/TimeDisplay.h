#pragma once

#include "editor/EditorServices.h"

#include <QObject>

class QWidget;

namespace sw {

class TimeRuler;
class WaveArea;
class WindowTransport;

// Where the user is in time: the ruler above the waveform (seconds, or bars and beats from
// the left locator once a tempo is known), switched in the View menu and kept in the
// configuration; the position under the mouse and the playing cursor's position, in seconds,
// in the status bar.
class TimeDisplay final : public QObject {
    Q_OBJECT
public:
    static constexpr int kMousePanel = 4;
    static constexpr int kCursorPanel = 5;

    TimeDisplay(const EditorServices& services, WaveArea& area, QWidget* frame);

    // The cursor readout follows the transport's ticks.
    void followTransport(WindowTransport& transport);

    // The stored switch.
    void applySwitch(bool shown);
    bool shown() const;

    TimeRuler* ruler() const { return m_ruler; }
    // The ruler's height in the layout: 0 while it is switched off.
    int rulerHeight() const;
    void setShown(bool shown);
    // The marks again for the document's view and tempo.
    void refresh();

signals:
    // The View menu switched the ruler.
    void shownChanged(bool shown);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showMousePosition(int x);
    void showCursorPosition();

    EditorServices m_services;
    WaveArea& m_area;
    WindowTransport* m_transport = nullptr;
    TimeRuler* m_ruler = nullptr;
};

} // namespace sw
