#pragma once

#include <QCursor>

#include <array>

class QWidget;

namespace sw {

// Holds the nine tool cursors of the waveform box and gives the box the one a tool asks for.
class ToolCursors {
public:
    ToolCursors();

    // Gives the box cursor n (1..9; 0 is the arrow) and remembers the number.
    void start(QWidget* box, int n);
    int current() const { return m_current; }

private:
    std::array<QCursor, 10> m_cursors;
    int m_current = 0;
};

} // namespace sw
