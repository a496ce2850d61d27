#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace sw {

struct ProcessSettings;

// "Normalise": the percentage of full scale, the re-cut and D.C. centre ticks. OK is enabled
// while the percentage is a whole number; Enter in the box then confirms.
class NormaliseDialog final : public QDialog {
    Q_OBJECT
public:
    NormaliseDialog(const ProcessSettings& settings, QWidget* parent = nullptr);

    // The dialog's values into the settings.
    void store(ProcessSettings& settings) const;

private:
    void onLevelEdited();

    QLineEdit* m_levelEdit;
    QCheckBox* m_recutCheck;
    QCheckBox* m_dcCentreCheck;
    QPushButton* m_ok;
};

} // namespace sw
