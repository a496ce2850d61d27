#pragma once

#include "app/EnterToAcceptDialog.h"

class QLineEdit;

namespace sw {

class UpDown;

// "Change bars and beats": two number fields with arrows. Enter takes valid input, Esc
// leaves everything as it was, closing the window any other way takes valid input too.
class BarsBeatsDialog : public EnterToAcceptDialog {
    Q_OBJECT
public:
    enum class Field { Bars, Beats };

    BarsBeatsDialog(
        const QString& bars, const QString& beats, Field focus, QWidget* parent = nullptr);

    QString barsText() const;
    QString beatsText() const;
    bool inputValid() const override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLineEdit* m_barsEdit;
    QLineEdit* m_beatsEdit;
};

} // namespace sw
