#pragma once

#include <QDialog>

namespace sw {

// A small input dialog without buttons: Enter takes the input when it is valid, Esc closes
// without a change.
class EnterToAcceptDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

    virtual bool inputValid() const = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace sw
