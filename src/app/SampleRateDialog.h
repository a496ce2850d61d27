#pragma once

#include <QDialog>

#include <cstdint>
#include <optional>

class QComboBox;
class QPushButton;

namespace sw {

// "Sample rate": an editable list of the common rates. OK is enabled while the text is a
// whole number above 0.
class SampleRateDialog final : public QDialog {
    Q_OBJECT
public:
    SampleRateDialog(std::uint32_t rate, QWidget* parent = nullptr);

    std::optional<std::uint32_t> rate() const;

private:
    void onRateChosen();

    QComboBox* m_rateCombo;
    QPushButton* m_ok;
};

} // namespace sw
