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
    void setHoverLine(int x, QColor colour);
    int hoverLine() const { return m_hoverX; }

    QSize sizeHint() const override { return QSize(200, 100); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateColumn(int x);

    bool m_painting = false;
    int m_cursorX = -1;
    int m_hoverX = -1;
    QColor m_hoverColour;
};

} // namespace sw
