/*
 * Lets the owner paint the box, then lays the hover line and last the cursor over the result. The
 * setters store a mark's new place and request repaints of the column it leaves and the one it
 * enters; the drawing itself follows in paintEvent.
 */
#include "view/widgets/WaveBox.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace sw {

WaveBox::WaveBox(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setMouseTracking(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

void WaveBox::paintEvent(QPaintEvent*)
{
    if (m_painting)
        return;
    m_painting = true;
    QPainter painter(this);
    if (onPaint)
        onPaint(painter);
    else
        painter.fillRect(rect(), palette().color(QPalette::Window));
    if (m_hoverX >= 0) {
        // The bottom row is inclusive: in a box 100 high, top 0 and bottom -1 give rows 0 to 99.
        const int bottom = m_hoverBottom < 0 ? height() - 1 : std::min(m_hoverBottom, height() - 1);
        painter.fillRect(
            m_hoverX, m_hoverTop, 1, std::max(0, bottom - m_hoverTop + 1), m_hoverColour);
    }
    if (m_cursorX >= 0 && height() > 2) {
        // Exclusive-or with white inverts what is already there, so this has to follow the picture
        // and the hover line.
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.fillRect(m_cursorX, 1, 1, height() - 2, Qt::white);
    }
    m_painting = false;
}

void WaveBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    update();
}

void WaveBox::updateColumn(int x)
{
    if (x >= 0)
        update(x, 0, 1, height());
}

void WaveBox::setCursorColumn(int x)
{
    if (x == m_cursorX)
        return;
    updateColumn(m_cursorX);
    m_cursorX = x;
    updateColumn(m_cursorX);
}

void WaveBox::setHoverLine(int x, QColor colour, int top, int bottom)
{
    // The old column is marked before m_hoverX changes, or the old line would stay on screen.
    updateColumn(m_hoverX);
    m_hoverX = x;
    m_hoverTop = std::max(0, top);
    m_hoverBottom = bottom;
    m_hoverColour = colour;
    updateColumn(m_hoverX);
}

} // namespace sw
