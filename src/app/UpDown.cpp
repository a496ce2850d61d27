/*
 * Two arrow buttons move a position between limits, and clicked reports only real changes made by
 * an arrow. Setting the position or range is silent, so an owner can do so without hearing itself.
 */
#include "app/UpDown.h"

#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace sw {

UpDown::UpDown(QWidget* parent)
    : QWidget(parent)
    , m_up(new QToolButton(this))
    , m_down(new QToolButton(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton* b : { m_up, m_down }) {
        // A held arrow keeps stepping, with a clicked for each step.
        b->setAutoRepeat(true);
        b->setFixedSize(16, 11);
        b->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(b);
    }
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    connect(m_up, &QToolButton::clicked, this, [this] { step(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { step(-1); });
}

void UpDown::setPosition(int position)
{
    m_position = std::clamp(position, m_min, m_max);
}

void UpDown::setRange(int minimum, int maximum)
{
    m_min = minimum;
    m_max = maximum;
    setPosition(m_position);
}

void UpDown::step(int delta)
{
    // With limit 100 and increment 5, 98 steps to 100; the next press changes nothing and stays
    // silent.
    const int next = std::clamp(m_position + delta * m_increment, m_min, m_max);
    if (next == m_position)
        return;
    m_position = next;
    emit clicked(m_position);
}

} // namespace sw
