#pragma once

#include <QHBoxLayout>

class QDialog;
class QPushButton;

namespace sw {

// The OK and Cancel buttons of an option dialog, at the right, under the names the dialog
// gives them. OK is the default button and accepts, Cancel rejects.
class OkCancelRow final : public QHBoxLayout {
public:
    OkCancelRow(QDialog* dialog, const char* okName, const char* cancelName);

    QPushButton* ok() const { return m_ok; }
    QPushButton* cancel() const { return m_cancel; }

private:
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

} // namespace sw
