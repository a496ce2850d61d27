#include "app/SampleRateDialog.h"

#include "app/OkCancelRow.h"
#include "process/ProcessSettings.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sw {

SampleRateDialog::SampleRateDialog(std::uint32_t rate, QWidget* parent)
    : QDialog(parent)
    , m_comboBox1(new QComboBox(this))
{
    setObjectName("SampleRateDialog");
    setWindowTitle("Sample rate");
    auto* column = new QVBoxLayout(this);
    auto* group = new QGroupBox("Select sample rate:", this);
    group->setObjectName("GroupBox1");
    auto* inner = new QVBoxLayout(group);
    m_comboBox1->setObjectName("ComboBox1");
    m_comboBox1->setEditable(true);
    m_comboBox1->setInsertPolicy(QComboBox::NoInsert);
    for (const char* entry : ProcessSettings::kRateEntries)
        m_comboBox1->addItem(entry);
    const int entry = ProcessSettings::rateEntryFor(rate);
    if (entry >= 0)
        m_comboBox1->setCurrentIndex(entry);
    else
        m_comboBox1->setEditText(QString::number(rate)); // an unusual rate stays as it is
    inner->addWidget(m_comboBox1);
    column->addWidget(group);
    auto* buttons = new OkCancelRow(this, "Button2", "Button1");
    m_ok = buttons->ok();
    column->addLayout(buttons);
    connect(m_comboBox1, &QComboBox::editTextChanged, this, &SampleRateDialog::ComboBox1Change);
    ComboBox1Change();
    m_ok->setFocus();
}

std::optional<std::uint32_t> SampleRateDialog::rate() const
{
    return ProcessSettings::parseRate(m_comboBox1->currentText().toStdString());
}

void SampleRateDialog::ComboBox1Change()
{
    m_ok->setEnabled(rate().has_value());
}

} // namespace sw
