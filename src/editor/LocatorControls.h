#pragma once

#include "editor/EditorServices.h"
#include "view/LocatorSnap.h"

#include <QObject>

class QPushButton;
class QWidget;

namespace sw {

class WaveArea;

// The "L" and "R" buttons under the bars: placed at their locators while these lie in the
// visible region, dragged with the left button and snapped to a segment boundary on release;
// Ctrl with a click below the bars puts "L" (left button) or "R" (right button) there. A
// snap works the tempo out again and restarts a playing loop on the new region.
class LocatorControls final : public QObject {
    Q_OBJECT
public:
    LocatorControls(const EditorServices& services, WaveArea& area, QWidget* frame);

    QPushButton* leftButton() const { return m_left; }
    QPushButton* rightButton() const { return m_right; }

    // Each button at its locator's column, or hidden while the locator is out of view;
    // without a document at the edges of the waveform.
    void place(int buttonTop);
    void place();
    // Both locators snapped again with their buttons where they are (after the points or the
    // channel choice changed). A hidden button stands for its locator as it is.
    void snapBoth();

signals:
    // Both locators were snapped again: the tempo shown follows them.
    void bothSnapped();
    // The user moved a locator: the tempo is worked out again, a playing loop starts again on
    // the new region.
    void locatorMoved();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    LocatorSnap::Geometry geometry() const;
    bool buttonEvent(QPushButton* button, QEvent* event);
    void frameClick(QEvent* event);
    // The button's edge at frame column x, kept over the waveform.
    void moveEdge(QPushButton* button, int x);
    void snap(QPushButton* button);
    void snapped();

    EditorServices m_services;
    WaveArea& m_area;
    QWidget* m_frame;
    QPushButton* m_left = nullptr;
    QPushButton* m_right = nullptr;
    QPushButton* m_dragged = nullptr;
    int m_grab = 0; // mouse x inside the dragged button when it went down
    int m_buttonTop = 0;
};

} // namespace sw
