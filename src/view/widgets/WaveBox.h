#pragma once

#include <QWidget>

#include <functional>

namespace sw {

// An opaque box that draws nothing itself: its owner paints it through onPaint. Nested
// paints are dropped. It also carries the two transient marks of the waveform, drawn over
// whatever onPaint painted and erased by repainting their column: the position cursor
// (an inverted column) and the hover line.
class WaveBox : public QWidget {
    Q_OBJECT
public:
    explicit WaveBox(QWidget* parent = nullptr);

    std::function<void(QPainter&)> onPaint;

    // -1 hides the mark.
    void setCursorColumn(int x);
    int cursorColumn() const { return m_cursorX; }
    // The hover line over rows top .. bottom (inclusive; -1: to the foot of the box).
    void setHoverLine(int x, QColor colour, int top = 0, int bottom = -1);
    int hoverLine() const { return m_hoverX; }
    QColor hoverColour() const { return m_hoverColour; }

    QSize sizeHint() const override { return QSize(200, 100); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateColumn(int x);

    bool m_painting = false;
    int m_cursorX = -1;
    int m_hoverX = -1;
    int m_hoverTop = 0;
    int m_hoverBottom = -1;
    QColor m_hoverColour;
};

} // namespace sw
