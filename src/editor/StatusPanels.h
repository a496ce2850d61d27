#pragma once

#include <QString>

#include <array>

class QLabel;

namespace sw {

// The panels of the status bar: 0 the hints, 1 the format or the job, 2 the point readout,
// 3 the zoom factor, 4 the time under the mouse, 5 the playing cursor's time.
class StatusPanels {
public:
    static constexpr int kCount = 6;
    using Labels = std::array<QLabel*, kCount>;

    explicit StatusPanels(Labels labels)
        : m_labels(labels)
    {
    }

    void set(int panel, const QString& text);
    QString text(int panel) const;

private:
    Labels m_labels;
};

} // namespace sw
