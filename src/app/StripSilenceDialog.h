#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QSlider;

namespace sw {

// "Remove silence": the level below which a frame is quiet, the length of quiet that makes
// a gap, and what becomes of the points.
class StripSilenceDialog final : public QDialog {
    Q_OBJECT
public:
    StripSilenceDialog(int threshold, int gap, int pointMode, QWidget* parent = nullptr);

    int threshold() const;
    int gap() const;
    int pointMode() const;

private:
    void showValues();

    QSlider* m_threshold;
    QSlider* m_gap;
    QComboBox* m_pointModeCombo;
    QLabel* m_thresholdValue;
    QLabel* m_gapValue;
};

} // namespace sw
