#pragma once

#include "app/EnterToAcceptDialog.h"

class QLineEdit;

namespace sw {

// "Sensitivity": a percentage of up to three digits. Enter with a whole number from 0 to
// 100 takes it; Esc closes without a change.
class SensitivityDialog : public EnterToAcceptDialog {
    Q_OBJECT
public:
    SensitivityDialog(const QString& percent, QWidget* parent = nullptr);

    QString text() const;
    bool inputValid() const override;

private:
    QLineEdit* m_sensitivityEdit;
};

} // namespace sw
