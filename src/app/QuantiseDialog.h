#pragma once

#include <QDialog>

class QLabel;
class QSlider;

namespace sw {

// "Quantise": the level track bar, 0 ("High") to 8 ("Low").
class QuantiseDialog final : public QDialog {
    Q_OBJECT
public:
    QuantiseDialog(int level, QWidget* parent = nullptr);

    int level() const;

private:
    void onLevelChanged();

    QSlider* m_levelSlider;
    QLabel* m_value;
};

} // namespace sw
