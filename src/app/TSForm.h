#pragma once

#include <QDialog>

class QLineEdit;

namespace sw {

// "Sensitivity": a percentage of up to three digits. Enter with a whole number from 0 to
// 100 takes it; Esc closes without a change.
class TSForm : public QDialog {
    Q_OBJECT
public:
    TSForm(const QString& percent, QWidget* parent = nullptr);

    QString text() const;
    bool inputValid() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLineEdit* m_edit1;
};

} // namespace sw
