#pragma once

#include <QWidget>

class QToolButton;

namespace sw {

// A pair of small arrow buttons that step a position within limits, as the up-down control
// beside a number label.
class UpDown : public QWidget {
    Q_OBJECT
public:
    explicit UpDown(QWidget* parent = nullptr);

    int position() const { return m_position; }
    void setPosition(int position); // clamped to the limits, no signal
    void setRange(int minimum, int maximum);
    int minimum() const { return m_min; }
    int maximum() const { return m_max; }
    // The step of one arrow click.
    void setIncrement(int increment) { m_increment = increment; }

signals:
    // An arrow moved the position.
    void clicked(int position);

private:
    void step(int delta);

    QToolButton* m_up;
    QToolButton* m_down;
    int m_position = 0;
    int m_min = 0;
    int m_max = 100;
    int m_increment = 1;
};

} // namespace sw
