#pragma once

#include "editor/EditorServices.h"
#include "editor/MouseTools.h"
#include "editor/SegmentPlayer.h"
#include "editor/ToolCursors.h"
#include "editor/ToolGesture.h"
#include "view/PointHits.h"

#include <QObject>
#include <QPoint>

#include <memory>
#include <optional>

class QMouseEvent;

namespace sw {

class WaveArea;
class WaveKeys;
class WindowTransport;

// The mouse tools of the waveform: the chosen tool and its cursor, the hover (the add
// tool's line, the icon under the mouse, the readout in the status bar), the one gesture a
// press starts, Lock All and Unlock All, and the context menu's hover handling.
class WaveTools final : public QObject {
    Q_OBJECT
public:
    WaveTools(const EditorServices& services, QWidget& window, WaveArea& area,
        WindowTransport& transport);
    ~WaveTools() override;

    const MouseTool& tool() const { return *m_tool; }
    // The last mouse position seen over the waveform, x kept inside the box.
    QPoint mouse() const { return m_mouse; }
    SegmentPlayer& player() { return m_player; }
    // Space plays from the mouse while a point is dragged or the add tool is chosen.
    bool auditionFromMouse() const;
    // The add tool's line goes away, and the readout with it when the mouse left.
    void eraseHoverLine();
    // Ends a running gesture as if it never happened.
    void cancelGesture();

signals:
    // The save tool's right click: the segment under column x is saved.
    void saveSegmentAt(int x);
    // The select tool dragged the segment out of the box: it, or with Ctrl every segment of
    // the loop region, goes to another program.
    void segmentDraggedOut(const Segment& segment, bool wholeRegion);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chooseTool(const MouseTool& tool);
    void press(const QMouseEvent& event);
    void move(QPoint raw, Qt::KeyboardModifiers modifiers);
    void release(const QMouseEvent& event);
    void left();
    void hover(QPoint at);
    void drawAddLine(QPoint at);
    void showToolCursor();
    bool ready() const;
    bool pointCursor() const;
    // The mouse as the gestures see it, with the hover's findings.
    ToolPointer pointer(QPoint raw, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) const;
    // What a gesture's step asks of the window.
    void carryOut(const GestureOutcome& outcome);
    void pointsChanged();
    void lockAll();
    void unlockAll();

    EditorServices m_services;
    WaveArea& m_area;
    WindowTransport& m_transport;
    SegmentPlayer m_player;
    std::unique_ptr<WaveKeys> m_keys;
    ToolCursors m_cursors;
    const MouseTool* m_tool = &mouseTools().front();
    QPoint m_mouse;
    std::optional<PointHits::Hit> m_overPoint;
    std::optional<PointHits::Hit> m_overLocked;
    std::optional<PointHits::Hit> m_overDisabled;
    std::unique_ptr<ToolGesture> m_gesture;
    bool m_shiftZoom = false;
};

} // namespace sw
