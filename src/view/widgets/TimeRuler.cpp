/*
 * Paints the marks it was last given and reports left presses by column. It computes no marks
 * itself, so a changed view shows only after setTicks.
 */
#include "view/widgets/TimeRuler.h"

#include <QMouseEvent>
#include <QPainter>

namespace sw {

namespace {
    constexpr int kMinorHeight = 3;
    constexpr int kLabelGap = 2;
} // namespace

TimeRuler::TimeRuler(QWidget* parent)
    : QWidget(parent)
{
    // Qt no longer clears the background, so paintEvent has to fill the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QFont small = font();
    small.setPixelSize(9);
    setFont(small);
}

void TimeRuler::setTicks(std::vector<RulerTick> ticks, QColor background, QColor ink)
{
    if (ticks == m_ticks && background == m_background && ink == m_ink)
        return;
    m_ticks = std::move(ticks);
    m_background = background;
    m_ink = ink;
    update();
}

void TimeRuler::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), m_background);
    p.setPen(m_ink);
    const int h = height();
    for (const RulerTick& t : m_ticks) {
        if (t.column < 0 || t.column >= width())
            continue;
        if (!t.major) {
            p.fillRect(t.column, h - kMinorHeight, 1, kMinorHeight, m_ink);
            continue;
        }
        p.fillRect(t.column, 0, 1, h, m_ink);
        // The rectangle is a full widget wide, so only the widget's edge can cut a label.
        p.drawText(QRect(t.column + kLabelGap, 0, width(), h), Qt::AlignLeft | Qt::AlignVCenter,
            QString::fromStdString(t.label));
    }
}

void TimeRuler::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit pressedAt(event->position().toPoint().x());
    // The base class ignores the event, which lets the press travel on to the parent.
    QWidget::mousePressEvent(event);
}

} // namespace sw
