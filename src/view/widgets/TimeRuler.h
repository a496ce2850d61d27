#pragma once

#include "view/RulerTicks.h"

#include <QColor>
#include <QWidget>

#include <vector>

namespace sw {

// The thin ruler above the waveform: its marks, with the labels left-aligned at them.
class TimeRuler : public QWidget {
    Q_OBJECT
public:
    explicit TimeRuler(QWidget* parent = nullptr);

    void setTicks(std::vector<RulerTick> ticks, QColor background, QColor ink);
    const std::vector<RulerTick>& ticks() const { return m_ticks; }

signals:
    // The left button was pressed on column x.
    void pressedAt(int x);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::vector<RulerTick> m_ticks;
    QColor m_background;
    QColor m_ink;
};

} // namespace sw
